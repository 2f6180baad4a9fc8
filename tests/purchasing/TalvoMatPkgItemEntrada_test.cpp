/*
 * Checks two pieces of purchasing SQL by selecting them from DUAL: the tax-difference base and
 * value, and the purchase unit conversion factor. For the first, a helper computes the base and
 * feeds it to the value function, so an error in the base also shows in the value.
 */
#include "hostdb/Fixture.h"

#include <gtest/gtest.h>

namespace {

using platform::text::Variant;

// The package's base and value as the item window asks for them, in their own argument orders.
std::pair<double, double> Difal(hostdb::Fixture& db, const char* Forma, double Libera = 0, double Digitada = 0)
{
    // The rates go in as 6, 12, 18 here but as 6, 18, 12 in the value call; swapping them changes
    // the "D" results.
    const auto base = db->Execute("SELECT TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(:FORMA, 1000, 6, 12, 18, "
                                  ":LIBERA, :DIGITADA) BASE FROM DUAL",
                                  {{"FORMA", Variant(Forma)}, {"LIBERA", Variant(Libera)}, {"DIGITADA", Variant(Digitada)}})
                          .rows.at(0)
                          .at(0);
    const auto valor =
        db->Execute("SELECT TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(:FORMA, 1000, :BASE, 6, 18, 12) FROM DUAL",
                    {{"FORMA", Variant(Forma)}, {"BASE", base}})
            .rows.at(0)
            .at(0);
    return {base.AsFloat(), valor.AsFloat()};
}

TEST(ItemEntradaPackage, DifalBaseAndValueByMethod)
{
    hostdb::Fixture db;
    struct Case { const char* forma; double libera, digitada, base, valor; };
    // "U" keeps the amount as base and takes 6% of it: 60. "D" gives 1000 x 0.88 / 0.82 = 1073.17,
    // then 1073.17 x 0.18 - 1000 x 0.12 = 73.17. With libera at 1 the typed base replaces the
    // computed one: 1100 x 0.18 - 120 = 78.
    const Case cases[] = {
        {"U", 0, 0, 1000.00, 60.00},
        {"D", 0, 0, 1073.17, 73.17},
        {"U", 1, 900, 900.00, 54.00},
        {"D", 1, 1100, 1100.00, 78.00},
    };
    for (const auto& c : cases) {
        const auto [base, valor] = Difal(db, c.forma, c.libera, c.digitada);
        EXPECT_DOUBLE_EQ(base, c.base) << c.forma << c.libera;
        EXPECT_DOUBLE_EQ(valor, c.valor) << c.forma << c.libera;
    }
    // A rate of 100 makes the divisor 1 - 1 = 0; the function must answer 0 instead of failing.
    EXPECT_EQ(db->Execute("SELECT TALVO_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA('D', 1000, 88, 12, 100, 0, 0) "
                          "FROM DUAL")
                  .rows.at(0)
                  .at(0)
                  .AsFloat(),
              0);
}

TEST(ItemEntradaPackage, PurchaseFactorIsTheMaterialsConversionOrOne)
{
    hostdb::Fixture db;
    db.Insert("TALVO_MAT.CONVERSAO_UNIDADE",
              {{"CODIGO_MATERIAL", 97300}, {"UNIDADE_MEDIDA_CONVERSAO", "CX"}, {"FATOR_CONVERSAO", 12}});
    const auto fator = [&](const char* unidade) {
        return db->Execute("SELECT TALVO_MAT.F_FATOR_CONVERSAO_COMPRA(97300, :U) FROM DUAL", {{"U", Variant(unidade)}})
            .rows.at(0)
            .at(0)
            .AsFloat();
    };
    EXPECT_EQ(fator("CX"), 12);
    EXPECT_EQ(fator("KG"), 1);
}

}
