#pragma once

// The Lorvanti plants' pre-printed outgoing invoice.
namespace U_NotaSaidaLorvanti {

void ImprimeNotaSaidaLorvanti(void* VariavelFormulario);

}
