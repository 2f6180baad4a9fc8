#include "platform/text/Extenso.h"

#include <gtest/gtest.h>

namespace {

TEST(Extenso, AmountsAreSpeltInUpperCaseWithRealsAndCents)
{
    struct Caso {
        double valor;
        const char* texto;
    };
    for (const Caso c : {Caso{1234.50, "MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA CENTAVOS"},
                         {0, "ZERO REAIS"},
                         {0.01, "UM CENTAVO"},
                         {1, "UM REAL"},
                         {100, "CEM REAIS"},
                         {101.10, "CENTO E UM REAIS E DEZ CENTAVOS"},
                         {1100, "MIL E CEM REAIS"},
                         {2015, "DOIS MIL E QUINZE REAIS"},
                         {1000000, "UM MILHÃO DE REAIS"},
                         {1200000, "UM MILHÃO E DUZENTOS MIL REAIS"},
                         {3000000.02, "TRÊS MILHÕES DE REAIS E DOIS CENTAVOS"},
                         {1234567.89, "UM MILHÃO DUZENTOS E TRINTA E QUATRO MIL QUINHENTOS E SESSENTA E SETE REAIS"
                                      " E OITENTA E NOVE CENTAVOS"},
                         {-12.999, "TREZE REAIS"}})
        EXPECT_EQ(platform::text::ValorPorExtenso(c.valor), c.texto) << c.valor;
}

}
