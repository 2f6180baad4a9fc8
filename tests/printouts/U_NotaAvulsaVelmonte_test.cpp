#include "tests/printouts/NotaAvulsaFixture.h"

#include "printouts/U_ImpressaoNotaAvulsa.h"

namespace {

using platform::ui::MsgDlgType;

class NotaAvulsaVelmonteTest : public NotaAvulsaTest {};

TEST_F(NotaAvulsaVelmonteTest, TheFormPrintsItsPages)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_ImpressaoNotaAvulsaVelmonte");
    ConfereReferencia("avulsa_velmonte.txt");
}

TEST_F(NotaAvulsaVelmonteTest, TheTitlesRunOnOneLineAndWrapBeforeColumn146)
{
    for (int i = 3; i <= 4; ++i) Titulo(i, 702, ("12345678901234-" + std::to_string(i)).c_str(), i);
    Titulo(5, 702, "12345678901234-5", 5);
    Lista({702});
    Imprime("ex_ImpressaoNotaAvulsaVelmonte");
    // Each text is 16 + 2 + 10 + 2 + 6 = 36 characters: columns 1, 47, 93; the fourth would end past 146.
    EXPECT_EQ(Texto(0, 18, 1, 16), "12345678901234-3");
    EXPECT_EQ(Texto(0, 18, 47, 16), "12345678901234-4");
    EXPECT_EQ(Texto(0, 18, 93, 16), "12345678901234-5");
}

// A long description is sent whole from column 9, under the item's values that share its line.
TEST_F(NotaAvulsaVelmonteTest, ALongDescriptionPrintsWholeOnTheItemsLine)
{
    Lista({702});
    db->Execute("UPDATE TALVO_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = RPAD('Corte especial', 90, '.')"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 702");
    Imprime("ex_ImpressaoNotaAvulsaVelmonte");
    EXPECT_EQ(Texto(0, 22, 9, 14), "Corte especial");
    // No further description line: the tax-group text follows on the next line.
    EXPECT_EQ(Texto(0, 23, 9, 4), "ICMS");
}

TEST_F(NotaAvulsaVelmonteTest, ThirteenBodyLinesPrintFourteenStopTheRun)
{
    struct Case {
        int itens;
        bool para;
    };
    // Note 702: its items, the body text is none, one ICMS-group text.
    const Case cases[] = {{11, false}, {12, true}};
    Lista({702});
    for (const auto& c : cases) {
        db->Execute("DELETE FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = 702");
        Itens(702, c.itens);
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'Resfriada', SITUACAO = 'N'");
        if (c.para)
            driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaAvulsa::kItensDemais);
        Imprime("ex_ImpressaoNotaAvulsaVelmonte");
        driver.Verify();
        EXPECT_EQ(Situacoes(), c.para ? "701N5678,702N5679" : "701N5678,702I5679") << c.itens;
    }
}

}
