#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Brovenza's new return form: the old form's layout with the items' IPI rate and value.
namespace U_ImpressaoNotaDevolucaoBrovenzaNovo {

void ImprimeNotaDevolucaoBrovenzaNovo(U_ImpressaoNotaDevolucao::Componente* Dono,
                                      U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
