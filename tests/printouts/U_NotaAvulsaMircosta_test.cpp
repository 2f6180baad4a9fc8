/*
 * Prints through the Mircosta exports and checks the page text, how many titles and body lines
 * fit, and which form a run lands on for the companies of its notes. SetUp adds companies 4 and 5
 * to the fixture's data, and Empresa moves a note to a company before a print. A run that is
 * stopped shows as an information message with the statuses unchanged; a finished one leaves its
 * note in 'I'.
 */
#include "tests/printouts/NotaAvulsaFixture.h"

#include "printouts/U_ImpressaoNotaAvulsa.h"

namespace {

using platform::ui::MsgDlgType;

class NotaAvulsaMircostaTest : public NotaAvulsaTest {
protected:
    void SetUp() override
    {
        NotaAvulsaTest::SetUp();
        for (int empresa : {4, 5})
            db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", empresa}, {"RAZAO_SOCIAL", "Mircosta planta"}, {"SIF", "44"}});
    }
    // Changes one note, so the two notes of a run can belong to different companies, which the
    // hand-over test depends on.
    void Empresa(int Nota, int Empresa)
    {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = " + std::to_string(Empresa) +
                    " WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(Nota));
    }
};

TEST_F(NotaAvulsaMircostaTest, TheThreeFormsPrintTheirPages)
{
    struct Case {
        const char* exportacao;
        const char* referencia;
    };
    const Case cases[] = {{"ex_impressao_nota_avulsa_mircosta_pirenda", "avulsa_mircosta_pirenda.txt"},
                          {"ex_impressao_nota_avulsa_mircosta_calvani", "avulsa_mircosta_calvani.txt"},
                          {"ex_impressao_nota_avulsa_mircosta", "avulsa_mircosta.txt"}};
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    for (const auto& c : cases) {
        Imprime(c.exportacao);
        ConfereReferencia(c.referencia);
    }
}

TEST_F(NotaAvulsaMircostaTest, PirendaPrintsFiveOfSixTitlesTheFifthAloneOnTheRight)
{
    // Four titles on top of the fixture's two give six, one more than the form takes.
    for (int i = 3; i <= 6; ++i) Titulo(i, 701, ("1234-" + std::to_string(i)).c_str(), i);
    Lista({701});
    Imprime("ex_impressao_nota_avulsa_mircosta_pirenda");
    EXPECT_EQ(Texto(0, 17, 12, 6), "1234-1");
    EXPECT_EQ(Texto(0, 18, 79, 6), "1234-4");
    EXPECT_EQ(Texto(0, 19, 12, 6), "      ");
    EXPECT_EQ(Texto(0, 19, 79, 6), "1234-5");
    EXPECT_EQ(Pagina(0).find("1234-6"), std::string::npos);
}

TEST_F(NotaAvulsaMircostaTest, TwentyOneBodyLinesStopAfterTheClauseWithoutTotalsOrMarking)
{
    // 2 items, the body text, the ICMS-group text for each: 4 lines; 16 more items make 20, the clause 21.
    Itens(701, 16);
    Lista({701});
    driver.ExpectMessage(MsgDlgType::Information, U_ImpressaoNotaAvulsa::kItensDemais);
    // With preview switched on, the check on P.Aberto() also covers a stopped run in preview mode.
    P.OpcoesPreview.Preview = true;
    Imprime("ex_impressao_nota_avulsa_mircosta_pirenda");
    driver.Verify();
    EXPECT_EQ(Situacoes(), "701N5678,702N5679");
    EXPECT_FALSE(P.Aberto());
}

TEST_F(NotaAvulsaMircostaTest, TwentyBodyLinesWithTheClausePrintTheTotalsWithoutABlankLine)
{
    // One item fewer than in the test above: 17 items and two texts make 19 lines, and the clause
    // is the twentieth, the last that still fits.
    Itens(701, 15);
    Lista({701});
    Imprime("ex_impressao_nota_avulsa_mircosta_pirenda");
    // Items on 22 to 38, the texts on 39 and 40, the clause right below them.
    EXPECT_EQ(Texto(0, 41, 16, 10), "VENDA SOB.");
    EXPECT_EQ(Texto(0, 45, 126, 6), "450,00");
    EXPECT_EQ(Situacoes(), "701I5678,702N5679");
}

TEST_F(NotaAvulsaMircostaTest, PlantCompaniesAreHandedToThePlantFormsAndTheRunEndsQuietly)
{
    struct Case {
        int empresa701, empresa702;
        const char* exportacao;
        int linhas;  // the form the run printed on
    };
    // In these cases the company of 702, the second note, decides: 4 or 5 gives the 96-line form,
    // while 7 keeps the export's own form (88 or 86 lines), even when 701 belongs to plant company
    // 5.
    const Case cases[] = {{4, 4, "ex_impressao_nota_avulsa_mircosta", 96},
                          {4, 5, "ex_impressao_nota_avulsa_mircosta", 96},
                          {3, 5, "ex_impressao_nota_avulsa_mircosta_continuo", 96},
                          {3, 7, "ex_impressao_nota_avulsa_mircosta_continuo", 88},
                          {5, 7, "ex_impressao_nota_avulsa_mircosta", 86}};
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 7}, {"RAZAO_SOCIAL", "Outra"}});
    for (const auto& c : cases) {
        Empresa(701, c.empresa701);
        Empresa(702, c.empresa702);
        Imprime(c.exportacao);
        // Ends the test here on an empty run, before the next line indexes the first page.
        ASSERT_FALSE(P.Paginas().empty());
        EXPECT_EQ(P.Paginas()[0].Settings().lines, c.linhas) << c.exportacao << " " << c.empresa702;
    }
    // Companies 4 and 5: the whole run on the Calvani form, whose number stands on line 2.
    Empresa(701, 4);
    Empresa(702, 5);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Imprime("ex_impressao_nota_avulsa_mircosta");
    // Note 701's number 5678, padded with zeros to six digits.
    EXPECT_EQ(Texto(0, 2, 120, 6), "005678");
}

}
