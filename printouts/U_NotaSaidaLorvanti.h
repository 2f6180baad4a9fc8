#pragma once

// The pre-printed outgoing invoices of the Lorvanti plants.
namespace U_NotaSaidaLorvanti {

void ImprimeNotaSaidaLorvanti(void* VariavelFormulario);
void ImprimeNotaSaidaLorvantiNorte(void* VariavelFormulario);

}
