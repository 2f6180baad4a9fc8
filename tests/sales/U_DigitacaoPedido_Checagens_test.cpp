/*
 * Checks what the order list does when an edited order is posted: either derived values are filled
 * in, or one message is shown and the post is given up. A shared fixture stores one order with one
 * item. A test first changes the database so that a single rule applies, then queues the dialog it
 * expects, and only then posts through Grava, because the dialog is answered while the post runs.
 * Changes made by one test step stay in place for the next, unless the step is rolled back or
 * overwritten. Tests that need the list to be built again from changed data drop it first.
 */
#include "tests/sales/PedidoFixture.h"

#include "platform/db/Errors.h"

#include <functional>

using namespace platform::ui;

TEST(DigitacaoPedidoChecagens, FreightIsTheSendersForModalitiesOneTwoAndFour)
{
    // Three lies between two and four and still gives "C", so a simple range check from one to
    // four would fail here.
    const std::pair<int, const char*> cases[] = {{0, "C"}, {1, "F"}, {2, "F"}, {3, "C"}, {4, "F"}, {9, "C"}};
    for (const auto& [modalidade, tipo] : cases)
        EXPECT_EQ(U_DigitacaoPedido::TipoFrete(modalidade), tipo) << modalidade;
}

// The stored order 1 of the fixture, edited and posted on the list's header query.
class ChecagensPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the order and its item are added on top of the data
        // it prepares.
        DigitacaoPedidoTest::SetUp();
        Pedido(1, "A", 0);
        // Item 11 is the key that the store network test refers to when it hangs a distribution
        // row on this order.
        Item(1, 11, 20, 100);
    }
    // The header posted after Edita changed it; false when a check refused it.
    bool Grava(const std::function<void(platform::db::Query&)>& Edita = {})
    {
        // The list is opened only when none is held. Two calls in a row therefore work on the same
        // open list, and a test that wants it built again from changed data has to reset lista
        // beforehand.
        if (!lista)
            Lista();
        auto& q = lista->MainTable;
        q.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
        q.Edit();
        // The note changes on every call, so the row has an edit to post even when no Edita is
        // passed. Edita runs after this and may overwrite the value.
        q.FieldByName("OBSERVACAO").SetAsString("editado");
        if (Edita)
            Edita(q);
        // Only EAbort is taken as a refusal. Any other exception, such as a database error, leaves
        // Grava and fails the test instead of looking like a check that said no.
        try {
            q.Post();
            return true;
        } catch (const platform::db::EAbort&) {
            // Leaves edit mode and drops the refused values, so a later Grava on the same list
            // starts again from the stored row.
            q.Cancel();
            return false;
        }
    }
    // Reads the current row of the open list, so it needs a Grava or Lista before it. The
    // reference belongs to the list and must not be kept across lista.reset().
    platform::db::Field& Campo(const char* Nome) { return lista->MainTable.FieldByName(Nome); }
};

TEST_F(ChecagensPedidoTest, TheFixturesOrderPassesAndTakesItsDerivedValues)
{
    // The edit sets neither of the values checked below. The 7 has to come from the sales region
    // and the "F" from modality 4, both filled in on the way to the post.
    db->Execute("UPDATE TALVO_FIN.REGIAO_VENDA SET SEQUENCIAL_SETOR_VENDA = 7");
    EXPECT_TRUE(Grava([](platform::db::Query& q) { q.FieldByName("CODIGO_MODALIDADE_FRETE").SetAsInteger(4); }));
    EXPECT_EQ(Campo("TIPO_FRETE").AsString(), "F");
    EXPECT_EQ(Campo("SEQUENCIAL_SETOR_VENDA").AsInteger(), 7);
}

TEST_F(ChecagensPedidoTest, EachRefusalShowsItsMessageAndStopsThePost)
{
    // One refusal: sql prepares the database, edita changes the header if that is needed too, and
    // the last two members are the dialog expected. An empty edita leaves just the note edited by
    // Grava.
    struct Case {
        const char* sql;
        std::function<void(platform::db::Query&)> edita;
        MsgDlgType tipo;
        const char* mensagem;
    };
    // The loop executes sql for each case, so a case whose cause lies only in the edit uses
    // "SELECT 1 FROM DUAL" as a statement that changes nothing. The fixture's order passes
    // untouched, which means that each case must bring its own cause for refusal. The odd blanks
    // and the \r breaks are part of the expected texts.
    const Case cases[] = {
        {"UPDATE TALVO_VEN.ENTIDADE SET CEP = NULL WHERE ID_ENTIDADE = 21", {}, MsgDlgType::Warning,
         "Verifique o cadastro de entidade!\rCEP da entidade do cliente não informado!"},
        {"UPDATE TALVO_FIN.CEP SET CODIGO_CIDADE = NULL", {}, MsgDlgType::Warning,
         "Verifique o cadastro de CEP!\rCidade não informada para o CEP da entidade do cliente!\rCEP: 79000-000"},
        {"UPDATE TALVO_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = NULL", {}, MsgDlgType::Warning,
         "Verifique o cadastro de cidade!\rCódigo do município no IBGE não informado!\rCidade: 1 - Campo Grande"},
        {"UPDATE TALVO_FIN.CLIENTE SET CEP = NULL", {}, MsgDlgType::Warning,
         "Verifique o detalhe do cliente no cadastro de entidade!\rCEP do cliente não informado!"},
        {"UPDATE TALVO_FIN.CLIENTE SET SEQUENCIAL_REGIAO_VENDA = NULL",
         [](platform::db::Query& q) { q.FieldByName("SEQUENCIAL_REGIAO_VENDA").Clear(); }, MsgDlgType::Information,
         " Este cliente não tem uma região de venda cadastrada.\r Cadastre uma região para o cliente ou informe uma "
         "região \r na tela de seleção de pedidos."},
        // The same latest day: the higher id decides.
        {"INSERT INTO TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, CODIGO_CLIENTE, DATA, TIPO) "
         "SELECT 2, 21, TRUNC(SYSDATE), 'B' FROM DUAL UNION ALL SELECT 1, 21, TRUNC(SYSDATE), 'D' FROM DUAL "
         "UNION ALL SELECT 3, 21, TRUNC(SYSDATE) - 1, 'D' FROM DUAL",
         {}, MsgDlgType::Error, "Não é possível realizar esta operação com um Cliente Bloqueado!"},
        {"DELETE FROM TALVO_FIN.CLIENTE_REPRESENTANTE", {}, MsgDlgType::Error, "Esse Cliente não é deste Representante!"},
        {"INSERT INTO TALVO_VEN.OCORRENCIA_TABELA_PRECO (ID_OCORRENCIA_TABELA_PRECO, SEQUENCIAL_TABELA_PRECO, DATA, "
         "SITUACAO) SELECT 1, 31, SYSDATE - 2, 'L' FROM DUAL UNION ALL SELECT 2, 31, SYSDATE - 1, 'B' FROM DUAL",
         {}, MsgDlgType::Error, "Não é possível realizar esta operação com uma Tabela Bloqueada!"},
        {"DELETE FROM TALVO_VEN.PARCELA_CONDICAO", {}, MsgDlgType::Error,
         "Esta Condição de Pagamento não é autorizada para este Cliente!"},
        // The condition's key comes from its code alone: no code, no condition.
        {"SELECT 1 FROM DUAL", [](platform::db::Query& q) { q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").Clear(); },
         MsgDlgType::Error, "Esta Condição de Pagamento não é autorizada para este Cliente!"},
        {"UPDATE TALVO_VEN.TABELA_PRECO SET TIPO_PRECO = 'CA'", {}, MsgDlgType::Warning,
         "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !"},
        {"DELETE FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES", {}, MsgDlgType::Error,
         "Essa Espécie Cobrança não é desse Representante ou não permitida para a Condição de Pagamento!"},
        {"UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1", {}, MsgDlgType::Information,
         "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!"},
        {"INSERT INTO TALVO_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL, CODIGO_CLIENTE) VALUES (5, 21)",
         [](platform::db::Query& q) { q.FieldByName("ID_SECAO_COMERCIAL").SetAsInteger(6); }, MsgDlgType::Error,
         "Seção inválida para o cliente informado !"},
        {"UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 11", {}, MsgDlgType::Error,
         "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        {"SELECT 1 FROM DUAL",
         [](platform::db::Query& q) {
             // Modality 2 is neither zero nor three, so it is the charge flag on the next line
             // that brings the refusal.
             q.FieldByName("CODIGO_MODALIDADE_FRETE").SetAsInteger(2);
             q.FieldByName("COBRAR_FRETE_VENDA").SetAsInteger(1);
         },
         MsgDlgType::Error, "Atenção! Só é permitido cobrar frete do cliente caso a modalidade for ZERO ou TRÊS! "},
    };
    for (const auto& c : cases) {
        // Gives each case the fixture's data again. Without the savepoint the first case's empty
        // CEP would still be there and would answer for the later ones.
        db->Execute("SAVEPOINT caso");
        db->Execute(c.sql);
        // The list is dropped after the sql has run, so Grava opens a new one that reads the
        // changed rows.
        lista.reset();
        driver.ExpectMessage(c.tipo, c.mensagem);
        EXPECT_FALSE(Grava(c.edita)) << c.mensagem;
        // Done inside the loop, before the next case queues a message of its own.
        driver.Verify();
        lista.reset();
        // The list and this global pointer are what could carry over from one case to the next on
        // the program's side, so both are emptied before the data is rolled back.
        F_DigitacaoPedido = nullptr;
        // Undoes the case's sql but keeps the transaction and the fixture's rows. A commit between
        // the savepoint and this line would discard the savepoint and make the rollback fail.
        db->Execute("ROLLBACK TO caso");
    }
}

// The block stored here is of today and of type 'B', like the one that stops an order among the
// refusals above. The difference is the order's charge species, whose type is "CT", and no message
// is expected.
TEST_F(ChecagensPedidoTest, ACardSpeciesPassesABlockedClient)
{
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Cartão"}, {"TIPO", "CT"}});
    // Species 9 must also belong to representative 11, since a species without that link is
    // refused by a check of its own.
    db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_REPRESENTANTE", 11}});
    db.Insert("TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE",
              {{"ID_HISTORICO_BLOQUEIO", 1}, {"CODIGO_CLIENTE", 21}, {"DATA", Variant(Hoje())}, {"TIPO", "B"}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 9");
    EXPECT_TRUE(Grava());
}

TEST_F(ChecagensPedidoTest, SuframaValidUntilTodayPassesAndYesterdayIsRefused)
{
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET VALIDA_SUFRAMA = 1");
    // Half a day after midnight is noon today. The validity must be compared by day: against the
    // clock, this test would pass in the morning and be refused in the afternoon.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET SUFRAMA = '200100300', DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) + 0.5");
    EXPECT_TRUE(Grava());
    // The list stays open here, so the check has to see the client's new date at the time of the
    // post, not one read when the list was opened.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET DATA_VALIDADE_SUFRAMA = TRUNC(SYSDATE) - 1");
    // The date in the message is taken from the database clock, the same one that SYSDATE used to
    // set the validity.
    const std::string ontem = Valor("SELECT TO_CHAR(TRUNC(SYSDATE) - 1, 'DD/MM/YYYY') FROM DUAL").AsString();
    driver.ExpectMessage(MsgDlgType::Error, "A data de validade SUFRAMA deste cliente venceu dia " + ontem +
                                                "!\r\nAtualize o cadastro do Cliente ou escolha outra Categoria de "
                                                "Pedido que não valide clientes suframa.");
    EXPECT_FALSE(Grava());
}

TEST_F(ChecagensPedidoTest, TheDuplicateDeliveryQuestionDecides)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET VALIDAR_DUPLICIDADE_PEDIDO = 1");
    // The other order of the pair, issued three days ago. That issue date is the one the question
    // must quote.
    Pedido(2, "E", 0, Hoje() - 3);
    // There is no WHERE on purpose: both orders get the same delivery day, which is what makes
    // them duplicates.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DATA_ENTREGA = TRUNC(SYSDATE) + 2");
    const std::string entrega = Valor("SELECT TO_CHAR(TRUNC(SYSDATE) + 2, 'DD/MM/YYYY') FROM DUAL").AsString();
    const std::string emissao = Valor("SELECT TO_CHAR(TRUNC(SYSDATE) - 3, 'DD/MM/YYYY') FROM DUAL").AsString();
    const std::string pergunta = "Esse cliente já possui pedido para a entrega no dia " + entrega +
                                 ". Este pedido foi digitado em " + emissao + "! Deseja continuar?";
    // The same question is queued twice with different answers. No gives up the post and stores
    // nothing, so the second attempt meets the same situation and is asked again; Yes lets it
    // through.
    driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrNo);
    EXPECT_FALSE(Grava());
    driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, mrYes);
    EXPECT_TRUE(Grava());
}

TEST_F(ChecagensPedidoTest, CategoryLinksFollowTheCompanysFilter)
{
    // With the representative's links gone, the client's link added next is the only one left for
    // category 61.
    db->Execute("DELETE FROM TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE");
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_CLIENTE", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"CODIGO_CLIENTE", 21}});
    for (int filtro : {1, 2, 3}) {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = " + std::to_string(filtro));
        EXPECT_TRUE(Grava()) << filtro;
    }
    // The data is the same as in the loop above. Under filter 0 the client's link alone does not
    // admit the category.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 0");
    driver.ExpectMessage(MsgDlgType::Information,
                         "Categoria de Pedido inválida para o Agente ou não permitida para a empresa do  Pedido!");
    EXPECT_FALSE(Grava());
    // A company-restricted category passes for a company it lists.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET FILTRO_CATEGORIA_PEDIDO = 1");
    // The restriction alone would refuse the order, as it does among the refusals above. The row
    // added next lists company 1 and lets it pass.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET PERMISSAO_EMPRESA = 1");
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_EMPRESA", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 61}, {"CODIGO_EMPRESA", 1}});
    EXPECT_TRUE(Grava());
}

TEST_F(ChecagensPedidoTest, TheDirectAgreementWinsOverTheStoreNetworksAndWildcardsComeFirst)
{
    // Client 21 names as its head office the CGC that client 30, inserted next, has as its own.
    // This is what lets an agreement of client 30 reach client 21.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CGC_MATRIZ = '11.000.000/0001-00' WHERE CODIGO_CLIENTE = 21");
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 30}, {"ID_ENTIDADE", 21}, {"CGC", "11.000.000/0001-00"}});
    // Each agreement fills just one of the two discounts, with a value no other uses, so the value
    // found on the order tells which agreement won: 9 the network's, 3 the client's own, 2 the one
    // with no client. Only the row of client 30 has the network flag set.
    const struct {
        Variant cliente;
        int rede;
        double financeiro, instrucao;
    } acordos[] = {{Variant(30), 1, 9, 0}, {Variant(21), 0, 0, 3}, {Variant::Null(), 0, 2, 0}};
    for (const auto& a : acordos)
        db.Insert("TALVO_VEN.CONDICAO_DESCONTO", {{"CODIGO_CLIENTE", a.cliente},
                                                  {"INCLUIR_REDE", a.rede},
                                                  {"DESCONTO_FINANCEIRO", a.financeiro},
                                                  {"DESCONTO_INSTRUCAO", a.instrucao}});
    db.Insert("TALVO_VEN.CONDICAO_PAGAMENTO",
              {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 42}, {"CODIGO_CONDICAO_PAGAMENTO", "14"}, {"DESCRICAO", "14 dias"}});
    // Condition 42 has to be accepted for the client before its discount can be seen. A condition
    // without an instalment row is refused, as the table of refusals shows.
    db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", 42}, {"PARCELA", 1}, {"DIAS", 14}});
    db.Insert("TALVO_FIN.CONDICAO_SITUACAO", {{"SEQUENCIAL_SITUACAO_CLIENTE", 1}, {"SEQUENCIAL_CONDICAO_PAGAMENTO", 42}});
    // Each post changes the stored condition, which applies the agreement again.
    const std::pair<const char*, double> passos[] = {
        {"SELECT 1 FROM DUAL", 2},  // the empty client sorts first when descending
        {"DELETE FROM TALVO_VEN.CONDICAO_DESCONTO WHERE CODIGO_CLIENTE IS NULL", 3},
        {"DELETE FROM TALVO_VEN.CONDICAO_DESCONTO WHERE CODIGO_CLIENTE = 21", 9},
    };
    // The deletions add up. With all three agreements the result is 2, without the wildcard it is
    // 3, and once the client's own is gone as well, only the network's 9 is left.
    for (const auto& [sql, valor] : passos) {
        db->Execute(sql);
        lista.reset();
        F_DigitacaoPedido = nullptr;
        EXPECT_TRUE(Grava([](platform::db::Query& q) { q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetAsString("14"); }));
        EXPECT_DOUBLE_EQ(Campo("CONDICAO_DESCONTO_VALOR").AsFloat(), valor) << sql;
    }
}

TEST_F(ChecagensPedidoTest, SwitchingTheStoreNetworkOffDeletesTheItemsDistribution)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET DISTRIBUICAO_REDE = 1");
    db.Insert("TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE",
              {{"ID_PEDIDO_DISTRIBUICAO_REDE", 1}, {"SEQUENCIAL_ITEM_PEDIDO", 11}});
    // A post that leaves the flag at 1 must keep the distribution. This shows that the deletion
    // below comes from the switch to 0 and not from posting as such.
    EXPECT_TRUE(Grava());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), 1);
    EXPECT_TRUE(Grava([](platform::db::Query& q) { q.FieldByName("DISTRIBUICAO_REDE").SetAsInteger(0); }));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE").AsInteger(), 0);
}

TEST_F(ChecagensPedidoTest, AnEditedOrderChecksItsCategoryOnlyWhenTheCategoryChanged)
{
    // The order's own category is now inactive, yet the order can still be saved because its
    // category stays as it was. Moving to category 62, just as inactive, is refused.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET ATIVA = 0");
    EXPECT_TRUE(Grava());
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"DESCRICAO", "Bonificação"}, {"ATIVA", 0}});
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! Esta categoria está desativada!");
    EXPECT_FALSE(Grava([](platform::db::Query& q) { q.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(62); }));
}

// A new category needs the ICMS group of every item's product for the client's destination; the products
// without one are listed by code and twenty characters of their description.
TEST_F(ChecagensPedidoTest, ANewCategoryListsTheProductsWithoutItsIcmsGroup)
{
    // The client's state leads to region 4, which is the destination named in the message and in
    // the ITEM_GRUPO_ICMS row added later.
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"NOME", "Mato Grosso do Sul"}, {"CODIGO_REGIAO_UF", 4}});
    db.Insert("TALVO_VEN.GRUPO_ICMS", {{"SEQUENCIAL_GRUPO_ICMS", 5}, {"DESCRICAO", "Carnes"}});
    // The description is longer than twenty characters, so the cut shows: "Acém" ends at 4,
    // "Bovino" at 11 and "Resfriad" at 20. The accented letter counts as one character.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 5, DESCRICAO = 'Acém Bovino Resfriado Especial'");
    // Category 62 is active, open to any company and linked to representative 11, so the other
    // category checks have nothing to refuse and the ICMS group is what remains.
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"DESCRICAO", "Bonificação"}, {"ATIVA", 1},
                                            {"PERMISSAO_EMPRESA", 0}});
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"CODIGO_REPRESENTANTE", 11}});
    driver.ExpectMessage(MsgDlgType::Warning, "Operação cancelada! Os seguintes itens não possuem grupo de icms informado "
                                              "para a categoria 62 e destino 4\rGrupo ICMS: 5\rProdutos: \r"
                                              "71 Acém Bovino Resfriad");
    EXPECT_FALSE(Grava([](platform::db::Query& q) { q.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(62); }));
    // This row holds exactly the three keys the message named: category 62, group 5, destination
    // 4. With it the same edit passes, starting again from the old category because the refused
    // one was cancelled.
    db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS",
              {{"SEQUENCIAL_CATEGORIA_PEDIDO", 62}, {"SEQUENCIAL_GRUPO_ICMS", 5}, {"DESTINO", 4}});
    EXPECT_TRUE(Grava([](platform::db::Query& q) { q.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsInteger(62); }));
}

TEST_F(ChecagensPedidoTest, AGroupedPlatformOrderCannotBeChanged)
{
    // Both switches must be on for the grouping to count, the system's and the order's own. The
    // last cases below turn off one at a time.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET UTILIZA_PEDIDO_PLATAFORMA = '1'");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1");
    // Order 1 was grouped into order 2.
    db.Insert("TALVO_VEN.DISTRIBUICAO_PEDIDO", {{"ID_DISTRIBUICAO_PEDIDO", 1}, {"SEQUENCIAL_PEDIDO", 2}});
    // Ties order 1, as a source, to the distribution whose resulting order is 2. The invoice in
    // the cases is therefore looked for on order 2.
    db.Insert("TALVO_VEN.ITEM_DISTRIBUICAO_PEDIDO",
              {{"ID_ITEM_DISTRIBUICAO_PEDIDO", 1}, {"SEQUENCIAL_PEDIDO", 1}, {"ID_DISTRIBUICAO_PEDIDO", 1}});
    // A null sql changes nothing and tests the grouping before there is an invoice. The later
    // statements build on one another: the invoice is added, cancelled and restored, then the
    // order's switch goes off and on, and last the system's goes off.
    const struct {
        const char* sql;
        bool grava;
    } cases[] = {
        {nullptr, false},
        {"INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO, SITUACAO) VALUES (9, 2, 'A')", false},
        // The grouped order's invoice cancelled: the order may change again.
        {"UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C'", true},
        {"UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'A'", false},
        {"UPDATE TALVO_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 0", true},
        {"UPDATE TALVO_VEN.PEDIDO SET PEDIDO_PLATAFORMA = 1", false},
        {"UPDATE TALVO.CONFIG_TALVO SET UTILIZA_PEDIDO_PLATAFORMA = '0'", true},
    };
    // No savepoint is used here, so the order of the cases matters: after each one that passes,
    // the next restores the refusal before another condition is tried.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql ? c.sql : "no invoice of the grouped order");
        if (c.sql)
            db->Execute(c.sql);
        lista.reset();
        // A message is queued only for the cases that are refused; the others must post without a
        // dialog.
        if (!c.grava)
            driver.ExpectMessage(MsgDlgType::Error,
                                 "Alteração não permitida! O Pedido já foi agrupado pelo programa de Agrupamento de Pedidos!");
        EXPECT_EQ(Grava(), c.grava);
    }
}
