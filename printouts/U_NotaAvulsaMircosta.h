#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The Mircosta group's single-sheet loose-invoice forms: its own 86-line form and its Pirenda
// and Calvani plants' 96-line forms, to which a run of companies 4 and 5 is handed.
namespace U_NotaAvulsaMircosta {

using U_ImpressaoNotaAvulsa::Componente;
using U_ImpressaoNotaAvulsa::TRDprint;

inline constexpr int kEmpresaPirenda = 4;
inline constexpr int kEmpresaCalvani = 5;
inline constexpr int kLimiteCorpo = 20;

void ImprimeNotaAvulsaMircostaPirenda(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaAvulsaMircostaCalvani(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaAvulsaMircosta(Componente* Dono, TRDprint* Impressora);
// Hands the run of companies 4 and 5 to their plants' forms, then ends silently.
void RepassaPlantas(Componente* Dono, TRDprint* Impressora,
                    const char* Selecao = U_ImpressaoNotaAvulsa::kSelecaoEmpresa);

}
