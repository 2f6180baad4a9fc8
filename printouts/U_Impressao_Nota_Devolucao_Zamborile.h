#pragma once

#include "printouts/U_ImpressaoNotaDevolucao.h"

// Zamborile's 66-line return form, built like Brovenza's: the owner's rural property in the
// client's place, 18 item lines a form, the returned invoices' volumes and notes at the foot.
namespace U_Impressao_Nota_Devolucao_Zamborile {

using U_ImpressaoNotaDevolucao::Componente;
using U_ImpressaoNotaDevolucao::TRDprint;

// The volumes of the outgoing invoices the return refers to, summed; empty without a row.
std::string Volumes(const U_ImpressaoNotaDevolucao::Devolucao& D);

void ImprimeNotaDevolucaoZamborile(Componente* Dono, TRDprint* Impressora);

}
