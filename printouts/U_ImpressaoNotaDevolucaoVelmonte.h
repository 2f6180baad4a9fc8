/*
 * Declares the routine that prints return invoices on the Velmonte form.
 */
#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

namespace U_ImpressaoNotaDevolucaoVelmonte {

void ImprimeNotaDevolucaoVelmonte(U_ImpressaoNotaDevolucao::Componente* Dono,
                                  U_ImpressaoNotaDevolucao::TRDprint* Impressora);

}
