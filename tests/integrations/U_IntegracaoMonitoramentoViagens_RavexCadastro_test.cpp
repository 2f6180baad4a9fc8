#include "tests/integrations/RavexRestFixture.h"

#include "hostdb/HostDb.h"

using integrations::testing::FakeRavexRest;
using platform::net::Json;
using platform::net::testing::ScriptedResponse;
using platform::text::DateTime;
using namespace platform::ui;

namespace {

using Tabela = std::vector<std::vector<std::string>>;

// A body's keys in the order they were sent.
std::vector<std::string> Chaves(const Json& Corpo)
{
    std::vector<std::string> chaves;
    for (auto it = Corpo.begin(); it != Corpo.end(); ++it)
        chaves.push_back(it.key());
    return chaves;
}

// The registry resources at the fake; order 401 of customer 61 (type 2, Dourados/MS, no Ravex ids)
// with two items of products 71 and 72, listed under key 1; manifest 40 carried by vehicle 501
// (type 7, owner 9, rodado "02") beside vehicle 502 of the same type and a heavier tare.
class CadastroRavexTest : public RavexRestTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        Empresa({
            {"enviarGrupoReferencia", FakeRavexRest::kGrupo},
            {"obterEstado", FakeRavexRest::kEstado},
            {"obterCidade", FakeRavexRest::kCidade},
            {"enviarPontoReferencia", FakeRavexRest::kPonto},
            {"alterarPontoReferencia", std::string(FakeRavexRest::kPonto) + "/"},
            {"enviarProdutos", FakeRavexRest::kProduto},
            {"enviarPedido", FakeRavexRest::kPedido},
            {"enviarItensPedido", FakeRavexRest::kItensPedido},
            {"enviarTipoVeiculo", FakeRavexRest::kTipoVeiculo},
            {"localizarTransportadora", FakeRavexRest::kTransportadora},
            {"enviarVeiculo", FakeRavexRest::kVeiculo},
            {"alterarVeiculo", std::string(FakeRavexRest::kVeiculo) + "/"},
        });
        fake.Cadastro({{"MS", "12"}}, {{"12/DOURADOS", "5003"}});
        fake.Transportadora("11222333000181", "TR77");
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 90}, {"NOME", "Mercado 61"}, {"FONE", "(67) 3421-0000"}});
        db.Insert("TALVO_FIN.TIPO_CLIENTE", {{"SEQUENCIAL_TIPO_CLIENTE", 2}, {"DESCRICAO", "VAREJO"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 61}, {"SEQUENCIAL_TIPO_CLIENTE", 2}, {"ID_ENTIDADE", 90},
                                        {"CGC", "12345678000190"}, {"INSCRICAO_ESTADUAL", "283000111"},
                                        {"RAZAO_SOCIAL", "MERCADO SESSENTA E UM"}, {"E_MAIL", "compras@m61.com.br"},
                                        {"ENDERECO", "RUA DAS FLORES"}, {"NUMERO", "100"}, {"BAIRRO", "CENTRO"},
                                        {"CEP", "79800-000"}, {"CIDADE", "DOURADOS"}, {"UF", "MS"},
                                        {"LATITUDE", "-22.22"}, {"LONGITUDE", "-54.80"}});
        for (int p = 1; p <= 2; ++p)
            db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 70 + p}, {"CODIGO_PRODUTO", 1000 + p},
                                            {"DESCRICAO", "CORTE " + std::to_string(p)}, {"UNIDADE_MEDIDA_INDEA", "KG"},
                                            {"PESO_BRUTO", 1.2}, {"PESO_LIQUIDO", 1}});
        Pedido(401, {{4011, 71, 12.5}, {4012, 72, 5}});
        Lista({401});
        db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 7}, {"DESCRICAO", "TRUCK"}, {"CAPACIDADE_M3", 90},
                                           {"CAPACIDADE_KG", 27000}});
        db.Insert("TALVO_FRO.PROPRIETARIO", {{"CODIGO_PROPRIETARIO", 9}, {"DESCRICAO", "TRANSPORTES NOVE"},
                                             {"CNPJ_CPF", "11222333000181"}});
        for (int v = 1; v <= 2; ++v)
            db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 500 + v}, {"CODIGO_TIPO", 7},
                                                {"CODIGO_PROPRIETARIO", 9}, {"NUMERO_PLACA", "ABC1D2" + std::to_string(v)},
                                                {"NUMERO_PATRIMONIO", "F-1" + std::to_string(v)},
                                                {"TARA_KG", v == 1 ? 8000 : 9500}, {"TIPO_RODADO", "02"}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 40}, {"CODIGO_EMPRESA", 3}, {"CODIGO_VEICULO", 501}});
    }

    struct Item {
        int sequencial, produto;
        double quantidade;
    };
    void Pedido(int Numero, std::initializer_list<Item> Itens)
    {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", Numero}, {"CODIGO_EMPRESA", 3}, {"CODIGO_CLIENTE", 61},
                                       {"DATA_EMISSAO", DateTime(46000.0)}, {"DATA_ENTREGA", DateTime(46002.25)},
                                       {"VALOR", 1500.5}, {"OBSERVACAO", "ENTREGAR CEDO"}});
        for (const Item& i : Itens)
            db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_ITEM_PEDIDO", i.sequencial}, {"SEQUENCIAL_PEDIDO", Numero},
                                                {"SEQUENCIAL_PRODUTO", i.produto}, {"QUANTIDADE", i.quantidade},
                                                {"VALOR_UNITARIO", 40.1}, {"TIPO_UNIDADE_MEDIDA", "k"}});
    }
    void Lista(std::initializer_list<int> Pedidos)
    {
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN");
        for (int p : Pedidos)
            db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 1}, {"NUMERO", p}});
    }
    // The customer's, its type's and its place's Ravex ids.
    Tabela IdsCliente()
    {
        return Linhas("SELECT C.ID_UF_RAVEX, C.ID_CIDADE_RAVEX, C.ID_INTEGRACAO_RAVEX, T.ID_INTEGRACAO_RAVEX "
                      "FROM TALVO_FIN.CLIENTE C JOIN TALVO_FIN.TIPO_CLIENTE T "
                      "ON T.SEQUENCIAL_TIPO_CLIENTE = C.SEQUENCIAL_TIPO_CLIENTE");
    }
    // From the n-th request on.
    std::vector<std::string> Desde(std::size_t n)
    {
        const auto chamadas = Chamadas();
        return std::vector<std::string>(chamadas.begin() + static_cast<long>(n), chamadas.end());
    }
    void EnviaPedidos()
    {
        janela.reset();
        Janela().btnEnviaPedidosClick(nullptr);
    }
    void EnviaCarga()
    {
        janela.reset();
        Janela().btnEnviaCargaClick(nullptr);
    }
};

const char* const kIdsPedido = "SELECT 'P' || SEQUENCIAL_PEDIDO, ID_INTEGRACAO_RAVEX FROM TALVO_VEN.PEDIDO "
                               "UNION ALL SELECT 'I' || SEQUENCIAL_ITEM_PEDIDO, ID_INTEGRACAO_RAVEX FROM TALVO_VEN.ITEM_PEDIDO "
                               "UNION ALL SELECT 'R' || SEQUENCIAL_PRODUTO, ID_INTEGRACAO_RAVEX FROM TALVO_VEN.PRODUTO";
const char* const kIdsFrota = "SELECT 'T', ID_INTEGRACAO_RAVEX FROM TALVO_FRO.TIPO_FROTA "
                              "UNION ALL SELECT 'P', ID_INTEGRACAO_RAVEX FROM TALVO_FRO.PROPRIETARIO "
                              "UNION ALL SELECT 'E' || CODIGO_EQUIPAMENTO, ID_INTEGRACAO_RAVEX FROM TALVO_FRO.EQUIPAMENTO";

}

// A customer unknown to Ravex: its type, state, city and reference point go first, then the
// products, the order and its items, each id kept on its row, and the order marked integrated.
TEST_F(CadastroRavexTest, AnOrderOfANewCustomerRegistersWhatItRefersTo)
{
    EnviaPedidos();

    EXPECT_EQ(Chamadas(), (std::vector<std::string>{
                              "POST /api/gruporeferencia",
                              "GET /api/estados?sigla=MS&pais=Brasil",
                              "GET /api/cidades?estadoId=12&nome=DOURADOS",
                              "POST /api/pontoreferencia",
                              "POST /api/produtos",
                              "POST /api/produtos",
                              "POST /api/pedidos",
                              "POST /api/pedidos/8301/itens",
                              "POST /api/pedidos/8301/itens",
                          }))
        << Texto();
    EXPECT_EQ(IdsCliente(), (Tabela{{"12", "5003", "8101", "8001"}}));
    EXPECT_EQ(Linhas(kIdsPedido), (Tabela{{"P401", "8301"}, {"I4011", "8401"}, {"I4012", "8402"},
                                          {"R71", "8201"}, {"R72", "8202"}}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO "
                     "FROM TALVO_VEN.PEDIDO_INTEGRACAO"),
              (Tabela{{"401", "F", "E", "API"}}));
    EXPECT_EQ(Corpo(FakeRavexRest::kGrupo), Json({{"nome", "VAREJO"}}));
    const Json ponto = Corpo(FakeRavexRest::kPonto);
    EXPECT_EQ(ponto["cidadeId"], "5003");
    EXPECT_EQ(ponto["grupoReferenciaId"], "8001");
    EXPECT_EQ(ponto["telefone"], "6734210000");
    EXPECT_EQ(ponto["cep"], "79800000");
    EXPECT_EQ(ponto["endereco"], "RUA DAS FLORES, 100");
    EXPECT_EQ(ponto["tipoPessoa"], "F");
    EXPECT_EQ(ponto["contato"], "compras@m61.com.br");
    EXPECT_EQ(Chaves(ponto), (std::vector<std::string>{"codigo", "tipoPessoa", "cnPjCpf", "numeroIdentificacao", "nome",
                                                       "telefone", "email", "contato", "endereco", "complemento",
                                                       "bairro", "cep", "latitude", "longitude", "grupoReferenciaId",
                                                       "cidadeId"}));
    const Json pedido = Corpo(FakeRavexRest::kPedido);
    EXPECT_EQ(pedido["pesoBruto"], "12.50");
    EXPECT_EQ(pedido["pesoLiquido"], "12.50");
    EXPECT_EQ(pedido["valorPedido"], "1500.5");
    EXPECT_EQ(pedido["unidadeId"], "66");
    EXPECT_EQ(pedido["pontoReferenciaId"], "8101");
    EXPECT_EQ(Chaves(pedido), (std::vector<std::string>{"numero", "estimativaEntrega", "dataPedido", "pesoBruto",
                                                        "pesoLiquido", "valorPedido", "observacoes", "unidadeId",
                                                        "pontoReferenciaId"}));
    EXPECT_EQ(pedido["estimativaEntrega"], U_IntegracaoMonitoramentoViagens::DataHoraIso(DateTime(46002.25)));
    const Json item = Corpo("/api/pedidos/8301/itens");
    EXPECT_EQ(item["produtoId"], "8201");
    EXPECT_EQ(item["valorUnitario"], "40.1");
    EXPECT_TRUE(Mostrou("Pedido 401 integrado com sucesso...", clGreen)) << Texto();
    EXPECT_TRUE(Mostrou("Estado encontrado com sucesso...", clGreen)) << Texto();
}

// A second order of the same customer sends only itself and its items; its item of the same number
// as the first order's takes its own id.
TEST_F(CadastroRavexTest, ASecondOrderOfTheCustomerSendsOnlyTheOrder)
{
    EnviaPedidos();
    Pedido(402, {{4011, 71, 3}});
    Lista({402});
    const std::size_t antes = Chamadas().size();
    EnviaPedidos();

    EXPECT_EQ(Desde(antes), (std::vector<std::string>{"POST /api/pedidos", "POST /api/pedidos/8302/itens"})) << Texto();
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, ID_INTEGRACAO_RAVEX FROM TALVO_VEN.ITEM_PEDIDO "
                     "ORDER BY 1, 2"),
              (Tabela{{"401", "4011", "8401"}, {"401", "4012", "8402"}, {"402", "4011", "8411"}}));
    EXPECT_TRUE(Mostrou("Cidade e Estado já parametrizados...", clBlack)) << Texto();
    EXPECT_TRUE(Mostrou("Pedido 402 integrado com sucesso...", clGreen)) << Texto();
}

// An order shipped to another customer refers to that customer: registered at Ravex, it sends only
// the products, the order and its items, the order under the shipment customer's reference point.
TEST_F(CadastroRavexTest, AnOrderShippedToAnotherCustomerRefersToIt)
{
    db.Insert("TALVO_FIN.TIPO_CLIENTE", {{"SEQUENCIAL_TIPO_CLIENTE", 3}, {"DESCRICAO", "ATACADO"},
                                         {"ID_INTEGRACAO_RAVEX", "8003"}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 62}, {"SEQUENCIAL_TIPO_CLIENTE", 3}, {"CIDADE", "CAMPO GRANDE"},
                                    {"UF", "MS"}, {"ID_UF_RAVEX", "12"}, {"ID_CIDADE_RAVEX", "5002"},
                                    {"ID_INTEGRACAO_RAVEX", "8162"}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE_REMESSA = 62 WHERE SEQUENCIAL_PEDIDO = 401");
    EnviaPedidos();

    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"POST /api/produtos", "POST /api/produtos", "POST /api/pedidos",
                                                    "POST /api/pedidos/8301/itens", "POST /api/pedidos/8301/itens"}))
        << Texto();
    EXPECT_EQ(Corpo(FakeRavexRest::kPedido)["pontoReferenciaId"], "8162");
    EXPECT_TRUE(Mostrou("Cidade e Estado já parametrizados...", clBlack)) << Texto();
}

// The address of the delivery place: its state and city ids stay on the place, not on the customer.
TEST_F(CadastroRavexTest, ThePlacesAddressKeepsItsIdsOnThePlace)
{
    db.Insert("TALVO_FIN.LOCAL_ENTREGA", {{"SEQUENCIAL_LOCAL_ENTREGA", 77}, {"ENDERECO", "AV MARCELINO PIRES"},
                                          {"NUMERO", "200"}, {"CIDADE", "DOURADOS"}, {"UF", "MS"}});
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = 77");
    EnviaPedidos();

    EXPECT_EQ(Linhas("SELECT ID_UF_RAVEX, ID_CIDADE_RAVEX FROM TALVO_FIN.LOCAL_ENTREGA"), (Tabela{{"12", "5003"}}));
    EXPECT_EQ(IdsCliente(), (Tabela{{"", "", "8101", "8001"}}));
    EXPECT_EQ(Corpo(FakeRavexRest::kPonto)["endereco"], "AV MARCELINO PIRES, 200");
    EXPECT_EQ(Corpo(FakeRavexRest::kPonto)["bairro"], " ");
}

// A city Ravex does not know: no reference point and nothing after it; the state id stays.
TEST_F(CadastroRavexTest, WithoutCityIdTheReferencePointIsNotSent)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CIDADE = 'ITAPORA'");
    EnviaPedidos();

    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"POST /api/gruporeferencia", "GET /api/estados?sigla=MS&pais=Brasil",
                                                    "GET /api/cidades?estadoId=12&nome=ITAPORA"}))
        << Texto();
    EXPECT_TRUE(Mostrou("Cidade não encontrada", clHighlight)) << Texto();
    EXPECT_TRUE(Mostrou("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na "
                        "plataforma Ravex e envie novamente.",
                        clRed))
        << Texto();
    EXPECT_EQ(IdsCliente(), (Tabela{{"12", "", "", "8001"}}));
}

// The reference point's resource is checked before its city: without its row the point has no account, the
// check that fails first is what the clerk reads, and nothing is sent for the point.
TEST_F(CadastroRavexTest, TheReferencePointChecksItsResourceBeforeItsCity)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET CIDADE = 'ITAPORA'");
    db->Execute("DELETE FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'enviarPontoReferencia'");
    EnviaPedidos();

    EXPECT_TRUE(Mostrou("Atenção, recurso login não parametrizado no Console de Integração", clRed)) << Texto();
    EXPECT_FALSE(Mostrou("Atenção, recurso enviarPontoReferencia não parametrizado na API 13, verifique no console de "
                         "Integração.",
                         clRed))
        << Texto();
    EXPECT_FALSE(Mostrou("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na "
                         "plataforma Ravex e envie novamente.",
                         clRed))
        << Texto();
    EXPECT_EQ(Chamadas().back(), "GET /api/cidades?estadoId=12&nome=ITAPORA");
}

// A refused item stops the order quietly, a failed product send in red; what was stored stays and
// the order is not marked integrated.
TEST_F(CadastroRavexTest, ARefusedItemOrFailedProductStopsTheOrder)
{
    fake.Responde("POST", "/api/pedidos/8301/itens", {200, {}, R"({"success":false})", "application/json"});
    EnviaPedidos();
    EXPECT_EQ(Chamadas().back(), "POST /api/pedidos/8301/itens");
    EXPECT_EQ(Linhas(kIdsPedido), (Tabela{{"P401", "8301"}, {"I4011", ""}, {"I4012", ""}, {"R71", "8201"}, {"R72", "8202"}}));
    EXPECT_TRUE(Linhas("SELECT 1 FROM TALVO_VEN.PEDIDO_INTEGRACAO").empty());
    EXPECT_EQ(Texto().find("Falha"), std::string::npos) << Texto();

    db->Execute("UPDATE TALVO_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = NULL");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = NULL");
    fake.Responde("POST", FakeRavexRest::kProduto, {500, {}, "indisponivel", "text/plain"});
    const std::size_t antes = Chamadas().size();
    EnviaPedidos();
    EXPECT_EQ(Desde(antes), (std::vector<std::string>{"POST /api/produtos"})) << Texto();
    EXPECT_TRUE(Mostrou("Atenção! Falha no Envio do Produto - indisponivel, verifique no console de integração", clRed))
        << Texto();
    EXPECT_TRUE(Linhas("SELECT 1 FROM TALVO_VEN.PEDIDO_INTEGRACAO").empty());

    // A send whose resource is missing ends pending with an abort, as every order-registry send.
    db->Execute("DELETE FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'enviarProdutos'");
    EXPECT_THROW(Janela().enviarProdutos("enviarProdutos", 13), platform::db::EAbort);
}

// The manifest's vehicle: its type, then its carrier found by CNPJ, then the vehicle with the
// carrier's id; a second press only looks the carrier up again.
TEST_F(CadastroRavexTest, TheCargoRegistersTypeCarrierAndVehicleOnce)
{
    EnviaCarga();

    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"POST /api/tiposveiculo",
                                                    "GET /api/transportadoras/cnpj/11222333000181",
                                                    "POST /api/veiculos"}))
        << Texto();
    EXPECT_EQ(Linhas(kIdsFrota), (Tabela{{"T", "8501"}, {"P", "TR77"}, {"E501", "8601"}, {"E502", ""}}));
    EXPECT_EQ(Corpo(FakeRavexRest::kTipoVeiculo),
              Json({{"nome", "TRANSPORTES NOVE"}, {"peso", "90"}, {"cubagem", "27000"}, {"tara", "9500"},
                    {"descricao", ""}, {"ehCavalo", false}}));
    const Json veiculo = Corpo(FakeRavexRest::kVeiculo);
    EXPECT_EQ(veiculo["transportadoraId"], "TR77");
    EXPECT_EQ(veiculo["tipoVeiculoId"], "8501");
    EXPECT_EQ(veiculo["placa"], "ABC1D21");
    EXPECT_EQ(veiculo["frota"], "F-11");
    EXPECT_EQ(veiculo["tara"], "8000");
    EXPECT_EQ(veiculo["eixos"], "2");
    EXPECT_EQ(veiculo["spot"], false);
    EXPECT_TRUE(Mostrou("Veículo enviado com sucesso...", clGreen)) << Texto();

    const std::size_t antes = Chamadas().size();
    EnviaCarga();
    EXPECT_EQ(Desde(antes), (std::vector<std::string>{"GET /api/transportadoras/cnpj/11222333000181"})) << Texto();
}

// A carrier Ravex does not know is no failure; its vehicle is not sent.
TEST_F(CadastroRavexTest, AnUnknownCarrierLeavesTheVehicleUnsent)
{
    db->Execute("UPDATE TALVO_FRO.PROPRIETARIO SET CNPJ_CPF = '99888777000166'");
    fake.Transportadora("99888777000166", "");
    EnviaCarga();

    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"POST /api/tiposveiculo",
                                                    "GET /api/transportadoras/cnpj/99888777000166"}))
        << Texto();
    EXPECT_FALSE(Janela().vExisteTransportadora);
    EXPECT_TRUE(Mostrou("Transportadora não localizada", clHighlight)) << Texto();
    EXPECT_EQ(Linhas(kIdsFrota), (Tabela{{"T", "8501"}, {"P", ""}, {"E501", ""}, {"E502", ""}}));
}

// The cargo button ends a failed send with a red line chosen by the last HTTP status: a 404 is
// not read as a wrong address there, so its silent abort leaves an empty line.
TEST_F(CadastroRavexTest, AFailedCargoSendEndsWithARedLineByTheLastStatus)
{
    const std::pair<int, const char*> casos[] = {
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet"},
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API"},
        {404, ""},
    };
    for (const auto& [status, linha] : casos) {
        fake.Responde("POST", FakeRavexRest::kTipoVeiculo, {status, {}, R"({"success":false})", "application/json"});
        EnviaCarga();
        const auto& linhas = Janela().memoRetorno->Lines();
        ASSERT_FALSE(linhas.empty()) << status;
        EXPECT_EQ(linhas.back(), linha) << status;
        EXPECT_EQ(Janela().memoRetorno->Attributes().back().Color, clRed) << status;
    }
}

// A refused vehicle type ends the cargo send at once with its red line and a log row.
TEST_F(CadastroRavexTest, ARefusedVehicleTypeAbortsTheCargo)
{
    fake.Responde("POST", FakeRavexRest::kTipoVeiculo,
                  {200, {}, R"({"success":false,"message":"Nome duplicado"})", "application/json"});
    EnviaCarga();

    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"POST /api/tiposveiculo"})) << Texto();
    EXPECT_TRUE(Mostrou(R"(Atenção! Falha no Envio do Tipo Veículo - {"success":false,"message":"Nome duplicado"})"
                        ", verifique no console de integração",
                        clRed))
        << Texto();
    EXPECT_EQ(Janela().vRecurso, "enviarTipoVeiculo");
    EXPECT_EQ(Janela().vIdentificador, "Envio de Tipo Veículo Pendente");
    EXPECT_EQ(Linhas(kIdsFrota)[0], (std::vector<std::string>{"T", ""}));
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM TALVO_MAT.INTEGRACAO_LOG L JOIN TALVO_MAT.INTEGRACAO_RECURSO R "
                     "ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO WHERE R.NOME_RECURSO = 'enviarTipoVeiculo'"),
              (Tabela{{"1"}}));
}

// The two updates that no button calls: each to its object's own id at Ravex.
TEST_F(CadastroRavexTest, TheUpdatesGoToTheObjectsOwnIds)
{
    db->Execute("UPDATE TALVO_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = 'VE5' WHERE CODIGO_EQUIPAMENTO = 501");
    db->Execute("UPDATE TALVO_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = 'TR9'");
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR61'");
    fake.Alteravel("/api/veiculos/VE5");
    fake.Alteravel("/api/pontoreferencia/PR61");
    auto& janela = Janela();
    ASSERT_TRUE(janela.Autenticacao("Authenticate", 13));
    janela.Q_Veiculo.ParamByName("codigo_equipamento").SetAsInteger(501);
    janela.Q_Veiculo.Open();
    janela.vSequencialPedido = 401;
    janela.openQuerys("EnviaPedidoRavex");

    EXPECT_TRUE(janela.alterarVeiculoRavex("alterarVeiculo", 13)) << Texto();
    EXPECT_TRUE(janela.alterarPontoReferencia("alterarPontoReferencia", 13)) << Texto();

    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"PUT /api/veiculos/VE5", "PUT /api/pontoreferencia/PR61"}));
    EXPECT_EQ(Corpo("/api/veiculos/VE5")["spot"], true);
    EXPECT_FALSE(Corpo("/api/pontoreferencia/PR61").contains("cidadeId"));
    EXPECT_TRUE(Mostrou("Ponto de Referência alterado com sucesso...", clGreen)) << Texto();
    EXPECT_EQ(Linhas(kIdsFrota)[2], (std::vector<std::string>{"E501", "VE5"}));
}

namespace {

// The demo database with branch 86's Ravex API row at a Ravex of our own that keeps the registry as the
// demo's does: Mato Grosso do Sul as state 50, Dourados as city 5003702, the owner of truck RVX-9250.
class DemoCadastroRavexTest : public RavexRestTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        fake.Cadastro({{"MS", "50"}}, {{"50/Dourados", "5003702"}});
        fake.Transportadora("66.777.888/0001-50", "TR92500");
        db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET URL = :U, SENHA = 's3nha', TOKEN = NULL "
                    " WHERE ID_INTEGRACAO_API = 98950",
                    {{"U", platform::text::Variant(fake.Url())}});
        empresa = 86;
        romaneio = 92500;
    }
};

}

// The demo manifest's truck: its type goes, its owner is found, the truck is already known. Its first
// order: the customer type, state and city go, the known customer and product do not.
TEST_F(DemoCadastroRavexTest, TheDemoCargoAndOrderGoToTheRegistry)
{
    Janela().btnEnviaCargaClick(nullptr);
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"POST /api/tiposveiculo",
                                                    "GET /api/transportadoras/cnpj/66.777.888/0001-50"}))
        << Texto();

    db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 1}, {"NUMERO", 92501}});
    Janela().btnEnviaPedidosClick(nullptr);
    const auto chamadas = Chamadas();
    ASSERT_GE(chamadas.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(chamadas.begin() + 2, chamadas.end()),
              (std::vector<std::string>{"POST /api/gruporeferencia", "GET /api/estados?sigla=MS&pais=Brasil",
                                        "GET /api/cidades?estadoId=50&nome=Dourados", "POST /api/pedidos",
                                        "POST /api/pedidos/8301/itens"}))
        << Texto();
    EXPECT_EQ(Linhas("SELECT P.SITUACAO_INTEGRACAO, C.ID_CIDADE_RAVEX FROM TALVO_VEN.PEDIDO_INTEGRACAO P "
                     "JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = 92501 WHERE P.SEQUENCIAL_PEDIDO = 92501"),
              (Tabela{{"E", "5003702"}}));
}
