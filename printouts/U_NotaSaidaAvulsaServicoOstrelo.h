#pragma once

#include "platform/component/Component.h"
#include "platform/print/RDprint.h"

// The Ostrelo customer's service-invoice form, printed for loose service notes: the owner form
// supplies the notes, their items and their ISS taxation as three datasets of these names.
namespace U_NotaSaidaAvulsaServicoOstrelo {

inline constexpr const char* kDatasetNotas = "Q_NotaServico";
inline constexpr const char* kDatasetItens = "Q_ItemNotaServico";
inline constexpr const char* kDatasetImpostos = "Q_TributacaoServico";
inline constexpr const char* kSemDataset = "O formulário de origem não fornece o conjunto de dados ";
inline constexpr int kUltimaLinhaItens = 45;

void ImprimeNotaSaidaAvulsaServicoOstrelo(platform::component::Component* Dono, platform::print::TRDprint* Impressora);

}
