/*
 * Checks how a stock entry item gets its expiry lot and how product quantities convert to the
 * material's unit. Each test starts from its own Fixture holding one material, two products and
 * one item, calls the package routine through SQL and reads the lot table back as text through
 * Lotes().
 */
#include "hostdb/Fixture.h"

#include <gtest/gtest.h>

namespace hostdb {
namespace {

// Material 7 kept in KG with its KG product 71 and a box product 72 of 20 kg; item 500 of 240 kg.
class LoteValidadeTest : public ::testing::Test {
protected:
    // The box product 72 is inserted before 71, so a routine that simply took the material's first
    // product would pick the wrong one.
    void SetUp() override
    {
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 7}, {"NOME", "SEMENTE"}, {"CODIGO_UNIDADE_MEDIDA", "KG"}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 72}, {"SEQUENCIAL_PRODUTO", 72}, {"CODIGO_MATERIAL", 7},
                                        {"CODIGO_UNIDADE_MEDIDA", "CX"}, {"QUANTIDADE_CAIXA", 20}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 71}, {"SEQUENCIAL_PRODUTO", 71}, {"CODIGO_MATERIAL", 7},
                                        {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE_CAIXA", 1}});
        db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_ITEM_ENTRADA", 500}, {"SEQUENCIAL_NOTA_ENTRADA", 50},
                                             {"CODIGO_MATERIAL", 7}, {"QUANTIDADE_UND", 240}});
    }
    // Joins the item's lots in id order as "product:quantity;", so one comparison checks their
    // number, order and content. An item without lots gives an empty string.
    std::string Lotes()
    {
        std::string texto;
        for (const auto& l : db->Execute("SELECT SEQUENCIAL_PRODUTO, QUANTIDADE FROM TALVO_MAT.LOTE_VALIDADE "
                                         "WHERE SEQUENCIAL_ITEM_ENTRADA = 500 ORDER BY ID_LOTE_VALIDADE").rows)
            texto += l[0].AsString() + ":" + l[1].AsString() + ";";
        return texto;
    }
    Fixture db;
};

TEST_F(LoteValidadeTest, AnItemWithoutLotsGetsOneLotOfItsStockQuantityInTheOwnUnitProduct)
{
    // The lot goes to product 71, whose unit KG is the material's own, and takes the item's 240
    // unconverted.
    db->Execute("BEGIN TALVO_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE(500, 7); END;");
    EXPECT_EQ(Lotes(), "71:240;");
    // An item that has lots keeps them as they are.
    db->Execute("UPDATE TALVO_MAT.LOTE_VALIDADE SET QUANTIDADE = 100");
    db->Execute("BEGIN TALVO_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE(500, 7); END;");
    EXPECT_EQ(Lotes(), "71:100;");
}

TEST_F(LoteValidadeTest, AMaterialWithoutAProductInItsOwnUnitGetsNoLot)
{
    // Only the box product is left; the routine then creates nothing and raises no error.
    db->Execute("DELETE FROM TALVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 71");
    db->Execute("BEGIN TALVO_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE(500, 7); END;");
    EXPECT_EQ(Lotes(), "");
}

TEST_F(LoteValidadeTest, ConvertedQuantityCountsEachProductUnitAsItsBoxQuantity)
{
    struct Caso {
        int produto;
        double quantidade, esperado;
    };
    // Three boxes of 20 make 60, and 2.5 of the KG product stay 2.5 because its box quantity is 1.
    // Product 99 does not exist, so its 4 come back unchanged.
    for (const Caso& c : {Caso{72, 3, 60}, Caso{71, 2.5, 2.5}, Caso{99, 4, 4}}) {
        const auto r = db->Execute("SELECT TALVO_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(:P, :Q) FROM DUAL",
                                   {{"P", c.produto}, {"Q", c.quantidade}});
        EXPECT_DOUBLE_EQ(r.rows.at(0).at(0).AsFloat(), c.esperado) << c.produto;
    }
}

}
}
