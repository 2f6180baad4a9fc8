#pragma once

#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"

#include <optional>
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

// The routines of a manifest's release that the order list's manifest windows share with the console.
// Whether the manifest's orders keep to one freight modality (a null one counting as its own);
// otherwise the warning and false.
bool ModalidadeFreteUnica(double Romaneio);
// The SEFAZ check of the manifest's customers: a blocked customer refuses; customers that could not
// be consulted need the user's Yes and a release; every refusal aborts silently.
void LiberaClientesSefaz(platform::ui::Component* Dono, double Romaneio, const std::string& Numero);
// The loading order turned round when the company delivers in the reverse order; a company
// without sales parameters refuses.
void AplicaOrdemEntrega(double Empresa, const platform::text::Variant& Romaneio);
// A client's oldest overdue debt in a local company: receivable titles of collection kind CO or
// CA due before today and returned pre-dated cheques, neither settled. Marca is the screen's tag
// comment, written after the statement's first keyword.
struct DebitoVencido {
    std::string RazaoSocial;
    platform::text::DateTime Vencimento;
};
std::optional<DebitoVencido> DebitoVencidoCliente(double Empresa, double Cliente, const std::string& Marca = "");
// The question on an overdue client's debt and the supervisor's login; the confirming user in
// Usuario when allowed.
bool ConfirmaClienteInadimplente(platform::ui::Component* Dono, double Cliente, const std::string& Nome,
                                 platform::text::DateTime Vencimento, std::string& Usuario);

}
