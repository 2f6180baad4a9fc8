/*
 * Configures the shared customer check for manifest release: SITUACAO_SEFAZ_EXPEDICAO, both flags
 * off, and its own fixed-width status texts.
 */
#include "integrations/U_ExpedicaoNovoConsultaClienteSefaz.h"

TF_ExpedicaoNovoConsultaClienteSefaz::TF_ExpedicaoNovoConsultaClienteSefaz(platform::ui::Component* AOwner)
    : TConsultaClienteSefaz(AOwner, "F_ExpedicaoNovoConsultaClienteSefaz",
                            {"SITUACAO_SEFAZ_EXPEDICAO", false, false, " HABILITADO      |     NÃO    |",
                             " NAO CONSULTADO  |     NÃO    |"})
{
}
