#pragma once

#include <string>

// The access key of an NF-e as the national rule builds it: 43 digits and the mod-11 check digit.
namespace hostdb::packages::chave {

// Weights 2 to 9 from the right; a remainder below 2 gives 0.
inline char DigitoVerificador(const std::string& base)
{
    int soma = 0;
    int peso = 2;
    for (auto d = base.rbegin(); d != base.rend(); ++d) {
        soma += (*d - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

// Digit 35 of the key is the emission form; the check digit follows it.
inline std::string ComFormaEmissao(const std::string& chave, int forma)
{
    std::string base = chave.substr(0, 43);
    base[34] = static_cast<char>('0' + forma);
    return base + DigitoVerificador(base);
}

}
