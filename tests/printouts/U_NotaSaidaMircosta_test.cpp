/*
 * Runs the single-sheet layouts over the manifest's notes and checks page length, item area,
 * titles, guideline prices and what is written to the database. The layouts ask for a printer
 * set-up for each note, which Imprime queues along with the previews and, where a note is refused,
 * the closing message. Helpers resize note 501 between runs within one test. A preview renumbers
 * the titles but neither marks the note nor uses up its number, so repeated previews show the same
 * one. The last test calls two text helpers directly on an open job, without a layout.
 */
#include "printouts/U_NotaSaidaMircosta.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/print/Port.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Extenso.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaTolvimar.h"

#include "tests/printouts/NotaSaidaFixture.h"

namespace {

using namespace platform::ui;
using platform::print::TRDprint;

// The single-sheet forms over the manifest's notes, the notes' bodies reduced to their
// products and one fiscal observation.
class FolhaUnicaTest : public NotaSaidaTest {
protected:
    // The spooler settings are copied before the command is replaced by one that discards raw
    // output, since some tests here print without preview. Companies 4 and 5 get sequences at 4400
    // and 4500 so that notes moved to them can be numbered.
    void SetUp() override
    {
        NotaSaidaTest::SetUp();
        spooler = platform::print::Spooler();
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat > /dev/null"};
        db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET SERIE = 'U', ESPECIE = 'NFS'");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL, MARCA = 'MIRC'");
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = '0'");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY')"
                    "  + SEQUENCIAL_TITULO_RECEBER");
        for (int empresa : {4, 5}) db.Insert("TALVO_MAT.NOTA_SAIDA_SEQUENCIA", {{"CODIGO_EMPRESA", empresa}, {"SEQUENCIA_NOTA", 4000 + empresa * 100}});
        janela->controla_formulario = 0;
    }
    // The settings are shared by the process, so they go back before the base fixture is taken
    // down.
    void TearDown() override
    {
        platform::print::Spooler() = spooler;
        NotaSaidaTest::TearDown();
    }
    TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint; }

    // Runs a layout over the notes of key 0, each note's set-up confirmed; a refused note
    // ends the run silently after its message.
    void Imprime(void (*Layout)(void*), bool preview, int notas, const char* recusa = nullptr)
    {
        P().OpcoesPreview.Preview = preview;
        for (int i = 0; i < notas; ++i) {
            driver.ExpectPrinterSetup(true);
            if (preview && !(recusa && i == notas - 1)) driver.ExpectPreview();
        }
        if (recusa) {
            driver.ExpectMessage(MsgDlgType::Information, recusa);
            // The layout ends in EAbort after its message, and the driver is verified in both
            // branches.
            EXPECT_THROW(Layout(&variavel), EAbort);
        } else {
            Layout(&variavel);
        }
        driver.Verify();
    }
    // Removes the other notes from the list of notes to print; the notes themselves stay in the
    // database.
    void SoNota(int nota) { db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE NUMERO <> " + std::to_string(nota)); }
    // Products of note 501 up to `n` (it has two).
    void Produtos(int n)
    {
        db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO > 100");
        for (int i = 2; i < n; ++i) Item(100 + i, 501, "000", "001", 1, 10.0);
    }
    // Titles 4 to n of note 501, beside its 1 and 2 (3 is another note's).
    void Titulos(int n)
    {
        for (int i = 4; i <= n; ++i) Titulo(i, 61, 501, ("55-" + std::to_string(i)).c_str());
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = TO_DATE('04/04/2024', 'DD/MM/YYYY')"
                    "  + SEQUENCIAL_TITULO_RECEBER");
    }
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho)
    {
        return platform::text::TrimRight(P().Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }
    // Note 501 alone, with `n` products each sold below its guideline price and of its own
    // fiscal classification.
    void AbaixoDaPauta(int n)
    {
        SoNota(501);
        // Points the configuration at table 7, where the prices below are inserted; without it
        // they would not be the ones compared.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET TABELA_PAUTA = 7");
        db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 501");
        for (int i = 1; i <= n; ++i) {
            db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 10 + i}, {"CODIGO_CLASSIFICACAO", "K" + std::to_string(i)},
                                                         {"CODIGO_NCM", "0201.30." + std::to_string(10 + i)}});
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 3000 + i}, {"CODIGO_PRODUTO", 300 + i},
                                            {"DESCRICAO_FATURAMENTO", "Corte " + std::to_string(i)},
                                            {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"ID_CLASSIFICACAO_FISCAL", 10 + i}});
            db.Insert("TALVO_VEN.ITEM_PRECO", {{"CODIGO_TABELA", 7}, {"CODIGO_PRODUTO", 300 + i}, {"PRECO", 60 + i}});
            Item(200 + i, 501, "000", "001", 1, 50.0);
            // Item gives the new line a product of its own choosing, so the line is moved to
            // product 3000 + i afterwards.
            db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET SEQUENCIAL_PRODUTO = " + std::to_string(3000 + i) +
                        " WHERE ID_ITEM_SAIDA_PRODUTO = " + std::to_string(200 + i));
        }
    }
    // Ordered by id, so title 3, which belongs to another note, is always third in the text and
    // shows that a run left it alone.
    std::string NumerosTitulos() { return Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY SEQUENCIAL_TITULO_RECEBER"); }

    // Holds the settings found at SetUp until TearDown puts them back.
    platform::print::SpoolerSettings spooler;
};

// Nineteen products and the observation fill the 20 lines from 22 to 41. The test then prints the
// same note three times, first in preview and then twice for real, to separate what a preview
// writes from what a print writes.
TEST_F(FolhaUnicaTest, PirendaPrintsTwentyLinesFiveTitlesAndTheSecondListAndMarksThePrintedNote)
{
    SoNota(501);
    Produtos(19);
    Titulos(7);
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaPirenda, true, 1);
    ConfereReferencia("mircosta_pirenda.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(P().TamanhoQteLinhas, 96);
    EXPECT_EQ(Texto(0, 3, 120, 6), "001234");
    EXPECT_EQ(Texto(0, 17, 12, 6), "1234-1");
    EXPECT_EQ(Texto(0, 18, 12, 6), "1234-4");
    EXPECT_EQ(Texto(0, 18, 79, 6), "1234-5");
    EXPECT_EQ(Texto(0, 19, 79, 6), "1234-6");
    EXPECT_EQ(Texto(0, 19, 12, 6), "");
    EXPECT_EQ(Texto(0, 22, 16, 7), "Picanha");
    EXPECT_EQ(Texto(0, 40, 16, 7), "Picanha");
    EXPECT_EQ(Texto(0, 41, 16, 13), "ICMS diferido");
    EXPECT_EQ(Texto(0, 43, 21, 6), "100,00");
    EXPECT_EQ(Texto(0, 72, 17, 7), "Picanha");
    // Previewed: the note is not written, its titles are renumbered all the same.
    EXPECT_EQ(Situacoes(), "501G101,502G102");
    EXPECT_EQ(NumerosTitulos(), "1234-1,1234-2,55-3,1234-4,1234-5,1234-6,1234-7");

    // The preview left the sequence at 1233, so the real print takes 1234 again and now marks the
    // note.
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaPirenda, false, 1);
    EXPECT_EQ(Situacoes(), "501I1234,502G102");
    EXPECT_EQ(NumerosTitulos(), "1234-1,1234-2,55-3,1234-4,1234-5,1234-6,1234-7");

    // Printed before: the note keeps its number, its titles take the new form number.
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaPirenda, false, 1);
    // The sequence moved to 1234 with the print before, so this run draws 1235. The note keeps
    // 1234 while the form's titles and the database take 1235.
    EXPECT_EQ(Situacoes(), "501I1234,502G102");
    EXPECT_EQ(NumerosTitulos(), "1235-1,1235-2,55-3,1235-4,1235-5,1235-6,1235-7");
    EXPECT_EQ(Texto(0, 17, 12, 6), "1235-1");
}

// Twenty products and the observation need 21 lines, one too many. The titles' new numbers are
// already stored when the refusal comes, but the note keeps its state and the sequence stays at
// 1233, so the next run would draw 1234 again.
TEST_F(FolhaUnicaTest, ANoteBeyondTheItemAreaIsRefusedAfterItsTitlesWereRenumbered)
{
    SoNota(501);
    Produtos(20);
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaPirenda, false, 1, U_NotaSaidaBlocos::kItensDemais);
    EXPECT_EQ(Situacoes(), "501G101,502G102");
    EXPECT_EQ(NumerosTitulos(), "1234-1,1234-2,55-3");
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1").AsInt64(), 1233);
}

TEST_F(FolhaUnicaTest, CalvaniPrintsFourTitles)
{
    SoNota(501);
    Titulos(7);
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaCalvani, true, 1);
    ConfereReferencia("mircosta_calvani.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(Texto(0, 2, 120, 6), "001234");
    EXPECT_EQ(Texto(0, 18, 79, 6), "1234-5");
    EXPECT_EQ(Texto(0, 19, 79, 6), "");
    EXPECT_EQ(Texto(0, 21, 16, 7), "Picanha");
}

TEST_F(FolhaUnicaTest, MircostaPrintsTheWordsFiveTitlesAndTheFreightSentenceByTheRoomLeft)
{
    SoNota(501);
    Titulos(8);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1234567.89, FRETE = 15");
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta, true, 1);
    ConfereReferencia("mircosta.txt", platform::print::DumpPages(P().Paginas()));
    // The expected words are built with the program's own helpers: cut by position counted from 1,
    // and stripped of special characters after the cut.
    const std::string extenso = platform::text::UpperCase(platform::text::ValorPorExtenso(1234567.89));
    ASSERT_GT(extenso.size(), 80u);
    EXPECT_EQ(Texto(0, 25, 14, 80), U_TALVO::RemoveCaracteresEspeciais(KitImpressao::Copy(extenso, 1, 80)));
    EXPECT_EQ(Texto(0, 26, 14, 5), U_TALVO::RemoveCaracteresEspeciais(KitImpressao::Copy(extenso, 81, 5)));
    EXPECT_EQ(Texto(0, 26, 101, 6), "1234-1");
    EXPECT_EQ(Texto(0, 30, 101, 6), "1234-6");
    EXPECT_EQ(Texto(0, 31, 101, 6), "");

    // 18 lines: a blank line, then the freight; 19: the freight right after; 20 and freight: refused.
    struct Caso {
        int produtos;
        int linha_observacao, linha_frete;
    };
    for (const Caso c : {Caso{17, 50, 52}, Caso{18, 51, 52}}) {
        Produtos(c.produtos);
        Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta, true, 1);
        EXPECT_EQ(Texto(0, c.linha_observacao, 11, 13), "ICMS diferido") << c.produtos;
        EXPECT_EQ(Texto(0, c.linha_frete, 11, 25), "VENDA SOB. CLAUSULA CIF.") << c.produtos;
    }
    Produtos(19);
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta, true, 1, U_NotaSaidaBlocos::kItensDemais);
}

// The focused note of the window's list decides the form of every note of the run.
TEST_F(FolhaUnicaTest, MircostaHandsTheRunToThePlantOfTheFocusedNote)
{
    struct Caso {
        int foco, linhas;
    };
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 5}, {"RAZAO_SOCIAL", "Mircosta Calvani"}, {"RAMO_ATIVIDADE", "FRIG"}});
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET CODIGO_EMPRESA = 5 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    // The list shows the notes of the user's staff row.
    db->Execute("INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, NOME) SELECT 1, USER, 'Operador' FROM DUAL");
    // The list was opened before the staff row and the change of company, so it is reopened to
    // hold both notes.
    janela->Q_Nota_Fiscal.Close();
    janela->Q_Nota_Fiscal.Open();
    // The last note printed, 502, is of company 1.
    for (const Caso c : {Caso{501, 96}, Caso{502, 86}}) {
        ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(c.foco))) << c.foco;
        P().OpcoesPreview.Preview = true;
        for (int i = 0; i < 2; ++i) driver.ExpectPrinterSetup(true).ExpectPreview();
        if (c.linhas == 96)
            EXPECT_THROW(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta(&variavel), EAbort);
        else
            U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta(&variavel);
        driver.Verify();
        EXPECT_EQ(P().TamanhoQteLinhas, c.linhas) << c.foco;
    }
    EXPECT_EQ(Situacoes(), "501G101,502G102");
}

TEST_F(FolhaUnicaTest, GuidelinePricesListTwelveAndClassificationsEight)
{
    AbaixoDaPauta(13);
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta, true, 1);
    EXPECT_EQ(Texto(0, 72, 2, 13), U_NotaSaidaBlocos::kPautaFiscal);
    EXPECT_EQ(Texto(0, 73, 2, 21), U_NotaSaidaBlocos::kCabecalhoPauta);
    EXPECT_EQ(Texto(0, 74, 2, 7), "    301");
    EXPECT_EQ(Texto(0, 77, 50, 7), "    312");
    EXPECT_EQ(Texto(0, 74, 74, 7), "");
    EXPECT_EQ(Texto(0, 77, 84, 13), "K1-0201.30.11");
    EXPECT_EQ(Texto(0, 78, 132, 13), "K8-0201.30.18");
    EXPECT_EQ(Texto(0, 79, 84, 5), "");

    // A valid SUFRAMA benefit prints its line instead, and no rates on the items.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1");
    // The category asks for the check and the customer has a number with a validity date; together
    // they bring the benefit line.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET SUFRAMA = '200100300', DATA_VALIDADE_SUFRAMA = TO_DATE('31/12/2030', 'DD/MM/YYYY')");
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircosta, true, 1);
    EXPECT_EQ(Texto(0, 73, 2, 29), U_NotaSaidaBlocos::kSuframa + std::string("200100300"));
    EXPECT_EQ(Texto(0, 72, 2, 13), "");
    EXPECT_EQ(Texto(0, 33, 149, 4), "");
}

TEST_F(FolhaUnicaTest, CalvaniAndTolvimarPlaceTheirGuidelinePricesWhereTheFormHasRoom)
{
    AbaixoDaPauta(13);
    Imprime(U_NotaSaidaMircosta::ImprimeNotaSaidaMircostaCalvani, true, 1);
    EXPECT_EQ(Texto(0, 59, 5, 13), U_NotaSaidaBlocos::kPautaFiscal);
    EXPECT_EQ(Texto(0, 60, 5, 21), U_NotaSaidaBlocos::kCabecalhoPauta);
    EXPECT_EQ(Texto(0, 61, 54, 7), "    301");
    EXPECT_EQ(Texto(0, 61, 108, 7), "    303");
    EXPECT_EQ(Texto(0, 61, 135, 7), "");

    // Tolvimar: five a column under its header from line 80, 24 columns apart, twelve at most.
    Imprime(U_NotaSaidaTolvimar::ImprimeNotaSaidaTolvimar, true, 1);
    EXPECT_EQ(Texto(0, 78, 12, 13), U_NotaSaidaBlocos::kPautaFiscal);
    EXPECT_EQ(Texto(0, 80, 12, 7), "    301");
    EXPECT_EQ(Texto(0, 84, 12, 7), "    305");
    EXPECT_EQ(Texto(0, 79, 36, 21), U_NotaSaidaBlocos::kCabecalhoPauta);
    EXPECT_EQ(Texto(0, 81, 60, 7), "    312");
    EXPECT_EQ(Texto(0, 82, 60, 7), "");
}

// The note owns titles 1, 2, 4, 5 and 6, so the fourth and last place shows 1234-5. Nineteen
// products and the observation fill the 20 lines from 35 to 54.
TEST_F(FolhaUnicaTest, TolvimarPrintsFourDuplicatasAndTwentyItemLines)
{
    SoNota(501);
    Titulos(6);
    Produtos(19);
    Imprime(U_NotaSaidaTolvimar::ImprimeNotaSaidaTolvimar, true, 1);
    ConfereReferencia("tolvimar.txt", platform::print::DumpPages(P().Paginas()));
    EXPECT_EQ(P().TamanhoQteLinhas, 100);
    // Twenty columns are read with their leading blanks, which checks that number and value end at
    // the right edge of their box.
    EXPECT_EQ(Texto(0, 26, 59, 20), "              1234-1");
    EXPECT_EQ(Texto(0, 26, 139, 20), "              1234-5");
    EXPECT_EQ(Texto(0, 29, 139, 20), "              100,00");
    EXPECT_EQ(Texto(0, 35, 20, 7), "Picanha");
    EXPECT_EQ(Texto(0, 54, 20, 13), "ICMS diferido");

    // One product more needs a 21st line, and the note is refused after its set-up.
    Produtos(20);
    Imprime(U_NotaSaidaTolvimar::ImprimeNotaSaidaTolvimar, true, 1, U_NotaSaidaBlocos::kItensDemais);
    for (const char* nome : {"ex_impressao_nota_saida_mircosta_pirenda", "ex_impressao_nota_saida_mircosta_calvani",
                             "ex_impressao_nota_saida_mircosta", "ex_impressao_nota_saida_tolvimar"})
        EXPECT_NE(U_ImpressaoExportacoes::ProcuraExportacao(nome), nullptr) << nome;
}

TEST_F(FolhaUnicaTest, TextRowsTakeALinePerCarriageReturnAndSlicesStopAtTheirCount)
{
    // The job is opened by hand, with its page size set first, because no layout runs here to do
    // so.
    TRDprint& p = P();
    p.TamanhoQteLinhas = 30;
    p.TamanhoQteColunas = 80;
    p.Abrir();
    int linha = 5;
    // The line counter is passed by reference and moves by the returned count. The text has two
    // carriage returns, so it advances by 2, from 5 to 7, although it holds three pieces.
    EXPECT_EQ(U_NotaSaidaBlocos::ImprimeObservacaoLinhas(p, linha, 3, "um\r\ndois\r\ntres"), 2);
    EXPECT_EQ(linha, 7);
    linha = 10;
    // 500 characters would need four slices of 143, since three hold 429; the limit of 3 stops it
    // there and the counter goes from 10 to 13.
    EXPECT_EQ(U_NotaSaidaBlocos::ImprimeObservacaoFaixas(p, linha, 1, std::string(500, 'x'), 143, 3), 3);
    EXPECT_EQ(linha, 13);
    linha = 20;
    // A limit of 0 does not stop the slicing: 300 characters give 143, 143 and 14, three lines.
    EXPECT_EQ(U_NotaSaidaBlocos::ImprimeObservacaoFaixas(p, linha, 1, std::string(300, 'y'), 143, 0), 3);
    // Cancelled rather than closed, as the test queues no dialog or preview for this job.
    p.Cancelar();
}

}
