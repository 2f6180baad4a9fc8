/*
 * Checks how undoing outgoing note 39001 returns its withheld ICMS-ST units to the control table.
 * Each test writes control rows for that note and for others drawing on the same entry, calls the
 * recalculation and then the deletion, and reads the table back in ID order. The first test covers
 * the resulting balances, the second that a rollback by the caller takes both steps back.
 */
#include "tests/edoc/EDocFixture.h"

using platform::text::Variant;

// Entry note 3901 bought 100 units of material 3901; outgoing note 39001 is undone.
class EDocICMSSTTest : public EDocTest {
protected:
    // Entry note and material are fixed at 3901, so all rows written here draw on the same 100
    // units.
    void Controle(int id, int saida, double usadas, double disponiveis)
    {
        db->Execute("INSERT INTO TALVO_VEN.CONTROLE_ICMSST_RETIDO (ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_SAIDA, "
                    "SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, UNIDADES_UTILIZADAS, UNIDADES_DISPONIVEIS) "
                    "VALUES (:1, :2, 3901, 3901, :3, :4)",
                    {{"", id}, {"", saida}, {"", usadas}, {"", disponiveis}});
    }
    // The order by ID lets the tests address rows by index: 39001's rows have the low IDs, the
    // other notes' start at 10.
    std::vector<std::vector<Variant>> Controles()
    {
        return db->Execute("SELECT ID_CONTROLE_ICMSST_RETIDO, SEQUENCIAL_NOTA_SAIDA, UNIDADES_DISPONIVEIS "
                           "FROM TALVO_VEN.CONTROLE_ICMSST_RETIDO ORDER BY 1").rows;
    }
};

TEST_F(EDocICMSSTTest, UndoingANoteGivesItsUnitsBackToTheFirstRemainingRowAndDeletesItsRows)
{
    db->Execute("INSERT INTO TALVO_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, "
                "QUANTIDADE) VALUES (3901, 1, 3901, 100)");
    struct Caso {
        const char* nome;
        std::vector<std::pair<int, double>> outras;  // other outgoing notes and the units they used
        std::vector<double> disponiveis;             // what their rows hold afterwards
    };
    // The first case leaves 100 - (20 + 10) = 70 for the first remaining row, while the second
    // keeps its 5. With 60 + 40 nothing is left over and both rows keep the 5 they were inserted
    // with. Without other notes the table ends up empty.
    const Caso casos[] = {
        {"others used 30", {{39002, 20}, {39003, 10}}, {70, 5}},
        {"others used everything", {{39002, 60}, {39003, 40}}, {5, 5}},
        {"no other note", {}, {}},
    };
    const platform::ui::Owned<TF_eDoc> f(platform::ui::Create<TF_eDoc>(nullptr));
    for (const auto& caso : casos) {
        // The cases share one database and reuse the same IDs, so each starts from an empty table.
        db->Execute("DELETE FROM TALVO_VEN.CONTROLE_ICMSST_RETIDO");
        Controle(1, 39001, 25, 75);
        Controle(2, 39001, 5, 70);
        int id = 10;
        for (const auto& [saida, usadas] : caso.outras)
            Controle(id++, saida, usadas, 5);
        // The recalculation runs while 39001's own 25 + 5 units are still in the table; the
        // expected 70 shows that they are not counted as used, which would give 40.
        f->RecalcularSaldoICMSSTRetido("39001");
        f->ExcluirControleICMSSTRetido(39001);
        const auto linhas = Controles();
        // Must stop the test on a mismatch, because the loop indexes disponiveis by row.
        ASSERT_EQ(linhas.size(), caso.disponiveis.size()) << caso.nome;
        for (std::size_t i = 0; i < linhas.size(); ++i) {
            EXPECT_NE(linhas[i][1].AsInteger(), 39001) << caso.nome;
            EXPECT_DOUBLE_EQ(linhas[i][2].AsFloat(), caso.disponiveis[i]) << caso.nome << " row " << i;
        }
    }
}

TEST_F(EDocICMSSTTest, TheBalanceWorkBelongsToTheCallersTransaction)
{
    db->Execute("INSERT INTO TALVO_MAT.ITEM_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, "
                "QUANTIDADE) VALUES (3901, 1, 3901, 100)");
    Controle(1, 39001, 25, 75);
    Controle(10, 39002, 20, 5);
    const platform::ui::Owned<TF_eDoc> f(platform::ui::Create<TF_eDoc>(nullptr));
    // The rows are inserted before the transaction starts, so the rollback has only the two calls
    // to take back.
    Database1().StartTransaction();
    f->RecalcularSaldoICMSSTRetido("39001");
    f->ExcluirControleICMSSTRetido(39001);
    Database1().Rollback();
    const auto linhas = Controles();
    ASSERT_EQ(linhas.size(), 2u);
    // Row 10 is back at its 5; the recalculation alone would have left it 100 - 20 = 80.
    EXPECT_DOUBLE_EQ(linhas[1][2].AsFloat(), 5);
}
