#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeMultiCTe.h"

#include "integrations/multicte/U_MultiCTe.h"
#include "integrations/multicte/U_MultiCTeMotivoCancelamento.h"
#include "platform/net/soap/testing/XmlCompare.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using integrations::testing::FakeMultiCTe;
using platform::net::soap::testing::CanonicalBody;
using platform::net::soap::testing::CanonicalHeader;
using platform::net::soap::testing::CanonicalXml;
using platform::net::soap::testing::FaultAnswer;
using platform::net::soap::testing::SoapAnswer;
using platform::text::Variant;
using namespace platform::ui;

namespace {

const char* const kToken = "tk-Segredo42";
constexpr TColor kVerde = 0x008000, kVermelho = 0x0000FF;

// The text of the first element of that name in a request.
std::string Elemento(const std::string& corpo, const std::string& nome)
{
    auto inicio = corpo.find("<" + nome + ">");
    if (inicio == std::string::npos)
        inicio = corpo.find("<" + nome + " ");
    if (inicio == std::string::npos)
        return "(ausente)";
    const auto texto = corpo.find('>', inicio) + 1;
    return corpo.substr(texto, corpo.find("</" + nome + ">", texto) - texto);
}

// Manifest 128 of company 1: carrier 5, tractor ABC-1D23 with trailer XYZ 9K87, driver 7, and the
// notes added by Nota; the company's Multi CT-e API row 9 points at the fake.
class MultiCTeTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 1}, {"CIDADE", "CAMPO GRANDE"}, {"CODIGO_MUNICIPIO_IBGE", 5002704}});
        db.Insert("TALVO_FIN.CEP", {{"CEP", "79002000"}, {"CODIGO_CIDADE", 1}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "FRIGORIFICO TALVO LTDA"},
                                        {"NOME_FANTASIA", "TALVO"}, {"CGC", "11222333000181"}, {"TIPO_PESSOA", "J"},
                                        {"ENDERECO", "RUA DAS PALMEIRAS"}, {"NUMERO", "10"}, {"BAIRRO", "CENTRO"},
                                        {"CEP", "79002000"}, {"INSCRICAO_ESTADUAL", "283746519"}});
        db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"CODIGO_FILIAL_INTEG_MULTI_CTE", 55},
                                           {"ID_INTEGRACAO_API_MULTI_CTE", 9}});
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 9}, {"NOME", "MultiCTe"}, {"URL", fake.Url()},
                                               {"TOKEN", kToken}});
        int recurso = 90;
        for (const char* nome : {"AdicionarCarga", "SolicitarCancelamentoDaCarga", "ConsultarDetalhesCancelamentoDaCarga"})
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO",
                      {{"ID_INTEGRACAO_RECURSO", ++recurso}, {"ID_INTEGRACAO_API", 9}, {"NOME_RECURSO", nome}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 50}, {"FANTASIA", "RAPIDO"}, {"TIPO_ENTIDADE", "J"},
                                         {"CEP", "79002000"}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 5}, {"RAZAO_SOCIAL", "TRANSPORTES RAPIDO LTDA"},
                                               {"CGC", "44555666000107"}, {"ID_ENTIDADE", 50}, {"RNTRC", "12345678"},
                                               {"LIBERACAO_PAGAMENTO", 1}, {"UF", "MS"}, {"ENDERECO", "AV BRASIL"},
                                               {"NUMERO", "500"}, {"BAIRRO", "VILA"}, {"CEP", "79002000"},
                                               {"INSCRICAO_ESTADUAL", "2839"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 60}, {"NOME", "JOAO MOTORISTA"}, {"CPF_CNPJ", "12345678909"}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 7}, {"ID_ENTIDADE", 60}});
        db.Insert("TALVO_VEN.TIPO_OPERACAO_TRANSP", {{"ID_TIPO_OPERACAO_TRANSP", 3}, {"CODIGO_INTEGRACAO_MULTICTE", "VENDA"},
                                                    {"DESCRICAO", "Venda de mercadoria"}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 128}, {"CODIGO_EMPRESA", 1},
                                         {"SEQUENCIAL_TRANSPORTADORA", 5}, {"ID_TIPO_OPERACAO_TRANSP", 3},
                                         {"PLACA_VEICULO", "ABC-1D23"}, {"PLACA_CARRETA", "XYZ 9K87"},
                                         {"CODIGO_MOTORISTA", 7}, {"TIPO_TRANSPORTE", "PR"}, {"KM_INICIAL", 1000},
                                         {"KM_FINAL", 1350}});
        db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 40}, {"DESCRICAO", "CAVALO 6X2"}});
        db.Insert("TALVO_FRO.TIPO_FROTA", {{"CODIGO_TIPO", 41}, {"DESCRICAO", "CARRETA BAU"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 1}, {"NUMERO_PLACA", "ABC1D23"}, {"CODIGO_TIPO", 40},
                                            {"TIPO_RODADO", "03"}, {"CAPACIDADE_CARGA", 30000.6}, {"UF_PLACA", "MS"},
                                            {"RENAVAM", "00998877665"}, {"RNTRC", "12345678"}});
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 2}, {"NUMERO_PLACA", "XYZ-9K87"}, {"CODIGO_TIPO", 41},
                                            {"TIPO_RODADO", "00"}, {"TIPO_CARROCERIA", "02"}, {"CAPACIDADE_CARGA", 25000},
                                            {"UF_PLACA", "PR"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 70}, {"CODIGO_ENTIDADE", 700}});
        db.Insert("TALVO_MAT.GRUPO", {{"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 2}, {"NOME", "BOVINOS"}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 80}, {"CODIGO_FAMILIA", 1}, {"CODIGO_GRUPO", 2},
                                         {"PESO_LIQUIDO", 1}, {"PESO_BRUTO", 1.05}});
        db.Insert("TALVO_VEN.TIPO_CONSERVACAO", {{"ID_TIPO_CONSERVACAO", 1}, {"DESCRICAO", "Resfriado"}});
        db.Insert("TALVO_VEN.TIPO_CONSERVACAO", {{"ID_TIPO_CONSERVACAO", 2}, {"DESCRICAO", "Congelado"}});
        db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 800}, {"SEQUENCIAL_PRODUTO", 800}, {"CODIGO_MATERIAL", 80},
                                        {"ID_TIPO_CONSERVACAO", 1}});
        fake.Respostas("BuscarSituacaoCarga", {FakeMultiCTe::Situacao("AgNFe")});
    }

    // Note `numero` of order 200 + id, its NF-e 1000 + id with one item of material 80.
    void Nota(int id, int numero, const char* situacao = "A")
    {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 200 + id}, {"SEQUENCIAL_ROMANEIO", 128},
                                       {"NUMERO_PEDIDO", 300 + id}, {"ORDEM_CARREGAMENTO", id}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_NFE.NOTA_FISCAL",
                  {{"ID_NOTA_FISCAL", 1000 + id}, {"NUMERO_DOCUMENTO", numero}, {"SITUACAO", situacao}, {"SERIE", "1"},
                   {"ESPECIE", "NFE"}, {"CODIGO_EMPRESA", 1}, {"PESO_BRUTO", 1200.5}, {"PESO_LIQUIDO", 1180},
                   {"ID_ENTIDADE_DEST", 70}, {"NOME_DEST", "ACOUGUE BOA CARNE"}, {"CNPJ_CPF_DEST", "98765432000198"},
                   {"LOGRADOURO_DEST", " RUA DO GADO "}, {"NUMERO_DEST", "7"}, {"BAIRRO_DEST", "CENTRO"},
                   {"CEP_DEST", "79800000"}, {"CODIGO_MUNICIPIO_DEST", 5003702}, {"MUNICIPIO_DEST", "DOURADOS"},
                   {"INSCRICAO_ESTADUAL_DEST", "283991024"}, {"TIPO_DEST", "J"}});
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 2000 + id}, {"ID_NOTA_FISCAL", 1000 + id},
                                           {"SEQUENCIAL_PEDIDO", 200 + id}, {"SEQUENCIAL_ROMANEIO", 128},
                                           {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_NFE.ITEM_NOTA", {{"ID_ITEM_NOTA", 3000 + id}, {"ID_NOTA_FISCAL", 1000 + id}, {"ORIGEM", "0"},
                                          {"CODIGO_MATERIAL", 80}, {"CODIGO_PRODUTO", "P" + std::to_string(id)},
                                          {"DESCRICAO", "CARNE BOVINA " + std::to_string(id)}, {"QUANTIDADE", 10},
                                          {"UNIDADE_MEDIDA", "KG"}, {"VALOR_UNITARIO", 25.5}});
    }

    void TresNotas()
    {
        Nota(1, 503);
        Nota(2, 501);
        Nota(3, 502);
    }

    Owned<TF_MultiCTe> Janela()
    {
        Owned<TF_MultiCTe> f(Create<TF_MultiCTe>(&App()));
        f->FSequencialRomaneio = 128;
        f->Show();
        return f;
    }

    std::vector<std::pair<std::string, TColor>> Log(const TF_MultiCTe& f)
    {
        std::vector<std::pair<std::string, TColor>> linhas;
        const auto texto = f.RichProgresso->Lines();
        for (std::size_t i = 0; i < texto.size(); ++i)
            linhas.emplace_back(texto[i], f.RichProgresso->Attributes().at(i).Color);
        return linhas;
    }
    std::vector<std::string> Vermelhas(const TF_MultiCTe& f)
    {
        std::vector<std::string> linhas;
        for (const auto& [texto, cor] : Log(f))
            if (cor == kVermelho)
                linhas.push_back(texto);
        return linhas;
    }

    std::vector<std::vector<std::string>> Linhas(const std::string& sql)
    {
        std::vector<std::vector<std::string>> linhas;
        for (const auto& r : db->Execute(sql).rows) {
            linhas.emplace_back();
            for (const auto& v : r)
                linhas.back().push_back(v.IsNull() ? "" : v.AsString());
        }
        return linhas;
    }

    std::string Golden(const char* nome)
    {
        std::ifstream arquivo(std::filesystem::path(INTEGRATIONS_TEST_DIR) / nome);
        std::stringstream texto;
        texto << arquivo.rdbuf();
        return texto.str();
    }

    ScriptedDriver driver;
    FakeMultiCTe fake;
};

}

TEST_F(MultiCTeTest, ThreeAuthorisedNotesGoInDocumentOrderAndOnlyTheLastClosesTheLoad)
{
    TresNotas();
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101), FakeMultiCTe::Protocolos(201, 9001, 9102),
                                      FakeMultiCTe::Protocolos(200, 9001, 9103)});
    auto f = Janela();
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Envia");
    f->btnEnviarNFe->click();

    const auto chamadas = fake.Chamadas("AdicionarCarga");
    ASSERT_EQ(chamadas.size(), 3u);
    const char* const pedidos[] = {"202", "203", "201"};
    const char* const fecha[] = {"false", "false", "true"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Elemento(chamadas[i].corpo, "NumeroPedidoEmbarcador"), pedidos[i]) << i;
        EXPECT_EQ(Elemento(chamadas[i].corpo, "FecharCargaAutomaticamente"), fecha[i]) << i;
    }
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_ROMANEIO, PROTOCOLO_INTEGRACAO, SITUACAO_CARGA_MULTICTE FROM TALVO_VEN.ROMANEIO_MULTICTE"),
              (std::vector<std::vector<std::string>>{{"128", "9001", "AgNFe"}}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PEDIDO, INTEGRADO, PROTOCOLO_INTEGRACAO, PROTOCOLO_INTEGRACAO_CARGA "
                     "FROM TALVO_VEN.ITEM_MULTICTE ORDER BY PROTOCOLO_INTEGRACAO"),
              (std::vector<std::vector<std::string>>{
                  {"202", "0", "9101", "9001"}, {"203", "0", "9102", "9001"}, {"201", "0", "9103", "9001"}}));
    EXPECT_TRUE(Vermelhas(*f).empty());
    const auto log = Log(*f);
    EXPECT_NE(std::find(log.begin(), log.end(), std::make_pair(std::string("NFe: 501 adicionada a carga com sucesso!"), kVerde)),
              log.end());
    EXPECT_EQ(f->btnEnviarNFe->Caption, "Reenvia");
    EXPECT_EQ(f->lblSituacaoCarga->Caption, "Aguardando NFe");
    EXPECT_TRUE(f->btnCancelaNFe->Enabled);
    EXPECT_EQ(Linhas("SELECT CHAVE, IDENTIFICADOR, SITUACAO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO FROM TALVO_MAT.INTEGRACAO_LOG "
                     "ORDER BY ID_INTEGRACAO_LOG"),
              (std::vector<std::vector<std::string>>{
                  {"1002", "Adicionar Cargar: Romaneio(128) Nota Fiscal (501) Protocolo Integracao (9101)",
                   "Integração Concluída", "200 - Integração realizada com sucesso!", "0"},
                  {"1003", "Adicionar Cargar: Romaneio(128) Nota Fiscal (502) Protocolo Integracao (9102)",
                   "Integração Concluída", "201 - Integração realizada com sucesso!", "0"},
                  {"1001", "Adicionar Cargar: Romaneio(128) Nota Fiscal (503) Protocolo Integracao (9103)",
                   "Integração Concluída", "200 - Integração realizada com sucesso!", "0"}}));
}

TEST_F(MultiCTeTest, RequestCarriesOneTokenInItsNamespaceAndTheLogKeepsItMasked)
{
    Nota(1, 501);
    fake.Respostas("AdicionarCarga", {FakeMultiCTe::Protocolos(200, 9001, 9101)});
    auto f = Janela();
    f->btnEnviarNFe->click();

    const std::string corpo = fake.Chamadas("AdicionarCarga").at(0).corpo;
    EXPECT_EQ(CanonicalHeader(corpo),
              CanonicalHeader(std::string("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Header>"
                                          "<Token xmlns=\"Token\">") + kToken + "</Token></e:Header></e:Envelope>"));
    EXPECT_EQ(corpo.find(":Token"), std::string::npos);
    EXPECT_EQ(CanonicalBody(corpo), CanonicalXml(Golden("U_MultiCTe_AdicionarCarga.xml")));
    const auto envio = Linhas("SELECT JSON_ENVIO, JSON_RETORNO FROM TALVO_MAT.INTEGRACAO_LOG").at(0);
    EXPECT_EQ(envio[0].find(kToken), std::string::npos);
    EXPECT_NE(envio[0].find("<Token xmlns=\"Token\">***</Token>"), std::string::npos);
    EXPECT_NE(envio[1].find("protocoloIntegracaoPedido"), std::string::npos);
}
