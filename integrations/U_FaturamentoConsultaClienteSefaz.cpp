/*
 * Configures the shared customer check for billing: SITUACAO_SEFAZ_FATURAMENTO, both flags on, and
 * its own fixed-width status texts.
 */
#include "integrations/U_FaturamentoConsultaClienteSefaz.h"

TF_FaturamentoConsultaClienteSefaz::TF_FaturamentoConsultaClienteSefaz(platform::ui::Component* AOwner)
    : TConsultaClienteSefaz(AOwner, "F_FaturamentoConsultaClienteSefaz",
                            {"SITUACAO_SEFAZ_FATURAMENTO", true, true, " HABILITADO      |     NAO    |",
                             " NAO CONSULTADO |     NÃO     |"})
{
}
