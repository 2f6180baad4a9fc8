/*
 * Runs a note layout in its two modes, preview and real printing, and compares what each leaves
 * behind. Both modes give the note its next number and renumber its titles, but the notes and the
 * sequence are written when printing and left alone by a preview. The fixture diverts the spooler
 * command so that printed output is discarded. Imprime queues the dialogs and runs the layout but
 * leaves Verify to the test, so several runs can share one check.
 */
#include "platform/text/Strings.h"
#include "printouts/U_NotaSaidaVelmonte.h"
#include "printouts/KitImpressao.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/Port.h"

#include "tests/printouts/NotaSaidaFixture.h"

namespace {

using namespace platform::ui;
using platform::print::TRDprint;

class VelmonteTest : public NotaSaidaTest {
protected:
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        // Spooler() hands out shared settings, so they are copied first and put back in TearDown;
        // otherwise later tests would print through the command set below, which reads the data
        // and discards it.
        spooler = platform::print::Spooler();
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat > /dev/null"};
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET SERIE = 'U', ESPECIE = 'NFS'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET MARCA = 'VELM', OBSERVACOES_CORPO = 'Mercadoria resfriada'"
                    " || CHR(13) || CHR(10) || 'transportar entre 0 e 7 graus'");
        // Adding a number to an Oracle date adds days: titles 1, 2 and 3 fall due on 5, 6 and 7
        // April, which gives them distinct dates.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY')"
                    "  + SEQUENCIAL_TITULO_RECEBER");
        // With 0 the numbers come from the sequence; the reprint test sets 5 and they come from
        // numero_nota_inicial instead.
        janela->controla_formulario = 0;
    }
    void TearDown() override
    {
        platform::print::Spooler() = spooler;
        NotaSaidaTest::TearDown();
    }
    TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint; }

    // Runs the layout over the notes of key 0; each note's set-up is confirmed and, with the
    // preview on, its pages shown.
    void Imprime(bool preview, int notas)
    {
        P().OpcoesPreview.Preview = preview;
        for (int i = 0; i < notas; ++i) {
            driver.ExpectPrinterSetup(true);
            if (preview) driver.ExpectPreview();
        }
        U_NotaSaidaVelmonte::ImprimeNotaSaidaVelmonte(&variavel);
    }
    void SoNota(int nota) { db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO <> " + std::to_string(nota)); }
    std::string Texto(int linha, int coluna, int tamanho)
    {
        return platform::text::TrimRight(P().Paginas().at(0).TextAt(linha, coluna, tamanho));
    }
    std::string Titulos() { return Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"); }

    platform::print::SpoolerSettings spooler;
};

TEST_F(VelmonteTest, PreviewRenumbersTheTitlesAndWritesNothingElse)
{
    SoNota(501);
    Imprime(true, 1);
    driver.Verify();
    ConfereReferencia("velmonte.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(P().OpcoesPreview.BotaoImprimir, platform::print::Inativo);
    // The sequence stands at 1233, so the note takes 1234; of title 55-1 only the part before the
    // hyphen is replaced.
    EXPECT_EQ(Texto(18, 1, 8), "1234-1");
    EXPECT_EQ(Texto(25, 11, 20), "Mercadoria resfriada");
    EXPECT_EQ(Texto(26, 11, 12), "transportar");
    EXPECT_EQ(Situacoes(), "501G101,502G102");
    EXPECT_EQ(Titulos(), "1234-1,1234-2,55-3");
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA").AsInt64(), 1233);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());

    // Nothing was raised, so the next note previews under the same number again.
    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", 502}});
    Imprime(true, 2);
    driver.Verify();
    EXPECT_EQ(Texto(4, 128, 6), "001234");
    EXPECT_EQ(Situacoes(), "501G101,502G102");
}

TEST_F(VelmonteTest, PrintingMarksEachNoteWithItsCategoryAndRenumbersItsTitlesAndAccount)
{
    // The account row carries the note's old number 101 and has to follow it to 1234.
    db.Insert("TALVO_VEN.CONTA_CORRENTE_ENTIDADE", {{"ID_CONTA_CORRENTE_ENTIDADE", 1}, {"SEQUENCIAL_NOTA_SAIDA", 501},
                                                    {"DOCUMENTO", "101"}});
    Imprime(false, 2);
    driver.Verify();
    EXPECT_EQ(P().OpcoesPreview.BotaoImprimir, platform::print::Ativo);
    EXPECT_EQ(Situacoes(), "501I1234,502I1235");
    EXPECT_EQ(Lista("SELECT SERIE || ESPECIE FROM TALVO_MAT.NOTA_SAIDA ORDER BY 1"), "UNFS,UNFS");
    EXPECT_EQ(Titulos(), "1234-1,1234-2,55-3");
    EXPECT_EQ(Valor("SELECT DOCUMENTO FROM TALVO_VEN.CONTA_CORRENTE_ENTIDADE").AsString(), "1234");
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA").AsInt64(), 1235);
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(VelmonteTest, ANotePrintedBeforePrintsAgainWithoutUpdateOrAdvance)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    // Note 501 is already printed and keeps 101 without using up a number, so 502 gets 700 and the
    // next number is 701, not 702.
    janela->controla_formulario = 5;
    janela->numero_nota_inicial = 700;
    Imprime(false, 2);
    EXPECT_EQ(Situacoes(), "501I101,502I700");
    EXPECT_EQ(janela->numero_nota_inicial, 701);
}

// The note's body takes two items, the seal, two body observation lines and one fiscal slice: 6.
TEST_F(VelmonteTest, ABudgetOfThirteenLinesPrintsAndFourteenStopsWithOnlyTheTitlesRenumbered)
{
    SoNota(501);
    struct Caso { int itens; double frete; bool imprime; };
    int id = 100;
    // Lines used: 6 + 7 = 13 and, with a freight line, 6 + 6 + 1 = 13 both fit; one more item in
    // either case makes 14 and stops the layout.
    for (const Caso c : {Caso{7, 0, true}, Caso{6, 25, true}, Caso{8, 0, false}, Caso{7, 25, false}}) {
        db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO >= 100");
        // Each case starts from an unprinted note. The update also hits note 502, so the checks
        // below compare just the first entry of Situacoes.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', NOTA_SAIDA = 101, FRETE = " + std::to_string(c.frete));
        // Undoes the renumbering of the previous case; without it the title check after a stop
        // would pass on old values.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO = '55-' || SEQUENCIAL_TITULO_RECEBER");
        for (int i = 0; i < c.itens; ++i) Item(++id, 501, "000", "001", 1, 10.0);
        if (c.imprime) {
            Imprime(false, 1);
            EXPECT_EQ(Situacoes().substr(0, 8), "501I" + std::to_string(1233 + id / 100)) << c.itens;
            db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1233");
        } else {
            // The layout stops after the set-up is confirmed and the titles are renumbered, so a
            // refused run has already changed the titles while the note keeps G and 101.
            driver.ExpectPrinterSetup(true);
            driver.ExpectMessage(MsgDlgType::Information, U_NotaSaidaVelmonte::kItensDemais);
            EXPECT_THROW(U_NotaSaidaVelmonte::ImprimeNotaSaidaVelmonte(&variavel), EAbort) << c.itens;
            EXPECT_EQ(Situacoes().substr(0, 7), "501G101") << c.itens;
            EXPECT_EQ(Titulos(), "1234-1,1234-2,55-3") << c.itens;
            EXPECT_FALSE(P().Aberto());
            EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
        }
        id = 100;
    }
    driver.Verify();
}

TEST_F(VelmonteTest, AForeignRecipientOnAValidSuframaCategoryPrintsNoRateAndNoTaxNumbers)
{
    SoNota(501);
    // Person type E prints a zeroed tax number and ISENTO, and the valid SUFRAMA registration
    // leaves the rate blank. With the validity moved back to 01/03/2024 a rate is printed again.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET TIPO_PESSOA = 'E', SUFRAMA = '200100', "
                "DATA_VALIDADE_SUFRAMA = TO_DATE('31/12/2024', 'DD/MM/YYYY')");
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1");
    Imprime(true, 1);
    EXPECT_EQ(Texto(12, 96, 18), "00.000.000/0000-00");
    EXPECT_EQ(Texto(16, 96, 6), "ISENTO");
    EXPECT_EQ(Texto(22, 9, 17), "Picanha resfriada");
    EXPECT_EQ(Texto(22, 145, 4), "");
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET DATA_VALIDADE_SUFRAMA = TO_DATE('01/03/2024', 'DD/MM/YYYY')");
    Imprime(true, 1);
    EXPECT_EQ(Texto(23, 145, 4), "12,0");
}

TEST(VelmonteExport, IsRegistered)
{
    EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao("ex_ImpressaoNotaSaidaVelmonte"), nullptr);
}

}

namespace {

TEST_F(VelmonteTest, TitlesPastColumn146StartTheNextLine)
{
    SoNota(501);
    for (int id : {4, 5, 6}) Titulo(id, 61, 501, "55-9");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY')");
    Imprime(true, 1);
    // Each title is 26 characters: columns 1, 37, 73 and 109, then 145 would pass 146.
    for (const int coluna : {1, 37, 73, 109}) EXPECT_EQ(Texto(18, coluna, 5), "1234-") << coluna;
    EXPECT_EQ(Texto(18, 145, 5), "");
    EXPECT_EQ(Texto(19, 1, 8), "1234-9");
}

}
