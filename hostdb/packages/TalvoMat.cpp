#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The check digit of modulo 11 over the digits with weights cycling from 2 up to the
// given maximum, right to left.
int DigitoModulo11(const std::string& digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (auto d = digitos.rbegin(); d != digitos.rend(); ++d) {
        soma += (*d - '0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// A CNPJ (14 digits) or CPF (11 digits) whose two check digits are right; the mask's
// dots, slash, hyphen and blanks are allowed.
bool DocumentoValido(const std::string& texto)
{
    std::string digitos;
    for (const char c : texto) {
        if (c >= '0' && c <= '9')
            digitos += c;
        else if (c != '.' && c != '/' && c != '-' && c != ' ')
            return false;
    }
    const int pesoMaximo = digitos.size() == 14 ? 9 : digitos.size() == 11 ? 11 : 0;
    if (pesoMaximo == 0)
        return false;
    const std::string base = digitos.substr(0, digitos.size() - 2);
    const int primeiro = DigitoModulo11(base, pesoMaximo);
    const int segundo = DigitoModulo11(base + char('0' + primeiro), pesoMaximo);
    return digitos[digitos.size() - 2] - '0' == primeiro && digitos.back() - '0' == segundo;
}

}

// The schema TALVO_MAT: the document check.
void RegisterTalvoMat(Session& session)
{
    // 'S' for a valid CNPJ or CPF, else 'N'.
    session.Routines().Register(Routine{"TALVO_MAT.CNPJ", true, {ParamMode::In}, 1,
                                        [](Session&, std::vector<Variant>& args) {
                                            const bool valido = !args[0].IsNull() && DocumentoValido(args[0].AsString());
                                            return Variant(valido ? "S" : "N");
                                        }});
}

}
