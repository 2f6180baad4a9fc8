#pragma once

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

// Whether any item of the manifest or of its child manifests has a weight, a shipped or a billing quantity.
bool RomaneioPossuiItensPesados(double Romaneio);

}
