#include "platform/text/Extenso.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::text {

namespace {

constexpr const char* kUnidades[] = {"",       "UM",      "DOIS",     "TRÊS",      "QUATRO",   "CINCO",
                                     "SEIS",   "SETE",    "OITO",     "NOVE",      "DEZ",      "ONZE",
                                     "DOZE",   "TREZE",   "QUATORZE", "QUINZE",    "DEZESSEIS", "DEZESSETE",
                                     "DEZOITO", "DEZENOVE"};
constexpr const char* kDezenas[] = {"", "", "VINTE", "TRINTA", "QUARENTA", "CINQUENTA", "SESSENTA", "SETENTA",
                                    "OITENTA", "NOVENTA"};
constexpr const char* kCentenas[] = {"",           "CENTO",      "DUZENTOS",  "TREZENTOS", "QUATROCENTOS",
                                     "QUINHENTOS", "SEISCENTOS", "SETECENTOS", "OITOCENTOS", "NOVECENTOS"};

// A number from 1 to 999 in words.
std::string Centena(int n)
{
    if (n == 100)
        return "CEM";
    std::vector<std::string> partes;
    if (n >= 100)
        partes.push_back(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes.push_back(kDezenas[resto / 10]);
        if (resto % 10)
            partes.push_back(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes.push_back(kUnidades[resto]);
    }
    std::string t;
    for (const std::string& p : partes) t += (t.empty() ? "" : " E ") + p;
    return t;
}

struct Grandeza {
    const char* singular;
    const char* plural;
};
constexpr Grandeza kGrandezas[] = {{"", ""}, {"MIL", "MIL"}, {"MILHÃO", "MILHÕES"}, {"BILHÃO", "BILHÕES"},
                                   {"TRILHÃO", "TRILHÕES"}};

// A whole number in words, its groups of three joined as the language joins them.
std::string Inteiro(std::int64_t n)
{
    std::vector<int> grupos;
    for (; n > 0; n /= 1000) grupos.push_back(static_cast<int>(n % 1000));
    std::string t;
    for (std::size_t i = grupos.size(); i-- > 0;) {
        const int g = grupos[i];
        if (g == 0)
            continue;
        std::string parte = (i == 1 && g == 1) ? "MIL" : Centena(g);
        if (i > 1)
            parte += std::string(" ") + (g == 1 ? kGrandezas[i].singular : kGrandezas[i].plural);
        else if (i == 1 && g != 1)
            parte += " MIL";
        if (!t.empty()) {
            // The last group is joined with "E" when it is below one hundred or a round hundred.
            const bool ultimo = std::all_of(grupos.begin(), grupos.begin() + static_cast<std::ptrdiff_t>(i),
                                            [](int x) { return x == 0; });
            t += (ultimo && (g < 100 || g % 100 == 0)) ? " E " : " ";
        }
        t += parte;
    }
    return t;
}

bool SoMilhoes(std::int64_t n) { return n >= 1000000 && n % 1000000 == 0; }

}  // namespace

std::string ValorPorExtenso(double Valor)
{
    const std::int64_t centavos = std::llround(std::fabs(Valor) * 100);
    const std::int64_t reais = centavos / 100;
    const int resto = static_cast<int>(centavos % 100);
    std::string t;
    if (reais > 0)
        t = Inteiro(reais) + (SoMilhoes(reais) ? " DE" : "") + (reais == 1 ? " REAL" : " REAIS");
    if (resto > 0)
        t += (t.empty() ? "" : " E ") + Centena(resto) + (resto == 1 ? " CENTAVO" : " CENTAVOS");
    return t.empty() ? "ZERO REAIS" : t;
}

}  // namespace platform::text
