/*
 * Prints the notes on the Ulmira form, which keeps their own numbers, marks them, renumbers their
 * titles and raises the company's counter to match. The tests also cover the hand-over to another
 * form when company 3 is in the list, the limit on body lines and a declined printer set-up.
 */
#include "tests/printouts/NotaAvulsaFormularioFixture.h"

#include "printouts/U_ImpressaoNotaAvulsa.h"

namespace {

using platform::ui::MsgDlgType;

class NotaAvulsaUlmiraTest : public NotaAvulsaFormularioTest {
protected:
    void Ulmira() { Imprime("ex_impressao_nota_avulsa_ulmira"); }
};

TEST_F(NotaAvulsaUlmiraTest, TheFormPrintsEachNoteMarksItAndRenumbersItsTitles)
{
    Ulmira();
    ConfereReferencia("avulsa_ulmira.txt");
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Titulos(), "5678-1,5678-2");
    // The counter stood at 4711 and follows the highest number printed.
    EXPECT_EQ(Contador(5), 5679);
}

TEST_F(NotaAvulsaUlmiraTest, TheSequenceIsNeverSetBelowWhereItStands)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 9000 WHERE CODIGO_EMPRESA = 5");
    Ulmira();
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Contador(5), 9000);
}

TEST_F(NotaAvulsaUlmiraTest, ACompany3NoteInTheListHandsTheWholeRunToZelmora)
{
    // One note of company 3 is enough: the note of company 1 is printed in the same run.
    Empresa(3, "SEQUENCIAL_NOTA_SAIDA = 701");
    Empresa(1, "SEQUENCIAL_NOTA_SAIDA = 702");
    Ulmira();
    ASSERT_EQ(P.Paginas().size(), 2u);
    // Zelmora's number, expanded, on line 5; Ulmira's would stand on line 7.
    EXPECT_EQ(Texto(0, 5, 100, 6), "005678");
    EXPECT_EQ(Texto(0, 7, 106, 6), "      ");
}

TEST_F(NotaAvulsaUlmiraTest, TwentyBodyLinesPrintTheTwentyFirstStopsTheNoteUnmarked)
{
    Lista({702});
    // Each item a line, and the ICMS-group text one more.
    SoItens(702, 19);
    Ulmira();
    EXPECT_EQ(Situacoes(), "701N5678,702I5679");
    EXPECT_EQ(Texto(0, 53, 20, 34), "ICMS conforme regulamento estadual");
    // Undoes the mark of the first run; otherwise the check at the end could not show that the
    // note was left unmarked.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'N'");
    SoItens(702, 20);
    // Twenty items and the text need twenty-one lines, so a message is expected instead of a form.
    driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaAvulsa::kItensDemais);
    Ulmira();
    driver.Verify();
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
}

// The set-up's answer is not looked at: the run prints and marks its notes either way.
TEST_F(NotaAvulsaUlmiraTest, ADeclinedSetupStillPrintsAndMarksTheNotes)
{
    // A printer of its own, built on an interface that declines the set-up, replaces the
    // fixture's; its preview therefore has to be switched on here.
    PrintUiRecusa recusa;
    platform::print::TRDprint impressora{recusa};
    impressora.OpcoesPreview.Preview = true;
    U_ImpressaoExportacoes::ExecutaExportacao("ex_impressao_nota_avulsa_ulmira", &dono, &impressora);
    ASSERT_EQ(impressora.Paginas().size(), 2u);
    EXPECT_FALSE(impressora.Paginas().front().Empty());
    EXPECT_EQ(Situacoes(), "701I5678,702I5679");
    EXPECT_EQ(Titulos(), "5678-1,5678-2");
}

}
