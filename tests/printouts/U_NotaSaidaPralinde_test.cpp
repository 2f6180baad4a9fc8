/*
 * Prints outgoing notes through one layout against a test database, then reads back both the pages
 * it produced and the rows it changed. The fixture first rewrites rows the base class supplies; a
 * test trims the list of notes in TALVO.CLAUSULA_IN, scripts the dialogs, runs the layout and
 * inspects the RDprint object, which keeps the pages of the last note. Expectations have to be
 * queued on the driver before the call, because the layout opens its dialogs while it runs.
 */
#include "platform/text/Strings.h"
#include "printouts/U_NotaSaidaPralinde.h"

#include "core/U_ImpressaoExportacoes.h"

#include "tests/printouts/NotaSaidaFixture.h"

namespace {

using namespace platform::ui;
using platform::print::TRDprint;

class PralindeTest : public NotaSaidaTest {
protected:
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET MARCA = 'PRAL', OBSERVACOES_CORPO = 'Mercadoria resfriada'"
                    " || CHR(13) || CHR(10) || 'transportar entre 0 e 7 graus'");
        db.Insert("TALVO_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"CODIGO_TIPO_IMPOSTO", 1},
                                                 {"CODIGO_TIPO_TRIBUTACAO", 1}, {"CODIGO_NATUREZA_OPERACAO", 5101},
                                                 {"BASE_CALCULO", 100}, {"ALIQUOTA", 12}, {"IMPOSTO_DEBITADO", 12}});
    }
    TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint; }

    // Runs the layout, its dialog confirmed and each note's pages shown in the preview.
    void Imprime(int notas)
    {
        P().OpcoesPreview.Preview = true;
        driver.ExpectPrint(true);
        // One preview per note: a layout that showed the notes together, or skipped one, would
        // leave the script unmet and fail Verify.
        for (int i = 0; i < notas; ++i) driver.ExpectPreview();
        U_NotaSaidaPralinde::ImprimeNotaSaidaPralinde(&variavel);
        driver.Verify();
    }
    // The DELETE has no key condition and lasts for the rest of the test, so a later run over both
    // notes must insert the other number again.
    void SoNota(int nota) { db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO <> " + std::to_string(nota)); }
    // The page index counts from zero and at() throws for a page that was not printed. Trimming is
    // on the right only, so leading blanks of right-aligned numbers remain part of the expected
    // text.
    std::string Texto(int pagina, int linha, int coluna, int tamanho)
    {
        return platform::text::TrimRight(P().Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }
};

TEST_F(PralindeTest, NotesPrintUnderTheirOwnNumbersAndAreMarkedPrinted)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET SERIE = 'U', CONTROLA_NUMERACAO_NOTA = 0");
    SoNota(501);
    Imprime(1);
    ConfereReferencia("pralinde.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Texto(0, 3, 144, 6), "000101");
    EXPECT_EQ(Texto(0, 63, 144, 6), "000101");
    // Situation, number and series are joined: I1011 is I, 101 and 1, while the note left out of
    // the list stays G, 102, 1. This layout prints a note under the number it already has, so
    // titles and sequence keep their values below.
    EXPECT_EQ(Lista("SELECT SITUACAO || NOTA_SAIDA || SERIE FROM TALVO_MAT.NOTA_SAIDA ORDER BY 1"), "G1021,I1011");
    EXPECT_EQ(Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY 1"), "55-1,55-2,55-3");
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA").AsInt64(), 1233);

    // With the series controlled, the parameters' series is stored.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1");
    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", 502}});
    Imprime(2);
    EXPECT_EQ(Lista("SELECT SITUACAO || NOTA_SAIDA || SERIE FROM TALVO_MAT.NOTA_SAIDA ORDER BY 1"), "I101U,I102U");
    EXPECT_EQ(Texto(0, 3, 144, 6), "000102");
}

TEST_F(PralindeTest, ADeclinedDialogPrintsAndWritesNothing)
{
    driver.ExpectPrint(false);
    U_NotaSaidaPralinde::ImprimeNotaSaidaPralinde(&variavel);
    driver.Verify();
    EXPECT_TRUE(P().Paginas().empty());
    EXPECT_EQ(Situacoes(), "501G101,502G102");
}

TEST_F(PralindeTest, LongNotesRunOverPagesOfSeventeenThenSixteenLinesCarryingTheirTotal)
{
    SoNota(501);
    // Without observations and with seal number '0' the body consists of item lines alone, so the
    // line counts below are item counts.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = '0'");
    struct Caso { int linhas; std::size_t paginas; };
    int id = 100;
    int linhas = 2;
    for (const Caso c : {Caso{17, 1}, Caso{18, 2}, Caso{34, 3}}) {
        for (; linhas < c.linhas; ++linhas) Item(++id, 501, "000", "001", 1, 10.0);
        Imprime(1);
        ASSERT_EQ(P().Paginas().size(), c.paginas) << c.linhas;
        if (c.linhas == 17) {
            EXPECT_EQ(Texto(0, 35, 14, 7), "Picanha");
            EXPECT_EQ(Texto(0, 36, 28, 13), "");
            EXPECT_EQ(Texto(0, 39, 12, 8), "");
            continue;
        }
        EXPECT_EQ(Texto(0, 36, 28, 21), platform::text::TrimRight(U_NotaSaidaPralinde::kATransportar));
        EXPECT_EQ(Texto(0, 39, 12, 56), U_NotaSaidaPralinde::kPortariaCAT);
        EXPECT_EQ(Texto(0, 42, 12, 6), "******");
        EXPECT_EQ(Texto(0, 59, 2, 27), "Folha 01 / 02 - Continua...");
        EXPECT_EQ(Texto(1, 19, 10, 21), platform::text::TrimRight(U_NotaSaidaPralinde::kDeTransporte));
        EXPECT_EQ(Texto(1, 20, 14, 7), "Picanha");
        EXPECT_EQ(Texto(1, 11, 148, 10), "05/03/2024");
        const std::size_t ultima = c.paginas - 1;
        EXPECT_EQ(Texto(ultima, 39, 12, 56), U_NotaSaidaPralinde::kPortariaCAT);
        // The summary of one nature ends on line 55; the page count goes below it.
        EXPECT_EQ(Texto(ultima, 55, 4, 4), "5101");
        EXPECT_EQ(Texto(ultima, 56, 2, 13), "Folha 02 / 02");
        EXPECT_EQ(Texto(ultima, 42, 138, 6) == "******", false);
        if (c.linhas == 34) {
            EXPECT_EQ(Texto(1, 35, 14, 7), "Picanha");
            EXPECT_EQ(Texto(1, 59, 2, 27), "Folha 02 / 02 - Continua...");
            EXPECT_EQ(Texto(2, 20, 14, 7), "Picanha");
            EXPECT_EQ(Texto(2, 21, 14, 7), "");
        }
    }
    // Without a lower block the page count stands on the line the observations left.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PERCENTUAL_BASE = 10");
    Imprime(1);
    EXPECT_EQ(Texto(2, 37, 1, 13), "ICMS diferido");
    EXPECT_EQ(Texto(2, 38, 2, 13), "Folha 02 / 02");
}

TEST_F(PralindeTest, AProductOutsideKilosWithoutQuantityShowsNeitherQuantityNorWeight)
{
    SoNota(501);
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'CX', QUANTIDADE = 0"
                " WHERE ID_ITEM_SAIDA_PRODUTO = 2");
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA = 'CX'");
    Imprime(1);
    EXPECT_EQ(Texto(0, 20, 14, 20), "Picanha resfriada");
    EXPECT_EQ(Texto(0, 20, 85, 2), "CX");
    EXPECT_EQ(Texto(0, 20, 91, 14), "");
    EXPECT_EQ(Texto(0, 19, 91, 12), "      10,000");
}

TEST_F(PralindeTest, AnExportCustomerGetsTheContractAndTheOrderObservationInsteadOfTheSummary)
{
    SoNota(501);
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = NULL");
    db.Insert("TALVO_PCP.CONTRATO_EXPORTACAO", {{"ID_CONTRATO_EXPORTACAO", 1}, {"NUMERO_CONTRATO", "EXP-2024/07"},
                                                {"SEQUENCIAL_PEDIDO", 61}});
    // RPAD makes 170 characters, the carriage return is dropped and 'fim' brings the text to 173.
    // Cut at 79 per line, the third line holds 173 - 158 = 15: twelve dots and 'fim'.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBSERVACAO_NOTA = RPAD('Embarque no porto de Santos', 170, '.')"
                " || CHR(13) || 'fim'");
    Imprime(1);
    EXPECT_EQ(Texto(0, 52, 60, 11), "EXP-2024/07");
    EXPECT_EQ(Texto(0, 54, 1, 27), "Embarque no porto de Santos");
    EXPECT_EQ(Texto(0, 55, 1, 3), "...");
    EXPECT_EQ(Texto(0, 56, 1, 15), "............fim");
    // A domestic customer without the base percentage gets neither.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = 'SP'");
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PERCENTUAL_BASE = 10");
    Imprime(1);
    EXPECT_EQ(Texto(0, 52, 60, 11), "");
    EXPECT_EQ(Texto(0, 54, 1, 8), "");
}

TEST(PralindeTransportadora, TaxNumbersWithoutDigitsPrintAsStored)
{
    // Each case pairs a stored number with a person type: J takes the 14-digit mask, F the
    // 11-digit mask, and E leaves even 14 digits alone. A value without digits comes back
    // unchanged instead of as an empty mask.
    struct Caso { const char* numero; const char* tipo; const char* impresso; };
    for (const Caso c : {Caso{".", "J", "."}, Caso{"ISENTO", "J", "ISENTO"}, Caso{"--", "F", "--"},
                         Caso{"22333444000190", "J", "22.333.444/0001-90"}, Caso{"12345678901", "F", "123.456.789-01"},
                         Caso{"22333444000190", "E", "22333444000190"}})
        EXPECT_EQ(U_NotaSaidaPralinde::CnpjTransportadora(c.numero, c.tipo), c.impresso) << c.numero << c.tipo;
    EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao("ex_impressao_nota_saida_pralinde"), nullptr);
}

}
