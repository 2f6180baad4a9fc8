/*
 * Checks how an order's price table, payment condition and charge species are proposed once the
 * agent and client are entered, and how typed or searched values are accepted or refused. The
 * tests seed rows through db, open a new order with Novo, enter agent 11 and then client 21, and
 * read the outcome from the form's fields and its _OK flags. Rows must be in place before Agente
 * and Cliente run, as the proposals follow from them. Expected dialogs are registered with driver
 * before the action that raises them; a refusal is a message followed by EAbort.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"

using namespace platform::ui;

namespace {

// The two overloads of Tabela do different work: given a type it stores a price table, given a
// form it types a table number into the order. TabelaCliente and EspecieCliente tie their rows to
// client 21, the client the tests enter.
class TermosPedidoTest : public CabecalhoPedidoTest {
protected:
    // A second species of the agent: none is defaulted and item entry waits.
    void SetUp() override
    {
        CabecalhoPedidoTest::SetUp();
        // Both rows are needed: the species itself and its permission for agent 11. A test that
        // wants a single species deletes the second row alone.
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 8}, {"DESCRICAO", "Depósito"}, {"TIPO", "AV"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 8}, {"CODIGO_REPRESENTANTE", 11}});
    }
    // One number fills the code, the sequential and the typed number of the table, so a test can
    // expect the same text in NUMERO_TABELA and SEQUENCIAL_TABELA_PRECO. Tabela(32, "UN") also
    // yields the description "Tabela 32".
    void Tabela(int Sequencial, const char* Tipo, int Cancelado = 0)
    {
        db.Insert("TALVO_VEN.TABELA_PRECO", {{"CODIGO_TABELA", Sequencial},
                                             {"SEQUENCIAL_TABELA_PRECO", Sequencial},
                                             {"NUMERO_TABELA", Sequencial},
                                             {"DESCRICAO", "Tabela " + std::to_string(Sequencial)},
                                             {"TIPO_PRECO", Tipo},
                                             {"CANCELADO", Cancelado},
                                             {"CODIGO_EMPRESA", 1}});
    }
    void TabelaCliente(int Sequencial, int Padrao)
    {
        db.Insert("TALVO_FIN.CLIENTE_TABELA_PRECO",
                  {{"CODIGO_CLIENTE", 21}, {"SEQUENCIAL_TABELA_PRECO", Sequencial}, {"PADRAO", Padrao}});
    }
    // The exit handler is called directly after the field is set, so an EAbort from its checks
    // reaches the test's EXPECT_THROW.
    static void Tabela(TF_DigitacaoPedidoDetalhe& d, int Numero)
    {
        d.MainTable->FieldByName("NUMERO_TABELA").SetAsInteger(Numero);
        d.DBEdit5Exit();
    }
    // Takes the condition's code, not its sequential: "28" stands for sequential 41 and "35" for
    // 42.
    static void Condicao(TF_DigitacaoPedidoDetalhe& d, const char* Codigo)
    {
        d.MainTable->FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetAsString(Codigo);
        d.DBEdit6Exit();
    }
    void EspecieCliente(int Especie, int Padrao)
    {
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_CLIENTE",
                  {{"ID_ESPECIE_COBRANCA", Especie}, {"CODIGO_CLIENTE", 21}, {"PADRAO", Padrao}});
    }
};

}

TEST_F(TermosPedidoTest, AClientWithOneConditionGetsTheAgentsOnlyTableItsConditionAndSpeciesAndGoesToTheItems)
{
    // Without condition 42 the client's situation is left with 41, and without the permission for
    // species 8 the agent is left with species 3. A single choice for each term is what lets the
    // form fill and lock it.
    db->Execute("DELETE FROM TALVO_FIN.CONDICAO_SITUACAO WHERE SEQUENCIAL_CONDICAO_PAGAMENTO = 42");
    db->Execute("DELETE FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES WHERE ID_ESPECIE_COBRANCA = 8");
    bool itens = false;
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        // Registered before the agent and client are entered, because the item form opens without
        // a click by the script. The answer mrNo discards the new item, and itens proves that the
        // form did open.
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [&](Form& item) {
            itens = true;
            driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
            item.Close();
        });
        Agente(d, Variant(11));
        Cliente(d, 21);
        EXPECT_EQ(Texto(d, "NUMERO_TABELA"), "31");
        EXPECT_EQ(Texto(d, "DESCRICAO_TABELA_PRECO"), "Varejo");
        EXPECT_FALSE(d.DBEdit5->Enabled);
        EXPECT_EQ(Texto(d, "CODIGO_CONDICAO_PAGAMENTO"), "28");
        EXPECT_EQ(Texto(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"), "41");
        EXPECT_FALSE(d.DBEdit6->Enabled);
        EXPECT_EQ(Texto(d, "ID_ESPECIE_COBRANCA"), "3");
        // The species edit is locked through ReadOnly, while the table and condition edits above
        // are disabled.
        EXPECT_TRUE(d.DBEdit11->ReadOnly);
        EXPECT_TRUE(d.TabelaPreco_OK && d.CondicaoPagamento_OK && d.EspeciePagamento_OK);
    });
    EXPECT_TRUE(itens);
}

TEST_F(TermosPedidoTest, TheClientsOwnTablesComeFirstWithTheDefaultProposedAndCancelledOnesSkipped)
{
    Tabela(32, "UN");
    Tabela(33, "UN");
    Tabela(34, "UN", 1);
    // The links {34, 1}, {32, 0} give 32: the default 34 is cancelled, which leaves one usable
    // table, so the edit is closed. With 32 and 33 both usable, the default 33 is proposed and the
    // edit stays open. An empty list falls back to the agent's table 31.
    const struct {
        std::vector<std::pair<int, int>> tabelas;
        const char* esperada;
        bool aberta;
    } cases[] = {
        {{{32, 0}}, "32", false},
        {{{32, 0}, {33, 1}}, "33", true},
        {{{34, 1}, {32, 0}}, "32", false},
        {{}, "31", false},
    };
    for (const auto& c : cases) {
        // The tables stay for the whole test; just the links are replaced, so no case inherits the
        // client tables of the one before.
        db->Execute("DELETE FROM TALVO_FIN.CLIENTE_TABELA_PRECO");
        for (const auto& [tabela, padrao] : c.tabelas)
            TabelaCliente(tabela, padrao);
        Novo([&](TF_DigitacaoPedidoDetalhe& d) {
            Agente(d, Variant(11));
            Cliente(d, 21);
            EXPECT_EQ(Texto(d, "NUMERO_TABELA"), c.esperada);
            EXPECT_EQ(Texto(d, "SEQUENCIAL_TABELA_PRECO"), c.esperada);
            EXPECT_EQ(d.DBEdit5->Enabled, c.aberta) << c.esperada;
            EXPECT_TRUE(d.TabelaPreco_OK);
        });
    }
}

TEST_F(TermosPedidoTest, ATableBlockedLastOrNotTheClientsIsRefused)
{
    Tabela(32, "UN");
    Tabela(33, "UN");
    TabelaCliente(32, 1);
    // Table 32 was blocked and released again; table 33 is blocked now.
    const std::tuple<int, int, const char*, const char*> ocorrencias[] = {
        {1, 32, "2026-01-01", "B"}, {2, 32, "2026-02-01", "L"}, {3, 33, "2026-03-01", "B"}};
    // Plain SQL lets TO_DATE turn the text into a date. The ids rise with the dates, so the
    // release of 32 outranks its block by either order.
    for (const auto& [id, tabela, data, situacao] : ocorrencias)
        db->Execute("INSERT INTO TALVO_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, "
                    "DATA, SITUACAO) VALUES (" + std::to_string(id) + ", " + std::to_string(tabela) +
                    ", TO_DATE('" + data + "', 'YYYY-MM-DD'), '" + situacao + "')");
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        // Cleared by hand, since entering the client may already have set it through the default
        // table 32; the next check then tests the exit itself.
        d.TabelaPreco_OK = false;
        Tabela(d, 32);
        EXPECT_TRUE(d.TabelaPreco_OK);
        EXPECT_EQ(Texto(d, "TIPO_PRECO"), "UN");
        EXPECT_EQ(Texto(d, "DESCRICAO_TABELA_PRECO"), "Tabela 32");
        driver.ExpectMessage(MsgDlgType::Warning, "Não é possível realizar esta operação com uma Tabela Bloqueada!");
        EXPECT_THROW(Tabela(d, 33), platform::db::EAbort);
        // The agent's table is not for a client with tables of its own.
        driver.ExpectMessage(MsgDlgType::Warning, "Essa Tabela de Preço não pertence ao Cliente ou ao Representante!");
        EXPECT_THROW(Tabela(d, 31), platform::db::EAbort);
        // Neither refused number reached the order: the sequential is still that of table 32, the
        // last one accepted.
        EXPECT_EQ(Texto(d, "SEQUENCIAL_TABELA_PRECO"), "32");
    });
}

TEST_F(TermosPedidoTest, ForCountry5860TheTableShowsItsCurrencyIndex)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CODIGO_PAIS_EMPRESA = 5860");
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 7}, {"DESCRICAO", "Dólar"}});
    // The update has no WHERE, so it reaches the agent's table 31 whatever company or quantity
    // type it was seeded with.
    db->Execute("UPDATE TALVO_VEN.TABELA_PRECO SET CODIGO_EMPRESA = 1, CODIGO_INDICE = 7, TIPO_QTDE_NEGOCIADA = 'P', "
                "VARIACAO_UNIDADE_VENDIDA = 1");
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        Tabela(d, 31);
        EXPECT_EQ(Texto(d, "DESCRICAO_TABELA_PRECO"), "Varejo - Dólar");
        EXPECT_DOUBLE_EQ(IndicePedidoAtual, 7);
        // The flag belongs to the order list's form, while the column that goes with it is on the
        // record's item grid.
        EXPECT_TRUE(F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto);
        EXPECT_TRUE(d.cxGridItensDBTV->GetColumnByFieldName("PRECO_MINIMO")->Visible);
    });
}

TEST_F(TermosPedidoTest, AConditionOutsideTheClientWithoutInstalmentsOrNotOfTheTableIsRefused)
{
    // Table 32 limits its conditions to 41 through TABELA_PRECO_CONDICAO. Condition 43, added
    // below, is neither tied to the client's situation nor given instalments, so it has two
    // grounds for refusal.
    Tabela(32, "CA");
    db.Insert("TALVO_VEN.TABELA_PRECO_CONDICAO", {{"SEQUENCIAL_TABELA_PRECO", 32}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 41}});
    TabelaCliente(32, 1);
    db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO",
              {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 43}, {"CODIGO_CONDICAO_PAGAMENTO", "90"}, {"DESCRICAO", "90 dias"}});
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        // Two conditions suit the situation, one of them the table: that one is the default.
        EXPECT_EQ(Texto(d, "CODIGO_CONDICAO_PAGAMENTO"), "28");
        EXPECT_TRUE(d.CondicaoPagamento_OK);
        // "90" names condition 43, which the situation lacks, and "77" names no condition; both
        // get the client's message. "35" names 42, which suits the situation but not table 32, so
        // it passes the first check and fails at the table's.
        const struct {
            const char* codigo;
            MsgDlgType tipo;
            const char* mensagem;
        } cases[] = {
            {"90", MsgDlgType::Error, "Esta Condição de Pagamento não é autorizada para este Cliente!"},
            {"77", MsgDlgType::Error, "Esta Condição de Pagamento não é autorizada para este Cliente!"},
            {"35", MsgDlgType::Warning,
             "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        };
        for (const auto& c : cases) {
            driver.ExpectMessage(c.tipo, c.mensagem);
            EXPECT_THROW(Condicao(d, c.codigo), platform::db::EAbort) << c.codigo;
        }
        // A code "0" that names no condition is passed over: the last one typed stays.
        Condicao(d, "0");
        // The refused "35" had already put its sequential 42 into the order before the table check
        // raised, so 42 is what the "0" leaves standing.
        EXPECT_EQ(Texto(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"), "42");
        Condicao(d, "28");
        EXPECT_EQ(Texto(d, "DESCRICAO_CONDICAO_PAGAMENTO"), "28 dias");
        EXPECT_EQ(Texto(d, "SEQUENCIAL_CONDICAO_PAGAMENTO"), "41");
    });
    // Tying 43 to the situation takes away the first ground for refusal. It still has no
    // instalments, and that alone brings the same message.
    db->Execute("INSERT INTO TALVO_FIN.CONDICAO_SITUACAO (SEQUENCIAL_SITUACAO_CLIENTE, SEQUENCIAL_CONDICAO_PAGAMENTO) "
                "VALUES (1, 43)");
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        driver.ExpectMessage(MsgDlgType::Error, "Esta Condição de Pagamento não é autorizada para este Cliente!");
        EXPECT_THROW(Condicao(d, "90"), platform::db::EAbort);
    });
}

TEST_F(TermosPedidoTest, TheSystemsSpeciesIsTheClientsDefaultElseItsLatestBilledOrdersElseTheCompanys)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ID_ESPECIE_COBRANCA_PADRAO = 9");
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 5}, {"DESCRICAO", "Carteira"}, {"TIPO", "CA"}});
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 6}, {"DESCRICAO", "Cheque"}, {"TIPO", "CH"}});
    Pedido(2, "F", 1, Hoje() - 10);
    Pedido(3, "F", 1, Hoje() - 5);
    // Gives order 2 species 5 and order 3 species 6. Order 3 is the newer one, 5 days old against
    // 10, so its 6 is expected first below.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DATA_CRIACAO = DATA_EMISSAO, ID_ESPECIE_COBRANCA = SEQUENCIAL_PEDIDO + 3");
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        EXPECT_DOUBLE_EQ(d.buscaEspecieCobrancaPadrao(1, 21, 61, 41), 6);
        // The arguments are company, client, category and condition. Category 62, and company 2 on
        // the next line, have no billed order, so the search ends at the company's default 9.
        EXPECT_DOUBLE_EQ(d.buscaEspecieCobrancaPadrao(1, 21, 62, 41), 9);
        EXPECT_DOUBLE_EQ(d.buscaEspecieCobrancaPadrao(2, 21, 61, 41), 9);
    });
    EspecieCliente(3, 0);
    // The client's default 5 now outranks the 6 of the latest billed order; species 3 is linked
    // too but not marked as default, so it is passed over.
    EspecieCliente(5, 1);
    Novo([&](TF_DigitacaoPedidoDetalhe& d) { EXPECT_DOUBLE_EQ(d.buscaEspecieCobrancaPadrao(1, 21, 61, 41), 5); });
}

TEST_F(TermosPedidoTest, TheClientsOnlySpeciesIsTakenAndItsDefaultAmongSeveralIsProposed)
{
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 5}, {"DESCRICAO", "Carteira"}, {"TIPO", "CA"},
                                             {"VALIDA_MINIMO_PARCELAS", 1}, {"VALOR_MINIMO_PARCELA", 1500}});
    // Not marked as default, yet taken: being the client's single species is enough.
    EspecieCliente(5, 0);
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        EXPECT_EQ(Texto(d, "ID_ESPECIE_COBRANCA"), "5");
        EXPECT_EQ(Texto(d, "DESCR_VALOR_MIN_PARCELA"), "1.500,00");
        EXPECT_TRUE(d.EspeciePagamento_OK);
    });
    EspecieCliente(3, 1);
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        EXPECT_EQ(Texto(d, "ID_ESPECIE_COBRANCA"), "3");
        EXPECT_EQ(Texto(d, "DESCRICAO_ESPECIE_COBRANCA"), "Boleto");
        // With two species the default is just a proposal: the flag stays false and the search
        // button stays open until the user settles it.
        EXPECT_FALSE(d.EspeciePagamento_OK);
        EXPECT_TRUE(d.B_EspeciePagamento->Enabled);
        EXPECT_EQ(d.especie_pagamento_cliente, 2);
    });
}

TEST_F(TermosPedidoTest, TheSearchesListWhatTheExitsAcceptAndAPickRunsTheExit)
{
    // The table is cancelled, so entering the client does not propose it; the search below has to
    // bring it into the order.
    Tabela(32, "CA", 1);
    db.Insert("TALVO_VEN.TABELA_PRECO_CONDICAO", {{"SEQUENCIAL_TABELA_PRECO", 32}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 42}});
    TabelaCliente(32, 0);
    Novo([&](TF_DigitacaoPedidoDetalhe& d) {
        Agente(d, Variant(11));
        Cliente(d, 21);
        // The client's cancelled table is offered by the search and taken by its exit.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            ASSERT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 1);
            F_PesquisaGlobal5->B_OK->click();
        });
        d.B_TabelaPreco->Click();
        EXPECT_EQ(Texto(d, "NUMERO_TABELA"), "32");
        EXPECT_EQ(Texto(d, "TIPO_PRECO"), "CA");
        // Of the situation's two conditions only the table's is offered.
        driver.OnModal("F_PesquisaGlobal5", [](Form&) {
            ASSERT_EQ(F_PesquisaGlobal5->Query.RecordCount(), 1);
            F_PesquisaGlobal5->B_OK->click();
        });
        d.B_CondicaoPagamento->Click();
        EXPECT_EQ(Texto(d, "CODIGO_CONDICAO_PAGAMENTO"), "35");
        EXPECT_TRUE(d.CondicaoPagamento_OK);
        // The agent's species limited to another condition: refused before any dialog.
        db->Execute("INSERT INTO TALVO_FIN.ESPECIE_COBRANCA_CONDICAO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONDICAO_PAGAMENTO) "
                    "SELECT ID_ESPECIE_COBRANCA, 41 FROM TALVO_FIN.ESPECIE_COBRANCA");
        // The order now has condition 42 while each species is limited to 41, so nothing is left
        // to list. No handler for the search form is registered here, as the click must end in the
        // exception.
        driver.ExpectMessage(MsgDlgType::Warning, "As Espécies de Cobrança permitidas neste Representante não estão "
                                                  "cadastradas na Condição, verifique!");
        EXPECT_THROW(d.B_EspeciePagamento->Click(), platform::db::EAbort);
    });
}
