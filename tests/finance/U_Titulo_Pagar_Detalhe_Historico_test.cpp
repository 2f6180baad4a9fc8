/*
 * Exercises the payment history of a payable title: the printed report, the totals by currency,
 * the currency panels and the settlement grid. Title 9201 starts without settlements, and a test
 * that needs some inserts them before opening the form, which loads them then; to see later
 * changes it drops the form and opens it again. Printing runs through the modal preview, which
 * driver answers with a callback that has to be registered before the click. Amounts, captions and
 * colours are then compared as the user would see them.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Errors.h"
#include "platform/report/Render.h"
#include "platform/ui/ScriptedDriver.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// Holds the title and the printing helpers that the tests share. Currencies and settlements are
// left to the tests, because the absence of settlements is itself one of the cases.
class HistoricoPagamentoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 611}, {"RAZAO_SOCIAL", "Curtume Vale"}});
        db.Insert("TALVO_FIN.TITULO_PAGAR",
                  {{"SEQUENCIAL_TITULO_PAGAR", 9201}, {"CODIGO_FORNECEDOR", 611}, {"CODIGO_FAVORECIDO", 0}});
        // The title exists before Completa is called with its key.
        titulo_pagar_testing::Completa(db, 9201);
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down, as it would otherwise live until the
        // members are destroyed.
        titulo.reset();
        CoreTest::TearDown();
    }
    // The preview's texts with their tops, in millimetres from the page's top.
    std::vector<std::pair<std::string, double>> Imprime()
    {
        // Filled by the callback while the click below is still running. The texts are copied, so
        // the result stays valid after the preview has closed.
        std::vector<std::pair<std::string, double>> textos;
        driver.OnModal("TF_Preview", [&](Form& f) {
            auto& p = dynamic_cast<TF_Preview&>(f);
            // The pages are read only after rendering.
            p.ppViewer1->Render();
            for (const auto& pagina : p.ppViewer1->Pages().Pages())
                for (const auto* t : pagina.Texts())
                    textos.emplace_back(t->text, t->y);
            // Ends the modal window, which lets the click return.
            f.Close();
        });
        titulo->PageControl1->select_page(titulo->TabSheet3);
        titulo->b_imprimir->click();
        driver.Verify();
        return textos;
    }
    // Gives the top of the first text that matches exactly. A missing text is recorded as a
    // failure and yields -1, so the caller goes on and its distance checks fail too.
    static double Topo(const std::vector<std::pair<std::string, double>>& textos, const std::string& texto)
    {
        for (const auto& [t, y] : textos)
            if (t == texto)
                return y;
        ADD_FAILURE() << texto << " not printed";
        return -1;
    }

    ScriptedDriver driver;
    titulo_pagar_testing::TituloPagarAberto titulo;
};

}

TEST_F(HistoricoPagamentoTest, WithoutSettlementsThereIsNothingToPrint)
{
    titulo.Abre(9201);
    driver.ExpectMessage(MsgDlgType::Information, "Não há Dados para Imprimir! ");
    // The handler is called directly because the button is disabled without settlements, as the
    // grid test below asserts, and a click would not reach it.
    EXPECT_THROW(titulo->b_imprimirClick(nullptr), platform::db::EAbort);
    driver.Verify();
}

TEST_F(HistoricoPagamentoTest, ANationalTitlePrintsItsPaymentsAndTheOpenRowUnderTheNationalOne)
{
    db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", 1},
                                             {"SEQUENCIAL_TITULO_PAGAR", 9201},
                                             {"CODIGO_TIPO_BAIXA", 1},
                                             {"DATA", platform::text::Variant(platform::text::EncodeDate(2024, 5, 2))},
                                             {"USUARIO", "OPERADOR"},
                                             {"VALOR_BRUTO", 400},
                                             {"VALOR_LIQUIDO", 400}});
    titulo.Abre(9201);
    // Guards the count below: with a foreign total on screen, a second "Liquidado" could rightly
    // be printed.
    ASSERT_FALSE(titulo->LbEstrangeira1->Visible);
    const auto textos = Imprime();
    // The bars mark where each text ends, so a pattern such as "|400,00|" matches a whole text and
    // not the tail of a longer amount. The title's pattern has no leading bar because nothing may
    // stand before it.
    std::string todos;
    for (const auto& [t, y] : textos)
        todos += t + "|";
    for (const char* texto : {"Histórico Pagamento|", "|Curtume Vale|", "|NF-9201|", "|02/05/2024|", "|400,00|",
                              "|TALVO - Sistemas Corporativos (RB)|"})
        EXPECT_NE(todos.find(texto), std::string::npos) << texto << "\n" << todos;
    EXPECT_NE(todos.find(titulo->LbNacional->Caption), std::string::npos) << "the national row takes the screen's caption";
    EXPECT_EQ(std::count_if(textos.begin(), textos.end(), [](const auto& t) { return t.first == "Liquidado"; }), 1)
        << "the national row only, no foreign one";
    // Distances are taken from the "Original" row, so the place of the block on the page does not
    // matter. The national row lies 17.727 - 9.26 = 8.467 mm below it and the open row 21.96 -
    // 9.26 = 12.7 mm, which puts the open row last.
    const double original = Topo(textos, "Original");
    EXPECT_NEAR(Topo(textos, "Em Aberto") - original, 21.96 - 9.26, 0.01);
    EXPECT_NEAR(Topo(textos, titulo->LbNacional->Caption) - original, 17.727 - 9.26, 0.01);
}

// The logo is read at every printing: one stored after a printing without it shows at the next.
TEST_F(HistoricoPagamentoTest, TheLogoIsReadAgainAtEveryPrinting)
{
    db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", 1}, {"SEQUENCIAL_TITULO_PAGAR", 9201},
                                             {"CODIGO_TIPO_BAIXA", 1}, {"USUARIO", "OPERADOR"},
                                             {"DATA", platform::text::Variant(platform::text::EncodeDate(2024, 5, 2))},
                                             {"VALOR_BRUTO", 400}, {"VALOR_LIQUIDO", 400}});
    titulo.Abre(9201);
    // Prints once and counts the logo images over all pages; the counter is local, so each
    // printing starts from zero.
    const auto logos = [&] {
        std::size_t n = 0;
        driver.OnModal("TF_Preview", [&](Form& f) {
            auto& p = dynamic_cast<TF_Preview&>(f);
            p.ppViewer1->Render();
            for (const auto& pagina : p.ppViewer1->Pages().Pages())
                n += std::count_if(pagina.items.begin(), pagina.items.end(), [](const platform::report::Item& i) {
                    // The name is compared too, so another image in the report does not count as
                    // the logo.
                    return i.kind == platform::report::ItemKind::Image && i.name == "imgLogo";
                });
            f.Close();
        });
        titulo->PageControl1->select_page(titulo->TabSheet3);
        titulo->b_imprimir->click();
        driver.Verify();
        return n;
    };
    // The form is already open here and stays open for both printings, so the second count can
    // change only if the logo is read while printing.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = NULL");
    EXPECT_EQ(logos(), 0u);
    // A page without items is enough, since the test needs a valid image and not a particular
    // picture.
    platform::report::ReportPage figura;
    figura.width = figura.height = 10;
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET LOGOTIPO = :1", {{"", platform::report::PngBytes(figura, 25.4)}});
    // At least one, because the count adds up all pages.
    EXPECT_GE(logos(), 1u);
}

TEST_F(HistoricoPagamentoTest, ASettledTitleShowsNoQuotationOfTheDayAndLookingLeavesItUnchanged)
{
    // TRUNC removes the time of day, so the settlement date is yesterday at midnight whatever the
    // hour of the run.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_BAIXA = TRUNC(SYSDATE) - 1");
    auto& t = titulo.Abre(9201);
    auto& q = t.Lista.Q_TituloPagar;
    // These three checks fix the starting point: nothing open, a quotation of 1 and an unchanged
    // record. Without them the zero below could have been there from the start.
    ASSERT_DOUBLE_EQ(q.FieldByName("VALOR_ABERTO").AsFloat(), 0);
    ASSERT_DOUBLE_EQ(q.FieldByName("COTACAO_HOJE").AsFloat(), 1);
    ASSERT_FALSE(U_TALVO::RegistroAlterado(&q));
    t.PageControl1->select_page(t.TabSheet3);
    EXPECT_DOUBLE_EQ(q.FieldByName("COTACAO_HOJE").AsFloat(), 0);
    // The dataset is in Edit although nothing counts as changed, so its state alone cannot tell
    // whether the title needs saving; RegistroAlterado has to be asked.
    EXPECT_EQ(q.State(), platform::db::DatasetState::Edit);
    EXPECT_FALSE(U_TALVO::RegistroAlterado(&q)) << "a title only looked at asks no save on closing";
}

TEST_F(HistoricoPagamentoTest, AForeignTitleShowsTheQuotationAndItsCurrencyBesideANarrowerNationalPanel)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 2}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
    auto& t = titulo.Abre(9201);
    // Writes a panel as visible@left+width, so "1@185+608" is a visible panel that starts at 185
    // and is 608 wide.
    const auto painel = [](const Panel* p) {
        return std::to_string(p->Visible) + "@" + std::to_string(p->Left) + "+" + std::to_string(p->Width);
    };
    EXPECT_FALSE(t.pCotacao->Visible) << "a national title";
    EXPECT_FALSE(t.pMoedaEstrangeira->Visible);
    EXPECT_EQ(painel(t.pMoedaNacional), "1@185+608");
    EXPECT_TRUE(t.pLegenda->Visible);

    // The currency changes in the open record, and leaving the edit is what rearranges the panels.
    t.Lista.Q_TituloPagar.FieldByName("CODIGO_INDICE").SetAsInteger(2);
    t.DBEdit4Exit(t.DBEdit4);
    // The panels must not overlap: the national one ends at 185 + 409 = 594, the quotation runs
    // from 602 to 680, and the foreign one starts there and ends at 790. Without a foreign
    // currency the national panel reaches 793 and takes up that room.
    EXPECT_EQ(painel(t.pCotacao), "1@602+78");
    EXPECT_EQ(painel(t.pMoedaEstrangeira), "1@680+110");
    EXPECT_EQ(painel(t.pMoedaNacional), "1@185+409");
    EXPECT_EQ(painel(t.pLegenda), "1@0+180");
    EXPECT_EQ(t.lblMoedaEstrangeira->Caption, "US$");
    // The quotation and both currency panels come to the front of their parent, in that order.
    const auto& irmaos = t.pCotacao->Parent()->Controls();
    // Fatal on purpose, as the iterator arithmetic below needs at least three controls.
    ASSERT_GE(irmaos.size(), 3u);
    EXPECT_EQ(std::vector<Control*>(irmaos.end() - 3, irmaos.end()),
              (std::vector<Control*>{t.pCotacao, t.pMoedaEstrangeira, t.pMoedaNacional}));

    // This time the exit handler is not called, so the page change alone has to restore the
    // layout.
    t.Lista.Q_TituloPagar.FieldByName("CODIGO_INDICE").SetAsInteger(1);
    t.PageControl1->select_page(t.TabSheet3);
    EXPECT_FALSE(t.pCotacao->Visible) << "back to the national currency on the tab change";
    EXPECT_EQ(painel(t.pMoedaNacional), "1@185+608");
    // Looked up by name, which gives null if the label is missing or of another type; the ASSERT
    // keeps the next line from using it.
    const auto* estorno = dynamic_cast<const Label*>(t.FindComponent("lblEstorno"));
    ASSERT_NE(estorno, nullptr);
    EXPECT_EQ(estorno->Font.Color, clRed) << "the legend names the reversal colour";
}

TEST_F(HistoricoPagamentoTest, TheSummaryShowsTheConfiguredForeignCurrencyOrThePaymentsOwnFirstAndSecond)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 66}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 77}, {"DESCRICAO", "Euro"}, {"CIFRA", "EUR"}});
    // Currency 66 appears first with 50 + 5 = 55 and 77 second with 20, while 1 is the national
    // currency with 100. The order of the rows matters, because it makes 66 the payments' first
    // foreign currency and 77 their second.
    const struct {
        int movimento, moeda;
        double valor;
    } pagamentos[] = {{10, 66, 50}, {11, 77, 20}, {12, 66, 5}, {13, 1, 100}};
    int id = 0;
    for (const auto& p : pagamentos)
        db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", ++id}, {"SEQUENCIAL_TITULO_PAGAR", 9201},
                                                 {"SEQUENCIAL_MOVIMENTO_BANCARIO", p.movimento}, {"MOEDA_PAGAMENTO", p.moeda},
                                                 {"DATA", platform::text::Variant(platform::text::EncodeDate(2024, 5, 2))},
                                                 {"VALOR_BRUTO", p.valor}, {"VALOR_LIQUIDO", p.valor}});
    // The national heading carries the national symbol; the foreign heading, the payments' first currency.
    const struct {
        int estrangeira1, conta;
        const char* resumo;
    } casos[] = {{66, 0, "Moeda Nacional (R$) |R$ (US$) |Liquidado 100,00|Liquidado (US$) 55,00|Liquidado (EUR) 20,00"},
                 {77, 0, "Moeda Nacional (R$) |R$ (US$) |Liquidado 100,00|Liquidado (US$) 20,00|Liquidado (EUR) 20,00"},
                 {77, 1, "Moeda Nacional (R$) |R$ (US$) |Liquidado 100,00|Liquidado (US$) 55,00|Liquidado (EUR) 20,00"}};
    for (const auto& c : casos) {
        // Written before the title is opened, so each case meets its own configuration.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET MOEDA_ESTRANGEIRA1 = :E, CONTA_MOEDA_INTERNACIONAL = :C",
                    {{"E", platform::text::Variant(c.estrangeira1)}, {"C", platform::text::Variant(c.conta)}});
        auto& t = titulo.Abre(9201);
        // A hidden label adds nothing, so an unexpected foreign line would show as extra text. No
        // blank is put between caption and value here, so the one in the expected text comes from
        // the labels.
        const auto linha = [](const Label* rotulo, const Label* valor) {
            return rotulo->Visible ? "|" + rotulo->Caption + valor->Caption : std::string();
        };
        EXPECT_EQ(t.lblMoedaNacional->Caption + "|" + t.lblMoedaEstrangeira->Caption + "|" + t.LbNacional->Caption + " " +
                      t.lblResumoNacional->Caption + linha(t.LbEstrangeira1, t.lblResumoEstrangeira1) +
                      linha(t.LbEstrangeira2, t.lblResumoEstrangeira2),
                  c.resumo)
            << c.estrangeira1 << "/" << c.conta;
        // Closing does not destroy the form: t stays usable for the check below until reset
        // releases it.
        t.Close();
        EXPECT_EQ(t.lblMoedaNacional->Caption + "|" + t.LbEstrangeira1->Caption, "Moeda Nacional|Liquidado")
            << "closing gives the next opening the design captions";
        titulo.reset();
    }
}

TEST_F(HistoricoPagamentoTest, TheGridShowsEverySettlementColumnAndItsMenuPrintsOnlyAsAnEnabledButton)
{
    auto& t = titulo.Abre(9201);
    std::string titulos;
    for (const auto& c : t.DBGrid1->Columns)
        titulos += c.Title + "|";
    // One comparison covers both the set of columns and their order.
    EXPECT_EQ(titulos, "Conc.|Data|Tipo|Moeda|Bruto|Acréscimos|Descontos|Líquido|Cotação|Banco|Agência|Conta|Situação|"
                       "Documento|Observações|Usuário|Data Criação|Origem|");
    // A column bound to a field the query does not deliver would show no data, so each one is
    // looked up in Q_Baixa.
    for (const auto& c : t.DBGrid1->Columns)
        EXPECT_NE(t.Q_Baixa.FindField(c.FieldName), nullptr) << c.FieldName;
    ASSERT_FALSE(t.b_imprimir->Enabled) << "no settlement";
    // No window is announced, so the menu item must do nothing while its button is disabled.
    t.MenuItem6->Click();
    driver.Verify();

    db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", 1}, {"SEQUENCIAL_TITULO_PAGAR", 9201},
                                             {"DATA", platform::text::Variant(platform::text::EncodeDate(2024, 5, 2))},
                                             {"VALOR_BRUTO", 400}, {"VALOR_LIQUIDO", 400}});
    // The open form has already loaded an empty history; only a new one sees the settlement and
    // enables the button.
    titulo.reset();
    auto& outra = titulo.Abre(9201);
    ASSERT_TRUE(outra.b_imprimir->Enabled);
    // Proves that the callback ran, and so that the menu item really opened the preview.
    bool previa = false;
    driver.OnModal("TF_Preview", [&](Form& f) {
        previa = true;
        f.Close();
    });
    outra.MenuItem6->Click();
    driver.Verify();
    EXPECT_TRUE(previa);
}

TEST_F(HistoricoPagamentoTest, AReversedPaymentIsListedAndItsReversalWrittenInRed)
{
    const auto data = platform::text::Variant(platform::text::EncodeDate(2024, 5, 2));
    db.Insert("TALVO_FIN.PAGAMENTO_TITULO", {{"SEQUENCIAL_PAGAMENTO_TITULO", 1},
                                             {"SEQUENCIAL_TITULO_PAGAR", 9201},
                                             {"CODIGO_TIPO_BAIXA", 1},
                                             {"DATA", data},
                                             {"USUARIO", "OPERADOR"},
                                             {"VALOR_BRUTO", 400},
                                             {"VALOR_LIQUIDO", 400}});
    // The reversal has a header and a line, tied by ID_ESTORNO_PAGAMENTO 1. It covers 150 of the
    // 400 paid.
    db.Insert("TALVO_FIN.ESTORNO_PAGAMENTO", {{"ID_ESTORNO_PAGAMENTO", 1}, {"DATA", data}});
    db.Insert("TALVO_FIN.ESTORNO_PAGAMENTO_TITULO", {{"ID_ESTORNO_PAGAMENTO", 1},
                                                     {"SEQUENCIAL_TITULO_PAGAR", 9201},
                                                     {"CODIGO_TIPO_BAIXA", 1},
                                                     {"VALOR_BRUTO", 150},
                                                     {"VALOR_LIQUIDO", 150}});
    titulo.Abre(9201);
    titulo->PageControl1->select_page(titulo->TabSheet3);
    std::vector<std::pair<int, TColor>> linhas;
    auto& baixa = titulo->Q_Baixa;
    // StyleOf takes the dataset on its current row, so colour and ESTORNO flag are read together
    // for each settlement.
    for (baixa.First(); !baixa.Eof(); baixa.Next())
        linhas.emplace_back(baixa.FieldByName("ESTORNO").AsInteger(), titulo->DBGrid1->StyleOf(baixa).TextColor);
    // Sorted because the test is about colours and not about the order of the grid. Three rows are
    // expected: two black ones with ESTORNO 0 and a single red one with 1.
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (std::vector<std::pair<int, TColor>>{{0, clBlack}, {0, clBlack}, {1, clRed}}));
    // Before the grid has the focus a reversal differs by its text colour alone; the background is
    // the same in all rows.
    for (const RowStyle& estilo : titulo->DBGrid1->RowStyles())
        EXPECT_EQ(estilo.Color, clWindow);
    // The reversal as the selected row of the focused grid is white, the other rows keep theirs.
    ASSERT_TRUE(baixa.Locate("ESTORNO", platform::text::Variant(1)));
    // The highlight needs both the reversal as current row and the focus on the grid, so the row
    // is located first and the focus is checked.
    titulo->DBGrid1->focus();
    ASSERT_TRUE(titulo->DBGrid1->Focused());
    std::vector<RowStyle> estilos;
    // Leaves out the black rows. A single style remaining means that the red has given way to
    // white on the selected row and that the others are still black.
    for (const RowStyle& estilo : titulo->DBGrid1->RowStyles())
        if (estilo.TextColor != clBlack)
            estilos.push_back(estilo);
    EXPECT_EQ(estilos, (std::vector<RowStyle>{{clHighlight, clWhite}}));
}

// An invoice payment, approved or still waiting, shows the title's currency only when it is the first
// foreign one, else the national symbol.
TEST_F(HistoricoPagamentoTest, AnInvoicePaymentShowsTheFirstForeignCurrencyOrTheNationalOne)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 66}, {"DESCRICAO", "Dólar"}, {"CIFRA", "US$"}});
    // The title itself is in currency 66; the loop below changes only which currency is configured
    // as the first foreign one.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_INDICE = 66 WHERE SEQUENCIAL_TITULO_PAGAR = 9201");
    const platform::text::Variant dia(platform::text::EncodeDate(2024, 5, 2));
    // One payment stands in the invoice table and one, with SITUACAO "P", in the workflow table.
    // The grid has to bring both together, the first as approved and the second as waiting.
    db.Insert("TALVO_FIN.PAGAMENTO_FATURA", {{"ID_PAGAMENTO_FATURA", 1}, {"SEQUENCIAL_TITULO_PAGAR", 9201}, {"DATA", dia},
                                             {"VALOR_BRUTO", 30}, {"VALOR_LIQUIDO", 30}});
    db.Insert("TALVO_GER.PAGAMENTO_FATURA_WF", {{"ID_PAGAMENTO_FATURA_WF", 1}, {"SEQUENCIAL_TITULO_PAGAR", 9201},
                                                {"SITUACAO", "P"}, {"DATA", platform::text::Variant(platform::text::EncodeDate(2024, 5, 3))},
                                                {"VALOR_BRUTO", 20}, {"VALOR_LIQUIDO", 20}});
    // With 66 configured the title's currency is the first foreign one and both rows show US$.
    // With 77 it is not, and both fall back to R$ although the title is still in 66.
    for (const auto& [estrangeira1, cifra] : {std::pair{66, "US$"}, {77, "R$"}}) {
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET MOEDA_ESTRANGEIRA1 = :E", {{"E", platform::text::Variant(estrangeira1)}});
        auto& t = titulo.Abre(9201);
        std::string situacoes;
        for (t.Q_Baixa.First(); !t.Q_Baixa.Eof(); t.Q_Baixa.Next()) {
            EXPECT_EQ(t.Q_Baixa.FieldByName("CIFRA").AsString(), cifra) << estrangeira1;
            situacoes += t.Q_Baixa.FieldByName("SITUACAO").AsString() + ";";
        }
        // The text depends on the row order: the approved payment of 2 May, then the waiting one
        // of 3 May. It also shows that there are no further rows.
        EXPECT_EQ(situacoes, "Aprovado;Aguardando Aprovação;");
        // Dropped so that the next pass opens the title under the new configuration.
        titulo.reset();
    }
}
