/*
 * Tests what the detail form of a receivable title shows about its batch and about its
 * commissions. The first test runs a pure rule on plain values; the others work on rows seeded by
 * a fixture. NegociacaoTest can run the batch query by itself, or go through the list form, place
 * it on a title and open the detail form as a modal, where a callback does the checks.
 * ComissaoTest adds commission, cancellation and conversion rows to the same titles. Tests change
 * rows with SQL before the query or form that reads them is opened, since the order decides what
 * is seen.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Titulo_Receber_Novo_Detalhe;
using platform::text::Variant;

// An associated company overrules everything: company 3 with bank 237 and firm 5 gives Nenhum.
// Without one the bank wins over the firm, so 237 with 5 gives Banco, and the firm counts only
// when the bank is empty. An empty string is as empty as null here, which is why a bank of "" with
// firm 5 gives Factoring.
TEST(NegociacaoRegras, TheBatchSetsTheBankOrTheFactoringButtonOnlyWithoutAnAssociatedCompany)
{
    const Variant vazio = Variant::Null();
    struct Caso {
        Variant coligada, banco, factoring;
        TipoBordero esperado;
    } casos[] = {
        {vazio, Variant(237), vazio, TipoBordero::Banco},
        {vazio, Variant(237), Variant(5), TipoBordero::Banco},
        {vazio, vazio, Variant(5), TipoBordero::Factoring},
        {vazio, Variant(""), Variant(5), TipoBordero::Factoring},
        {vazio, vazio, vazio, TipoBordero::Nenhum},
        {Variant(3), Variant(237), Variant(5), TipoBordero::Nenhum},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Negociador(c.coligada, c.banco, c.factoring), c.esperado)
            << c.coligada.AsString() << "|" << c.banco.AsString() << "|" << c.factoring.AsString();
}

namespace {

// Titles 801 to 803 in batch 60 of Bradesco account 10 (agency 1172) with product 4 and factoring firm 9;
// title 801 moved to portfolio 2 and later to portfolio 3.
class NegociacaoTest : public CoreTest {
protected:
    // The batch row has both a bank and a firm but no associated company, so the bank button is
    // the expected one until a test sets that column.
    void SetUp() override
    {
        CoreTest::SetUp();
        // Company 1 is the one that the titles and the batch below belong to.
        db->SetCompany(Variant(1));
        db.Insert("TALVO.CONFIG_TALVO", {{"MOEDA_NACIONAL", 1}});
        db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 1}, {"DESCRICAO", "Real"}, {"CIFRA", "R$"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 7}, {"RAZAO_SOCIAL", "Mercado Sete"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Teste Ltda"},
                                        {"CODIGO_INDICE", 1}});
        db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 11}, {"CODIGO_BANCO", 237}, {"CODIGO_AGENCIA", "1172"}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 10}, {"CODIGO_BANCO", 237},
                                               {"SEQUENCIAL_AGENCIA", 11}, {"NOME", "Cobrança Bradesco"}});
        db.Insert("TALVO_FIN.PRODUTO_FINANCEIRO", {{"ID_PRODUTO_FINANCEIRO", 4}, {"DESCRICAO", "Desconto de duplicatas"}});
        db.Insert("TALVO_FIN.FACTORING", {{"CODIGO_FACTORING", 9}, {"RAZAO_SOCIAL", "Fomento Nove"}});
        // Only the first element names its type; the braces after it convert to that type. The
        // portfolio number goes in twice, as text in CARTEIRA and as a number in CODIGO_CARTEIRA,
        // and the moves below refer to the number.
        for (const auto& [carteira, descricao] : {std::pair{2, "Simples"}, {3, "Descontada"}})
            db.Insert("TALVO_FIN.CARTEIRA", {{"CODIGO_BANCO", 237}, {"CARTEIRA", std::to_string(carteira)},
                                             {"CODIGO_CARTEIRA", carteira}, {"DESCRICAO", descricao}});
        // The net amount is the gross less the interest, 1234.5 - 20 = 1214.5. The bank fee,
        // tariff, repurchase and other fee columns are left out on purpose of the row, because a
        // test expects them to read as zero.
        db.Insert("TALVO_FIN.BORDERO", {{"SEQUENCIAL_BORDERO", 60}, {"CODIGO_EMPRESA", 1}, {"DATA", hoje - 3},
                                        {"CODIGO_BANCO", 237}, {"SEQUENCIAL_CONTA_CORRENTE", 10},
                                        {"ID_PRODUTO_FINANCEIRO", 4}, {"CODIGO_FACTORING", 9}, {"TAXA", 1.5},
                                        {"VALOR_BRUTO", 1234.5}, {"VALOR_JUROS", 20}, {"VALOR_LIQUIDO", 1214.5}});
        for (int chave : {801, 802, 803})
            Titulo(chave, 60);
        // Title 804 is the one in no batch: it keeps the batch count at three and gives the form a
        // title without negotiation data.
        Titulo(804, 0);
        // Portfolio 2 was entered five days ago and portfolio 3 yesterday, so the second row is
        // the newer by date as well as by id. Titles 802 and 803 get no move at all.
        for (const auto& [id, carteira, dias] : {std::tuple{1, 2, 5}, {2, 3, 1}})
            db.Insert("TALVO_FIN.MOVIMENTO_CARTEIRA_TITULO", {{"ID_MOVIMENTO_CARTEIRA_TITULO", id},
                                                              {"SEQUENCIAL_TITULO_RECEBER", 801},
                                                              {"CODIGO_CARTEIRA", carteira}, {"DATA", hoje - dias}});
    }
    // The list form is released first, while what the base fixture set up is still there, in the
    // reverse of the order in which they came up.
    void TearDown() override
    {
        lista.reset();
        CoreTest::TearDown();
    }
    // A batch of 0 stands for none and is stored as null, not as the number 0. The title number is
    // built from the key, so 802 becomes "BD-802", the text that the commission tests look for.
    void Titulo(int chave, int bordero)
    {
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", chave}, {"CODIGO_EMPRESA", 1}, {"CODIGO_EMPRESA_LOCAL", 1},
                   {"NUMERO_TITULO", "BD-" + std::to_string(chave)}, {"VALOR", 100}, {"VALOR_RECEBIDO", 0},
                   {"CODIGO_CLIENTE", 7}, {"CODIGO_INDICE", 1}, {"DATA_EMISSAO", hoje - 10}, {"DATA_VENCIMENTO", hoje + 10},
                   {"DATA_VENCIMENTO_ORIGINAL", hoje + 10}, {"ORIGEM", "D"},
                   {"SEQUENCIAL_BORDERO", bordero ? Variant(bordero) : Variant::Null()}});
    }
    // Runs the form's batch statement for the given title, with batch 60 whatever the title is.
    // The SQL is set before the parameters because they are looked up by the names in it. The
    // query belongs to the fixture and is replaced on the next call, so a reference kept from an
    // earlier call is no longer valid; each call reads the tables afresh.
    platform::db::Query& Bordero(int titulo)
    {
        bordero = std::make_unique<platform::db::Query>(nullptr, "Q_Teste", "Data_Base");
        bordero->SQL().SetStrings(kSqlBordero);
        bordero->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(titulo);
        bordero->ParamByName("SEQUENCIAL").SetAsFloat(60);
        bordero->Open();
        return *bordero;
    }
    // Every value is followed by a bar, the last one too, and a null is written as "<nulo>" so
    // that it can be told from an empty text. Two null columns give "<nulo>|<nulo>|".
    std::string Campos(platform::db::Query& q, std::initializer_list<const char*> colunas)
    {
        std::string l;
        for (const char* c : colunas)
            l += (q.FieldByName(c).IsNull() ? std::string("<nulo>") : q.FieldByName(c).AsString()) + "|";
        return l;
    }
    // Creates the list on first use and returns the same one for the rest of the test, so rows
    // that the list itself must show have to be in place before the first call. The global pointer
    // is set before Show, so it is already valid while the form is being shown.
    TF_Titulo_Receber_Novo& Lista()
    {
        if (!lista) {
            lista.reset(Create<TF_Titulo_Receber_Novo>(nullptr));
            F_Titulo_Receber_Novo = lista.get();
            lista->Show();
        }
        return *lista;
    }
    // The record form of one title, shown and handed to the check.
    void NoFormulario(int chave, const std::function<void(TF_Titulo_Receber_Novo_Detalhe&)>& verifica)
    {
        auto& l = Lista();
        // A failed ASSERT leaves this helper only, not the calling test. It also stops before the
        // click, so the form is not opened on a wrong title.
        ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(double(chave))));
        // The handler has to be registered before the click, because the click opens the modal
        // form and the handler is what runs inside it. An ASSERT that fails in the check returns
        // from the check alone, so Close is still reached and the modal ends.
        driver.OnModal("F_Titulo_Receber_Novo_Detalhe", [&](Form& f) {
            verifica(static_cast<TF_Titulo_Receber_Novo_Detalhe&>(f));
            f.Close();
        });
        l.B_Altera->click();
        driver.Verify();
    }

    // Taken once per test object, so all dates in one test count from the same day even if
    // midnight passes while it runs.
    const platform::text::DateTime hoje = platform::text::Today();
    // Holds the latest query made by Bordero, which keeps the reference returned to the caller
    // alive.
    std::unique_ptr<platform::db::Query> bordero;
    Owned<TF_Titulo_Receber_Novo> lista;
    ScriptedDriver driver;
};

}

TEST_F(NegociacaoTest, TheBatchReadsItsPortfolioBankAccountProductAndFirmWithEmptyAmountsAsZero)
{
    auto& q = Bordero(801);
    ASSERT_EQ(q.RecordCount(), 1);
    // The three titles are 801, 802 and 803. The amounts are read as raw text here, with a decimal
    // comma but no thousands separator or fixed decimals, hence "1214,5"; the display formats are
    // checked on the form.
    EXPECT_EQ(Campos(q, {"CARTEIRA", "QTD_TITULOS", "NOME_BANCO", "CONTA_CORRENTE", "PRODUTO_FINANCEIRO", "FACTORING",
                         "VALOR_TAXA_BANCO", "VALOR_TARIFA", "RECOMPRA", "OUTRAS_TAXAS", "VALOR_LIQUIDO"}),
              "3 Descontada|3|237 Bradesco|Agência: 1172 Cobrança Bradesco|4 - Desconto de duplicatas|9 Fomento Nove|"
              "0|0|0|0|1214,5|")
        << "the newest portfolio move is the current one";
}

TEST_F(NegociacaoTest, NoCurrentPortfolioNoRowAndNoAgencyCodeOrProductLeavesThoseEmpty)
{
    // The title is in the batch all the same, so a batch alone does not give a row: a portfolio
    // move is needed as well.
    EXPECT_TRUE(Bordero(802).IsEmpty()) << "802 was never moved to a portfolio";
    // An agency code of '0' counts as no code, just like the null set further down, and in both
    // cases the whole account text becomes null instead of showing a half-filled one.
    db->Execute("UPDATE TALVO_FIN.AGENCIA SET CODIGO_AGENCIA = '0'");
    db->Execute("UPDATE TALVO_FIN.BORDERO SET ID_PRODUTO_FINANCEIRO = NULL");
    EXPECT_EQ(Campos(Bordero(801), {"CONTA_CORRENTE", "PRODUTO_FINANCEIRO"}), "<nulo>|<nulo>|");
    db->Execute("UPDATE TALVO_FIN.AGENCIA SET CODIGO_AGENCIA = NULL");
    EXPECT_EQ(Campos(Bordero(801), {"CONTA_CORRENTE"}), "<nulo>|");
}

TEST_F(NegociacaoTest, TheTabShowsTheBatchWithItsButtonFormatsAndTheReturnedToPortfolioBox)
{
    // The mark is written before the list is created, so it is there when the title is first read.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET RETORNADO_CARTEIRA_COBRANCA = 1 WHERE SEQUENCIAL_TITULO_RECEBER = 801");
    NoFormulario(801, [](TF_Titulo_Receber_Novo_Detalhe& d) {
        ASSERT_FALSE(d.Q_Bordero.IsEmpty());
        EXPECT_TRUE(d.TS_Negociacao->TabVisible) << "a title in a batch shows the tab";
        EXPECT_EQ(d.Q_Bordero.FieldByName("VALOR_BRUTO").DisplayText(), "1.234,50");
        EXPECT_EQ(d.Q_Bordero.FieldByName("TAXA").DisplayText(), "1,50");
        // The cast is to a reference, so a component of another type throws std::bad_cast instead
        // of giving a null pointer.
        EXPECT_EQ(dynamic_cast<DBEdit&>(*d.FindComponent("DBE_Bordero_VALOR_BRUTO")).Text(), "1.234,50")
            << "the edit shows the format set by the opening";
        // Bank 237 and firm 9 are both set on the batch, and the bank takes precedence.
        EXPECT_TRUE(d.rb_Banco->Checked());
        EXPECT_FALSE(d.rb_Factoring->Checked());
        EXPECT_FALSE(d.cb_RetornadoCarteira->Checked()) << "set only when the tab becomes active";
        d.PageControl1->select_page(d.TS_Negociacao);
        EXPECT_TRUE(d.cb_RetornadoCarteira->Checked());
    });
    // The bank and the firm stay on the batch, so the associated company alone is what leaves both
    // buttons off. The returned box does not depend on it and is still ticked when the tab is
    // chosen.
    db->Execute("UPDATE TALVO_FIN.BORDERO SET CODIGO_EMPRESA_COLIGADA = 2");
    NoFormulario(801, [](TF_Titulo_Receber_Novo_Detalhe& d) {
        EXPECT_FALSE(d.rb_Banco->Checked() || d.rb_Factoring->Checked()) << "an associated company's batch";
        d.PageControl1->select_page(d.TS_Negociacao);
        EXPECT_TRUE(d.cb_RetornadoCarteira->Checked());
    });
    NoFormulario(804, [](TF_Titulo_Receber_Novo_Detalhe& d) {
        EXPECT_TRUE(d.Q_Bordero.IsEmpty());
        EXPECT_FALSE(d.rb_Banco->Checked() || d.rb_Factoring->Checked()) << "cleared from the previous title";
        EXPECT_FALSE(d.TS_Negociacao->TabVisible) << "a title in no batch hides the tab";
    });
}

namespace {

// Commissions and cancelled settlements of title 801; 801 converted into 802 and 803 by a kind that
// hands the commission over, and into 804 by one that does not.
class ComissaoTest : public NegociacaoTest {
protected:
    // The parent goes first because the rows below refer to its titles 801 to 804.
    void SetUp() override
    {
        NegociacaoTest::SetUp();
        // The commission rows name no commission type; type 7 is stored on the representative.
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 30}, {"RAZAO_SOCIAL", "Agente Trinta"},
                                              {"ID_TIPO_COMISSAO", 7}});
        db.Insert("TALVO_FIN.TIPO_COMISSAO", {{"CODIGO_TIPO_COMISSAO", 7}, {"DESCRICAO", "Sobre recebimento"}});
        db.Insert("TALVO_FIN.ESPECIE_COMISSAO", {{"SEQUENCIAL_ESPECIE_COMISSAO", 8}, {"NOME", "Comissão de venda"},
                                                 {"OPERACAO", "C"}});
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 90}, {"NUMERO_TITULO", "CP-90"}});
        // Title 801 gets two commissions and 802 one, so a grid that ignored the list's row would
        // show the wrong count. The value 1000 makes the thousands separator visible.
        for (const auto& [id, titulo, valor] : {std::tuple{1, 801, 12.5}, {2, 801, 1000.0}, {3, 802, 7.0}})
            db.Insert("TALVO_FIN.CONTA_CORRENTE_AGENTE",
                      {{"ID_CONTA_CORRENTE_AGENTE", id}, {"SEQUENCIAL_TITULO_RECEBER", titulo}, {"CODIGO_EMPRESA", 1},
                       {"CODIGO_REPRESENTANTE", 30}, {"SEQUENCIAL_ESPECIE_COMISSAO", 8}, {"VALOR_BASE", 100},
                       {"ALIQUOTA_COMISSAO", 2.5}, {"VALOR", valor}, {"SEQUENCIAL_TITULO_PAGAR", 90}});
        db.Insert("TALVO_FIN.CANCELAMENTO_TITULO_RECEBER",
                  {{"ID_CANCELAMENTO_TITULO_RECEBER", 1}, {"SEQUENCIAL_TITULO_RECEBER", 801},
                   {"DATA_CANCELAMENTO", hoje - 1}, {"USUARIO", "ANA"}, {"DATA_BAIXA", hoje - 2}, {"VALOR", 1500}});
        // Kind 5 carries the value 2 and hands the commission over; kind 6 carries 1 and does not.
        for (const auto& [tipo, estorno] : {std::pair{5, 2}, {6, 1}})
            db.Insert("TALVO_FIN.TIPO_BAIXA", {{"CODIGO_TIPO_BAIXA", tipo}, {"DESCRICAO", "Conversão"},
                                               {"GERAR_ESTORNO_COMISSAO", estorno}});
        // Title 803 is entered before 802, while the panel is expected to list 802 first, so the
        // expected order is not that of entry. The last row turns 804 into 801, which makes 801 a
        // destination as well as an origin.
        for (const auto& [id, conversao, origem, destino, tipo] :
             {std::tuple{1, 70, 801, 803, 5}, {2, 70, 801, 802, 5}, {3, 71, 801, 804, 6}, {4, 72, 804, 801, 5}})
            db.Insert("TALVO_FIN.ITEM_CONVERSAO_RECEBER",
                      {{"SEQUENCIAL_ITEM_CONVERSAO", id}, {"SEQUENCIAL_CONVERSAO", conversao},
                       {"SEQUENCIAL_TITULO_ORIGEM", origem}, {"SEQUENCIAL_TITULO_DESTINO", destino},
                       {"TIPO_BAIXA", tipo}});
    }
};

}

TEST_F(ComissaoTest, TheCommissionAndCancellationGridsFollowTheListsRow)
{
    auto& l = Lista();
    // The detail form is reached through its global pointer, read only after Lista has brought up
    // the list. No modal is opened: moving the list's row is enough to change the detail queries.
    TF_Titulo_Receber_Novo_Detalhe& d = *F_Titulo_Receber_Novo_Detalhe;
    ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(801.0)));
    ASSERT_EQ(d.Q_Comissao.RecordCount(), 2);
    EXPECT_EQ(d.Q_Comissao.FieldByName("Comissão").DisplayText(), "12,50");
    EXPECT_EQ(Campos(d.Q_Comissao, {"Razão Social", "Descrição Espec. Comissão", "Descrição Tipo Comissão", "Operação",
                                    "Titulo Pagar", "Aliquota"}),
              "Agente Trinta|Comissão de venda|Sobre recebimento|C|CP-90|2,5|");
    d.Q_Comissao.Next();
    EXPECT_EQ(d.Q_Comissao.FieldByName("Comissão").DisplayText(), "1.000,00");
    ASSERT_EQ(d.Q_HistCancelamentoBaixa.RecordCount(), 1);
    EXPECT_EQ(Campos(d.Q_HistCancelamentoBaixa, {"Título", "Usuário"}), "BD-801|ANA|");
    EXPECT_EQ(d.Q_HistCancelamentoBaixa.FieldByName("Valor").DisplayText(), "1.500,00");
    EXPECT_FALSE(d.DBGrid_HistCancelamentoBaixa->Columns.front().Visible) << "the title number column is hidden";

    // Moving to 802 must replace the rows of 801: one commission of 7 is left, and no
    // cancellation, as the only one belongs to 801.
    ASSERT_TRUE(l.Q_Titulo_Receber.Locate("CHAVE", Variant(802.0)));
    ASSERT_EQ(d.Q_Comissao.RecordCount(), 1);
    EXPECT_EQ(d.Q_Comissao.FieldByName("Comissão").DisplayText(), "7,00");
    EXPECT_TRUE(d.Q_HistCancelamentoBaixa.IsEmpty());
}

TEST_F(ComissaoTest, TheTransferPanelListsTheOtherDestinationsOfCommissionHandingConversionsAndCollapsesOnLeaving)
{
    NoFormulario(801, [](TF_Titulo_Receber_Novo_Detalhe& d) {
        // Read before the commission tab is chosen; the panel opens only when that tab is selected
        // and it has something to list.
        EXPECT_EQ(d.GB_ComissaoTransferida->Height, 0);
        d.PageControl1->select_page(d.TS_Comissao);
        EXPECT_EQ(d.Memo_ComissaoTransferida->Lines(), (std::vector<std::string>{"BD-802, chave 802", "BD-803, chave 803"}))
            << "804 came from a kind that keeps the commission; 801 is a destination of 72, not an origin";
        EXPECT_EQ(d.GB_ComissaoTransferida->Align, AlignMode::Client);
        d.PageControl1->select_page(d.TS_Historico);
        EXPECT_EQ(d.GB_ComissaoTransferida->Align, AlignMode::None);
        EXPECT_EQ(d.GB_ComissaoTransferida->Height, 0);
    });
    // Title 802 only received a commission from 801 and is the origin of no conversion, so its
    // list is empty and the panel stays closed even on the commission tab.
    NoFormulario(802, [](TF_Titulo_Receber_Novo_Detalhe& d) {
        d.PageControl1->select_page(d.TS_Comissao);
        EXPECT_TRUE(d.Memo_ComissaoTransferida->Lines().empty());
        EXPECT_EQ(d.GB_ComissaoTransferida->Align, AlignMode::None);
    });
}
