/*
 * Checks the receipt for payable titles, first through the plain functions that pick the layout,
 * accept a day and word the sentence, then through the form itself. The form tests write payments
 * and settlement dates to the database, let Configura set the layout and run the search, mark
 * titles with Seleciona, and read the printed text back through Imprime. Dialogs, messages and the
 * preview are modal, so the shared ScriptedDriver must be given its answers before the click that
 * opens them. Payments may still be added after Configura, because the receipt looks them up at
 * the click.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_Preview.h"
#include "finance/U_Titulo_Pagar_DataPagamento.h"
#include "platform/text/DateTime.h"
#include "platform/text/Extenso.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>

using namespace platform::ui;
using namespace U_Titulo_Pagar_DataPagamento;
using platform::text::DateTime;
using platform::text::EncodeDate;
using platform::text::Variant;

TEST(ReciboTituloPagar, TheConfigurationChoosesTheLayoutAndOnlyCAndDAskTheDay)
{
    // The match is exact: an unknown value, an empty one and lower-case "layout_b" fall back to A
    // instead of failing.
    const std::pair<const char*, Layout> casos[] = {{"LAYOUT_B", Layout::B}, {"LAYOUT_C", Layout::C},
                                                    {"LAYOUT_D", Layout::D}, {"LAYOUT_E", Layout::E},
                                                    {"LAYOUT_F", Layout::F}, {"LAYOUT_A", Layout::A},
                                                    {"", Layout::A},         {"layout_b", Layout::A}};
    for (const auto& [valor, layout] : casos) {
        EXPECT_EQ(EscolheLayout(valor), layout) << valor;
        EXPECT_EQ(PedeData(layout), layout == Layout::C || layout == Layout::D) << valor;
    }
}

TEST(ReciboTituloPagar, ADayOutsideNineteenSeventyToTenYearsAheadIsNoDay)
{
    // Noon is added so that the upper limit is tried with a time of day: hoje + 3650 is noon on
    // the last accepted day, and hoje + 3651 is one day too far.
    const DateTime hoje = EncodeDate(2026, 3, 10) + 0.5;
    // Both ends are inclusive, so 1 January 1970 passes and the day before it does not.
    // DateTime(0), which the dialog test below uses for a day not given, is refused as well.
    const std::pair<DateTime, bool> casos[] = {{EncodeDate(1970, 1, 1), true},    {EncodeDate(1969, 12, 31), false},
                                               {hoje + 3650, true},               {hoje + 3651, false},
                                               {EncodeDate(2026, 3, 9) + 0.75, true}, {DateTime(0), false}};
    for (const auto& [dia, valido] : casos) {
        const Variant v = DataRecibo(dia, hoje);
        EXPECT_EQ(!v.IsNull(), valido) << dia.Value();
        // A refused day comes back as a null Variant with no date to compare. For an accepted one
        // the time is cut: 9 March at 18:00 (+ 0.75) returns as 9 March at midnight.
        if (valido) {
            EXPECT_EQ(v.AsDateTime().Value(), platform::text::DateOf(dia).Value()) << "the day without its time";
        }
    }
}

TEST(ReciboTituloPagar, TheSentenceIsTotalFinalOrPartialByTheFirstPaymentOfTheDay)
{
    // Total and final both need the settlement (second argument) to fall on the receipt's day
    // (third argument); the first argument then separates them, 1 giving total and 3 giving final.
    // Adding 0.4 to the day shows that the time is ignored, while a settlement one day later still
    // reads as partial.
    const DateTime dia = EncodeDate(2026, 3, 10);
    EXPECT_EQ(Referente(1, dia, dia + 0.4), "referente ao pagamento total do(s):");
    EXPECT_EQ(Referente(3, dia, dia), "referente ao pagamento final do(s):");
    EXPECT_EQ(Referente(1, dia + 1, dia), "referente ao pagamento parcial do(s):");
    EXPECT_EQ(Referente(2, DateTime(0), dia), "referente ao pagamento parcial do(s):") << "not settled";
}

namespace {

// Fixed instead of taken from the clock, so that printed dates can be expected literally, such as
// 09/03/2026 for kDia - 1.
const DateTime kDia = EncodeDate(2026, 3, 10);

// Offers three titles, 9601 (1000) and 9602 (500) of supplier 501 and 9603 (800) of supplier 502,
// in a form that is created but not yet shown. Paga and Baixa write to different tables, so a
// title whose payments reach its full value still counts as open until the test also calls Baixa.
class ReciboTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        titulo_pagar_testing::FornecedorEParametros(db);
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET CIDADE = 'Rio Verde', UF = 'GO', CGC = '11222333000181',"
                    " TIPO_PESSOA = 'J', ENDERECO = 'Rod. GO-174', NUMERO = 'km 3', CEP = '75900000'");
        // Has no WHERE, so it must run before supplier 502 is inserted; run later, it would give
        // 502 the same town and CNPJ as 501.
        db->Execute("UPDATE TALVO_MAT.FORNECEDOR SET CIDADE = 'Jataí', TIPO_PESSOA = 'J', CGC = '44555666000199'");
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 502}, {"RAZAO_SOCIAL", "Curtume Vale"}, {"SITUACAO", "A"}});
        // The PAGAR flag decides whether a settlement type counts as a payment: entries of type 1
        // appear on receipts, while a title with nothing but type 2 is treated as unpaid.
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 1}, {"DESCRICAO", "Pagamento"}, {"TIPO", "B"}, {"PAGAR", 1}});
        db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", 2}, {"DESCRICAO", "Acerto"}, {"TIPO", "B"}, {"PAGAR", 0}});
        const std::tuple<int, int, double> titulos[] = {{9601, 501, 1000}, {9602, 501, 500}, {9603, 502, 800}};
        for (const auto& [chave, fornecedor, valor] : titulos) {
            db.Insert("TALVO_FIN.TITULO_PAGAR",
                      {{"SEQUENCIAL_TITULO_PAGAR", chave}, {"CODIGO_FORNECEDOR", fornecedor}, {"VALOR", valor}});
            titulo_pagar_testing::Completa(db, chave);
        }
        lista.reset(Create<TF_Titulo_Pagar>(nullptr));
        // The global only borrows the form; lista keeps the ownership.
        F_Titulo_Pagar = lista.get();
    }
    void TearDown() override
    {
        // The form goes first, while what the base class set up beneath it still exists.
        lista.reset();
        CoreTest::TearDown();
    }
    void Configura(const char* valor)
    {
        // Written before Show, because the button's visibility is checked straight after it. A
        // test may call Configura again on the same form to switch layouts, as the C and D loop
        // does.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET RECIBO_TITULO_PAGAR = 1, IMPRIME_RECIBO_PAGAR = :L",
                    {{"L", Variant(valor)}});
        lista->Show();
        // A failed ASSERT leaves this helper but not the calling test, which would carry on
        // without a search.
        ASSERT_TRUE(lista->B_Recibo->Visible);
        // Settled titles are left out of the list by default, so without this box the titles
        // passed to Baixa could not be found and selected.
        lista->CheckBox2->SetChecked(true);
        lista->B_PesquisaClick(nullptr);
    }
    void Paga(int chave, double valor, DateTime data, int tipo = 1, const char* observacao = "")
    {
        // The counter supplies a fresh key for each payment, so one title can be paid several
        // times. Gross and net receive the same amount, which means these tests do not tell the
        // two apart.
        db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", ++pagamentos},
                                                 {"SEQUENCIAL_TITULO_PAGAR", chave},
                                                 {"CODIGO_TIPO_BAIXA", tipo},
                                                 {"DATA", Variant(data)},
                                                 {"USUARIO", "OPERADOR"},
                                                 {"VALOR_BRUTO", valor},
                                                 {"VALOR_LIQUIDO", valor},
                                                 {"MOEDA_PAGAMENTO", 1},
                                                 {"OBSERVACAO", observacao}});
    }
    void Baixa(int chave, DateTime data)
    {
        // Sets the settlement date alone and records no payment. Call it before Configura, so that
        // the search already sees the title as settled.
        db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_BAIXA = :D WHERE SEQUENCIAL_TITULO_PAGAR = :K",
                    {{"D", Variant(data)}, {"K", Variant(chave)}});
    }
    void Seleciona(std::initializer_list<int> chaves) { titulo_pagar_testing::Seleciona(*lista, chaves); }
    // The texts of each printed page, in order, as the preview shows them (spaces collapsed).
    std::vector<std::string> Imprime()
    {
        std::vector<std::string> paginas;
        // The handler is registered first because the click below does not return until the
        // preview closes. It fills paginas by reference, which is sound because it runs while this
        // function is still active. For layouts C and D, Data has to be called earlier, since the
        // date dialog opens before the preview.
        driver.OnModal("TF_Preview", [&](Form& f) {
            auto& p = dynamic_cast<TF_Preview&>(f);
            p.ppViewer1->Render();
            for (const auto& pagina : p.ppViewer1->Pages().Pages()) {
                // Ending each text with "|" lets a test match up to the end of a text: "Nome:
                // Curtume Vale|" does not match a longer name that starts the same way.
                std::string texto;
                for (const auto* t : pagina.Texts())
                    texto += t->text + "|";
                paginas.push_back(texto);
            }
            f.Close();
        });
        lista->B_ReciboClick(lista->B_Recibo);
        driver.Verify();
        return paginas;
    }
    // Answers the date dialog with this day.
    void Data(DateTime dia)
    {
        // Only queues the answer; the dialog opens later, at the receipt click. The day is
        // captured by value because this function has returned by then.
        driver.OnModal("TF_Titulo_Pagar_DataPagamento", [dia](Form& f) {
            auto& d = dynamic_cast<TF_Titulo_Pagar_DataPagamento&>(f);
            d.data_pagamento->SetDate(dia);
            d.B_OK->click();
        });
    }
    static int Conta(const std::string& texto, const std::string& parte)
    {
        int n = 0;
        // The search resumes one character further on, so overlapping matches count too: "aa"
        // occurs twice in "aaa". An empty parte would match at each position.
        for (auto i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1))
            ++n;
        return n;
    }

    int pagamentos = 0;
    ScriptedDriver driver;
    Owned<TF_Titulo_Pagar> lista;
};

}

TEST_F(ReciboTest, TheCursorMustStandOnASelectedTitle)
{
    Configura("LAYOUT_B");
    Seleciona({9601, 9602});
    // Two titles are marked, but the cursor is moved to the unmarked 9603. The refusal therefore
    // depends on the current row and not on an empty selection.
    ASSERT_TRUE(lista->Q_TituloPagar.Locate("SEQUENCIAL_TITULO_PAGAR", Variant(9603)));
    driver.ExpectMessage(MsgDlgType::Information, "ATENÇÃO: É necessário selecionar o(s) Título(s) !");
    lista->B_Recibo->click();
    driver.Verify();
}

TEST_F(ReciboTest, LayoutBPrintsOneReceiptPerSupplierWithItsOwnPaidAmountInFiguresAndWords)
{
    Paga(9601, 300, kDia);
    // Paid two days before the other titles: layout B asks for no day and adds up payments of
    // different dates.
    Paga(9602, 1234.56, kDia - 2);
    Paga(9603, 800, kDia);
    Configura("LAYOUT_B");
    // The marking order splits supplier 501 around 502, so a receipt that merely followed the
    // selection would break into three pages instead of two.
    Seleciona({9602, 9603, 9601});
    const auto paginas = Imprime();
    ASSERT_EQ(paginas.size(), 2u);
    // Embalagens gets 300 + 1234.56 = 1534.56 from its two titles, printed as 1.534,56. Its page
    // comes second although its title was marked first.
    const std::pair<const char*, double> esperado[] = {{"Curtume Vale", 800}, {"Embalagens", 1534.56}};
    for (std::size_t i = 0; i < paginas.size(); ++i) {
        const auto& [nome, valor] = esperado[i];
        const std::string figura = platform::text::FormatFloat("#,0.00;-#,0.00", valor);
        const auto& p = paginas[i];
        EXPECT_EQ(Conta(p, "Nome: " + std::string(nome) + "|"), 2) << "two copies\n" << p;
        EXPECT_EQ(Conta(p, "Valor Recebido R$ " + figura + "|"), 2) << p;
        EXPECT_EQ(Conta(p, "a importância líquida de R$ " + figura + " (" + platform::text::ValorPorExtenso(valor) +
                               ")|"),
                  2)
            << "the words of the printed amount\n" << p;
        EXPECT_NE(p.find("1ª Via|"), std::string::npos);
        EXPECT_NE(p.find("2ª Via|"), std::string::npos);
        EXPECT_NE(p.find("referente ao pagamento do(s):|"), std::string::npos);
    }
    EXPECT_NE(paginas[1].find("Título(s): NF-9601, NF-9602|"), std::string::npos) << paginas[1];
    EXPECT_NE(paginas[1].find("DECLARO, para os devidos fins de direito, ter recebido da firma Frigorífico|"),
              std::string::npos);
    EXPECT_NE(paginas[1].find("CPF/CNPJ: 44.555.666/0001-99|"), std::string::npos) << paginas[1];
    EXPECT_EQ(paginas[0].find("Vencimento(s):"), std::string::npos) << "only layout E names the due dates";
}

TEST_F(ReciboTest, AFirstSupplierWithoutPaymentIsRefusedButLayoutAPrintsEveryTitle)
{
    // Type 2 does not count as a payment, so neither title has one in this test.
    Paga(9601, 300, kDia, 2);
    Configura("LAYOUT_E");
    Seleciona({9603});
    driver.ExpectMessage(MsgDlgType::Warning, "Não existe pagamento para o título NF-9603!");
    lista->B_Recibo->click();
    driver.Verify();

    // An unknown setting selects layout A, which prints one receipt per title even without
    // payments. The 800 in words below is therefore the value of title 9603, not an amount paid.
    Configura("QUALQUER");
    Seleciona({9601, 9603});
    const auto paginas = Imprime();
    std::string todos;
    for (const auto& p : paginas)
        todos += p;
    EXPECT_EQ(Conta(todos, "R E C I B O|"), 2) << todos;
    EXPECT_NE(todos.find("Recebemos de FRIGORÍFICO|"), std::string::npos) << todos;
    EXPECT_NE(todos.find("A Importância de : (" + platform::text::ValorPorExtenso(800) + ")|"), std::string::npos);
}

TEST_F(ReciboTest, LayoutCNamesTheDayPaymentTotalPartialOrFinal)
{
    Paga(9601, 1000, kDia);  // one payment settling the title that day
    Baixa(9601, kDia);
    Paga(9602, 100, kDia - 3);
    Paga(9602, 400, kDia);  // the last of two payments
    Baixa(9602, kDia);
    Paga(9603, 300, kDia);  // a part
    Configura("LAYOUT_C");
    const std::pair<int, const char*> casos[] = {{9601, "referente ao pagamento total do(s):|"},
                                                 {9602, "referente ao pagamento final do(s):|"},
                                                 {9603, "referente ao pagamento parcial do(s):|"}};
    // Each title needs its own queued date, which must precede Imprime because the dialog opens
    // before the preview.
    for (const auto& [chave, frase] : casos) {
        Seleciona({chave});
        Data(kDia);
        const auto paginas = Imprime();
        ASSERT_EQ(paginas.size(), 1u) << chave;
        EXPECT_EQ(Conta(paginas[0], frase), 2) << chave << "\n" << paginas[0];
    }
}

TEST_F(ReciboTest, SixPaymentsOfTheDayListFourLinesInCAndAllInD)
{
    // The six amounts, 10 to 60, add up to 210, and the offsets of 0.01 to 0.06 keep them within
    // one day. The temporary string behind c_str() lives until the call to Paga ends, long enough
    // for the insert. The sixth payment has no observation.
    for (int i = 1; i <= 6; ++i)
        Paga(9601, 10 * i, kDia + i / 100.0, 1, i <= 5 ? ("parcela " + std::to_string(i)).c_str() : "");
    // A payment from the day before, which would raise the total to 1.209,00 if the day were
    // ignored.
    Paga(9601, 999, kDia - 1);
    for (const char* layout : {"LAYOUT_C", "LAYOUT_D"}) {
        Configura(layout);
        Seleciona({9601});
        Data(kDia);
        const auto paginas = Imprime();
        ASSERT_EQ(paginas.size(), 1u) << layout;
        const auto& p = paginas[0];
        const bool c = std::string(layout) == "LAYOUT_C";
        // C prints four lines on each of two copies, giving 8, and D prints six lines on a single
        // copy. The total stays 210,00 in C as well, although its four listed lines add up to just
        // 100.
        EXPECT_EQ(Conta(p, "Pagamento Nº do Banco - no valor de R$"), c ? 8 : 6) << layout << "\n" << p;
        EXPECT_EQ(Conta(p, "Valor Recebido R$ 210,00|"), c ? 2 : 1) << "the day's payments only\n" << p;
        EXPECT_EQ(Conta(p, "parcela "), c ? 8 : 0) << "four observations in C, on both copies\n" << p;
        EXPECT_EQ(Conta(p, "parcela 5"), 0) << p;
    }
}

TEST_F(ReciboTest, TheDayMustBeGivenAndADayWithoutPaymentIsRefused)
{
    Paga(9601, 100, kDia, 2);
    Configura("LAYOUT_D");
    Seleciona({9601});
    // With no counted payment the refusal comes before any date is asked, so no dialog is scripted
    // here.
    driver.ExpectMessage(MsgDlgType::Warning, "Não existe Pagamento nesta data!");
    lista->B_Recibo->click();
    driver.Verify();

    Paga(9601, 100, kDia);
    // The error message appears while this handler is running, during the OK click, and therefore
    // follows the dialog in the script. Cancelling afterwards ends the receipt, so no preview is
    // expected.
    driver.OnModal("TF_Titulo_Pagar_DataPagamento", [](Form& f) {
        auto& d = dynamic_cast<TF_Titulo_Pagar_DataPagamento&>(f);
        EXPECT_EQ(d.data_pagamento->Date().Value(), kDia.Value()) << "the latest payment's day";
        d.data_pagamento->SetDate(DateTime(0));
        d.B_OK->click();
        EXPECT_NE(d.ModalResult, mrOk) << "the dialog stays open";
        d.B_Cancela->click();
    });
    driver.ExpectMessage(MsgDlgType::Error, "Informe uma data válida !");
    lista->B_Recibo->click();
    driver.Verify();
}

TEST_F(ReciboTest, LayoutFQuitsOnlySettledTitlesAndListsEveryPaymentWay)
{
    Paga(9601, 1000, kDia);
    Baixa(9601, kDia);
    Paga(9602, 200, kDia - 1);
    Configura("LAYOUT_F");
    Seleciona({9601, 9602});
    const auto paginas = Imprime();
    // Both titles belong to supplier 501, yet the settled and the open one get separate pages.
    // With two copies per page, texts common to both count 4 and each closing sentence counts 2.
    // The received amount is the supplier's whole 1000 + 200 on both pages.
    ASSERT_EQ(paginas.size(), 2u) << "a settled and an open receipt row of the supplier";
    const std::string quita =
        "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber.|";
    std::string todos = paginas[0] + paginas[1];
    EXPECT_EQ(Conta(todos, quita), 2) << todos;
    EXPECT_EQ(Conta(todos, "Por ser verdade, firmo o presente recibo.|"), 2) << todos;
    EXPECT_EQ(Conta(todos, "DECLARO, para os devidos fins de direito, ter recebido da empresa Frigorífico|"), 4);
    EXPECT_EQ(Conta(todos, "CNPJ: 11.222.333/0001-81|"), 4) << todos;
    EXPECT_EQ(Conta(todos, "Valor Recebido R$ 1.200,00|"), 4);
    EXPECT_NE(todos.find("Data: 09/03/2026"), std::string::npos) << todos;
    EXPECT_NE(todos.find("Valor : 1.000,00"), std::string::npos) << todos;
}

// An occurrence that abates the title counts its complement, typed with its cents as the clerk types
// amounts, among the supplier's payments.
TEST_F(ReciboTest, AnAbatingOccurrenceTypedWithItsCentsCountsAsPaid)
{
    db.Insert("TALVO_FIN.OCORRENCIA_PAGAR", {{"CODIGO_OCORRENCIA", 7}, {"ID_OCORRENCIA_PAGAR", 7}, {"DESCRICAO", "Desconto"},
                                             {"COMPLEMENTO", 1}, {"TIPO_COMPLEMENTO", "N"}, {"CAMPO_MODIFICACAO", "A"},
                                             {"TIPO_MODIFICACAO", "A"}, {"ATUALIZA_TITULO", 1}});
    // The complement is stored as text with a thousands dot and a decimal comma, so it has to be
    // read in that format to give 1012.5.
    db.Insert("TALVO_FIN.HISTORICO_OCORRENCIA", {{"ID_HISTORICO_OCORRENCIA", 1}, {"SEQUENCIAL_TITULO_PAGAR", 9601},
                                                 {"ID_OCORRENCIA_PAGAR", 7}, {"COMPLEMENTO", "1.012,50"},
                                                 {"DATA", Variant(kDia)}});
    Paga(9601, 1000, kDia);
    Baixa(9601, kDia);
    Configura("LAYOUT_F");
    Seleciona({9601});
    const auto paginas = Imprime();
    ASSERT_EQ(paginas.size(), 1u);
    // 1.000,00 paid and 1.012,50 abated.
    EXPECT_NE(paginas[0].find("Valor Recebido R$ 2.012,50|"), std::string::npos) << paginas[0];
    // The abatement is listed among the payments with this mark and its own amount, besides being
    // added to the total.
    EXPECT_NE(paginas[0].find("(OCOR.)"), std::string::npos) << paginas[0];
    EXPECT_NE(paginas[0].find("Valor : 1.012,50"), std::string::npos) << paginas[0];
}
