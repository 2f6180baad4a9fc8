/*
 * Checks amounts and whole numbers written out in Portuguese words. Both functions join thousands
 * and hundreds in the same way, one adding reais and centavos, and both refuse negative input with
 * invalid_argument.
 */
#include "platform/text/Extenso.h"

#include <gtest/gtest.h>

#include <stdexcept>

using platform::text::ValorPorExtenso;

TEST(Extenso, AmountsInWordsWithReaisAndCentavos)
{
    struct Caso {
        double valor;
        const char* texto;
    };
    // Amounts round to whole centavos first, so 19.999 carries over to vinte reais. The word "e"
    // precedes the last group when it is below 100 or an exact hundred, as in mil e quinhentos,
    // but not in mil duzentos e trinta e quatro. Round millions take "de" before reais, even when
    // centavos follow.
    const Caso casos[] = {
        {0, "zero reais"},
        {0.01, "um centavo"},
        {0.4, "quarenta centavos"},
        {1, "um real"},
        {2.5, "dois reais e cinquenta centavos"},
        {100, "cem reais"},
        {101.1, "cento e um reais e dez centavos"},
        {1000, "mil reais"},
        {1500, "mil e quinhentos reais"},
        {1234.56, "mil duzentos e trinta e quatro reais e cinquenta e seis centavos"},
        {2020, "dois mil e vinte reais"},
        {1000000, "um milhão de reais"},
        {2500000, "dois milhões e quinhentos mil reais"},
        {19.999, "vinte reais"},
        {1100, "mil e cem reais"},
        {2015, "dois mil e quinze reais"},
        {1200000, "um milhão e duzentos mil reais"},
        {3000000.02, "três milhões de reais e dois centavos"},
        {1234567.89, "um milhão duzentos e trinta e quatro mil quinhentos e sessenta e sete reais e oitenta e nove centavos"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorPorExtenso(c.valor), c.texto) << c.valor;
    EXPECT_THROW(ValorPorExtenso(-1), std::invalid_argument);
}

TEST(Extenso, AWholeNumberWithoutCurrencyWords)
{
    struct Caso {
        std::int64_t numero;
        const char* texto;
    };
    const Caso casos[] = {{0, "zero"}, {1, "um"}, {17, "dezessete"}, {31, "trinta e um"},
                          {2026, "dois mil e vinte e seis"}, {1999, "mil novecentos e noventa e nove"}};
    for (const auto& c : casos)
        EXPECT_EQ(platform::text::NumeroPorExtenso(c.numero), c.texto) << c.numero;
    EXPECT_THROW(platform::text::NumeroPorExtenso(-1), std::invalid_argument);
}
