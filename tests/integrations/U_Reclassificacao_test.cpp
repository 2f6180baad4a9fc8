/*
 * Drives the reclassification webhook against a fake endpoint and a seeded database, and checks
 * the JSON that leaves, the integration log and the text handed back to the caller. The fixture
 * registers the webhook resource and seeds manifest 20; its tests add the rows of their own case,
 * call Posta and then read the calls the fake recorded. The document kinds FAT, NF, OP and EP are
 * covered, with different source tables behind them. In all four, source rows with the same origin
 * and destination end up summed in one item. A separate test checks how a single dataset row
 * becomes JSON.
 */
#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeWebhooks.h"

#include "integrations/U_Reclassificacao.h"
#include "platform/db/MemTable.h"
#include "platform/net/Json.h"

#include <tuple>

using integrations::testing::FakeWebhooks;
using platform::net::testing::ScriptedResponse;

namespace {

// Manifest 20: order 201 (emitted on day 46010, company 2) ships lots of products 501 and 502
// out of the entry account of product 600, whose material has an EFD item type; order 202
// (emitted earlier, company 1) ships product 600 itself and lots of 501 out of product 601.
class ReclassificacaoTest : public CoreTest {
protected:
    // The base fixture is set up first because all the inserts below go through its db. Tests rely
    // on the codes chosen here, so changing one means changing the expected JSON as well.
    void SetUp() override
    {
        CoreTest::SetUp();
        // The fake must know this path before a test posts; it is the base URL stored in the next
        // insert plus the resource's name in lower case.
        fake.Recurso("/hooks/reclassificacao");
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 7}, {"NOME", "CorvinelWebhooks"},
                                               {"URL", fake.Url() + "/hooks"}, {"USUARIO", "talvo"}, {"SENHA", "x"}});
        // Ties the resource to the API row through ID_INTEGRACAO_API 7. The same resource name
        // comes back as the outer "documento" of the expected bodies.
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", 70}, {"ID_INTEGRACAO_API", 7},
                                                   {"NOME_RECURSO", "Reclassificacao"},
                                                   {"STORED_PROCEDURE", "reclassificacao"}});
        db.Insert("TALVO_FIS.TIPO_ITEM_EFD", {{"ID_TIPO_ITEM_EFD", 4}, {"CODIGO", "04"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 60}, {"ID_TIPO_ITEM_EFD", 4}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 61}});
        // Material 0 stands for no material and is stored as null, so products 501 and 502 have
        // none. Products 600 and 601 share material 60, which has an EFD item type, while 602 has
        // material 61, which has none. SEQUENCIAL_PRODUTO is the code plus 1000, so a mix-up of
        // the two keys shows up in the expected codes.
        for (const auto& [codigo, material] : std::vector<std::pair<int, int>>{{501, 0}, {502, 0}, {600, 60}, {601, 60}, {602, 61}})
            db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", codigo}, {"SEQUENCIAL_PRODUTO", codigo + 1000},
                                            {"CODIGO_MATERIAL", material ? platform::text::Variant(material)
                                                                          : platform::text::Variant::Null()}});
        // Entry accounts 1, 2 and 3 lead to products 600, 601 and 602. Item() refers to these
        // account numbers, and the account's product becomes the destination of a FAT item.
        for (const auto& [conta, produto] : std::vector<std::pair<int, int>>{{1, 600}, {2, 601}, {3, 602}})
            db.Insert("TALVO_VEN.CONTA_CORRENTE_PRODUTO", {{"SEQUENCIAL_CONTA_CORRENTE", conta},
                                                           {"SEQUENCIAL_PRODUTO", produto + 1000}});
        // The later order is inserted first and belongs to another company, so a header taken from
        // the first row instead of the earliest date would show company 2.
        Pedido(201, 20, 2, 46010.5);
        Pedido(202, 20, 1, 46009);
        Item(201, 1, 1);
        Item(202, 1, 1);
        Item(202, 2, 2);
        // The two lots of 501 in order 201 share product, account and warehouse and must merge.
        // The 501 lot of order 202 leaves through account 2 and so has to stay a separate item.
        Lote(201, 1, 501, 3, 10.5);
        Lote(201, 1, 501, 3, 11);
        Lote(201, 1, 502, 4, 7.25);
        Lote(202, 1, 600, 3, 20);
        Lote(202, 2, 501, 3, 30);
    }

    void Pedido(int pedido, int romaneio, int empresa, double emissao)
    {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", romaneio},
                                       {"CODIGO_EMPRESA", empresa}, {"DATA_EMISSAO", platform::text::DateTime(emissao)}});
    }
    void Item(int pedido, int item, int conta)
    {
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", item},
                                            {"SEQ_CONTA_CORRENTE_ENTRADA", conta}});
    }
    // Takes the product code and stores its sequential, code plus 1000. The lot id comes from the
    // running counter, so repeated calls with equal arguments still give distinct rows, which the
    // merging of lots depends on.
    void Lote(int pedido, int item, int produto, int almoxarifado, double peso)
    {
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", ++lotes}, {"SEQUENCIAL_PEDIDO", pedido},
                                                 {"SEQUENCIAL_ITEM_PEDIDO", item}, {"SEQUENCIAL_PRODUTO", produto + 1000},
                                                 {"CODIGO_ALMOXARIFADO", almoxarifado}, {"PESO", peso}});
    }

    // Runs one complete post and returns its result text. A new TReclassificacao is made for each
    // call, so consecutive posts in a test share only the database and the fake. The defaults are
    // an insert of a FAT document.
    std::string Posta(const std::string& id, const std::string& operacao = "I", const std::string& tipo = "FAT")
    {
        return TReclassificacao().Post_Reclassificacao(id, operacao, tipo, "N");
    }

    // Holds the same user and password as the API row written in SetUp; the two must be changed
    // together. As a member it exists before SetUp runs, which needs its URL.
    FakeWebhooks fake{"talvo", "x"};
    int lotes = 0;
};

}

// Order 202 gives the header, company 1 and day 46009, which is 2025-12-18, although order 201
// supplies most of the weight in the first item.
TEST_F(ReclassificacaoTest, FatPostsTheEarliestOrdersHeaderAndTheItemsOfAllOrders)
{
    EXPECT_EQ(Posta("20"), "OK");
    const auto chamadas = fake.Chamadas();
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].metodo, "POST");
    // The text is compared whole, so key order, number format and item order count too. Lots of
    // 501 into 600 give quantity 2 and weight 10.5 + 11 = 21.5: the quantity is the number of
    // lots. Origin and destination carry the same warehouse, and the address ids are a single
    // blank rather than empty.
    const std::string esperado =
        "{\"documento\":\"Reclassificacao\",\"operacao\":\"insert\",\"id_integracao\":20,\"dados\":"
        "{\"codigo_empresa\":1,\"data\":\"2025-12-18 00:00:00\",\"documento\":\"ROM20\",\"itens\":["
        "{\"codigo_produto_origem\":\"501\",\"codigo_almoxarifado_origem\":3,\"id_endereco_origem\":\" \","
        "\"codigo_produto_destino\":\"600\",\"codigo_almoxarifado_destino\":3,\"id_endereco_destino\":\" \","
        "\"quantidade\":2,\"peso\":21.5},"
        "{\"codigo_produto_origem\":\"501\",\"codigo_almoxarifado_origem\":3,\"id_endereco_origem\":\" \","
        "\"codigo_produto_destino\":\"601\",\"codigo_almoxarifado_destino\":3,\"id_endereco_destino\":\" \","
        "\"quantidade\":1,\"peso\":30},"
        "{\"codigo_produto_origem\":\"502\",\"codigo_almoxarifado_origem\":4,\"id_endereco_origem\":\" \","
        "\"codigo_produto_destino\":\"600\",\"codigo_almoxarifado_destino\":4,\"id_endereco_destino\":\" \","
        "\"quantidade\":1,\"peso\":7.25}]}}";
    // The lot left out is the one of 20 in order 202, product 600 leaving through account 1, which
    // is itself of product 600.
    EXPECT_EQ(chamadas[0].corpo, esperado) << "a lot of the entry account's own product is not sent";
    // One post leaves one log row, keyed by the manifest id and not by an order.
    const auto log = db->Execute("SELECT IDENTIFICADOR, CHAVE FROM TALVO_MAT.INTEGRACAO_LOG").rows;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0][0].AsString(), "INCLUSÃO");
    EXPECT_EQ(log[0][1].AsString(), "20");
}

// The operation changes the body's "operacao" and the log's identifier, while the HTTP method
// stays the same.
TEST_F(ReclassificacaoTest, DeleteIsStillAPostOfOperationDelete)
{
    EXPECT_EQ(Posta("20", "D"), "OK");
    const auto chamada = fake.Chamadas().at(0);
    EXPECT_EQ(chamada.metodo, "POST");
    EXPECT_EQ(platform::net::ParseJson(chamada.corpo)["operacao"], "delete");
    EXPECT_EQ(db->Execute("SELECT IDENTIFICADOR FROM TALVO_MAT.INTEGRACAO_LOG").rows.at(0).at(0).AsString(), "EXCLUSÃO");
}

// Separates two outcomes that both send nothing: without a header the result is OK, but a header
// without items gives a text naming the id.
TEST_F(ReclassificacaoTest, NothingToSendGivesOkOrTheMissingItemsText)
{
    // No header: a manifest without qualifying orders, another kind, a text that is no number.
    for (const auto& [id, tipo] : std::vector<std::pair<std::string, std::string>>{{"21", "FAT"}, {"20", "NF"}, {"abc", "FAT"}})
        EXPECT_EQ(Posta(id, "I", tipo), "OK") << id << tipo;
    // A header whose lots are all of the entry account's own product.
    Pedido(301, 30, 1, 46009);
    // Account 1 is of product 600, the same product as the lot below, so the order qualifies for a
    // header while its only lot is dropped.
    Item(301, 1, 1);
    Lote(301, 1, 600, 1, 5);
    EXPECT_EQ(Posta("30"), "Não foi encontrado o item para a Reclassificacao informada: 30");
    // Covers all four posts of this test, including the one that returned a text.
    EXPECT_TRUE(fake.Chamadas().empty());
}

// Needs neither the fixture nor a database row. It also shows that field names are lowered when
// they become JSON keys.
TEST(ReclassificacaoLinhaJson, EmptyTextIsAnEmptyStringAndOtherEmptyValuesAreNull)
{
    platform::db::MemTable linha;
    linha.AddField("Documento", platform::db::DataType::String, 20);
    linha.AddField("Peso", platform::db::DataType::Float);
    linha.AddField("Data", platform::db::DataType::DateTime);
    linha.CreateDataSet();
    // Appending and posting without assigning a value leaves all three fields empty, which is the
    // case under test.
    linha.Append();
    linha.Post();
    const platform::net::Json json = U_Reclassificacao::LinhaJson(linha);
    EXPECT_EQ(json, platform::net::ParseJson(R"({"documento":"","peso":null,"data":null})"));
}

// A resource without a URL counts as switched off: the caller gets OK, and neither a call nor a
// log row is made.
TEST_F(ReclassificacaoTest, ResourceOffSendsNothingAndFailuresComeBackAsTheResult)
{
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = NULL");
    EXPECT_EQ(Posta("20"), "OK");
    EXPECT_TRUE(fake.Chamadas().empty());
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG").rows[0][0].AsInteger(), 0);

    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :URL", {{"URL", fake.Url() + "/hooks"}});
    // The two scripted answers are used up in order, one per post. The first has HTTP status 200
    // and reports its error only in the body, so the HTTP status alone does not decide success.
    fake.Roteiro("/hooks/reclassificacao",
                 {{200, {}, "{\"status\":\"Erro\",\"message\":\"Produto 501 sem cadastro\"}", "application/json"},
                  {500, {}, "Falha interna"}});
    // For a JSON answer the result is its "message"; for the plain 500 answer it is the body text
    // itself.
    EXPECT_EQ(Posta("20"), "Produto 501 sem cadastro");
    EXPECT_EQ(Posta("20"), "Falha interna");
}

// Purchase invoice 500 (number 123, series 1, supplier 9 of entity 90) brings material 60; its
// reception holds child product 701 of composition parent 700 (material 60) and product 702,
// which belongs to no composition.
TEST_F(ReclassificacaoTest, NfPostsTheReceivedChildrenOfTheInvoicesMaterialsByCompositionParent)
{
    // The supplier is the link between invoice and reception: the invoice names supplier 9, while
    // the reception carries entity 90.
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 9}, {"ID_ENTIDADE", 90}});
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 500}, {"CODIGO_EMPRESA", 3}, {"NUMERO_NOTA", 123},
                                         {"SERIE", "1"}, {"CODIGO_FORNECEDOR", 9},
                                         {"DATA_ENTRADA", platform::text::DateTime(46009.25)}});
    db.Insert("TALVO_MAT.ITEM_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 500}, {"SEQUENCIAL_ITEM_ENTRADA", 1},
                                         {"CODIGO_MATERIAL", 60}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 71}});
    // Products 701 and 702 both have material 71, so they would fall into the same item. Only the
    // missing composition keeps 702 out.
    for (const auto& [codigo, material, apuracao] : std::vector<std::tuple<int, int, int>>{{700, 60, 0}, {701, 71, 1}, {702, 71, 0}})
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", codigo}, {"SEQUENCIAL_PRODUTO", codigo + 1000},
                                        {"CODIGO_MATERIAL", material}, {"APURACAO_QUANTIDADE_EXPEDIDA", apuracao}});
    // The composition is keyed by sequentials, 1700 and 1701, while the reception items further
    // down use the plain product codes.
    db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 1700}, {"SEQUENCIAL_PRODUTO_FILHO", 1701}, {"QUANTIDADE", 2}});
    // Number, series and entity all equal those of the invoice above; the reception row has no
    // invoice id of its own.
    db.Insert("TALVO_VEN.RECEPCAO_PRODUTO", {{"ID_RECEPCAO_PRODUTO", 1}, {"NUMERO_NOTA", 123}, {"SERIE", "1"},
                                             {"ID_ENTIDADE", 90}});
    int item = 0;
    for (const auto& [produto, quantidade, peso] : std::vector<std::tuple<int, double, double>>{{701, 3, 10}, {701, 0, 5}, {702, 4, 8}})
        db.Insert("TALVO_VEN.ITEM_RECEPCAO_PRODUTO", {{"ID_ITEM_RECEPCAO_PRODUTO", ++item}, {"ID_RECEPCAO_PRODUTO", 1},
                                                      {"CODIGO_PRODUTO", produto}, {"CODIGO_ALMOXARIFADO", 2},
                                                      {"QUANTIDADE", quantidade}, {"PESO", peso}});
    EXPECT_EQ(Posta("500", "D", "NF"), "OK");
    // For NF both sides carry material codes, 60 from the parent and 71 from the child. The weight
    // is 10 + 5 = 15, and would be 23 if product 702 counted. The quantity of 4 is not the plain
    // sum of the two reception rows, 3 + 0. The date keeps its time: 0.25 of a day is 06:00.
    EXPECT_EQ(fake.Chamadas().at(0).corpo,
              "{\"documento\":\"Reclassificacao\",\"operacao\":\"delete\",\"id_integracao\":500,\"dados\":"
              "{\"codigo_empresa\":3,\"data\":\"2025-12-18 06:00:00\",\"documento\":\"NE500\",\"itens\":["
              "{\"codigo_produto_origem\":\"60\",\"codigo_almoxarifado_origem\":2,\"id_endereco_origem\":\" \","
              "\"codigo_produto_destino\":\"71\",\"codigo_almoxarifado_destino\":2,\"id_endereco_destino\":\" \","
              "\"quantidade\":4,\"peso\":15}]}}");

    // Without a composition of one of its materials the invoice sends nothing.
    db->Execute("DELETE TALVO_VEN.COMPOSICAO");
    EXPECT_EQ(Posta("500", "I", "NF"), "OK");
    EXPECT_EQ(fake.Chamadas().size(), 1u);
}

// Plan 30 of reclassification turns product 600 (of an EFD item type) into the entry lots of its
// items; plan 31 is of another operation.
TEST_F(ReclassificacaoTest, OpPostsTheEntryLotsOfThePlansItemsAgainstItsProductionOrders)
{
    // Operation C is the one that gets sent. Plan 31 below has an order, an item and a lot as
    // well, so its operation is what holds it back and not a lack of rows.
    db.Insert("TALVO_PCP.TABELA_PCP", {{"ID_TABELA_PCP", 30}, {"CODIGO_EMPRESA", 4}, {"OPERACAO", "C"},
                                       {"DATA_CRIACAO", platform::text::DateTime(46008.5)}});
    db.Insert("TALVO_PCP.TABELA_PCP", {{"ID_TABELA_PCP", 31}, {"CODIGO_EMPRESA", 4}, {"OPERACAO", "D"}});
    for (int plano : {30, 31})
        db.Insert("TALVO_PCP.ORDEM_PRODUCAO", {{"ID_ORDEM_PRODUCAO", plano}, {"ID_TABELA_PCP", plano}, {"CODIGO_PRODUTO", 600}});
    db.Insert("TALVO_PCP.ITEM_TABELA_PCP", {{"ID_ITEM_TABELA_PCP", 1}, {"ID_TABELA_PCP", 30}, {"CODIGO_PRODUTO", 501}});
    db.Insert("TALVO_PCP.ITEM_TABELA_PCP", {{"ID_ITEM_TABELA_PCP", 2}, {"ID_TABELA_PCP", 30}, {"CODIGO_PRODUTO", 600}});
    db.Insert("TALVO_PCP.ITEM_TABELA_PCP", {{"ID_ITEM_TABELA_PCP", 3}, {"ID_TABELA_PCP", 31}, {"CODIGO_PRODUTO", 501}});
    int lote = 0;
    // Lots of item 3 go to plan 31 and the others to plan 30. The lot of 9 is of product 600, the
    // same product the order makes, so it must not appear as 600 into 600.
    for (const auto& [item, produto, peso] : std::vector<std::tuple<int, int, double>>{{1, 501, 4}, {1, 501, 6}, {2, 600, 9}, {3, 501, 1}})
        db.Insert("TALVO_PCP.LOTE_ENTRADA", {{"ID_LOTE_ENTRADA", ++lote}, {"ID_TABELA_PCP", item == 3 ? 31 : 30},
                                             {"ID_ITEM_TABELA_PCP", item}, {"CODIGO_PRODUTO", produto},
                                             {"CODIGO_ALMOXARIFADO", 5}, {"PESO", peso}});
    EXPECT_EQ(Posta("30", "I", "OP"), "OK");
    EXPECT_EQ(Posta("31", "I", "OP"), "OK");
    // Both posts return OK, so only the number of calls shows that plan 31 sent nothing.
    ASSERT_EQ(fake.Chamadas().size(), 1u);
    const auto dados = platform::net::ParseJson(fake.Chamadas()[0].corpo)["dados"];
    EXPECT_EQ(dados["documento"], "OP30");
    EXPECT_EQ(dados["codigo_empresa"], 4);
    EXPECT_EQ(dados["data"], "2025-12-17 12:00:00");
    // The direction is the reverse of FAT: the order's product is the origin and the lot's product
    // the destination. The two lots of 501 give quantity 2 and weight 4 + 6 = 10.
    EXPECT_EQ(platform::net::ToJsonText(dados["itens"]),
              "[{\"codigo_produto_origem\":\"600\",\"codigo_almoxarifado_origem\":5,\"id_endereco_origem\":\" \","
              "\"codigo_produto_destino\":\"501\",\"codigo_almoxarifado_destino\":5,\"id_endereco_destino\":\" \","
              "\"quantidade\":2,\"peso\":10}]");
}

// Plan 40 debones product 602 into its composition child 501 (material 61): only the plan's
// outgoing reclassification movements of the child with both quantities count.
TEST_F(ReclassificacaoTest, EpPostsTheDeboningWeighingsOfThePlansReclassificationMovements)
{
    // Warehouse 7 on the product and warehouse 8 on the composition below differ on purpose of the
    // check: the expected item shows 7 on both sides.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_ALMOXARIFADO = 7 WHERE CODIGO_PRODUTO = 602");
    // SetUp leaves product 501 without a material, and the expected origin is the material code
    // 61.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET CODIGO_MATERIAL = 61 WHERE CODIGO_PRODUTO = 501");
    db.Insert("TALVO_PCP.TABELA_PCP", {{"ID_TABELA_PCP", 40}, {"CODIGO_EMPRESA", 1}, {"OPERACAO", "X"}});
    db.Insert("TALVO_PCP.ORDEM_PRODUCAO", {{"ID_ORDEM_PRODUCAO", 4}, {"ID_TABELA_PCP", 40}, {"CODIGO_PRODUTO", 602}});
    db.Insert("TALVO_VEN.COMPOSICAO", {{"SEQUENCIAL_PRODUTO", 1602}, {"SEQUENCIAL_PRODUTO_FILHO", 1501},
                                       {"CODIGO_ALMOXARIFADO", 8}});
    db.Insert("TALVO_MAT.TIPO_MOVIMENTACAO", {{"CODIGO_TIPO_MOVIMENTACAO", 1}, {"CLASSIFICACAO", "R"}});
    db.Insert("TALVO_MAT.TIPO_MOVIMENTACAO", {{"CODIGO_TIPO_MOVIMENTACAO", 2}, {"CLASSIFICACAO", "N"}});
    // One movement of the child product's account; all of them are written with document "40", the
    // plan's id as text.
    struct Movimento {
        int conta, tipo;
        const char* operacao;
        double quantidade;
    };
    // Movement 10 meets every condition. The others each break one: 11 has a type not classified
    // R, 12 has quantity 0, and 13 has operation E instead of S.
    for (const auto& m : {Movimento{10, 1, "S", 1}, Movimento{11, 2, "S", 1}, Movimento{12, 1, "S", 0},
                          Movimento{13, 1, "E", 1}})
        db.Insert("TALVO_VEN.CONTA_CORRENTE_PRODUTO", {{"SEQUENCIAL_CONTA_CORRENTE", m.conta}, {"SEQUENCIAL_PRODUTO", 1501},
                                                       {"DOCUMENTO", "40"}, {"OPERACAO", m.operacao},
                                                       {"CODIGO_TIPO_MOVIMENTACAO", m.tipo},
                                                       {"QUANTIDADE", m.quantidade}, {"PESO", 3}});
    int pesagem = 0;
    // The weighings tied to rejected movements weigh 9 each, so one that slipped through would
    // lift the total from 7.5 to at least 16.5.
    for (const auto& [conta, peso] : std::vector<std::pair<int, double>>{{10, 3}, {10, 4.5}, {11, 9}, {12, 9}, {13, 9}})
        db.Insert("TALVO_PEC.PESAGEM_DESOSSA", {{"ID_PESAGEM_DESOSSA", ++pesagem}, {"ID_ORDEM_PRODUCAO", 4},
                                                {"PESO", peso}, {"SEQUENCIAL_CONTA_CORRENTE", conta}});
    EXPECT_EQ(Posta("40", "I", "EP"), "OK");
    const auto dados = platform::net::ParseJson(fake.Chamadas().at(0).corpo)["dados"];
    EXPECT_EQ(dados["documento"], "EP40");
    EXPECT_TRUE(dados["data"].is_null()) << "a plan without creation date";
    // Quantity 2 and weight 3 + 4.5 = 7.5 come from the two weighings of movement 10; the weight
    // of 3 on the movement row itself is not used. The origin is a material code, the destination
    // a product code.
    EXPECT_EQ(platform::net::ToJsonText(dados["itens"]),
              "[{\"codigo_produto_origem\":\"61\",\"codigo_almoxarifado_origem\":7,\"id_endereco_origem\":\" \","
              "\"codigo_produto_destino\":\"602\",\"codigo_almoxarifado_destino\":7,\"id_endereco_destino\":\" \","
              "\"quantidade\":2,\"peso\":7.5}]");
}
