#pragma once

namespace U_Faturamento {

// The slips of the billed notes under keys 7 and 9, generated and stored by the slip generation
// form in billing mode, which prints nothing; what GerenciarGeracaoBoletoFaturamento runs.
bool GeraBoletosNotasFaturadas(double Empresa, bool SomenteLinhaDigitavel);

}
