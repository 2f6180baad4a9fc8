#include "integrations/U_SEFAZ.h"

namespace U_SEFAZ {

ConsultaCNPJFn ConsultaCNPJFunc;

TConsultaCNPJ ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF)
{
    if (!ConsultaCNPJFunc)
        return TConsultaCNPJ{};
    return ConsultaCNPJFunc(CodigoEmpresa, CNPJ, UF);
}

}
