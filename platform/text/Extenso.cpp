/*
 * Spells numbers in Portuguese words by cutting them into groups of three digits. Centena words
 * one group, Inteiro joins the groups with their scale names, and the two public functions refuse
 * negatives, handle zero and, for money, add the currency words. Inteiro gives an empty string for
 * zero, so its callers deal with that case themselves.
 */
#include "platform/text/Extenso.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform::text {

namespace {

const char* const kUnidades[] = {"",      "um",        "dois",     "três",      "quatro",    "cinco",  "seis",
                                 "sete",  "oito",      "nove",     "dez",       "onze",      "doze",   "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// The first two entries are never read, as 0 to 19 come from kUnidades.
const char* const kDezenas[] = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                                "noventa"};
const char* const kCentenas[] = {"",           "cento",      "duzentos",  "trezentos", "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

// 1 to 999.
std::string Centena(int n)
{
    // Exactly 100 is "cem", while 101 goes on to "cento e um".
    if (n == 100)
        return "cem";
    std::vector<std::string> partes;
    if (n >= 100)
        partes.emplace_back(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes.emplace_back(kDezenas[resto / 10]);
        if (resto % 10)
            partes.emplace_back(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes.emplace_back(kUnidades[resto]);
    }
    std::string texto;
    for (const auto& parte : partes)
        texto += (texto.empty() ? "" : " e ") + parte;
    return texto;
}

// A whole number in words, by groups of thousands.
std::string Inteiro(std::int64_t n)
{
    struct Escala {
        std::int64_t valor;
        const char* singular;
        const char* plural;
    };
    const Escala escalas[] = {{1000000000, "bilhão", "bilhões"}, {1000000, "milhão", "milhões"}, {1000, "mil", "mil"}};
    std::vector<std::pair<std::string, int>> grupos;  // words and the group's value
    for (const auto& e : escalas) {
        // The group must stay within 999 for Centena's tables, so n has to be below
        // 1.000.000.000.000.
        const int grupo = static_cast<int>(n / e.valor);
        n %= e.valor;
        if (grupo == 0)
            continue;
        const std::string nome = grupo == 1 ? e.singular : e.plural;
        // 1000 is plain "mil", not "um mil", whereas 1000000 keeps its "um milhão".
        grupos.emplace_back(e.valor == 1000 && grupo == 1 ? nome : Centena(grupo) + " " + nome, grupo);
    }
    if (n > 0)
        grupos.emplace_back(Centena(static_cast<int>(n)), static_cast<int>(n));
    std::string texto;
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        // the last group is joined by "e" when it is below a hundred or a round hundred
        const bool ultimo = i + 1 == grupos.size() && i > 0;
        // 2026 gives "dois mil e vinte e seis" and 1200 "mil e duzentos", but 1234 "mil duzentos e
        // trinta e quatro".
        const bool comE = ultimo && (grupos[i].second < 100 || grupos[i].second % 100 == 0);
        texto += (texto.empty() ? "" : comE ? " e " : " ") + grupos[i].first;
    }
    return texto;
}

}

std::string ValorPorExtenso(double Valor)
{
    if (Valor < 0)
        throw std::invalid_argument("Valor negativo não tem extenso");
    // Rounding to whole cents before the split lets them carry: 1.999 becomes 200 cents, so 2
    // reais and 0 centavos.
    const auto centavosTotal = static_cast<std::int64_t>(std::llround(Valor * 100));
    const std::int64_t reais = centavosTotal / 100;
    const int centavos = static_cast<int>(centavosTotal % 100);
    std::string texto;
    if (reais > 0) {
        texto = Inteiro(reais);
        // "um milhão de reais": whole millions and billions take "de"
        const bool de = reais % 1000000 == 0;
        texto += reais == 1 ? " real" : de ? " de reais" : " reais";
    }
    // With no reais the cents stand alone, so 0.50 is "cinquenta centavos".
    if (centavos > 0)
        texto += (texto.empty() ? "" : " e ") + Centena(centavos) + (centavos == 1 ? " centavo" : " centavos");
    // Amounts that round to no cents, such as 0.004, also end here.
    return texto.empty() ? "zero reais" : texto;
}

std::string NumeroPorExtenso(std::int64_t Numero)
{
    if (Numero < 0)
        throw std::invalid_argument("Número negativo não tem extenso");
    return Numero == 0 ? "zero" : Inteiro(Numero);
}

}
