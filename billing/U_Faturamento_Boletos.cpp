/*
 * Runs the slip form without showing it and installs that routine, with AcabouFaixaNN, in the
 * hooks through which other units call them.
 */
#include "billing/U_Faturamento_Boletos.h"

#include "billing/U_Faturamento_Faturar.h"
#include "billing/U_MensagemNossoNumero.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "platform/ui/Application.h"

namespace U_Faturamento {

bool GeraBoletosNotasFaturadas(double Empresa, bool SomenteLinhaDigitavel)
{
    platform::ui::Owned<TF_eDocImpressaoBoleto> boletos(
        platform::ui::Create<TF_eDocImpressaoBoleto>(&platform::ui::App()));
    // Mode and company must be set before the generation call, which receives neither.
    boletos->Faturamento = 1;
    boletos->Empresa = Empresa;
    return boletos->GerenciarGeracaoBoleto(opVisualizar, false, SomenteLinhaDigitavel);
}

}

namespace {

// Initialised for its side effect: the hooks are assigned during static initialisation, without
// any explicit call.
const bool kInstalada = [] {
    U_Faturamento::GerenciarGeracaoBoletoFaturamento = U_Faturamento::GeraBoletosNotasFaturadas;
    U_EdocImpressaoBoleto::AcabouFaixaNN = U_Faturamento::AcabouFaixaNN;
    return true;
}();

}
