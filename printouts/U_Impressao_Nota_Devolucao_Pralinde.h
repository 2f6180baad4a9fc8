#pragma once

#include "printouts/KitImpressao.h"
#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <vector>

// Pralinde's 66-line return form: 17 rows a form, a long return going on over further forms
// with its amount carried, the forms numbered and each closed by the customer's footer line.
namespace U_Impressao_Nota_Devolucao_Pralinde {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kATransportar = KitImpressao::kATransportar;
inline constexpr const char* kDeTransporte = KitImpressao::kDeTransporte;
inline constexpr const char* kAutorizacao = KitImpressao::kPortariaCAT;

// The forms a return takes, given its rows' totals in order.
int Folhas(const std::vector<double>& Totais);

void ImprimeNotaDevolucaoPralinde(Componente* Dono, TRDprint* Impressora);

}
