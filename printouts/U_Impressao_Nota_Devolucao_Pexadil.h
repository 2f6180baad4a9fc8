#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

#include <string>

// Pexadil's 66-line return form at 12 characters an inch, after a confirmed printer set-up: the
// address of the returned invoice's rural property, the items with their batches, the ICMS
// observations and the returned invoices as rows of the item area, 15 lines a form carried over
// further forms, the packing declaration, and the form number stamped on the batches' movements.
namespace U_Impressao_Nota_Devolucao_Pexadil {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

inline constexpr const char* kEtiqueta = "/*PRG #6470*/";
inline constexpr const char* kReferenteNotas = "DEVOLUCAO REFERENTE NF(s): ";
inline constexpr int kLinhasFolha = 15;

std::string SqlItensPexadil();
// The returned invoices' numbers under their heading, "/" between them; empty for none.
std::string TextoNotasDevolvidas(const std::vector<std::string>& Numeros);
// The declaration in the lines the printer lays it out in: the first slice of 60 characters,
// then each further one after a blank.
std::vector<std::string> LinhasDeclaracao(const std::string& Declaracao);

void ImprimeNotaDevolucaoPexadil(Componente* Dono, TRDprint* Impressora);

}
