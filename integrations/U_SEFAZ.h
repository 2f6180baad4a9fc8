#pragma once

#include <functional>
#include <string>

// What the taxpayer registry answered for one CNPJ in one state: 0 enabled, 1 not enabled,
// -1 no registration read, 2 a state without web service, 9 the registry could not be asked;
// and the answer as received.
struct TConsultaCNPJ {
    int Resultado = 9;
    std::string XML;
};

namespace U_SEFAZ {

using ConsultaCNPJFn =
    std::function<TConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF)>;

// The registry query; the unit that talks to the registry installs it.
extern ConsultaCNPJFn ConsultaCNPJFunc;

// The installed query; without one the registry cannot be asked (9).
TConsultaCNPJ ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);

}
