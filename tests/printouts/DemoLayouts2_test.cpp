/*
 * Prints outgoing-invoice layouts against a demo database, mostly into the preview, and checks
 * text at fixed page positions and the state left in the tables. A fixture opens the window on a
 * load manifest and company, then a test picks notes, adjusts rows by SQL, queues the dialogs it
 * expects and calls a layout with the shared variavel. Expectations must be queued before the
 * layout runs, because Verify afterwards compares what was asked with what was queued. Layouts
 * also mark notes, draw numbers and rename titles, so tests that print repeatedly restore those
 * rows where a later check depends on them.
 */
#include "core/U_ImpressaoExportacoes.h"
#include "hostdb/HostDb.h"
#include "platform/print/Port.h"
#include "printouts/U_NotaSaidaBlocos.h"
#include "printouts/U_NotaSaidaBrovenza.h"
#include "printouts/U_NotaSaidaContinuacao.h"
#include "printouts/U_NotaSaidaFenwa.h"
#include "printouts/U_NotaSaidaPedido.h"
#include "printouts/U_NotaSaidaValquerense.h"

#include "tests/printouts/DemoNotaFaturadaFixture.h"

#include <dlfcn.h>
#include <set>

using namespace platform::ui;
using platform::print::TRDprint;

namespace {

// Which question a layout asks before it prints: Dialogo is answered once for the whole run, while
// Setup is answered once per note by Executa.
enum class Confirma { Dialogo, Setup, Nenhuma };

// The demo's soap company (60) and agricultural company (6) in the invoiced-notes window, with
// the window's own note query.
class DemoLayouts2Test : public DemoNotaFaturadaTest {
protected:
    // Every test starts with uncontrolled forms, so numbers come from the company's sequence and
    // not from a typed number. A test that wants controlled forms must set controla_formulario
    // after this call, because opening again clears it.
    void Abre(int romaneio, int empresa)
    {
        DemoNotaFaturadaTest::Abre(romaneio, empresa);
        janela->controla_formulario = 0;
    }
    // The print form that belongs to the current window, looked up on each call so that a test
    // which opens another manifest gets the form of the new window.
    TNotaFaturadaImpressao& I() { return U_Nota_Faturada_Impressao::Impressao(*janela); }
    // Runs a layout, answering its confirmation, in the preview.
    void Executa(void (*Layout)(void*), TRDprint& P, Confirma confirma, int notas = 1)
    {
        P.OpcoesPreview.Preview = true;
        // A print dialog is expected once however many notes there are; the loop below queues a
        // printer setup for each note instead. The default of one note also fits a dialog run
        // whose several notes share one preview.
        if (confirma == Confirma::Dialogo)
            driver.ExpectPrint(true);
        for (int i = 0; i < (confirma == Confirma::Setup ? notas : 0); ++i) driver.ExpectPrinterSetup(true);
        for (int i = 0; i < notas; ++i) driver.ExpectPreview();
        Layout(&variavel);
        driver.Verify();
    }
    // Joins the first column of every row with commas, in the order the query gives, so a whole
    // result is checked as one string. No rows give an empty string; callers add ORDER BY to keep
    // the comparison stable.
    std::string Lista(const std::string& sql)
    {
        std::string out;
        for (const auto& linha : db->Execute(sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }
    // The note's product items replaced by `Itens` of one unit at 10,00.
    void Itens(int nota, int itens)
    {
        // The old rows must go first, so that the item count is exact and the same keys can be
        // inserted again on the next call. Row i gets product 6600 + i, which lets a test
        // recognise it on paper: the seventeenth row prints 6617. The totals stored for the note
        // are not touched, so printed totals need not equal the sum of these rows.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(nota));
        for (int i = 1; i <= itens; ++i)
            db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO",
                      {{"ID_ITEM_SAIDA_PRODUTO", nota * 1000 + i}, {"SEQUENCIAL_NOTA_SAIDA", nota},
                       {"SEQUENCIAL_PRODUTO", 6600 + i}, {"CODIGO_PRODUTO", 6600 + i}, {"CODIGO_NATUREZA_OPERACAO", 5102},
                       {"CODIGO_UNIDADE_MEDIDA", "CX"}, {"TIPO_UNIDADE_MEDIDA", "U"}, {"QUANTIDADE", 1}, {"PESO", 4},
                       {"VALOR_UNITARIO", 10}, {"SITUACAO_TRIBUTARIA_ICMS", "000"}, {"ALIQUOTA_ICMS_NFE", 18}});
    }
    // The soap company's notes with product rows only: no seal, no body observation, no tax
    // group observation.
    void SoItens()
    {
        // A seal number of '0' counts as no seal. With the three texts gone the body consists of
        // item rows alone, and page breaks can be tested by the item count.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = '0' WHERE SEQUENCIAL_ROMANEIO = 6601");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL WHERE SEQUENCIAL_ROMANEIO = 6601");
        db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL WHERE SEQUENCIAL_GRUPO_ICMS = 66");
    }

    // As a member of the derived fixture it is built after the base fixture and destroyed before
    // it, so the clock holds through SetUp, the test and TearDown.
    platform::text::ScopedClock relogioEstacao{relogio};
};

}

// Each layout is run once in the preview and its pages compared with a stored reference. The
// export table is then checked against the program's own symbols: the routine registered under a
// name must be the very function the dynamic linker finds by that name.
TEST_F(DemoLayouts2Test, EachFormPrintsItsDemoNoteThroughItsExport)
{
    struct Caso {
        const char* referencia;
        const char* exportacao;
        void (*layout)(void*);
        // A pointer to member, because the layouts print through different components of the form
        // and the object itself exists only after Abre.
        platform::print::TRDprint TNotaFaturadaImpressao::*componente;
        Confirma confirma;
        int romaneio, empresa, nota;
    };
    const Caso casos[] = {
        {"demo_fenwa.txt", "ex_ImpressaoNotaSaidaFenwa", U_NotaSaidaFenwa::ImprimeNotaSaidaFenwa,
         &TNotaFaturadaImpressao::RDprint, Confirma::Setup, 6601, 60, 6613},
        {"demo_ulmira.txt", "ex_impressao_nota_saida_ulmira", U_NotaSaidaFenwa::ImprimeNotaSaidaUlmira,
         &TNotaFaturadaImpressao::RDprint, Confirma::Setup, 6601, 60,
         6613},
        {"demo_brisamar.txt", "ex_impressao_nota_saida_brisamar", U_NotaSaidaContinuacao::ImprimeNotaSaidaBrisamar,
         &TNotaFaturadaImpressao::RDprint, Confirma::Setup, 6601,
         60, 6612},
        {"demo_ostrabel.txt", "ex_impressao_nota_saida_ostrabel", U_NotaSaidaContinuacao::ImprimeNotaSaidaOstrabel,
         &TNotaFaturadaImpressao::RDprint, Confirma::Setup, 6601,
         60, 6611},
        {"demo_valquerense.txt", "ex_impressao_nota_saida_valquerense", U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense,
         &TNotaFaturadaImpressao::RDprint,
         Confirma::Dialogo, 6601, 60, 6613},
        {"demo_quessa.txt", "ex_impressao_nota_saida_quessa", U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa,
         &TNotaFaturadaImpressao::RDprint, Confirma::Dialogo, 6601,
         60, 6613},
        {"demo_zamboril.txt", "ex_impressao_nota_saida_zamboril", U_NotaSaidaPedido::ImprimeNotaSaidaZamboril,
         &TNotaFaturadaImpressao::RDprint2, Confirma::Setup,
         6602, 6, 6621},
        {"demo_pexadil.txt", "ex_impressao_nota_saida_pexadil", U_NotaSaidaPedido::ImprimeNotaSaidaPexadil,
         &TNotaFaturadaImpressao::RDprint3, Confirma::Setup, 6602,
         6, 6621},
    };
    // A null name gives a handle on the running program itself, so dlsym finds the exported
    // routines without a separate library. They must be in the program's dynamic symbol table for
    // this to work.
    void* programa = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(programa, nullptr);
    for (const Caso& c : casos) {
        Abre(c.romaneio, c.empresa);
        Chave({c.nota});
        // The soap company's forms take their notes from the key list, the order-based ones from
        // clausula_in. Both are set so that one loop serves all the layouts.
        janela->clausula_in = std::to_string(c.nota);
        TRDprint& P = I().*c.componente;
        Executa(c.layout, P, c.confirma);
        NotaSaidaTest::ConfereReferencia(c.referencia, platform::print::DumpPages(P.Paginas()));
        EXPECT_FALSE(P.Paginas().empty()) << c.referencia;
        const U_ImpressaoExportacoes::Exportacao* linha = U_ImpressaoExportacoes::ProcuraExportacao(c.exportacao);
        ASSERT_NE(linha, nullptr) << c.exportacao;
        void* simbolo = dlsym(programa, c.exportacao);
        ASSERT_NE(simbolo, nullptr) << c.exportacao;
        // std::get throws if the table entry holds another kind of routine, so this checks the
        // registered signature as well as the address.
        EXPECT_EQ(reinterpret_cast<void*>(std::get<U_ImpressaoExportacoes::RotinaVariavelFormulario>(linha->Rotina)),
                  simbolo)
            << c.exportacao;
        // The full tax would be 12,00; a tenth less leaves 10,80.
        if (c.nota == 6612) {
            // 12 % reduced by 10 % on 100,00 for the public body.
            EXPECT_EQ(Texto(P, 0, 59, 2, 33), U_NotaSaidaContinuacao::kIcmsDescontado + std::string("10,80"));
        }
        // Some layouts mark or renumber their note even in the preview. Without this, a later case
        // on the same note would start from an already printed one and no longer match its
        // reference.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', NOTA_SAIDA = SEQUENCIAL_NOTA_SAIDA");
    }
    dlclose(programa);
}

namespace {

// The soap company's note 6613 on the single-sheet forms, printed for real.
class FenwaUlmiraTest : public DemoLayouts2Test {
protected:
    // Preview is left off here, so a plain run expects a printer setup and no preview; the preview
    // test switches it on itself.
    void SetUp() override
    {
        DemoLayouts2Test::SetUp();
        Abre(6601, 60);
        Chave({6613});
    }
    TRDprint& P() { return I().RDprint; }
    // The note's body lines: its items, the seal, the body observation and the tax group's slice.
    void LinhasCorpo(int linhas) { Itens(6613, linhas - 3); }
    // State letter and number joined: G6613 is the note before printing, I66001 the note printed
    // under number 66001.
    std::string Nota() { return Valor("SELECT SITUACAO || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6613"); }
    std::string Titulos()
    {
        // Sorted by the titles' key and not by their number, so the instalments stay in order
        // while their numbers are being rewritten.
        return Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 6613"
                     " ORDER BY SEQUENCIAL_TITULO_RECEBER");
    }
    // The last number drawn by company 60. The next note takes one more: from 66000 it becomes
    // 66001.
    std::string Sequencia() { return Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 60"); }
};

// Both single-sheet forms obey the same rules on length, numbering and preview, so the tests run
// the same checks over the pair and name the form in each failure.
const std::pair<const char*, void (*)(void*)> kFolhasUnicas[] = {{"Fenwa", U_NotaSaidaFenwa::ImprimeNotaSaidaFenwa},
                                                                  {"Ulmira", U_NotaSaidaFenwa::ImprimeNotaSaidaUlmira}};

}

// The body limit is twenty lines. One more stops the run with a message and EAbort, after the
// titles were renamed but before the note or the sequence changed. The same note then prints once
// it is shortened.
TEST_F(FenwaUlmiraTest, TwentyBodyLinesPrintAndTwentyOneStopWithOnlyTheTitlesWrittenAndNothingLocked)
{
    for (const auto& [nome, layout] : kFolhasUnicas) {
        // The second form must start where the first did: the round before leaves the note printed
        // as 66001, its titles renamed and the sequence advanced.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', NOTA_SAIDA = 6613 WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO = '6613-' || PARCELA WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 66000 WHERE CODIGO_EMPRESA = 60");
        // Eighteen items and the three fixed lines make 21, one too many.
        LinhasCorpo(21);
        // The setup question comes before the length check, so it must be queued even for a run
        // that is refused.
        driver.ExpectPrinterSetup(true).ExpectMessage(MsgDlgType::Information, U_NotaSaidaBlocos::kItensDemais);
        EXPECT_THROW(layout(&variavel), EAbort) << nome;
        driver.Verify();
        EXPECT_EQ(Nota(), "G6613") << nome;
        // The number was worked out for the titles but not drawn, so the next attempt gets 66001
        // again.
        EXPECT_EQ(Sequencia(), "66000") << nome;
        // The titles were renumbered before the body was counted.
        EXPECT_EQ(Titulos(), "66001-1,66001-2,66001-3,66001-4,66001-5") << nome;
        // The abort must leave neither an open transaction nor an open print job, otherwise the
        // successful run below could not start cleanly.
        EXPECT_FALSE(DataModule_Library->Database1.InTransaction()) << nome;
        EXPECT_FALSE(P().Aberto()) << nome;

        // Seventeen items and the three fixed lines make exactly twenty. The titles already carry
        // 66001 from the refused run and come out the same, since the sequence still stood at
        // 66000.
        LinhasCorpo(20);
        driver.ExpectPrinterSetup(true);
        layout(&variavel);
        driver.Verify();
        EXPECT_EQ(Nota(), "I66001") << nome;
        EXPECT_EQ(Sequencia(), "66001") << nome;
        EXPECT_EQ(Titulos(), "66001-1,66001-2,66001-3,66001-4,66001-5") << nome;
    }
}

// No reset is needed between the two forms: neither the note nor the sequence moves in a preview,
// so the second form computes the same number and writes the same titles.
TEST_F(FenwaUlmiraTest, APreviewDisablesPrintingAndWritesOnlyTheTitles)
{
    for (const auto& [nome, layout] : kFolhasUnicas) {
        P().OpcoesPreview.Preview = true;
        driver.ExpectPrinterSetup(true).ExpectPreview();
        layout(&variavel);
        driver.Verify();
        // The page shows a number that the note has not been given, so printing from the preview
        // must be disabled.
        EXPECT_EQ(P().OpcoesPreview.BotaoImprimir, platform::print::Inativo) << nome;
        EXPECT_EQ(Nota(), "G6613") << nome;
        EXPECT_EQ(Sequencia(), "66000") << nome;
        // The titles are renumbered in the preview too, and show the number the note would take.
        EXPECT_EQ(Titulos(), "66001-1,66001-2,66001-3,66001-4,66001-5") << nome;
        // Texto takes a page counted from zero, a line, a column and a width. Leading blanks
        // count, so this also checks right alignment: thirteen blanks and seven characters fill
        // the twenty columns. The two forms put the first title on different lines.
        EXPECT_EQ(Texto(P(), 0, std::string(nome) == "Fenwa" ? 23 : 25, 59, 20), "             66001-1") << nome;
    }
}

// Covers both sources of numbers. Without control each new note advances the company's sequence;
// with control the numbers run from the one typed in the window, which is moved on for the next
// run.
TEST_F(FenwaUlmiraTest, UncontrolledFormsCountOnFromTheSequenceAndControlledOnesFromTheTypedNumber)
{
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1000 WHERE CODIGO_EMPRESA = 60");
    Chave({6612, 6613});
    // This form asks for the printer setup once per note, not once per run.
    for (int i = 0; i < 2; ++i) driver.ExpectPrinterSetup(true);
    U_NotaSaidaFenwa::ImprimeNotaSaidaFenwa(&variavel);
    driver.Verify();
    EXPECT_EQ(Lista("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (6612, 6613)"
                    " ORDER BY SEQUENCIAL_NOTA_SAIDA"),
              "1001,1002");
    EXPECT_EQ(Sequencia(), "1002");

    // Forms controlled from 500, the middle note printed before: it takes 501 without using it.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = DECODE(SEQUENCIAL_NOTA_SAIDA, 6612, 'I', 'G'),"
                " NOTA_SAIDA = SEQUENCIAL_NOTA_SAIDA - 6600 WHERE SEQUENCIAL_ROMANEIO = 6601");
    // Five rows make the note fit the single sheet; with more than the body allows the run would
    // abort at the first note.
    Itens(6611, 5);
    Chave({6611, 6612, 6613});
    // Control is on for any value other than zero as far as these tests go: 3 here, 1 and -1 on
    // the order-based forms.
    janela->controla_formulario = 3;
    janela->numero_nota_inicial = 500;
    for (int i = 0; i < 3; ++i) driver.ExpectPrinterSetup(true);
    U_NotaSaidaFenwa::ImprimeNotaSaidaFenwa(&variavel);
    driver.Verify();
    EXPECT_EQ(Lista("SELECT SITUACAO || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 6601"
                    " ORDER BY SEQUENCIAL_NOTA_SAIDA"),
              "I500,I12,I501");
    // Two notes used up 500 and 501. The middle one kept its own 12 and did not move the counter,
    // so the next free number is 502.
    EXPECT_EQ(janela->numero_nota_inicial, 502);
}

// The query sorts by the stored number and not by the key list. Numbers 7, 8 and 9 belong to 6611,
// 6613 and 6612, so that is the order of the pages and of the new numbers.
TEST_F(DemoLayouts2Test, NotesPrintInTheirNumbersOrderWhateverTheKeyListsOrder)
{
    Abre(6601, 60);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = DECODE(SEQUENCIAL_NOTA_SAIDA, 6611, 7, 6612, 9, 8)"
                " WHERE SEQUENCIAL_ROMANEIO = 6601");
    // Note 6611's first twelve rows: its 45 do not fit the one-page form.
    db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = 6611 AND ID_ITEM_SAIDA_PRODUTO > 661112");
    Chave({6612, 6611, 6613});
    TRDprint& P = I().RDprint;
    // Three notes share one print dialog and one preview here, which is why the note count stays
    // at its default.
    Executa(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense, P, Confirma::Dialogo);
    ASSERT_EQ(P.Paginas().size(), 3u);
    const char* pedidos[] = {"6611", "6613", "6612"};
    for (std::size_t i = 0; i < 3; ++i) {
        // Lost() holds text that was printed over; an empty list means nothing on the page covers
        // anything else.
        EXPECT_TRUE(P.Paginas()[i].Lost().empty()) << i;
        EXPECT_EQ(Texto(P, i, 51, 20, 6), "Pedido") << i;
        EXPECT_EQ(Texto(P, i, 51, 27, 3), "No.") << i;
        EXPECT_EQ(Texto(P, i, 51, 33, 4), pedidos[i]) << i;
    }
    // Every printed note is marked, in the order it printed.
    EXPECT_EQ(Lista("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 6601 ORDER BY NOTA_SAIDA"),
              "66001,66002,66003");
    // Key 6612 was listed first but had the highest old number, so it prints last and takes the
    // last new number. Valquerense writes these numbers even though the run was a preview.
    EXPECT_EQ(Valor("SELECT NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6612"), "66003");
}

namespace {

// Note 6612 of the soap company on the continued forms, its rows all products.
class ContinuacaoTest : public DemoLayouts2Test {
protected:
    // SoItens must follow Abre, and leaves a body of product rows only. The page breaks in these
    // tests then follow from the count given to Imprime.
    void SetUp() override
    {
        DemoLayouts2Test::SetUp();
        Abre(6601, 60);
        Chave({6612});
        SoItens();
    }
    TRDprint& P() { return I().RDprint; }
    // Preview is not switched on here and yet one is expected: these layouts ask for it
    // themselves, whereas Fenwa and Ulmira, on the same component, print directly unless it is
    // set.
    void Imprime(void (*Layout)(void*), int Linhas)
    {
        Itens(6612, Linhas);
        driver.ExpectPrinterSetup(true).ExpectPreview();
        Layout(&variavel);
        driver.Verify();
    }
};

}

TEST_F(ContinuacaoTest, BrisamarCarriesItsTotalPastElevenRows)
{
    Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaBrisamar, 11);
    ASSERT_EQ(P().Paginas().size(), 1u);
    EXPECT_EQ(Texto(P(), 0, 36, 8, 13), "");
    EXPECT_EQ(Texto(P(), 0, 65, 13, 13), "");

    Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaBrisamar, 12);
    ASSERT_EQ(P().Paginas().size(), 2u);
    EXPECT_EQ(Texto(P(), 0, 36, 8, 13), platform::text::TrimRight(U_NotaSaidaContinuacao::kATransportar));
    // Eleven rows of 10,00 have been printed by then.
    EXPECT_EQ(Texto(P(), 0, 36, 66, 9), "   110,00");
    EXPECT_EQ(Texto(P(), 0, 65, 13, 30), "Folha 01 / 02 - Continua...");
    // Pages before the last show asterisks where the totals would be.
    EXPECT_EQ(Texto(P(), 0, 47, 2, 10), "**********");
    EXPECT_EQ(Texto(P(), 1, 25, 8, 13), platform::text::TrimRight(U_NotaSaidaContinuacao::kDeTransporte));
    // This is the product code of the twelfth row, 6600 + 12, and not the note's number, which
    // happens to be the same. It stands right below the line that brings the total forward.
    EXPECT_EQ(Texto(P(), 1, 26, 2, 5), " 6612");
    EXPECT_EQ(Texto(P(), 1, 65, 13, 13), "Folha 02 / 02");
    for (std::size_t pagina : {0u, 1u})
        EXPECT_EQ(Texto(P(), pagina, 37, 8, 56), U_NotaSaidaContinuacao::kPortariaCAT) << pagina;
    // The exit time and the seal only on the first page; the totals only on the last.
    EXPECT_EQ(Texto(P(), 0, 18, 74, 8), "09:30:00");
    EXPECT_EQ(Texto(P(), 1, 18, 74, 8), "");
    // The total comes from the note as stored, 100,00, and not from the twelve rows, which would
    // add up to 120,00.
    EXPECT_EQ(Texto(P(), 1, 47, 70, 10), "    100,00");
}

// A middle page brings a total forward on line 25 and carries one on 37, below its eleven rows:
// there the authorisation stands under it; the first and last pages have it on 37. Nothing is
// printed over anything.
TEST_F(ContinuacaoTest, BrisamarMiddlePageCarriesItsTotalClearOfTheAuthorisation)
{
    // 23 rows split into 11, 11 and 1, the smallest count that gives a middle page with two full
    // pages' worth of rows to carry: 22 times 10,00 is 220,00.
    Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaBrisamar, 23);
    ASSERT_EQ(P().Paginas().size(), 3u);
    EXPECT_EQ(Texto(P(), 1, 25, 8, 13), platform::text::TrimRight(U_NotaSaidaContinuacao::kDeTransporte));
    EXPECT_EQ(Texto(P(), 1, 37, 8, 13), platform::text::TrimRight(U_NotaSaidaContinuacao::kATransportar));
    EXPECT_EQ(Texto(P(), 1, 37, 66, 9), "   220,00");
    for (std::size_t pagina : {0u, 1u, 2u}) {
        EXPECT_EQ(Texto(P(), pagina, pagina == 1 ? 38 : 37, 8, 56), U_NotaSaidaContinuacao::kPortariaCAT) << pagina;
        EXPECT_TRUE(P().Paginas()[pagina].Lost().empty()) << pagina;
    }
}

// The page number is printed only when there is more than one page, so twenty rows leave its place
// blank.
TEST_F(ContinuacaoTest, OstrabelNumbersItsPagesByTwentyRows)
{
    struct Caso {
        int linhas;
        std::size_t paginas;
        std::vector<std::string> numeros;
    };
    // 45 rows give three pages numbered to 03. Forty rows also give three pages, but the printed
    // count is 02 and the last two pages both read 02 / 02.
    const Caso casos[] = {{20, 1, {""}},
                          {45, 3, {"01 / 03", "02 / 03", "03 / 03"}},
                          {40, 3, {"01 / 02", "02 / 02", "02 / 02"}}};
    for (const Caso& c : casos) {
        Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaOstrabel, c.linhas);
        ASSERT_EQ(P().Paginas().size(), c.paginas) << c.linhas;
        for (std::size_t i = 0; i < c.paginas; ++i) {
            EXPECT_EQ(Texto(P(), i, 89, 153, 7), c.numeros[i]) << c.linhas << " page " << i;
            // The note's number is filled with zeros to six digits and repeated on every page.
            EXPECT_EQ(Texto(P(), i, 4, 155, 6), "006612") << c.linhas;
        }
        if (c.paginas > 1) {
            EXPECT_EQ(Texto(P(), 1, 32, 8, 13), platform::text::TrimRight(U_NotaSaidaContinuacao::kDeTransporte)) << c.linhas;
        }
    }
}

// These forms mark the note in the preview too, under series U and without drawing a new number.
// Once its state is I, a second print leaves the series and the order's print date alone, even
// through the other form.
TEST_F(ContinuacaoTest, ANoteIsMarkedByItsCompanysSeriesEvenInThePreviewButNotTwice)
{
    Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaOstrabel, 3);
    EXPECT_EQ(Valor("SELECT SITUACAO || SERIE || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6612"),
              "IU6612");
    // A series and a blank date that marking would overwrite, so an unwanted second marking would
    // show.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SERIE = '7' WHERE SEQUENCIAL_NOTA_SAIDA = 6612");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = NULL WHERE SEQUENCIAL_PEDIDO = 66012");
    Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaBrisamar, 3);
    EXPECT_EQ(Valor("SELECT SITUACAO || SERIE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6612"), "I7");
    EXPECT_EQ(Valor("SELECT NVL(TO_CHAR(DATA_IMPRESSAO_NOTA), '-') FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 66012"), "-");
}

TEST_F(ContinuacaoTest, TheSealPrintsOnlyOnTheNoteOfTheLowestLoadingOrder)
{
    // SoItens had set the seal to '0', so a real one is put back before the first run.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET NUMERO_LACRE = 'L6601' WHERE SEQUENCIAL_ROMANEIO = 6601");
    Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaOstrabel, 1);
    EXPECT_EQ(Texto(P(), 0, 33, 11, 13), "");
    // Moving the note's order to loading position 1 makes it the first of the manifest. Nothing
    // else changes between the two runs, so the position alone decides whether the seal prints.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ORDEM_CARREGAMENTO = 1 WHERE SEQUENCIAL_PEDIDO = 66012");
    Imprime(U_NotaSaidaContinuacao::ImprimeNotaSaidaOstrabel, 1);
    EXPECT_EQ(Texto(P(), 0, 33, 11, 34), "NUMERO DO LACRE..........:  L6601");
}

namespace {

// Note 6613 of the soap company on the forms printed after the print dialog.
class DialogoTest : public DemoLayouts2Test {
protected:
    void SetUp() override
    {
        DemoLayouts2Test::SetUp();
        Abre(6601, 60);
        Chave({6613});
        // A freight price of the customer's town, of the items' freight type: the freight's ICMS
        // rate is the one it finds.
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 13015}, {"CIDADE", "Campinas"}, {"UF", "SP"}});
        // The postcode leads to the town, and the town and company to the price. All three rows
        // are needed: without the price the freight's rate counts as zero.
        db.Insert("TALVO_FIN.CEP", {{"CEP", "13015-002"}, {"CODIGO_CIDADE", 13015}});
        db.Insert("TALVO_PEC.PRECO_FRETE", {{"ID_PRECO_FRETE", 60}, {"CODIGO_EMPRESA", 60}, {"CODIGO_CIDADE", 13015},
                                            {"VALOR_FRETE", 10}});
    }
    TRDprint& P() { return I().RDprint; }
    // One print dialog and one preview per run. These layouts mark their note even so, and tests
    // that need an unprinted one set the state back.
    void Imprime(void (*Layout)(void*))
    {
        P().OpcoesPreview.Preview = true;
        driver.ExpectPrint(true).ExpectPreview();
        Layout(&variavel);
        driver.Verify();
    }
    // Base is the percentage of the freight on which tax is withheld: 20 on a freight of 500,00
    // gives a base of 100,00, and 12 % of that is 12,00. Zero and negative values choose other
    // printouts, as the Valquerense freight test shows.
    void Parametros(double Base, double ImprimeFrete, double Frete)
    {
        // std::to_string writes 20 as 20.000000 with the separator of the C locale. It must be a
        // point, since a comma would break the SQL assignment.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PERCENTUAL_BASE = " + std::to_string(Base) +
                    ", IMPRIME_FRETE_NOTA = " + std::to_string(ImprimeFrete) + " WHERE CODIGO_EMPRESA = 60");
        // The rate of 12 on the note is not enough by itself: with no freight price for the town
        // the printed tax is still 0,00.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = " + std::to_string(Frete) +
                    ", ALIQUOTA_FRETE = 12 WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
    }
};

}

TEST_F(DialogoTest, ValquerensePlacesItsAdditionalDataByTheItemCount)
{
    // Without the note's observation, which would stand on line 38 among the data of 14 rows.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
    // 14 rows end on line 36, where the data start too.
    const std::pair<int, int> casos[] = {{9, 34}, {10, 33}, {12, 35}, {13, 36}, {14, 36}};
    for (const auto& [itens, linha] : casos) {
        Itens(6613, itens);
        Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense);
        // The body observation wraps at 61 columns without cutting a word.
        EXPECT_EQ(Texto(P(), 0, linha + 1, 11, 49), "de contato com os olhos, lavar com água corrente.") << itens;
        EXPECT_EQ(Texto(P(), 0, 22 + itens, 1, 5), " " + std::to_string(6600 + itens)) << itens;
        if (itens < 14) {
            EXPECT_EQ(Texto(P(), 0, linha, 11, 61), "Produto saneante: manter fora do alcance de crianças. Em caso");
        }
    }
}

// The form has no row limit: every row and every line of additional data prints on the note's
// one page, down over its observation and totals lines, and the note is marked printed.
TEST_F(DialogoTest, ValquerensePrintsEveryRowAndItsDataOnTheOnePage)
{
    // Clears the seal and the tax group's text, so the lines that meet the rows are just the two
    // observations set below.
    SoItens();
    Itens(6613, 17);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'Conferir lacres', OBSERVACOES = 'Conferir na entrega'"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense);
    ASSERT_EQ(P().Paginas().size(), 1u);
    EXPECT_EQ(Texto(P(), 0, 39, 1, 5), " 6617");
    // The body from line 36 and the observation on 38, over the fourteenth and sixteenth rows.
    std::set<std::pair<int, std::string>> sobre;
    // Each lost piece names its line and the text that covered it. A set is enough, because one
    // text may cover several pieces of the same line.
    for (const auto& g : P().Paginas().front().Lost()) sobre.insert({g.line, g.by});
    EXPECT_TRUE(sobre.count({36, "Conferir lacres"}));
    EXPECT_TRUE(sobre.count({38, "Conferir na entrega"}));
    // The order line further down the form still prints, although the rows have run past the data
    // area.
    EXPECT_EQ(Texto(P(), 0, 51, 20, 12), "Pedido No. -");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6613"), "I");
}

// Quessa retains the freight's ICMS when the note goes out of the company's state, whatever state
// its customer is registered in.
TEST_F(DialogoTest, QuessaRetainsTheFreightIcmsByTheStateTheNoteGoesTo)
{
    // The customer is moved to the company's own state, so the destination on the note is the only
    // thing that can cause the withholding.
    const std::string uf = "(SELECT E.UF FROM TALVO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = 60)";
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = " + uf + " WHERE CODIGO_CLIENTE ="
                " (SELECT CODIGO_CLIENTE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6613)");
    Parametros(20, 1, 500);
    // destino is SQL text placed unquoted in the update: either a quoted literal that matches no
    // state or the subquery for the company's own.
    const struct {
        std::string destino;
        bool retem;
    } casos[] = {{"'XX'", true}, {uf, false}};
    for (const auto& caso : casos) {
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET UF_DEST = " + caso.destino + " WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
        Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa);
        EXPECT_EQ(Texto(P(), 0, 58, 10, 41), U_NotaSaidaValquerense::kValorPrestacao + std::string("      500,00"));
        // The responsible firm's line follows the last line printed.
        EXPECT_EQ(Texto(P(), 0, caso.retem ? 61 : 59, 10, 30), U_NotaSaidaValquerense::kResponsavelIcms + std::string("QUESSA"))
            << caso.destino;
        if (caso.retem) {
            EXPECT_EQ(Texto(P(), 0, 59, 10, 41), U_NotaSaidaValquerense::kBaseCalculo + std::string("      100,00"));
            EXPECT_EQ(Texto(P(), 0, 60, 10, 41), U_NotaSaidaValquerense::kIcmsRetido + std::string("       12,00"));
        }
    }
}

// The percentage of the base picks the printout. Zero takes the freight out of the ICMS summary, a
// positive value prints the transport service with its withheld tax, and a negative one prints
// neither.
TEST_F(DialogoTest, ValquerenseTakesTheFreightOffTheIcmsSummaryOrShowsTheTransportService)
{
    db->Execute("UPDATE TALVO_FIS.TRIBUTACAO_SAIDA SET BASE_CALCULO = 1000, IMPOSTO_DEBITADO = 120"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
    // A freight of 100,00 at 12 % carries 12,00 of tax. The summary drops from 1000,00 to 900,00
    // and from 120,00 to 108,00, and the freight's share is shown on the next line.
    Parametros(0, 1, 100);
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense);
    EXPECT_EQ(Texto(P(), 0, 53, 11, 12), "      900,00");
    EXPECT_EQ(Texto(P(), 0, 53, 49, 12), "      108,00");
    EXPECT_EQ(Texto(P(), 0, 54, 31, 12), "      100,00");
    EXPECT_EQ(Texto(P(), 0, 54, 68, 10), "     12,00");

    // 20 % of 500,00 is the base of 100,00, and 12 % of it gives the 12,00 withheld.
    Parametros(20, 1, 500);
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense);
    EXPECT_EQ(Texto(P(), 0, 52, 2, 53), U_NotaSaidaValquerense::kServicoTransporte);
    EXPECT_EQ(Texto(P(), 0, 53, 5, 41), U_NotaSaidaValquerense::kValorPrestacao + std::string("      500,00"));
    EXPECT_EQ(Texto(P(), 0, 54, 5, 41), U_NotaSaidaValquerense::kBaseCalculo + std::string("      100,00"));
    EXPECT_EQ(Texto(P(), 0, 55, 5, 41), U_NotaSaidaValquerense::kIcmsRetido + std::string("       12,00"));

    Parametros(-5, 1, 500);
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense);
    for (int linha = 52; linha <= 56; ++linha) EXPECT_EQ(Texto(P(), 0, linha, 1, 60), "") << linha;

    // Without a freight price of the town no rate: nothing is retained and nothing taken off.
    db->Execute("DELETE FROM TALVO_PEC.PRECO_FRETE");
    // The same figures as before the price was removed, so the missing rate is the only
    // difference: the base stays, but the tax on it falls to zero.
    Parametros(20, 1, 500);
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense);
    EXPECT_EQ(Texto(P(), 0, 55, 5, 41), U_NotaSaidaValquerense::kIcmsRetido + std::string("        0,00"));
    Parametros(0, 1, 100);
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaValquerense);
    // The freight's tax is zero, so the full 120,00 remains in the summary.
    EXPECT_EQ(Texto(P(), 0, 53, 49, 12), "      120,00");
    EXPECT_EQ(Texto(P(), 0, 54, 68, 10), "      0,00");
}

TEST_F(DialogoTest, QuessaReadsTheNcmItemsUnderEveryMethodAndMarksEveryPrintedNote)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_TIPO_NOTA = 2, IMPRIME_IPI_NOTA = 0 WHERE CODIGO_EMPRESA = 60");
    // Closed and opened again so that the window's own query reads the row just updated.
    janela->Q_Parametros.Close();
    janela->Q_Parametros.Open();
    // The note starts as already printed. Unlike the continued forms, Quessa marks it again and
    // draws a new number.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I' WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa);
    EXPECT_EQ(Texto(P(), 0, 28, 60, 10), "3402.20.00");
    EXPECT_EQ(Texto(P(), 0, 28, 121, 10), "     45,00");
    EXPECT_EQ(Texto(P(), 0, 8, 105, 2), "");
    EXPECT_EQ(Texto(P(), 0, 63, 10, 30), std::string(U_NotaSaidaValquerense::kDevolverCanhoto).substr(0, 30));
    EXPECT_EQ(Texto(P(), 0, 69, 115, 17), "Pedido No. - 6613");
    // A note printed before is marked again, by its category.
    EXPECT_EQ(Valor("SELECT SITUACAO || SERIE || ESPECIE || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA"
                    " WHERE SEQUENCIAL_NOTA_SAIDA = 6613"),
              "I1NF66001");
}

// The discount block and the additional data take their lines by the item count, over the
// items when there are many.
TEST_F(DialogoTest, QuessaPlacesTheDiscountAndTheAdditionalDataByTheItemCount)
{
    // desconto is a percentage. A linhaDesconto of 0 goes with no discount and is not checked;
    // otherwise it is the line above the block's heading.
    struct Caso { int itens, desconto, linhaDesconto, linhaDados; };
    const Caso casos[] = {{7, 5, 35, 39},  {9, 5, 35, 39},  {10, 5, 38, 41}, {10, 0, 0, 38}, {11, 0, 0, 39},
                          {11, 5, 36, 39}, {13, 0, 0, 41},  {13, 5, 37, 41}, {17, 0, 0, 41}};
    SoItens();
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES = NULL, OBSERVACOES_CORPO = 'Conferir lacres'"
                " WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
    for (const auto& c : casos) {
        Itens(6613, c.itens);
        // The discount belongs to the order, so it is set on the order that the note points to.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET DESCONTO_PROMOCIONAL = " + std::to_string(c.desconto) +
                    " WHERE SEQUENCIAL_PEDIDO = (SELECT SEQUENCIAL_PEDIDO FROM TALVO_MAT.NOTA_SAIDA"
                    " WHERE SEQUENCIAL_NOTA_SAIDA = 6613)");
        const std::string caso = std::to_string(c.itens) + " items, discount " + std::to_string(c.desconto);
        Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa);
        EXPECT_EQ(Texto(P(), 0, 27 + c.itens, 5, 7), "   " + std::to_string(6600 + c.itens)) << caso;
        if (c.desconto) {
            EXPECT_EQ(Texto(P(), 0, c.linhaDesconto + 1, 121, 16), "DESCONTO (5,00%)") << caso;
            EXPECT_EQ(Texto(P(), 0, c.linhaDesconto + 3, 121, 11), "VALOR TOTAL") << caso;
        }
        if (c.itens <= 13) {
            EXPECT_EQ(Texto(P(), 0, c.linhaDados, 9, 15), "Conferir lacres") << caso;
        }
    }
}

// The form has no row limit: rows that run down over the note's observation and totals lines
// still print, and the note is marked printed.
TEST_F(DialogoTest, QuessaPrintsEveryRowOnTheOnePage)
{
    SoItens();
    for (const auto& [itens, observacao] : {std::pair<int, const char*>{18, nullptr}, {16, "Frete pago"}}) {
        Itens(6613, itens);
        db->Execute(std::string("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', OBSERVACOES = ") +
                    (observacao ? std::string("'") + observacao + "'" : std::string("NULL")) +
                    " WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
        Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa);
        ASSERT_EQ(P().Paginas().size(), 1u) << itens;
        EXPECT_EQ(Texto(P(), 0, 27 + itens, 5, 7), "   " + std::to_string(6600 + itens)) << itens;
        if (observacao) {
            EXPECT_EQ(Texto(P(), 0, 43, 45, 10), observacao);
        }
        EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6613"), "I") << itens;
    }
}

// Step 12 opens the freight price of the freight type of the item query's last row.
TEST_F(DialogoTest, QuessaTakesTheFreightRateOfTheLastItemsFreightType)
{
    // The two items have different freight types and the only price matches the last one's. If the
    // first item's type were used, no price would be found and the withheld tax would be 0,00.
    SoItens();
    Itens(6613, 2);
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET TIPO_FRETE = CASE CODIGO_PRODUTO WHEN 6602 THEN 'F' ELSE 'C' END"
                " WHERE CODIGO_PRODUTO IN (6601, 6602)");
    // Freight type 2 in the price table is the one that goes with F on the product.
    db->Execute("UPDATE TALVO_PEC.PRECO_FRETE SET TIPO_FRETE = 2 WHERE ID_PRECO_FRETE = 60");
    // A destination outside the company's state is needed for Quessa to print the withheld tax at
    // all.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET UF_DEST = 'XX' WHERE SEQUENCIAL_NOTA_SAIDA = 6613");
    Parametros(20, 1, 500);
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa);
    EXPECT_EQ(Texto(P(), 0, 60, 10, 41), U_NotaSaidaValquerense::kIcmsRetido + std::string("       12,00"));
}

TEST_F(DialogoTest, QuessaShowsCompanySixsIcmsBaseAndNoSoapLinesForIt)
{
    // Opens a second manifest in place of the one from SetUp, so window, company and key list all
    // change before the layout runs.
    Abre(6602, 6);
    Chave({6621});
    db->Execute("INSERT INTO TALVO_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO,"
                " CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO) VALUES (6621, 1, 1, 5101, 720, 12, 86.4)");
    Imprime(U_NotaSaidaValquerense::ImprimeNotaSaidaQuessa);
    // The whole page is searched as text, because the test is about which lines appear and not
    // where.
    const std::string pagina = P().Paginas().at(0).Text();
    EXPECT_NE(pagina.find("BASE ICMS(R$ 720,00)"), std::string::npos);
    EXPECT_EQ(pagina.find("DO RICMS."), std::string::npos);
    EXPECT_NE(pagina.find(U_NotaSaidaValquerense::kDevolverCanhoto), std::string::npos);
}

namespace {

// The agricultural company's manifest 6602 on the forms of the order's item list.
class PedidoTest : public DemoLayouts2Test {
protected:
    // These forms take their notes from clausula_in and not from the key list. The tax group's
    // observation is cleared so that the body holds item rows alone.
    void SetUp() override
    {
        DemoLayouts2Test::SetUp();
        Abre(6602, 6);
        janela->clausula_in = "6621";
        db->Execute("UPDATE TALVO_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL WHERE SEQUENCIAL_GRUPO_ICMS = 67");
    }
    // The component is passed in because the two layouts print through different ones. A run asks
    // for the setup once and shows one preview, however many notes it prints.
    void Imprime(void (*Layout)(void*), TRDprint& P)
    {
        P.OpcoesPreview.Preview = true;
        driver.ExpectPrinterSetup(true).ExpectPreview();
        Layout(&variavel);
        driver.Verify();
    }
    // State, series and number run together without a separator: G16622 is state G, series 1,
    // number 6622, and IU6622 is state I, series U, number 6622.
    std::string Notas()
    {
        return Lista("SELECT SITUACAO || SERIE || NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 6602"
                     " ORDER BY SEQUENCIAL_NOTA_SAIDA");
    }
};

}

TEST_F(PedidoTest, ZamborilRunsEighteenRowsOnAPageWithCarryLines)
{
    TRDprint& P = I().RDprint2;
    struct Caso {
        int itens;
        std::size_t paginas;
    };
    for (const Caso c : {Caso{17, 1}, Caso{18, 2}, Caso{40, 3}}) {
        Itens(6621, c.itens);
        Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaZamboril, P);
        ASSERT_EQ(P.Paginas().size(), c.paginas) << c.itens;
        if (c.paginas == 1) {
            EXPECT_EQ(Texto(P, 0, 39, 28, 13), "") << c.itens;
            EXPECT_EQ(Texto(P, 0, 42, 114, 21), "               720,00") << c.itens;
            continue;
        }
        EXPECT_EQ(Texto(P, 0, 39, 28, 21), platform::text::TrimRight(U_NotaSaidaBrovenza::kATransportar)) << c.itens;
        EXPECT_EQ(Texto(P, 0, 38, 1, 8), "    6618") << c.itens;
        EXPECT_EQ(Texto(P, 0, 42, 14, 6), "******") << c.itens;
        EXPECT_EQ(Texto(P, 1, 3, 124, 4), "6621") << c.itens;
    }
    EXPECT_EQ(Texto(P, 1, 21, 10, 21), platform::text::TrimRight(U_NotaSaidaBrovenza::kDeTransporte));
    EXPECT_EQ(Texto(P, 1, 22, 1, 8), "    6619");
    EXPECT_EQ(Texto(P, 1, 38, 1, 8), "    6635");
    EXPECT_EQ(Texto(P, 2, 21, 10, 21), platform::text::TrimRight(U_NotaSaidaBrovenza::kDeTransporte));
    EXPECT_EQ(Texto(P, 2, 26, 1, 8), "    6640");
    // 35 rows of 10,00 came before the last page: eighteen on the first and seventeen on the
    // second.
    EXPECT_EQ(Texto(P, 2, 21, 31, 6), "350,00");
    // The note's own totals on the last page only.
    EXPECT_EQ(Texto(P, 2, 42, 114, 21), "               720,00");
}

// The paper has room for six digits, so 1234567 prints as 234567 while the table keeps the full
// number.
TEST_F(PedidoTest, ZamborilPrintsTheLastSixDigitsAndControlledFormsTakeSeriesU)
{
    TRDprint& P = I().RDprint2;
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET NOTA_SAIDA = 1234567 WHERE SEQUENCIAL_NOTA_SAIDA = 6621");
    Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaZamboril, P);
    EXPECT_EQ(Texto(P, 0, 3, 124, 7), "234567");
    EXPECT_EQ(Texto(P, 0, 63, 124, 7), "234567");
    EXPECT_EQ(Notas(), "I11234567,G16622,G16623");

    // A list out of order, with 6621 already printed above. It still takes one of the typed
    // numbers, and its series changes from 1 to U.
    janela->clausula_in = "6623,6621,6622";
    janela->controla_formulario = 1;
    janela->numero_nota_inicial = 700;
    Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaZamboril, P);
    ASSERT_EQ(P.Paginas().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Texto(P, i, 3, 124, 3), std::to_string(700 + i)) << i;
    // The note keeps its number; the series says its form was controlled.
    EXPECT_EQ(Notas(), "IU1234567,IU6622,IU6623");
    // Three notes from 700 leave 703 as the next number, including the one printed before.
    EXPECT_EQ(janela->numero_nota_inicial, 703);

    // Refusing the printer setup ends the run with EAbort before the print job is opened.
    driver.ExpectPrinterSetup(false);
    EXPECT_THROW(U_NotaSaidaPedido::ImprimeNotaSaidaZamboril(&variavel), EAbort);
    driver.Verify();
    EXPECT_FALSE(P.Aberto());
}

// Zamboril's carrier is the order's, Pexadil's the note's; without one, "O PROPRIO".
TEST_F(PedidoTest, ZamborilPrintsTheOrdersCarrierAndPexadilTheNotes)
{
    struct Caso {
        const char* tabela;  // whose carrier is taken away
        const char* zamboril;
        const char* pexadil;
    };
    // Each case removes the carrier from one of the two tables. The form that reads that table
    // falls back to the carrier's own-transport text, and the other must not notice.
    for (const Caso c : {Caso{"TALVO_MAT.NOTA_SAIDA", "Transportes Rodovia Ltda", "O PROPRIO - José Motorista"},
                         Caso{"TALVO_VEN.PEDIDO", "O PROPRIO", "Transportes Rodovia Ltda - José"}}) {
        SCOPED_TRACE(c.tabela);
        // Both tables are filled again first, because the case before has emptied one of them.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_TRANSPORTADORA = 802");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_TRANSPORTADORA = 802");
        db->Execute(std::string("UPDATE ") + c.tabela + " SET SEQUENCIAL_TRANSPORTADORA = NULL");
        Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaZamboril, I().RDprint2);
        EXPECT_EQ(platform::text::TrimRight(Texto(I().RDprint2, 0, 47, 2, 30)), c.zamboril);
        // Zamboril has just marked the note as printed; Pexadil would otherwise treat it as a
        // reprint.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G'");
        Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, I().RDprint3);
        // The width is counted in characters and not in bytes, as the accented letter takes two
        // bytes. The comparison covers just the expected length, so anything printed after it is
        // not checked.
        EXPECT_EQ(Texto(I().RDprint3, 0, 47, 4, platform::text::Utf8Length(c.pexadil)), c.pexadil);
    }
}

// Both forms select a note through its order's load manifest: an order without one leaves its
// note out.
TEST_F(PedidoTest, BothFormsLeaveOutTheNoteOfAnOrderWithoutLoadManifest)
{
    // Two notes are asked for and one page is expected, since the order of the second is taken off
    // its manifest below.
    janela->clausula_in = "6621,6622";
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL WHERE SEQUENCIAL_PEDIDO ="
                " (SELECT SEQUENCIAL_PEDIDO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6622)");
    const std::pair<void (*)(void*), TRDprint*> casos[] = {{U_NotaSaidaPedido::ImprimeNotaSaidaZamboril, &I().RDprint2},
                                                          {U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, &I().RDprint3}};
    for (const auto& [layout, P] : casos) {
        Imprime(layout, *P);
        EXPECT_EQ(P->Paginas().size(), 1u);
    }
    EXPECT_EQ(Lista("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6622"), "G");
}

// Pexadil draws its number before it prints the page and writes it to the note, the titles and the
// product batches. A refused setup comes earlier still and leaves the sequence untouched.
TEST_F(PedidoTest, PexadilDrawsItsNumberBeforeThePageSkippingTheMillionsAndDocumentsTheBatches)
{
    TRDprint& P = I().RDprint3;
    // The next number would be 1000000, a round million, which is skipped, so the note gets
    // 1000001.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 6");
    driver.ExpectPrinterSetup(false);
    EXPECT_THROW(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil(&variavel), EAbort);
    driver.Verify();
    EXPECT_EQ(Notas(), "G16621,G16622,G16623");

    Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, P);
    EXPECT_EQ(Notas(), "I11000001,G16622,G16623");
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 6"), "1000001");
    EXPECT_EQ(Valor("SELECT DOCUMENTO FROM TALVO_VEN.CONTA_CORRENTE_PRODUTO WHERE SEQUENCIAL_CONTA_CORRENTE = 6601"),
              "1000001");
    EXPECT_EQ(Lista("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_PEDIDO = 66021 ORDER BY 1"),
              "1000001-1,1000001-2");
    // In dollars at 5 on the issue date.
    EXPECT_EQ(Texto(P, 0, 17, 31, 15), "         360,00");

    // Printed before: its own number again, nothing renumbered, the batches documented again.
    db->Execute("UPDATE TALVO_VEN.CONTA_CORRENTE_PRODUTO SET DOCUMENTO = NULL");
    // The document was cleared just before, so finding it again proves this run wrote it, while
    // the unchanged sequence shows that no second number was drawn.
    Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, P);
    EXPECT_EQ(Notas(), "I11000001,G16622,G16623");
    EXPECT_EQ(Valor("SELECT SEQUENCIA_NOTA FROM TALVO_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 6"), "1000001");
    EXPECT_EQ(Valor("SELECT DOCUMENTO FROM TALVO_VEN.CONTA_CORRENTE_PRODUTO WHERE SEQUENCIAL_CONTA_CORRENTE = 6601"),
              "1000001");
}

TEST_F(PedidoTest, PexadilBreaksPastFifteenBodyLines)
{
    TRDprint& P = I().RDprint3;
    Itens(6621, 16);
    Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, P);
    ASSERT_EQ(P.Paginas().size(), 1u);
    EXPECT_EQ(Texto(P, 0, 36, 2, 4), "6616");

    // Set back so that the longer version prints as a new note, not as a reprint.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = 6621");
    Itens(6621, 17);
    Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, P);
    ASSERT_EQ(P.Paginas().size(), 2u);
    EXPECT_EQ(Texto(P, 0, 38, 28, 21), platform::text::TrimRight(U_NotaSaidaBrovenza::kATransportar));
    // Sixteen rows of 10,00 stand on the first page.
    EXPECT_EQ(Texto(P, 0, 38, 49, 6), "160,00");
    EXPECT_EQ(Texto(P, 0, 42, 8, 6), "******");
    EXPECT_EQ(Texto(P, 1, 22, 1, 21), platform::text::TrimRight(U_NotaSaidaBrovenza::kDeTransporte));
    EXPECT_EQ(Texto(P, 1, 23, 2, 4), "6617");
    EXPECT_EQ(Texto(P, 1, 42, 82, 6), "720,00");
}

// The carrier's tax number by its entity's kind, the entity's even when it holds none; the
// carrier's own without an entity.
TEST_F(PedidoTest, PexadilMasksTheCarriersTaxNumberByItsEntity)
{
    TRDprint& P = I().RDprint3;
    // Created without kind or number; each case below fills those in and links the carrier to the
    // entity or cuts the link.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 66901}, {"RAZAO_SOCIAL", "Transportes Rodovia Ltda"}});
    struct Caso {
        const char* tipo;
        const char* documento;  // null: the carrier has no entity
        const char* impresso;
    };
    // Kind J uses the company mask for fourteen digits and kind F the personal one for eleven. In
    // the first case there is no entity, so the number comes from the carrier's own row.
    for (const Caso c : {Caso{"J", nullptr, "22.333.444/0001-05"}, Caso{"J", "11222333000181", "11.222.333/0001-81"},
                         Caso{"F", "12345678901", "123.456.789-01"}, Caso{"J", "", "../-"}}) {
        db->Execute(std::string("UPDATE TALVO_VEN.TRANSPORTADORA SET ID_ENTIDADE = ") + (c.documento ? "66901" : "NULL") +
                    " WHERE SEQUENCIAL_TRANSPORTADORA = 802");
        db->Execute(std::string("UPDATE TALVO_VEN.ENTIDADE SET TIPO_ENTIDADE = '") + c.tipo + "', CPF_CNPJ = '" +
                    (c.documento ? c.documento : "") + "' WHERE ID_ENTIDADE = 66901");
        Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, P);
        EXPECT_EQ(platform::text::TrimRight(Texto(P, 0, 47, 75, 18)), c.impresso) << c.impresso;
    }
}

// Controlled forms of either sign print under the caller's numbers, one after the other: Zamboril
// prints them, Pexadil writes them as its batches' document.
TEST_F(PedidoTest, ZamborilAndPexadilAdvanceTheCallersNumberUnderANegativeControlToo)
{
    struct Caso {
        void (*layout)(void*);
        TRDprint TNotaFaturadaImpressao::*componente;
        // Whether the form prints the typed number on the page. Pexadil does not, so for it the
        // test relies on the counter, the notes and the batch document.
        bool numero_impresso;
    };
    for (const Caso c : {Caso{U_NotaSaidaPedido::ImprimeNotaSaidaZamboril, &TNotaFaturadaImpressao::RDprint2, true},
                         Caso{U_NotaSaidaPedido::ImprimeNotaSaidaPexadil, &TNotaFaturadaImpressao::RDprint3, false}}) {
        // Both forms print the same two notes, so state and series go back to their starting
        // values before each.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'G', SERIE = '1' WHERE SEQUENCIAL_NOTA_SAIDA IN (6621, 6622)");
        TRDprint& P = I().*c.componente;
        janela->clausula_in = "6621,6622";
        janela->controla_formulario = -1;
        janela->numero_nota_inicial = 500;
        Imprime(c.layout, P);
        if (c.numero_impresso) {
            ASSERT_EQ(P.Paginas().size(), 2u);
            for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(Texto(P, i, 3, 124, 3), std::to_string(500 + i)) << i;
        }
        // Two notes from 500 leave 502. The notes keep their own numbers and change to series U,
        // as under a positive control value.
        EXPECT_EQ(janela->numero_nota_inicial, 502) << c.numero_impresso;
        EXPECT_EQ(Notas(), "IU6621,IU6622,G16623") << c.numero_impresso;
    }
    EXPECT_EQ(Valor("SELECT DOCUMENTO FROM TALVO_VEN.CONTA_CORRENTE_PRODUTO WHERE SEQUENCIAL_CONTA_CORRENTE = 6601"),
              "500");
}

// The first note of the run fails: nothing was finished, so no page reaches the preview.
TEST_F(PedidoTest, APexadilFailureAfterTheNumberKeepsTheNumberAndShowsNoPage)
{
    TRDprint& P = I().RDprint3;
    janela->clausula_in = "6621,6622";
    // The failure is forced by pointing a query that Pexadil opens at a table that does not exist.
    // The parameter SEQ_NOTA stays in the text, so the layout can still bind it and the error
    // comes from opening the query.
    I().Q_Obs_Pexor.SQL().SetText("SELECT OBSERVACAO FROM TALVO_VEN.TABELA_INEXISTENTE WHERE 1 = :SEQ_NOTA");
    P.OpcoesPreview.Preview = true;
    // No preview is queued, since none may appear after the failure.
    driver.ExpectPrinterSetup(true);
    EXPECT_THROW(U_NotaSaidaPedido::ImprimeNotaSaidaPexadil(&variavel), std::exception);
    driver.Verify();
    // State I, series 1, number 6001: the number was already stored when the page failed and is
    // not taken back. The second note was not reached.
    EXPECT_EQ(Notas(), "I16001,G16622,G16623");
    EXPECT_FALSE(P.Aberto());
    EXPECT_TRUE(P.Paginas().empty());
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}

TEST_F(PedidoTest, TheAgriculturalNotesOfTheSoapManifestPrintFromSevenHundred)
{
    // This manifest belongs to the soap company, yet its three notes go through the order-based
    // form, one page each.
    Abre(6603, 60);
    janela->clausula_in = "6631,6632,6633";
    janela->controla_formulario = 1;
    janela->numero_nota_inicial = 700;
    Imprime(U_NotaSaidaPedido::ImprimeNotaSaidaZamboril, I().RDprint2);
    ASSERT_EQ(I().RDprint2.Paginas().size(), 3u);
}

// Ulmira's order line and the SUFRAMA text share line 76: a SUFRAMA recipient's note shows both
// whole, the SUFRAMA text past the order number.
TEST_F(DemoLayouts2Test, UlmiraPrintsTheSuframaTextPastTheOrderLine)
{
    Abre(6801, 4);
    Chave({6812});
    TRDprint& P = I().RDprint;
    Executa(U_NotaSaidaFenwa::ImprimeNotaSaidaUlmira, P, Confirma::Setup);
    ASSERT_FALSE(P.Paginas().empty());
    // The order number is read from the database, so the expected text follows the demo data. Its
    // length also decides where the SUFRAMA text may begin.
    const std::string pedido = "Pedido No. - " + Valor("SELECT P.NUMERO_PEDIDO FROM TALVO_VEN.PEDIDO P JOIN TALVO_MAT.NOTA_SAIDA N"
                                                      " ON N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                                                      " WHERE N.SEQUENCIAL_NOTA_SAIDA = 6812");
    EXPECT_EQ(Texto(P, 0, 76, 10, static_cast<int>(pedido.size())), pedido);
    // The whole line is read, because the column of the second text depends on how long the order
    // number is.
    const std::string linha = P.Paginas()[0].TextAt(76, 1, 165);
    EXPECT_NE(linha.find(pedido + " " + U_NotaSaidaBlocos::kSuframa + "200168220"), std::string::npos) << linha;
    // Together with the check above this shows that the two texts sit side by side and neither was
    // printed over the other.
    EXPECT_TRUE(P.Paginas()[0].Lost().empty());
}
