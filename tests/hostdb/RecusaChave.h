#pragma once

#include "hostdb/packages/TalvoNfeChave.h"

#include <map>
#include <set>
#include <string>

namespace hostdb::teste {

inline bool SoDigitos(const std::string& texto)
{
    return !texto.empty() && texto.find_first_not_of("0123456789") == std::string::npos;
}

// The two check digits of a CNPJ (12 digits, weights 2 to 9) or of a CPF (9 digits, weights 2 to 11).
inline bool DigitosValidos(const std::string& numero, int maxPeso)
{
    for (std::size_t n = numero.size() - 2; n < numero.size(); ++n) {
        int soma = 0, peso = 2;
        for (std::size_t i = n; i-- > 0; peso = peso == maxPeso ? 2 : peso + 1)
            soma += (numero[i] - '0') * peso;
        const int resto = soma % 11;
        if (numero[n] - '0' != (resto < 2 ? 0 : 11 - resto))
            return false;
    }
    return true;
}

// The issuer of a key is a company (CNPJ) or, for a farmer's own note, a person ("000" + CPF).
inline bool EmitenteValido(const std::string& emitente)
{
    const std::string cpf = emitente.substr(3);
    return DigitosValidos(emitente, 9) || (emitente.rfind("000", 0) == 0 && DigitosValidos(cpf, 11) &&
                                           cpf.find_first_not_of(cpf[0]) != std::string::npos);
}

// The IBGE code of each state.
inline const std::map<std::string, std::string> kCodigosUf = {
    {"RO", "11"}, {"AC", "12"}, {"AM", "13"}, {"RR", "14"}, {"PA", "15"}, {"AP", "16"}, {"TO", "17"},
    {"MA", "21"}, {"PI", "22"}, {"CE", "23"}, {"RN", "24"}, {"PB", "25"}, {"PE", "26"}, {"AL", "27"},
    {"SE", "28"}, {"BA", "29"}, {"MG", "31"}, {"ES", "32"}, {"RJ", "33"}, {"SP", "35"}, {"PR", "41"},
    {"SC", "42"}, {"RS", "43"}, {"MS", "50"}, {"MT", "51"}, {"GO", "52"}, {"DF", "53"}};

inline bool CodigoUfExiste(const std::string& codigo)
{
    for (const auto& [uf, c] : kCodigosUf)
        if (c == codigo)
            return true;
    return false;
}

// What SEFAZ would refuse in a key, empty when it would take it.
inline std::string Recusa(const std::string& chave)
{
    if (chave.size() != 44 || !SoDigitos(chave))
        return "não tem 44 dígitos";
    if (!CodigoUfExiste(chave.substr(0, 2)))
        return "UF " + chave.substr(0, 2) + " inexistente";
    const int mes = std::stoi(chave.substr(4, 2));
    if (mes < 1 || mes > 12)
        return "mês " + chave.substr(4, 2) + " inexistente";
    if (!EmitenteValido(chave.substr(6, 14)))
        return "CNPJ/CPF " + chave.substr(6, 14) + " com dígitos inválidos";
    const std::string modelo = chave.substr(20, 2);
    if (!std::set<std::string>{"55", "57", "58", "59", "65", "67"}.count(modelo))
        return "modelo " + modelo + " inexistente";
    if (modelo != "59" && std::string("12345679").find(chave[34]) == std::string::npos)
        return std::string("forma de emissão ") + chave[34] + " inexistente";
    if (packages::chave::DigitoVerificador(chave.substr(0, 43)) != chave[43])
        return "dígito verificador errado";
    return {};
}

}
