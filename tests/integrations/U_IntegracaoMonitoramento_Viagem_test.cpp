/*
 * Checks the trip integration with the Ravex service from the database rows to the stored result.
 * SetUp seeds one manifest with its stops, invoices and items. The tests then either fill a trip
 * contract directly with PreencheViagemRavex or run the whole send and cancel against a fake SOAP
 * server living in the same process. Outcomes are read from three places: the output arguments of
 * the call, the requests the fake kept, and the monitoring columns of manifest 30. The fake's
 * namespace and the environment variable set in SetUp hold the same value, which ties the client
 * to the fake.
 */
#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/integrations/FakeRavex.h"
#include "integrations/U_IntegracaoMonitoramento.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "integrations/WSIntegracaoRavex.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/net/soap/testing/XmlCompare.h"

using integrations::testing::FakeRavex;
using platform::net::soap::Contract;
using platform::net::soap::testing::CanonicalXml;
using platform::text::EncodeDateTime;

namespace {

// Reads a golden file whole. A file that cannot be opened raises nothing here and gives an empty
// text, so a wrong name shows up only later, when the golden text is compared.
std::string Arquivo(const char* nome)
{
    std::ifstream arquivo(std::filesystem::path(talvo::test::SourcePath("tests/integrations")) / nome);
    std::stringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// Serves both as the fake's namespace and as the value of TALVO_RAVEX_NAMESPACE. The fake's real
// address comes from ravex.Url() instead, so this text is a name and not the place the requests go
// to.
const std::string kNs = "http://127.0.0.1/sivirafull/Service.asmx";

// Company 1 on layout "R" at the fake. Manifest 30 of region 7, driver 9 and weighing 55 (25340 kg);
// customer 201 without delivery place has orders 301 and 302 (invoices of 1000.5 and 234.06, the first
// with 256 items), customer 202 has order 303 at its place 77 (invoice of 10), and a cancelled
// invoice of 999 on order 302.
class RavexViagemTest : public CoreTest {
protected:
    // Seeds every table the gathering joins. Many expected values in the tests are worked out from
    // these rows, so changing an amount, a date or a missing column here changes what several
    // tests must expect.
    void SetUp() override
    {
        // The base fixture's set-up comes before the inserts below, which all go through its db.
        CoreTest::SetUp();
        ::setenv("TALVO_RAVEX_NAMESPACE", kNs.c_str(), 1);
        // These are the settings the send depends on. The fault test spoils them one by one,
        // CODIGO_CANCELAMENTO 3 comes back as the Anomalia of the cancel request, and
        // TEMPERATURA_MINIMA is expected unchanged in the trip.
        db.Insert("TALVO_VEN.PARAMETROS",
                  {{"CODIGO_EMPRESA", 1}, {"UTILIZA_MONITORAMENTO_VIAGEM", 1}, {"LAYOUT_INTEGRACAO", "R"},
                   {"WEB_SERVICE_URL", ravex.Url()}, {"WEB_SERVICE_USUARIO", "frigo"}, {"WEB_SERVICE_SENHA", "s3nha"},
                   {"CODIGO_CANCELAMENTO", 3}, {"TEMPERATURA_MINIMA", -18}, {"TEMPERATURA_MAXIMA", -12},
                   {"TIPO_MONITORAMENTO", "REFRIGERADO"}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Matriz"},
                                        {"CEP", "79000-000"}, {"CGC", "11.222.333/0001-81"}});
        // The origin code of the trip is reached in steps: the company's CEP leads to city 50, and
        // city 50 carries the IBGE code 5002704 that the test expects in CodigoOrigem.
        db.Insert("TALVO_FIN.CEP", {{"CEP", "79000-000"}, {"CODIGO_CIDADE", 50}});
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO", 50}, {"CODIGO_MUNICIPIO_IBGE", 5002704}});
        db.Insert("TALVO_FIN.REGIAO_VENDA", {{"SEQUENCIAL_REGIAO_VENDA", 7}, {"NOME", "Sul"}});
        // The phone exists only on this entity row, while the driver's name differs between here
        // and the employee row. That lets the test tell the sources apart: the trip takes the
        // phone from the entity and the name from the employee.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 90}, {"NOME", "Pedro"}, {"FONE", "67 99999-0000"}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 9}, {"ID_ENTIDADE", 90}, {"NOME", "Pedro Caminhoneiro"}});
        // The trip's Peso is this gross weight and not the sum of the invoices, which weigh only
        // about 124.5 together.
        db.Insert("TALVO_PEC.PESAGEM", {{"ID_PESAGEM", 55}, {"PESO_BRUTO", 25340}});
        // The manifest starts as "P" and without a protocol. A failed send must leave it at "P",
        // and an accepted one must move it to "A".
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 1},
                                         {"SEQUENCIAL_REGIAO_VENDA", 7}, {"CODIGO_MOTORISTA", 9}, {"ID_PESAGEM", 55},
                                         {"PLACA_VEICULO", "ABC-1234"}, {"SEQUENCIAL_TRANSPORTADORA", 4},
                                         {"POSSUI_ROMANEIO_TRANSBORDO", 0}, {"STATUS_MONITORAMENTO", "P"}});
        db.Insert("TALVO_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", 5}, {"RAZAO_SOCIAL", "Rep Sul"},
                                              {"FONE", "67 3333-0000"}, {"E_MAIL", "rep@frigo.test"}});
        // The last digits of CGC come from c % 100, so customer 201 ends in "-1" and customer 202
        // in "-2". A stop without a delivery place uses the whole text as its Codigo.
        for (int c : {201, 202})
            db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", c}, {"RAZAO_SOCIAL", "Cliente " + std::to_string(c)},
                                            {"CGC", "12.345.678/0001-" + std::to_string(c % 100)},
                                            {"ENDERECO", "Rua do Cliente"}, {"NUMERO", "10"}, {"BAIRRO", "Centro"},
                                            {"CIDADE", "Dourados"}, {"LATITUDE", "-22.2211"}, {"LONGITUDE", "-54.8056"}});
        // The place has no latitude or longitude, so its stop must show "0" and not borrow the
        // coordinates of customer 202.
        db.Insert("TALVO_FIN.LOCAL_ENTREGA", {{"SEQUENCIAL_LOCAL_ENTREGA", 77}, {"CODIGO_CLIENTE", 202},
                                              {"CODIGO_LOCAL", "LJ-77"}, {"ENDERECO", "Av. da Loja"}, {"NUMERO", "5"},
                                              {"BAIRRO", "Jardim"}, {"CIDADE", "Maracaju"}});
        // Only this order has a delivery date. The two below pass an empty date that is stored as
        // NULL, which is why both the start and the end estimate of the trip equal 14:00 on 4
        // March.
        Pedido(301, 201, 1, 0, 1000.5, EncodeDateTime(2026, 3, 4, 14, 0, 0));
        Pedido(302, 201, 1, 0, 234.06, platform::text::DateTime());
        Pedido(303, 202, 2, 77, 10, platform::text::DateTime());
        // If this invoice were counted, customer 201 would add up to 2233.56 and show 2233.6 where
        // the test expects 1234.6.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 3021}, {"SEQUENCIAL_PEDIDO", 302},
                                           {"SEQUENCIAL_ROMANEIO", 30}, {"SITUACAO", "C"}, {"VALOR_TOTAL", 999}});
        db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", 1}, {"DESCRICAO", "KG"}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 100}, {"DESCRICAO", "Picanha"}, {"CODIGO_UNIDADE_MEDIDA", 1}});
        // All items hang on invoice 3010, so invoice 3020 must come out with an empty list. The
        // count goes one past 255 to reach the point where the item sequence wraps.
        for (int i = 1; i <= 256; ++i)
            db.Insert("TALVO_VEN.ITEM_SAIDA_PRODUTO", {{"ID_ITEM_SAIDA_PRODUTO", i}, {"SEQUENCIAL_NOTA_SAIDA", 3010},
                                                       {"CODIGO_PRODUTO", 100}, {"QUANTIDADE", 2}, {"PESO", 1.5},
                                                       {"VALOR_UNITARIO", 12.25}});
    }

    // Stores an order and its one issued invoice on manifest 30. The invoice number is ten times
    // the order's, so order 301 gets invoice 3010, and the weight is a tenth of the value. A local
    // of 0 and an empty entrega become NULL, which is how an order without place or date is
    // written.
    void Pedido(int pedido, int cliente, int ordem, int local, double valor, platform::text::DateTime entrega)
    {
        using platform::text::Variant;
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 1},
                                       {"CODIGO_CLIENTE", cliente}, {"ORDEM_CARREGAMENTO", ordem},
                                       {"CODIGO_REPRESENTANTE", 5},
                                       {"SEQUENCIAL_LOCAL_ENTREGA", local ? Variant(local) : Variant::Null()},
                                       {"DATA_ENTREGA", entrega.Value() ? Variant(entrega) : Variant::Null()}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", pedido * 10}, {"CODIGO_EMPRESA", 1},
                                           {"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", 30},
                                           {"NOTA_SAIDA", pedido * 10}, {"SERIE", 1}, {"SITUACAO", "I"},
                                           {"DATA_SAIDA", EncodeDateTime(2026, 3, 3, 8, 0, 0)},
                                           {"CODIGO_CLIENTE", cliente}, {"VALOR_TOTAL", valor},
                                           {"PESO_BRUTO", valor / 10}});
    }

    // Reads one column of manifest 30 as text. NULL becomes "-", so a column never written can be
    // told from an empty one, and at(0) throws if the row is gone. The name is joined into the
    // SQL, so it has to be a column name or expression.
    std::string Coluna(const char* nome)
    {
        const auto v = db->Execute(std::string("SELECT ") + nome +
                                   " FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 30")
                           .rows.at(0)
                           .at(0);
        return v.IsNull() ? "-" : v.AsString();
    }

    // Holds the output arguments of one send. The code starts at 0, which is also the code of a
    // refusal, so the -1 expected when nothing could be sent has to be assigned by the send
    // itself.
    struct Envio {
        std::string xmlEnvio, xmlRetorno, mensagem;
        int codigo = 0;
    };
    // Sends manifest 30 of company 1 and returns whatever the call wrote. It asserts nothing, so
    // one helper serves accepted, refused and failed sends alike.
    Envio Envia(bool gravar = true)
    {
        Envio e;
        EnviarViagemRavex(e.xmlEnvio, e.xmlRetorno, e.codigo, 1, 30, gravar, e.mensagem);
        return e;
    }

    // GoogleTest builds a new fixture for each test, so the list of received requests starts empty
    // every time. As a member it exists before SetUp runs, which lets SetUp store its address in
    // the settings.
    FakeRavex ravex{kNs, "frigo", "s3nha"};
};

}

// One stop per client without place and one per place, the sums to one decimal, the latest date.
TEST_F(RavexViagemTest, TheTripGathersTheStopsInvoicesAndItemsOfTheManifest)
{
    // Fills the contract without any network call, so a failure here points to the gathering of
    // the data and not to the transport.
    Contract viagem(WSIntegracaoRavex::Viagem());
    U_IntegracaoMonitoramento::PreencheViagemRavex(viagem, 30);
    EXPECT_EQ(viagem.GetString("Identificador"), "30");
    EXPECT_EQ(viagem.GetString("CNPJUnidade"), "11.222.333/0001-81");
    EXPECT_EQ(viagem.GetString("CodigoOrigem"), "5002704");
    EXPECT_EQ(viagem.GetString("Destino"), "Sul");
    EXPECT_EQ(viagem.GetString("Motorista"), "Pedro Caminhoneiro");
    EXPECT_EQ(viagem.GetString("FoneMotorista"), "67 99999-0000");
    // An origin without a value is sent as a single space, not as an empty text.
    EXPECT_EQ(viagem.GetString("Origem"), " ");
    EXPECT_EQ(viagem.GetInt("TemperaturaMinima"), -18);
    EXPECT_EQ(viagem.GetDecimal("Peso").Text(), "25340");
    // The invoices add up to 1000.5 + 234.06 + 10 = 1244.56, which gives 1244.6 at one decimal.
    EXPECT_EQ(viagem.GetDecimal("Valor").Text(), "1244.6");
    EXPECT_EQ(viagem.GetDateTime("EstimativaInicio").Text(), "2026-03-04T14:00:00.000Z");
    EXPECT_EQ(viagem.GetDateTime("EstimativaFim").Text(), "2026-03-04T14:00:00.000Z");
    // Three orders make two stops, because 301 and 302 share a customer and have no place. The
    // assertion is fatal since the code below indexes both stops.
    ASSERT_EQ(viagem.ItemCount("Entregas"), 2u);

    const Contract& cliente = viagem.Item("Entregas", 0);
    EXPECT_EQ(cliente.GetString("Codigo"), "12.345.678/0001-1");
    EXPECT_EQ(cliente.GetString("Endereco"), "Rua do Cliente 10");
    EXPECT_EQ(cliente.GetDecimal("Latitude").Text(), "-22.2211");
    EXPECT_EQ(cliente.GetDecimal("Valor").Text(), "1234.6");
    // The invoice weights are 100.05 and 23.406, together 123.456, hence 123.5.
    EXPECT_EQ(cliente.GetDecimal("Peso").Text(), "123.5");
    ASSERT_EQ(cliente.ItemCount("NotasFiscais"), 2u) << "the cancelled invoice is left out";
    const Contract& nota = cliente.Item("NotasFiscais", 0);
    EXPECT_EQ(nota.GetString("Numero"), "3010");
    EXPECT_EQ(nota.GetString("NomeVendedor"), "Rep Sul");
    EXPECT_EQ(nota.GetString("TipoOperacao"), "E");
    // Each invoice keeps its own amount here; the rounding to one decimal is checked on the stop
    // and on the trip.
    EXPECT_EQ(nota.GetDecimal("Valor").Text(), "1000.5");
    ASSERT_EQ(nota.ItemCount("Itens"), 256u);
    EXPECT_EQ(nota.Item("Itens", 0).GetInt("Sequencia"), 1);
    EXPECT_EQ(nota.Item("Itens", 254).GetInt("Sequencia"), 255);
    EXPECT_EQ(nota.Item("Itens", 255).GetInt("Sequencia"), 0) << "the 256th item restarts at 0";
    EXPECT_EQ(nota.Item("Itens", 0).GetDecimal("ValorUnitario").Text(), "12.25");
    EXPECT_EQ(nota.Item("Itens", 0).GetString("Unidade"), "KG");
    EXPECT_EQ(cliente.Item("NotasFiscais", 1).ItemCount("Itens"), 0u);

    const Contract& loja = viagem.Item("Entregas", 1);
    EXPECT_EQ(loja.GetString("Codigo"), "LJ-77");
    EXPECT_EQ(loja.GetString("Cidade"), "Maracaju");
    EXPECT_EQ(loja.GetDecimal("Latitude").Text(), "0");
    // The stop's sum keeps its one decimal even when it is zero, while the coordinate above is a
    // plain "0".
    EXPECT_EQ(loja.GetDecimal("Valor").Text(), "10.0");
}

// The sums round the amounts' decimal values, a half away from zero: 2.15 and 10.25 have no exact binary form
// that rounds up.
TEST_F(RavexViagemTest, TheSumsRoundTheDecimalAmountsToTheNearestTenth)
{
    // Invoice 3030 is alone at the place's stop, so its two values are rounded with no addition
    // involved: 2.15 must give 2.2 and 10.25 must give 10.3.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 2.15, PESO_BRUTO = 10.25 WHERE SEQUENCIAL_NOTA_SAIDA = 3030");
    // With the next update this makes the customer's stop 0.1 + 0.2 = 0.3 in value and 0.2 + 0.05
    // = 0.25 in weight. The weight is an exact half and must go up to 0.3.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 0.1, PESO_BRUTO = 0.2 WHERE SEQUENCIAL_NOTA_SAIDA = 3010");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_TOTAL = 0.2, PESO_BRUTO = 0.05 WHERE SEQUENCIAL_NOTA_SAIDA = 3020");
    Contract viagem(WSIntegracaoRavex::Viagem());
    U_IntegracaoMonitoramento::PreencheViagemRavex(viagem, 30);
    ASSERT_EQ(viagem.ItemCount("Entregas"), 2u);
    const Contract& cliente = viagem.Item("Entregas", 0);
    const Contract& loja = viagem.Item("Entregas", 1);
    EXPECT_EQ(loja.GetDecimal("Valor").Text(), "2.2");
    EXPECT_EQ(loja.GetDecimal("Peso").Text(), "10.3");
    EXPECT_EQ(cliente.GetDecimal("Valor").Text(), "0.3");
    EXPECT_EQ(cliente.GetDecimal("Peso").Text(), "0.3");
    // The whole trip is 2.15 + 0.3 = 2.45, again a half at the second decimal, so it rounds up to
    // 2.5.
    EXPECT_EQ(viagem.GetDecimal("Valor").Text(), "2.5");
}

TEST_F(RavexViagemTest, AManifestNotFoundIsSentAsAnEmptyTrip)
{
    // Manifest 31 is not in the seed. The loop walks the contract's own member table, so a field
    // added to the type later is checked too, and it asks for "not stored" rather than for an
    // empty value.
    Contract viagem(WSIntegracaoRavex::Viagem());
    U_IntegracaoMonitoramento::PreencheViagemRavex(viagem, 31);
    for (std::size_t i = 0; i < viagem.Type().count; ++i)
        EXPECT_FALSE(viagem.IsStored(viagem.Type().members[i].tag)) << viagem.Type().members[i].tag;
}

// The accepted send stores both copies, "A", the protocol, date and user; the copy hides the password.
TEST_F(RavexViagemTest, AnAcceptedSendRecordsTheTripOnTheManifest)
{
    // The service's Id is used three ways: as the returned code, as the start of the message and
    // as the stored protocol.
    const Envio e = Envia();
    EXPECT_EQ(e.codigo, 4711);
    EXPECT_EQ(e.mensagem, "4711 - Viagem importada");
    EXPECT_EQ(Coluna("STATUS_MONITORAMENTO"), "A");
    EXPECT_EQ(Coluna("PROTOCOLO_ENVIO_MONI"), "4711");
    EXPECT_EQ(Coluna("USUARIO_ENVIO_MONITORAMENTO"), "OPERADOR");
    EXPECT_NE(Coluna("DATA_ENVIO_MONITORAMENTO"), "-");
    EXPECT_EQ(Coluna("XML_ENVIO_MONITORAMENTO"), e.xmlEnvio);
    EXPECT_EQ(Coluna("XML_RETORNO_MONITORAMENTO"), e.xmlRetorno);
    EXPECT_NE(e.xmlEnvio.find("<Login xmlns=\"\">frigo</Login><Senha xmlns=\"\"></Senha>"), std::string::npos);
    EXPECT_NE(e.xmlRetorno.find("<Id>4711</Id><Mensagem>Viagem importada</Mensagem>"), std::string::npos);
    // The real request must carry the password that the copy leaves blank, so both sides are
    // checked: the body the fake received here and the returned copy above.
    EXPECT_NE(ravex.Pedidos().at(0).body.find("<Senha>s3nha</Senha>"), std::string::npos);
    // The request needs a point as decimal separator whatever the application uses. The last check
    // shows that the send did not leave the application's own separator changed.
    EXPECT_NE(ravex.Pedidos().at(0).body.find("<Valor>1234.6</Valor>"), std::string::npos);
    EXPECT_EQ(platform::text::FormatFloat("0.0", 1234.56), "1234,6") << "the application's separator stays ','";
}

TEST_F(RavexViagemTest, ARefusedSendRecordsPWithoutProtocolAndTheCancelRecordsC)
{
    // Scripts a single answer with Id 0, which means refused. The later send in this test gets
    // 4711 again, so the script covers one call only.
    ravex.Roteiro("ImportarViagem",
                  {{200, {}, ravex.Resposta("ImportarViagem", 0, "Placa não cadastrada"), "text/xml; charset=utf-8"}});
    const Envio recusado = Envia();
    EXPECT_EQ(recusado.codigo, 0);
    EXPECT_EQ(recusado.mensagem, "0 - Placa não cadastrada");
    // The send was answered but refused, so the code is 0 and not -1, and the protocol column
    // stays NULL.
    EXPECT_EQ(Coluna("STATUS_MONITORAMENTO") + "/" + Coluna("PROTOCOLO_ENVIO_MONI"), "P/-");

    // The manifest is sent again so that there is a protocol to cancel; a refused send does not
    // block a new one.
    EXPECT_EQ(Envia().codigo, 4711);
    std::string mensagem, retorno;
    int codigo = 0;
    CancelarViagemRavex(4711, "30", "", 1, retorno, codigo, true, mensagem);
    EXPECT_EQ(codigo, 4711);
    EXPECT_EQ(mensagem, "4711 - Viagem cancelada");
    // The cancel changes the status to "C" but keeps the protocol of the send.
    EXPECT_EQ(Coluna("STATUS_MONITORAMENTO") + "/" + Coluna("PROTOCOLO_ENVIO_MONI"), "C/4711");
    EXPECT_EQ(Coluna("USUARIO_CANCELAMENTO_MONI"), "OPERADOR");
    EXPECT_NE(retorno.find("<CancelarViagemResponse xmlns=\"\"><Id>4711</Id>"), std::string::npos);
    EXPECT_NE(ravex.Pedidos().back().body.find("<Anomalia>3</Anomalia>"), std::string::npos);

    // A refused cancel leaves the row as it was.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'A' WHERE SEQUENCIAL_ROMANEIO = 30");
    // The same call that succeeded above now gets code 0 without a script, so the test relies on
    // the fake refusing to cancel trip 4711 twice. The status was put back to "A" first, because a
    // "C" left over would hide a wrong write.
    CancelarViagemRavex(4711, "30", "", 1, retorno, codigo, true, mensagem);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(Coluna("STATUS_MONITORAMENTO"), "A");

    // Trip 0 (a manifest without protocol) is asked of the service, which refuses it.
    CancelarViagemRavex(0, "30", "", 1, retorno, codigo, true, mensagem);
    EXPECT_EQ(codigo, 0);
    EXPECT_EQ(mensagem, "0 - Viagem não encontrada");
    EXPECT_NE(ravex.Pedidos().back().body.find("<IdViagem>0</IdViagem>"), std::string::npos);
    EXPECT_EQ(Coluna("STATUS_MONITORAMENTO"), "A");
}

// Layout "r", a missing setting, a fault: nothing recorded, the message tells why.
TEST_F(RavexViagemTest, NothingIsSentOrRecordedWithoutTheParametersOrOnAFault)
{
    // One spoiled setting and the message it must give. The two empty messages are the cases where
    // the integration is simply off for the company, which is no error to report.
    struct Caso {
        const char* ajuste;
        const char* mensagem;
    };
    for (const Caso& c : {Caso{"LAYOUT_INTEGRACAO = 'r'", ""}, Caso{"UTILIZA_MONITORAMENTO_VIAGEM = 0", ""},
                          Caso{"WEB_SERVICE_URL = NULL", "URL do webservice não está parametrizado!"},
                          Caso{"WEB_SERVICE_USUARIO = NULL", "O Usuário do webservice não está parametrizado!"},
                          Caso{"WEB_SERVICE_SENHA = NULL", "A Senha do webservice não está parametrizado!"}}) {
        // Undoes each case's update so that exactly one setting is wrong at a time. This works
        // only while the send does not end the transaction, since that would discard the
        // savepoint.
        db->Execute("SAVEPOINT caso");
        db->Execute(std::string("UPDATE TALVO_VEN.PARAMETROS SET ") + c.ajuste + " WHERE CODIGO_EMPRESA = 1");
        const Envio e = Envia();
        EXPECT_EQ(e.codigo, -1) << c.ajuste;
        EXPECT_EQ(e.mensagem, c.mensagem) << c.ajuste;
        EXPECT_EQ(e.xmlEnvio, "") << c.ajuste;
        db->Execute("ROLLBACK TO SAVEPOINT caso");
    }
    // Has to stand before the fault below, which does reach the fake.
    EXPECT_TRUE(ravex.Pedidos().empty());

    ravex.Roteiro("ImportarViagem", {{500, {}, FakeRavex::Falha("Servidor indisponível"), "text/xml; charset=utf-8"}});
    const Envio falha = Envia();
    EXPECT_EQ(falha.codigo, -1);
    // rfind with position 0 tests that the message starts with this text; the details after it are
    // checked separately.
    EXPECT_EQ(falha.mensagem.rfind("Falha no envio do XML. Erro: ", 0), 0u);
    EXPECT_NE(falha.mensagem.find("Servidor indisponível"), std::string::npos);
    // The request copy is returned although the call failed, while the answer copy stays empty
    // because there was no answer to copy.
    EXPECT_NE(falha.xmlEnvio, "");
    EXPECT_EQ(falha.xmlRetorno, "");
    EXPECT_EQ(Coluna("STATUS_MONITORAMENTO"), "P");
    EXPECT_EQ(platform::text::FormatFloat("0.0", 1234.56), "1234,6");
}

// The stored copies of a trip with one item, at the workstation's UTC-3, against the golden files.
TEST_F(RavexViagemTest, TheStoredCopiesAreTheGoldenFiles)
{
    // Leaves only item 1, so the golden file holds one item and not 256.
    db->Execute("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO > 1");
    const char* tz = std::getenv("TZ");
    // The value is copied at once because the pointer from getenv may no longer be valid after
    // setenv. The null check on tz is kept for later, to restore an unset variable as unset.
    const std::string anterior = tz ? tz : "";
    ::setenv("TZ", "<-03>3", 1);
    ::tzset();
    // The send runs between the two time zone changes. The old zone is back before the
    // comparisons, so a mismatch cannot leave UTC-3 set for other tests.
    const Envio e = Envia();
    if (tz)
        ::setenv("TZ", anterior.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    const std::string url = ravex.Url();
    // Puts the fake's address of this run in place of each "{URL}" mark, 5 characters long, and
    // brings the text to canonical form so that only the XML content counts. The search restarts
    // from the beginning each time and ends because the address does not contain the mark.
    auto golden = [&](const char* nome) {
        std::string texto = Arquivo(nome);
        for (auto p = texto.find("{URL}"); p != std::string::npos; p = texto.find("{URL}"))
            texto.replace(p, 5, url);
        return CanonicalXml(texto);
    };
    EXPECT_EQ(CanonicalXml(e.xmlEnvio), golden("U_IntegracaoMonitoramento_XMLEnvioViagem.xml"));
    EXPECT_EQ(CanonicalXml(e.xmlRetorno), golden("U_IntegracaoMonitoramento_XMLRetornoViagem.xml"));
}
