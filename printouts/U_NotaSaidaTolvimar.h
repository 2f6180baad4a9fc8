#pragma once

// The Tolvimar pre-printed outgoing invoice: a duplicata block of four titles, 20 lines in the
// item area, the ICMS summary, guideline prices and classifications at the foot.
namespace U_NotaSaidaTolvimar {

void ImprimeNotaSaidaTolvimar(void* VariavelFormulario);

}
