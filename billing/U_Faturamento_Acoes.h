#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

#include <string>
#include <vector>

namespace platform::db {
class Query;
}

// The console's actions that open other windows, the MDF-e tab's actions and the grid events
// (members of TF_Faturamento); the helpers they share.
namespace U_Faturamento_Acoes {

// The refusal of an action: its message, then the silent abort.
[[noreturn]] void Recusa(const std::string& Mensagem, platform::ui::MsgDlgType Tipo = platform::ui::MsgDlgType::Warning);

// The manifest numbers of the rows whose tick is 1, in the list's order; the current row is kept.
std::vector<double> Marcados(platform::db::Query& Lista, const std::string& Tick, const std::string& Chave);

// A control of the console's dialogs at its place on the form, one line high.
template <class T> T* Campo(platform::ui::Component* Dono, const std::string& Nome, int Esquerda, int Topo, int Largura)
{
    auto* controle = new T(Dono, Nome, static_cast<platform::ui::Control*>(Dono));
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = 21;
    return controle;
}

// Whether any item of the manifest or of its child manifests has a weight, a shipped or a billing quantity.
bool RomaneioPossuiItensPesados(double Romaneio);

}
