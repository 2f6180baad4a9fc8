#pragma once

#include "printouts/U_ImpressaoNotaAvulsa.h"

// The small 66-line loose-invoice forms of Lorvanti, Lorvanti Norte and Talbrisa: printed only
// after the caller's print dialog, numbered with the company's next form under the lock, a long
// note carried over further forms.
namespace U_NotaAvulsaLorvanti {

using U_ImpressaoNotaAvulsa::Componente;
using U_ImpressaoNotaAvulsa::TRDprint;

void ImprimeNotaAvulsaLorvanti(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaAvulsaLorvantiNorte(Componente* Dono, TRDprint* Impressora);
void ImprimeNotaAvulsaTalbrisa(Componente* Dono, TRDprint* Impressora);

}
