/*
 * Checks the window that shows the details of a returned order's title: collection instructions,
 * discounted items and the agent's commission account. The fixture seeds one order with its notes,
 * title and account rows, and the tests open the window in approval mode, from a title dataset and
 * a timer held in a context, or in history mode, from the return screen. From there they follow
 * its buttons into the receivable and order windows, using modal handlers scripted before the
 * click, and check that these open read-only. Afterwards the shared contexts must be cleared and
 * the refresh timer running again.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_ContextoDevolucao.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/ui/ScriptedDriver.h"
#include "sales/U_AprovacaoTituloPagarDetalhe.h"
#include "sales/U_DevolucaoDigitacaoPedido.h"
#include "sales/U_DevolucaoMercadoria.h"

#include <algorithm>
#include <memory>
#include <tuple>
#include <string>

namespace {

using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using platform::ui::Form;

// The kind codes are turned into display texts; an unknown code such as O and an empty one both
// give an empty text rather than an error.
TEST(AprovacaoTituloPagarDetalhe, ReturnKindTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"D", "Devolução"}, {"B", "Bonificação"}, {"Q", "Quebra de Peso"}, {"R", "Refaturamento"}, {"O", ""}, {"", ""}};
    for (const auto& [codigo, texto] : cases) EXPECT_EQ(U_AprovacaoTituloPagarDetalhe::TipoDevolucao(codigo), texto) << codigo;
}

// Order 500 of company 2, invoiced by notes 6001 and 6002, its title 700 of agent 31; items 71
// and 72 returned with discounts, 73 without; the agent's account holds a credit row (kind 2,
// operation 'C'), a debit row of kind 1 ('D') and a debit row without kind.
class DetalhesDevolucaoTest : public CoreTest {
protected:
    // The base class must run first, because it prepares the database that the inserts below use.
    void SetUp() override
    {
        CoreTest::SetUp();
        // Company 2 is inserted only when it is not there yet, so data that already includes it
        // causes no duplicate.
        if (U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"}).AsInteger() == 0)
            db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Filial Sul"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 121}, {"CODIGO_ENTIDADE", 121}, {"FANTASIA", "Açougue"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 21}, {"RAZAO_SOCIAL", "Açougue Ltda"}, {"ID_ENTIDADE", 121}});
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 31}, {"RAZAO_SOCIAL", "Agente Sul Ltda"}});
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_EMPRESA", 2}, {"CODIGO_CLIENTE", 21},
                                       {"CODIGO_REPRESENTANTE", 31}, {"SITUACAO", "F"}});
        db.Insert("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA", {{"CODIGO_MOTIVO_DEVOLUCAO_VENDA", 1}, {"DESCRICAO", "Avaria"}, {"ATIVO", 1}});
        struct Item {
            int produto;
            const char* descricao;
            double desconto, devolvida;
            Variant motivo;
            const char* tipo;
        };
        // The items differ where the view makes a choice: 71 has a discount, a reason and kind D,
        // 72 a discount and kind R but no reason, and 73 has no discount, no return and no price.
        const Item itens[] = {{71, "Picanha", 5, 2, Variant(1), "D"},
                              {72, "Alcatra", 3, 1.5, Variant::Null(), "R"},
                              {73, "Fraldinha", 0, 0, Variant::Null(), "D"}};
        for (const Item& i : itens) {
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", i.produto}, {"CODIGO_PRODUTO", i.produto},
                                            {"DESCRICAO", i.descricao}, {"PESO_LIQUIDO", 1}});
            // The item number is the product number less 70, so products 71 to 73 become items 1
            // to 3. Item 73 gets price 0 for the test that closes the order window.
            db.Insert("TALVO_VEN.ITEM_PEDIDO",
                      {{"SEQUENCIAL_PEDIDO", 500}, {"SEQUENCIAL_ITEM_PEDIDO", i.produto - 70},
                       {"SEQUENCIAL_PRODUTO", i.produto}, {"QUANTIDADE", 10}, {"VALOR_UNITARIO", i.produto == 73 ? 0 : 40},
                       {"TIPO_UNIDADE_MEDIDA", "P"}, {"DESCONTO", i.desconto}, {"QUANTIDADE_DEVOLVIDA", i.devolvida},
                       {"CODIGO_MOTIVO_DEVOLUCAO", i.motivo}, {"TIPO_DEVOLUCAO", i.tipo}});
        }
        // The notes go in with the higher number first, so the text 6001, 6002 expected later
        // cannot come from the insertion order.
        for (int nota : {6002, 6001})
            db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", nota}, {"NOTA_SAIDA", nota}, {"CODIGO_EMPRESA", 2},
                                               {"SEQUENCIAL_PEDIDO", 500}, {"CODIGO_CLIENTE", 21}});
        const auto hoje = platform::text::Now();
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 700}, {"CODIGO_EMPRESA", 2}, {"CODIGO_EMPRESA_LOCAL", 2},
                   {"NUMERO_TITULO", "6001-1"}, {"VALOR", 500}, {"VALOR_RECEBIDO", 0}, {"CODIGO_CLIENTE", 21},
                   {"CODIGO_REPRESENTANTE", 31}, {"CODIGO_ESPECIE", "DM"}, {"DATA_EMISSAO", hoje},
                   {"DATA_VENCIMENTO", hoje + 20}, {"ORIGEM", "D"}});
        // This row ties title 700 to note 6001 and order 500. Without it the return screen offers
        // neither details nor history, as the last test shows.
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 700}, {"SEQUENCIAL_NOTA_SAIDA", 6001}, {"SEQUENCIAL_PEDIDO", 500}});
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", 11}, {"DESCRICAO", "Abatimento"}});
        // The remittance key 9 and its number 19 differ, so the test can tell which of them the
        // view displays.
        db.Insert("TALVO_FIN.REMESSA", {{"SEQUENCIAL_REMESSA", 9}, {"NUMERO_REMESSA", 19}, {"DATA", hoje - 2}});
        db.Insert("TALVO_FIN.RETORNO", {{"SEQUENCIAL_RETORNO", 8}, {"DATA", hoje - 1}});
        // The first instruction has every optional part filled in and a note of 300 characters,
        // longer than the view shows.
        db.Insert("TALVO_FIN.INSTRUCAO_TITULO",
                  {{"SEQUENCIAL_INSTRUCAO_RECEBER", 1}, {"SEQUENCIAL_TITULO_RECEBER", 700}, {"CODIGO_INSTRUCAO_COBRANCA", 11},
                   {"COMPLEMENTO", "10,00"}, {"DATA", hoje - 3}, {"USUARIO_CRIACAO", "OPERADOR"},
                   {"OBSERVACAO", std::string(300, 'x')}, {"SEQUENCIAL_REMESSA", 9}, {"SEQUENCIAL_RETORNO", 8}});
        // The second one has no complement, remittance or return, and must still be listed.
        db.Insert("TALVO_FIN.INSTRUCAO_TITULO",
                  {{"SEQUENCIAL_INSTRUCAO_RECEBER", 2}, {"SEQUENCIAL_TITULO_RECEBER", 700}, {"CODIGO_INSTRUCAO_COBRANCA", 11},
                   {"DATA", hoje}, {"USUARIO_CRIACAO", "ANA"}});
        db.Insert("TALVO_FIN.ESPECIE_COMISSAO", {{"SEQUENCIAL_ESPECIE_COMISSAO", 1}, {"NOME", "Estorno"}, {"OPERACAO", "D"}});
        db.Insert("TALVO_FIN.ESPECIE_COMISSAO", {{"SEQUENCIAL_ESPECIE_COMISSAO", 2}, {"NOME", "Venda"}, {"OPERACAO", "C"}});
        // One credit of 10 on a base of 1000 and two debits of 4 and 1.5, which add up to 5.5; the
        // totals in the tests come from these rows.
        Conta(801, Variant(2), "C", 10, 1000);
        Conta(802, Variant(1), "D", 4, 200);
        Conta(803, Variant::Null(), "D", 1.5, 75);
        // A one-row query plays the approval screen's list of titles. The view finds its company
        // and title through these two fields of the current row.
        titulo.SQL().Add("SELECT 2 CODIGO_EMPRESA, 700 SEQUENCIAL_TITULO_RECEBER FROM DUAL");
        titulo.Open();
    }
    // The windows go first, while the database, the driver and the context they were built on
    // still exist. Left to the destructors, driver would go before them, since it is the last
    // member declared.
    void TearDown() override
    {
        tela.reset();
        detalhes.reset();
        driver.Verify();
        CoreTest::TearDown();
    }
    // Adds one account row for order 500 and agent 31. Especie is a Variant so that a row without
    // a kind can be stored as null, with the operation then known from Liberacao alone.
    void Conta(int Id, const Variant& Especie, const char* Liberacao, double Valor, double Base)
    {
        db.Insert("TALVO_FIN.CONTA_CORRENTE_AGENTE",
                  {{"ID_CONTA_CORRENTE_AGENTE", Id}, {"SEQUENCIAL_ESPECIE_COMISSAO", Especie}, {"SEQUENCIAL_PEDIDO", 500},
                   {"CODIGO_REPRESENTANTE", 31}, {"TIPO_LIBERACAO", Liberacao}, {"VALOR", Valor}, {"VALOR_BASE", Base},
                   {"DATA_CRIACAO", platform::text::Now()}});
    }
    // The view in approval mode over title 700, shown.
    TF_AprovacaoTituloPagarDetalhe& Aprovacao()
    {
        // The new window is constructed before reset destroys an earlier one. A test that wants
        // the old one gone first has to reset detalhes itself, as the case loop below does.
        detalhes.reset(new TF_AprovacaoTituloPagarDetalhe(nullptr, &aprovacao));
        detalhes->Show();
        return *detalhes;
    }
    // The rows in sorted order: the queries give none of their own.
    static std::string Linhas(Dataset& D, std::initializer_list<const char*> Campos)
    {
        // Fields are joined with slashes and rows with commas, using the display text, so decimal
        // commas appear in the result too. A null field leaves its place empty between the
        // slashes. The dataset is left at its end, so a test that needs a certain row must locate
        // it again.
        std::vector<std::string> linhas;
        for (D.First(); !D.Eof(); D.Next()) {
            std::string linha;
            for (const char* c : Campos) linha += (c == *Campos.begin() ? "" : "/") + D.FieldByName(c).DisplayText();
            linhas.push_back(linha);
        }
        // Sorting the finished texts makes the result independent of the order in which the
        // database returns the rows.
        std::sort(linhas.begin(), linhas.end());
        std::string out;
        for (const auto& linha : linhas) out += (out.empty() ? "" : ",") + linha;
        return out;
    }
    // Puts order value, commission and reversed commission into one text; a caption without a
    // value leaves its place empty, so no totals at all read as two bare bars.
    static std::string Totais(TF_AprovacaoTituloPagarDetalhe& V)
    {
        return V.DBText_ValorPedido->Caption + "|" + V.DBText_ValorComissao->Caption + "|" +
               V.DBText_ExtornoComissao->Caption;
    }

    // The title query and the timer are declared before the context because it takes their
    // addresses. The query fills both dataset places of the context.
    Query titulo{"Q_Titulo", "Data_Base"};
    platform::ui::Timer timer{nullptr};
    ContextoAprovacaoDevolucao aprovacao{&titulo, &titulo, &timer};
    std::unique_ptr<TF_AprovacaoTituloPagarDetalhe> detalhes;
    std::unique_ptr<TF_DevolucaoMercadoria> tela;
    platform::ui::ScriptedDriver driver;
};

// Goes through the whole view once with the full seed; the next test changes the seed to show what
// the items and totals depend on.
TEST_F(DetalhesDevolucaoTest, ApprovalModeShowsTheTitleItsInstructionsItemsAndAccount)
{
    TF_AprovacaoTituloPagarDetalhe& v = Aprovacao();
    EXPECT_EQ(v.Caption, "Detalhes da Devolução");
    EXPECT_EQ(v.PageControl1->ActivePage(), v.TS_Instrucoes);
    EXPECT_TRUE(v.b_imprime->Enabled);
    EXPECT_EQ(v.b_imprime->Caption, "&Pedido");
    EXPECT_EQ(v.b_detalhe->Caption, "&Título Receber");
    EXPECT_FALSE(v.b_legenda->Visible);
    EXPECT_FALSE(v.b_grafico->Visible);
    EXPECT_EQ(v.dbPedido->Text(), "500");
    // Both notes of the order are listed in ascending order, although the title is tied to 6001
    // alone.
    EXPECT_EQ(v.dbNotaFiscal->Text(), "6001, 6002");
    EXPECT_EQ(v.dbTitulo->Text(), "6001-1");
    EXPECT_EQ(v.dbAgente->Text(), " 00000031 - Agente Sul Ltda");
    // The instruction by ANA ends in three slashes because its last three fields are empty. The
    // other shows 19, the remittance's number, and not its key 9.
    EXPECT_EQ(Linhas(v.Q_Instrucao, {"USERNAME", "DESCRICAO", "COMPLEMENTO", "NUMERO_REMESSA", "SEQUENCIAL_RETORNO"}),
              "ANA/Abatimento///,OPERADOR/Abatimento/10,00/19/8");
    ASSERT_TRUE(v.Q_Instrucao.Locate("USERNAME", Variant("OPERADOR")));
    // The displayed note is cut at 250 of its 300 characters.
    EXPECT_EQ(v.Q_Instrucao.FieldByName("OBSERVACAO_MOSTRAR").AsString(), std::string(250, 'x'));
    // Each discounted item once per debit row (kind 'D' or none); the credit row and item 73 are not listed.
    EXPECT_EQ(Linhas(v.Q_Comissao, {"PRODUTO", "QUANTIDADE_DEVOLVIDA", "DESCONTO", "MOTIVO", "DESC_COMISSAO", "TIPO_DEVOLUCAO"}),
              "Alcatra/1,50/3,00//1,50/Refaturamento,Alcatra/1,50/3,00//4,00/Refaturamento,"
              "Picanha/2,00/5,00/Avaria/1,50/Devolução,Picanha/2,00/5,00/Avaria/4,00/Devolução");
    // The total matches the listed rows, not the distinct items: 5 and 3 appear once for each of
    // the two debit rows, and 5 + 5 + 3 + 3 is 16.
    EXPECT_DOUBLE_EQ(v.Q_Comissao.FieldByName("DESCONTO_TOTAL").AsFloat(), 16);
    EXPECT_EQ(Linhas(v.Q_ContaCorrente, {"TIPO", "VALOR", "VALOR_BASE"}), "C/10,00/1.000,00,D/1,50/75,00,D/4,00/200,00");
    // Order value 1.000,00 and commission 10,00 come from the credit row, while 5,50 is the sum of
    // the debits 4 and 1.5.
    EXPECT_EQ(Totais(v), "1.000,00|10,00|5,50");
}

// The account and discounts decide the two lower tabs.
TEST_F(DetalhesDevolucaoTest, AccountRowsAndDiscountsDecideTheItemsAndTotals)
{
    // Each case runs one statement on the seed and states the item rows and totals that must
    // follow.
    struct Case {
        const char* nome;
        const char* preparo;
        const char* itens;
        const char* totais;
    };
    // Without account rows each discounted item is still listed once, with commission 0,00, and
    // the totals are blank. With debits alone the credit side reads 0,00 instead. Without
    // discounts the items vanish but the totals stay, since these depend on the account only.
    const Case cases[] = {
        {"no account rows", "DELETE FROM TALVO_FIN.CONTA_CORRENTE_AGENTE", "Alcatra/0,00,Picanha/0,00", "||"},
        {"only debit rows", "DELETE FROM TALVO_FIN.CONTA_CORRENTE_AGENTE WHERE ID_CONTA_CORRENTE_AGENTE = 801",
         "Alcatra/1,50,Alcatra/4,00,Picanha/1,50,Picanha/4,00", "0,00|0,00|5,50"},
        {"no discounts", "UPDATE TALVO_VEN.ITEM_PEDIDO SET DESCONTO = 0", "", "1.000,00|10,00|5,50"},
    };
    for (const Case& c : cases) {
        // The savepoint lets every case start from the same seed without building the fixture
        // again.
        db->Execute("SAVEPOINT CASO");
        db->Execute(c.preparo);
        TF_AprovacaoTituloPagarDetalhe& v = Aprovacao();
        EXPECT_EQ(Linhas(v.Q_Comissao, {"PRODUTO", "DESC_COMISSAO"}), c.itens) << c.nome;
        EXPECT_EQ(Totais(v), c.totais) << c.nome;
        // The window and its open queries are released before the rollback changes the rows
        // beneath them.
        detalhes.reset();
        db->Execute("ROLLBACK TO SAVEPOINT CASO");
    }
}

// The title in the receivable detail with nothing to change; the list goes and the screen's timer runs again.
TEST_F(DetalhesDevolucaoTest, ApprovalTitleOpensReadOnlyAndTheTimerRunsAgain)
{
    TF_AprovacaoTituloPagarDetalhe& v = Aprovacao();
    // The timer is stopped here as the calling screen would have it, so finding it enabled
    // afterwards proves that the view started it.
    timer.SetEnabled(false);
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [](Form& f) {
        auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe&>(f);
        // The detail window must stand on title 700 and allow nothing but leaving: saving, adding
        // and instalments are switched off or hidden.
        EXPECT_EQ(d.MainTable->FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat(), 700);
        EXPECT_TRUE(d.B_Sair->Enabled);
        EXPECT_FALSE(d.B_Grava->Enabled);
        EXPECT_FALSE(d.Novo1->Visible);
        EXPECT_FALSE(d.Grava1->Visible);
        EXPECT_FALSE(d.b_parcela->Visible);
        EXPECT_TRUE(d.RG_Origem->ReadOnly);
        d.Close();
    });
    // The menu entry's handler is called directly and returns after the scripted modal window has
    // closed.
    v.TituloReceber1->OnClick(nullptr);
    EXPECT_TRUE(timer.Enabled());
    // The receivable list that the detail window needs is created for this call and must not
    // outlive it.
    EXPECT_FALSE(F_Titulo_Receber_Novo);
    platform::ui::App().ProcessMessages();
    // A screen without a current title: the error shows, the timer still runs again.
    timer.SetEnabled(false);
    // Closing the query takes the current title away. The call then fails with logic_error, yet it
    // must still restart the timer and drop the list, or the calling screen would stop refreshing.
    titulo.Close();
    EXPECT_THROW(v.b_detalheClick(), std::logic_error);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(F_Titulo_Receber_Novo);
}

// "&Pedido" shows the order read-only with the customer's credit; closing it deletes nothing,
// though an item has no price. The debit is title 700 and the cheques still open today.
TEST_F(DetalhesDevolucaoTest, ApprovalOrderOpensReadOnlyAndStays)
{
    db.Insert("TALVO_FIN.SITUACAO_CLIENTE", {{"SEQUENCIAL_SITUACAO_CLIENTE", 3}, {"DESCRICAO", "Liberado"}});
    // The statement has no WHERE and gives the limits and the situation to every client, including
    // client 21 of the order.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET LIMITE_CREDITO = 5000, LIMITE_PEDIDO = 800, SEQUENCIAL_SITUACAO_CLIENTE = 3");
    // Today carries no time of day, so the cheque settled on this date falls exactly on the
    // boundary.
    const auto hoje = platform::text::Today();
    // Only cheques unsettled or settled after today count as debit: 150 and 60 do, while 90 from
    // yesterday and 40 from today do not.
    const std::tuple<int, double, Variant> cheques[] = {
        {1, 150, Variant::Null()}, {2, 90, Variant(hoje - 1)}, {3, 60, Variant(hoje + 1)}, {4, 40, Variant(hoje)}};
    for (const auto& [cheque, valor, baixa] : cheques)
        db.Insert("TALVO_FIN.CHEQUE_PRE", {{"SEQUENCIAL_CHEQUE_PRE", cheque}, {"CODIGO_CLIENTE", 21}, {"VALOR", valor},
                                           {"DATA_BAIXA", baixa}});
    TF_AprovacaoTituloPagarDetalhe& v = Aprovacao();
    driver.OnModal("F_DevolucaoDigitacaoPedido", [](Form& f) {
        auto& p = dynamic_cast<TF_DevolucaoDigitacaoPedido&>(f);
        // The credit labels are found by component name, DBText_ followed by the field. A label
        // that is renamed makes the cast give null, so the names must be kept.
        const auto valor = [&p](const char* Campo) {
            return dynamic_cast<platform::ui::DBText*>(p.FindComponent(std::string("DBText_") + Campo))->Caption;
        };
        EXPECT_EQ(valor("LIMITE_CREDITO"), "5.000,00");
        // The debit is title 700 with 500 plus the cheques of 150 and 60, making 710; the balance
        // further down is the limit less that, 5000 - 710 = 4290.
        EXPECT_EQ(valor("LIMITE_DEBITO"), "710,00");
        EXPECT_EQ(valor("LIMITE_PEDIDO"), "800,00");
        EXPECT_EQ(valor("DESCRICAO"), "Liberado");
        EXPECT_EQ(valor("SALDO"), "4.290,00");
        EXPECT_EQ(p.MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), 500);
        EXPECT_EQ(p.Q_Item_Pedido.RecordCount(), 3);
        EXPECT_TRUE(p.dbCliente->ReadOnly);
        EXPECT_FALSE(p.B_AdicionaItens->Enabled);
        EXPECT_FALSE(p.B_Devolucao->Visible);
        EXPECT_TRUE(p.B_Sair->Enabled);
        // While the order window is open the return context names the company of the title. It
        // must be null once the window has closed, so that later windows do not pick it up.
        EXPECT_EQ(ContextoDevolucaoAtual()->codigo_empresa, 2);
        p.Close();
    });
    v.b_imprime->click();
    EXPECT_EQ(ContextoDevolucaoAtual(), nullptr);
    // Item 73 has price 0 and is still there: closing the order opened from the approval leaves
    // unpriced items in place.
    EXPECT_EQ(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 500"}).AsInteger(), 3);
}

// The return screen's history: the order read-only with "&Devolução", which shows the details in
// history mode; its title goes to the receivable forms under the connection's company.
TEST_F(DetalhesDevolucaoTest, HistoryModeFromTheReturnScreen)
{
    // In history mode the company comes from the connection and not from a title row, so it has to
    // be set to 2 before the screen is used.
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(2); END;");
    tela.reset(new TF_DevolucaoMercadoria(nullptr));
    tela->edtPedido->SetValue(500);
    // The exit handler is called by hand after the number is set; it looks up the order and
    // enables the buttons for it.
    tela->edtPedidoExit();
    ASSERT_TRUE(tela->B_Historico->Enabled);
    // The three handlers nest: the order window's button opens the details, whose title button
    // opens the receivable. They are all registered before the first click because control does
    // not return here until the outermost window closes.
    driver.OnModal("F_DevolucaoDigitacaoPedido", [](Form& f) {
        auto& p = dynamic_cast<TF_DevolucaoDigitacaoPedido&>(f);
        EXPECT_TRUE(p.B_Devolucao->Visible);
        ASSERT_TRUE(p.B_Devolucao->Enabled);
        p.B_Devolucao->click();
        p.Close();
    });
    driver.OnModal("F_AprovacaoTituloPagarDetalhe", [](Form& f) {
        auto& v = dynamic_cast<TF_AprovacaoTituloPagarDetalhe&>(f);
        EXPECT_TRUE(v.titulo_historico);
        // The order button is off in this mode, whereas the approval mode has it enabled.
        EXPECT_FALSE(v.b_imprime->Enabled);
        EXPECT_EQ(v.dbTitulo->Text(), "6001-1");
        EXPECT_EQ(v.PageControl1->ActivePage(), v.TS_Instrucoes);
        EXPECT_EQ(v.Q_Instrucao.RecordCount(), 2);
        // Four rows again, two discounted items times two debit rows, so the history mode selects
        // the items as the approval mode does.
        EXPECT_EQ(v.Q_Comissao.RecordCount(), 4);
        v.b_detalhe->click();
        v.Close();
    });
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [](Form& f) {
        auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe&>(f);
        EXPECT_EQ(d.MainTable->FieldByName("NUMERO_TITULO").AsString(), "6001-1");
        EXPECT_FALSE(d.B_Grava->Enabled);
        d.Close();
    });
    tela->B_HistoricoClick();
    // The history context lasts only while the windows are open.
    EXPECT_EQ(ContextoHistoricoPedidoAtual(), nullptr);
}

// The screen as the approval screen: its refresh timer held while the details show.
TEST_F(DetalhesDevolucaoTest, ApprovalModeFromTheReturnScreen)
{
    // The company is not set on the connection here; the approval mode is opened from the same
    // screen through B_Detalhes.
    tela.reset(new TF_DevolucaoMercadoria(nullptr));
    tela->edtPedido->SetValue(500);
    tela->edtPedidoExit();
    ASSERT_TRUE(tela->B_Detalhes->Enabled);
    driver.OnModal("F_AprovacaoTituloPagarDetalhe", [this](Form& f) {
        auto& v = dynamic_cast<TF_AprovacaoTituloPagarDetalhe&>(f);
        // The timer must be off while the details are open, since they read the title from a row
        // that a refresh could replace, and on again once they are closed.
        EXPECT_FALSE(tela->Timer_Atualiza->Enabled());
        EXPECT_FALSE(v.titulo_historico);
        EXPECT_TRUE(v.b_imprime->Enabled);
        EXPECT_EQ(v.dbPedido->Text(), "500");
        v.Close();
    });
    tela->B_DetalhesClick();
    EXPECT_TRUE(tela->Timer_Atualiza->Enabled());
    // An order without titles offers neither.
    db->Execute("DELETE FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER");
    // The exit handler runs again for the same order, so the buttons follow the current data and
    // do not keep their earlier state.
    tela->edtPedidoExit();
    EXPECT_FALSE(tela->B_Detalhes->Enabled);
    EXPECT_FALSE(tela->B_Historico->Enabled);
}

}
