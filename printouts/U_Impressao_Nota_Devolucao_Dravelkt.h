#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Dravel's kit return form: Dravel's layout lower on a wider page, numbered in series 6 unless the
// configuration controls the forms, a printed return reprinted under its stored number.
namespace U_Impressao_Nota_Devolucao_Dravelkt {

void ImprimeNotaDevolucaoDravelkt(U_ImpressaoNotaDevolucao::Componente* Dono,
                                  U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
