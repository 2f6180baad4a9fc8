/*
 * Drives the trip monitoring form against a scripted Trafegus server and a test database, then
 * compares what left the program and what stayed behind. The fixture seeds one manifest that is
 * ready to send, and each test changes rows or scripts answers before it presses a button. The
 * form is opened on first use and then kept, so a row it must read at opening has to be changed
 * before that, or the form reset. Results are read from four places: the requests the fake
 * received, the columns of the manifest and registry rows, the integration log, and the coloured
 * lines of the form's memo.
 */
#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeTrafegus.h"

#include "core/U_Erro.h"
#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "platform/net/Base64.h"
#include "platform/os/Settings.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>

using integrations::testing::FakeTrafegus;
using platform::net::Json;
using platform::net::testing::ScriptedResponse;
using namespace platform::ui;
using namespace U_IntegracaoMonitoramentoViagens;

namespace {

// One memo line with its colour. Equality compares both, so the right text in the wrong colour is
// a mismatch.
struct Linha {
    std::string texto;
    TColor cor;
    bool operator==(const Linha&) const = default;
};

// Lets a failed gtest comparison print the text and the colour number instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Linha& l)
{
    return os << "\"" << l.texto << "\" " << l.cor;
}

// Labels the body as JSON without checking it, so tests can also pass text such as "gateway" or
// "sem json" that does not parse.
ScriptedResponse JsonDe(int status, const std::string& corpo)
{
    return {status, {}, corpo, "application/json"};
}

// Company 1 of layout "T" on API 13 (application code 417), pointed at the fake. Manifest 30 of
// truck ABC1234 and driver Pedro carries, for carrier 4, order 302 (loaded first, so delivered last)
// to customer 202 with its authorised CT-e 555, order 301 to customer 201 at a delivery place with a
// long address and no CT-e, and the export order 303.
class TrafegusTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // An ofstream does not create missing directories, so the folder has to exist before the
        // ini file is written.
        std::filesystem::create_directories(pasta);
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the settings are read from the file on the next line.
        std::ofstream(pasta / "talvo.ini") << "[monitoramento]\napp_trafegus=417\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({pasta / "talvo.ini"}));
        // The layout and the API number route the form to Trafegus, and 55 comes back in the trip
        // document as "viag_pgpg_codigo".
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"LAYOUT_INTEGRACAO", "T"},
                                           {"ID_API_CARGA_TRAFEGUS", 13}, {"CODIGO_PGR_PADRAO", 55}});
        // The blanks around the user name are deliberate: the fake is given "talvo", and the first
        // test expects credentials built from the trimmed name.
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 13}, {"NOME", "Trafegus"}, {"URL", fake.Url()},
                                               {"USUARIO", " talvo "}, {"SENHA", "segredo"}});
        // Maps resource names to paths. A path ending in a slash gets the plate or document number
        // appended, and ":id_viagem" is replaced by the trip's code. InserirViagem and
        // enviarViagem share one path but are logged as different resources.
        const std::pair<const char*, const char*> recursos[] = {
            {"Authenticate", "/login"},
            {"BuscarVeiculo", "/veiculos/"},
            {"EnviarVeiculo", "/veiculos"},
            {"BuscarMotorista", "/motoristas/"},
            {"EnviarMotorista", "/motoristas"},
            {"BuscarAjudante", "/ajudantes/"},
            {"EnviarAjudante", "/ajudantes"},
            {"BuscarTransportador", "/transportadores/"},
            {"EnviarTransportador", "/transportadores"},
            {"InserirViagem", "/viagens"},
            {"AtualizarViagem", "/viagens/:id_viagem/status"},
            {"cancelarViagem", "/viagens/:id_viagem/status"},
            {"efetivarviagem", "/viagens/:id_viagem/status"},
            {"enviarViagem", "/viagens"},
        };
        // The increment comes before the use, so the fourteen rows take the numbers 131 to 144.
        // Rows added by a test need numbers outside that range.
        int id = 130;
        for (const auto& [nome, caminho] : recursos)
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", ++id}, {"ID_INTEGRACAO_API", 13},
                                                       {"NOME_RECURSO", nome}, {"STORED_PROCEDURE", caminho}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Matriz"},
                                        {"NOME_FANTASIA", "Matriz"}, {"ENDERECO", "Rua das Palmeiras"},
                                        {"NUMERO", "980"}, {"BAIRRO", "Centro"}, {"CEP", "79000-000"},
                                        {"CIDADE", "Campo Grande"}, {"UF", "MS"}, {"CGC", "11.222.333/0001-81"}});
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 7}, {"ID_CIDADE", 7}, {"CODIGO_MUNICIPIO_IBGE", 5003702}});
        // Has the same CGC as the company. The company row holds no coordinates, and the origin of
        // the trip document is expected to carry the ones given here.
        Cliente(100, "MATRIZ", "11.222.333/0001-81", "MS", "-20.4697", "-54.6201");
        // The accents are there to be stripped: the trip document must say "ACOUGUE SAO JOAO". The
        // coordinates must give way to those of the order's delivery place.
        Cliente(201, "AÇOUGUE SÃO JOÃO", "12.345.678/0001-95", "MS", "-22.2211234567", "-54.8");
        Cliente(202, "CASA DE CARNES", "98.765.432/0001-98", "MS", "-21.1", "-55.2");
        // The state "EX" is what makes order 303 an export order and keeps it out of the stops.
        Cliente(203, "EXPORT TRADING", "55.444.333/0001-10", "EX", "0", "0");
        // The street has 58 characters, 18 of words and 40 of X, so that it exceeds the 45 the
        // trip document keeps of it.
        db.Insert("TALVO_FIN.LOCAL_ENTREGA", {{"SEQUENCIAL_LOCAL_ENTREGA", 61}, {"CODIGO_CLIENTE", 201},
                                              {"ENDERECO", std::string("AVENIDA CONCEIÇÃO ") + std::string(40, 'X')},
                                              {"NUMERO", "1234"}, {"BAIRRO", "Jardim"}, {"CIDADE", "Dourados"},
                                              {"UF", "MS"}, {"CEP", "79800-123"}, {"CODIGO_CIDADE", 7},
                                              {"LATITUDE", "-22.3"}, {"LONGITUDE", "-54.9"}});
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 90}, {"NOME", "Pedro"}, {"CPF_CNPJ", "529.982.247-25"}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 9}, {"ID_ENTIDADE", 90}, {"NOME", "Pedro Caminhoneiro"}});
        // Wheel type "03" is sent to Trafegus as "tipo_veiculo" 2.
        db.Insert("TALVO_FRO.EQUIPAMENTO", {{"CODIGO_EQUIPAMENTO", 5}, {"NUMERO_PLACA", "ABC1234"}, {"TIPO_RODADO", "03"}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 4}, {"RAZAO_SOCIAL", "Transportes Serra"},
                                               {"CGC", "44.555.666/0001-30"}});
        // The plate has a blank here and none in the equipment row; requests must carry "ABC1234".
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 1}, {"CODIGO_VEICULO", 5},
                                         {"CODIGO_MOTORISTA", 9}, {"PLACA_VEICULO", "ABC 1234"}, {"SITUACAO", "A"},
                                         {"SEQUENCIAL_TRANSPORTADORA", 4}, {"POLYLINE_ROTEIRIZADOR", "pl~abc"}});
        // The third argument is the loading order, so 302 is loaded first although it is inserted
        // second. The values add up to 3500.50.
        Pedido(301, 201, 2, 61, 1000.5);
        Pedido(302, 202, 1, 0, 2000);
        Pedido(303, 203, 3, 0, 500);
        // The CT-e reaches its order through the trip order row: CTE 1 points to CTE_VIAGEM_PEDIDO
        // 1, which points to order 302. No such row exists for 301.
        db.Insert("TALVO_FIS.CTE_VIAGEM", {{"ID_CTE_VIAGEM", 1}});
        db.Insert("TALVO_FIS.CTE_VIAGEM_PEDIDO", {{"ID_CTE_VIAGEM_PEDIDO", 1}, {"ID_CTE_VIAGEM", 1},
                                                  {"SEQUENCIAL_PEDIDO", 302}});
        db.Insert("TALVO_FIS.CTE", {{"ID_CTE", 1}, {"CODIGO_EMPRESA", 1}, {"ID_CTE_VIAGEM_PEDIDO", 1}, {"SITUACAO", "A"},
                                    {"NUMERO_DOCUMENTO", 555}, {"VALOR_PRESTACAO_SERVICO_TOTAL", 150.25}});
        // A key given with a code is one the search finds, here with 4321. The driver and the
        // carrier are given without a code, so their searches miss and a send follows.
        fake.Chave(FakeTrafegus::kVeiculos, "ABC1234", "4321");
        fake.Chave(FakeTrafegus::kMotoristas, "529.982.247-25");
        fake.Chave(FakeTrafegus::kTransportadores, "44.555.666/0001-30");
    }
    void TearDown() override
    {
        // The settings are process-wide, so they are put back before the folder goes; otherwise
        // later tests would keep the values of a deleted file.
        platform::os::Settings::SetCurrent(platform::os::Settings());
        std::filesystem::remove_all(pasta);
        CoreTest::TearDown();
    }
    // Customers share street, number and city, so a test tells them apart by name, state and
    // coordinates.
    void Cliente(int codigo, const char* fantasia, const char* cgc, const char* uf, const char* latitude,
                 const char* longitude)
    {
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", codigo}, {"RAZAO_SOCIAL", fantasia}, {"NOME_FANTAZIA", fantasia},
                                        {"CGC", cgc}, {"ENDERECO", "Rua do Cliente"}, {"NUMERO", "10"}, {"BAIRRO", "Centro"},
                                        {"CEP", "79000-010"}, {"CIDADE", "Dourados"}, {"UF", uf}, {"CODIGO_CIDADE", 7},
                                        {"LATITUDE", latitude}, {"LONGITUDE", longitude}});
    }
    // The order, its outgoing invoice and its NF-e (number = the order + 1000).
    void Pedido(int pedido, int cliente, int ordem, int local, double valor)
    {
        // The order number doubles as the key of the invoice and of the NF-e, so a document number
        // leads straight back to its order: 1302 belongs to order 302.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_EMPRESA", 1},
                                       {"CODIGO_CLIENTE", cliente}, {"ORDEM_CARREGAMENTO", ordem}});
        // Zero means no delivery place. The column is then left unset, and the stop takes its
        // address from the customer.
        if (local)
            db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_LOCAL_ENTREGA = " + std::to_string(local) +
                        " WHERE SEQUENCIAL_PEDIDO = " + std::to_string(pedido));
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", pedido}, {"NUMERO_DOCUMENTO", pedido + 1000},
                                            {"VALOR_TOTAL", valor}, {"SITUACAO", "A"}, {"CODIGO_EMPRESA", 1}});
        // Both states are MS, which makes the trip an internal one, type "1". A test that needs
        // type "2" changes UF_DEST afterwards.
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", pedido}, {"CODIGO_EMPRESA", 1},
                                           {"ID_NOTA_FISCAL", pedido}, {"SEQUENCIAL_PEDIDO", pedido},
                                           {"SEQUENCIAL_ROMANEIO", 30}, {"CODIGO_CLIENTE", cliente},
                                           {"VALOR_TOTAL", valor}, {"UF", "MS"}, {"UF_DEST", "MS"}});
    }

    // Opens the form on the first call and returns the same one until janela is reset. Company and
    // manifest are set before FormShow, which loads the manifest's queries. The other helpers go
    // through here too, so even reading the memo opens a form if there is none.
    TF_IntegracaoMonitoramentoViagens& Janela()
    {
        if (!janela) {
            janela.reset(Create<TF_IntegracaoMonitoramentoViagens>(&App()));
            janela->vCodigoEmpresa = 1;
            janela->vSequencialRomaneio = 30;
            janela->FormShow(janela.get());
        }
        return *janela;
    }
    // Pairs line i of the memo with colour attribute i. The checked at() throws if a line has no
    // attribute, rather than giving it a made-up colour.
    std::vector<Linha> Linhas()
    {
        std::vector<Linha> linhas;
        const auto textos = Janela().memoRetorno->Lines();
        for (std::size_t i = 0; i < textos.size(); ++i)
            linhas.push_back({textos[i], Janela().memoRetorno->Attributes().at(i).Color});
        return linhas;
    }
    bool TemLinha(const Linha& linha)
    {
        const auto linhas = Linhas();
        return std::find(linhas.begin(), linhas.end(), linha) != linhas.end();
    }
    std::string Valor(const std::string& sql)
    {
        const auto r = db->Execute(sql);
        return r.rows.empty() ? "<none>" : r.rows[0][0].IsNull() ? "" : r.rows[0][0].AsString();
    }
    std::string Status() { return Valor("SELECT STATUS_MONITORAMENTO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 30"); }
    // Also gives the manifest trip code 7777, so a test that needs a manifest without a code has
    // to clear it afterwards. No WHERE is needed while manifest 30 is the only one.
    void Situacao(const char* status)
    {
        db->Execute(std::string("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '") + status + "', "
                    "ID_VIAGEM_TRAFEGUS = 7777");
    }
    // Requests in the order received, written as "GET /veiculos/ABC1234". The list covers the
    // whole test and is not restarted when the form is reset.
    std::vector<std::string> Caminhos()
    {
        std::vector<std::string> caminhos;
        for (const auto& p : fake.Pedidos())
            caminhos.push_back(p.method + " " + p.path);
        return caminhos;
    }
    // Resource, identifier, situation, message and key of each log row, in order.
    std::vector<std::string> Log()
    {
        // The inner join means that an entry is listed only if its resource row exists. Names are
        // upper-cased because the resource rows mix their case, as in "efetivarviagem".
        std::vector<std::string> log;
        for (const auto& r : db->Execute("SELECT UPPER(R.NOME_RECURSO) || ' | ' || L.IDENTIFICADOR || ' | ' || L.SITUACAO || ' | ' || "
                                         "L.MENSAGEM_RETORNO || ' | ' || L.CHAVE FROM TALVO_MAT.INTEGRACAO_LOG L "
                                         "JOIN TALVO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO "
                                         "ORDER BY L.ID_INTEGRACAO_LOG")
                                 .rows)
            log.push_back(r[0].AsString());
        return log;
    }
    // The last trip inserted.
    Json Viagem()
    {
        // Held in a local so that both reverse iterators belong to the same list. The search runs
        // backwards because the status change follows the insert and a test may send more than
        // once.
        const auto pedidos = fake.Pedidos();
        for (auto p = pedidos.rbegin(); p != pedidos.rend(); ++p)
            if (p->method == "POST" && p->path == FakeTrafegus::kViagens)
                return platform::net::ParseJson(p->body).at("viagem").at(0);
        // The fatal gtest macros need a function returning void, so the failure is recorded here
        // and an empty object returned. The caller's at() then throws on the missing key.
        ADD_FAILURE() << "no trip was inserted";
        return Json::object();
    }
    // The answer to the confirmation is queued before the click, because the dialog opens while
    // the click is being handled.
    void Cancela()
    {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Atenção! Confirma o cancelamento?!", mrYes);
        Janela().btnCancelaClick(nullptr);
    }

    // The process number keeps test processes running at the same time out of each other's folder.
    std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("trafegus_" + std::to_string(::getpid()));
    // User, password and application code the fake is set up with. They must agree with the API
    // row and the ini file written in SetUp.
    FakeTrafegus fake{"talvo", "segredo", "417"};
    ScriptedDriver driver;
    // Day 46000.25 is 9 December 2025 at 06:00. The forecast window is measured from it: it opens
    // ten minutes later, at 06:10, and closes one day later, on the 10th at 06:00.
    platform::text::SettableClock relogio{platform::text::DateTime(46000.25)};
    platform::text::ScopedClock usaRelogio{relogio};
    // Declared last and therefore destroyed first, while the clock, the dialog driver and the fake
    // still exist.
    Owned<TF_IntegracaoMonitoramentoViagens> janela;
};

}

// The full path with a known vehicle and an unknown driver and carrier. It fixes the order of the
// requests, their headers and bodies, the codes stored from the answers, the final status, and the
// memo and log left behind.
TEST_F(TrafegusTest, TheSendRegistersWhatTrafegusLacksInsertsTheTripAndPutsItIntoEffect)
{
    EXPECT_EQ(Janela().Caption, "Integração Monioramento de Viagem - Trafegus");
    // Opening the form loads the crew and the trip header of the manifest.
    EXPECT_TRUE(Janela().Q_BuscaAjudanteRomaneio.Active());
    EXPECT_TRUE(Janela().Q_InserirViagemTrafegus.Active());
    Janela().btn_EnviaClick(nullptr);

    const auto viagens = fake.Viagens();
    // Fatal, because the next line dereferences the first trip.
    ASSERT_EQ(viagens.size(), 1u);
    const std::string codigo = viagens.begin()->first;
    // The fake's status of the trip, which is the 1 sent as "id_novo_status". The manifest counts
    // differently and stands at 2 by then.
    EXPECT_EQ(viagens.begin()->second, 1);
    // The vehicle is found, so it has a search alone; driver and carrier are missed, so each has a
    // search and a send. With no assistant on the manifest, nothing goes to /ajudantes. The trip
    // comes after them because a refused registration must be able to stop it.
    EXPECT_EQ(Caminhos(), (std::vector<std::string>{
                              "GET /veiculos/ABC1234", "GET /motoristas/529.982.247-25", "POST /motoristas",
                              "GET /transportadores/44.555.666/0001-30", "POST /transportadores", "POST /viagens",
                              "PUT /viagens/" + codigo + "/status"}));
    const std::string basic = "Basic " + platform::net::Base64Encode("talvo:segredo");
    for (const auto& p : fake.Pedidos()) {
        EXPECT_EQ(p.Header("Authorization").value_or(""), basic) << p.path;
        EXPECT_EQ(p.Header("X-App-Trafegus").value_or(""), "417") << p.path;
    }
    // The vehicle search is a GET that still carries a body, two bytes long.
    EXPECT_EQ(fake.Pedidos().at(0).Header("Content-Length").value_or(""), "2");
    EXPECT_EQ(fake.Pedidos().at(2).body, R"({"motorista":[{"cpf_motorista":"529.982.247-25","nome":"Pedro Caminhoneiro"}]})");
    EXPECT_EQ(fake.Pedidos().at(4).body, R"({"transportador":[{"documento_transportador":"44.555.666/0001-30",)"
                                         R"("tipo_pessoa":"pjur","nome":"Transportes Serra","razao_social":"Transportes Serra"}]})");
    // Compared as text, so the leading blank and the spacing count.
    EXPECT_EQ(fake.Pedidos().back().body, R"( {"status_viagem": {"id_novo_status": 1}})");

    // 4321 was learned from the search. The driver's code comes from the answer to its send, so
    // only its presence is checked.
    EXPECT_EQ(Valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM TALVO_FRO.EQUIPAMENTO"), "4321");
    EXPECT_NE(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM TALVO_RH.FUNCIONARIO"), "");
    EXPECT_EQ(Valor("SELECT ID_VIAGEM_TRAFEGUS FROM TALVO_VEN.ROMANEIO"), codigo);
    EXPECT_EQ(Status(), "2");
    EXPECT_TRUE(Janela().vViagemFaturada);
    // The vehicle line announces an update, yet the requests above hold no PUT for it: SetUp
    // registers no AtualizarVeiculo resource.
    for (const char* verde : {"Veículo encontrado, iniciando atualização do veículo", "Motorista enviado com sucesso!",
                              "Transportador enviado com sucesso!", "Viagem enviado com sucesso!",
                              "Viagem Efetivada com sucesso!"})
        EXPECT_TRUE(TemLinha({verde, clGreen})) << verde;
    EXPECT_FALSE(TemLinha({"Buscando Ajudante", clBlack}));
    // Seven requests leave five rows, as the two searches that found nothing add none. The last
    // column changes with the resource: the manifest for the vehicle search and the trip, the
    // entity for the driver, the CNPJ for the carrier.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "BUSCARVEICULO | BuscarVeiculo Placa: ABC1234 CONSULTA | Integração Concluida | Sucesso | 30",
                         "ENVIARMOTORISTA | EnviarMotorista Romaneio: 30 INCLUSÃO | Integração Concluida | Sucesso | 90",
                         "ENVIARTRANSPORTADOR | EnviarTransportador Romaneio: 30 INCLUSÃO | Integração Concluida | Sucesso | "
                         "44.555.666/0001-30",
                         "INSERIRVIAGEM | InserirViagem Romaneio: 30 INCLUSÃO | Integração Concluida | Sucesso | 30",
                         "ATUALIZARVIAGEM | Efetivando viagem INCLUSÃO | Integração Concluida | Sucesso | 30",
                     }));
}

namespace {

// The process's time zone for one scope.
class FusoHorario {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv returned.
    // tzset makes the C library take up the new zone.
    explicit FusoHorario(const char* Zona)
    {
        if (const char* atual = std::getenv("TZ"))
            anterior_ = atual;
        setenv("TZ", Zona, 1);
        tzset();
    }
    // A variable that was not set is removed again instead of being set to an empty text, since an
    // empty TZ does not mean the system's own zone.
    ~FusoHorario()
    {
        if (anterior_)
            setenv("TZ", anterior_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set at construction.
    std::optional<std::string> anterior_;
};

}

// The forecast window is written with the local offset from UTC, "Z" where there is none.
TEST_F(TrafegusTest, TheForecastWindowCarriesTheLocalOffset)
{
    // POSIX zone strings count hours west of Greenwich, so the sign is reversed: "BRT3" is -03:00
    // and "IST-5:30" is +05:30. The clock is fixed in local time, so 06:10 stays the same in the
    // three cases and only the suffix changes.
    const struct {
        const char* zona;
        const char* inicio;
        const char* fim;
    } casos[] = {
        {"BRT3", "2025-12-09T06:10:00.000-03:00", "2025-12-10T06:00:00.000-03:00"},
        {"IST-5:30", "2025-12-09T06:10:00.000+05:30", "2025-12-10T06:00:00.000+05:30"},
        {"UTC0", "2025-12-09T06:10:00.000Z", "2025-12-10T06:00:00.000Z"},
    };
    for (const auto& c : casos) {
        // Lives for one round, so the previous zone is back before the next case sets its own.
        const FusoHorario fuso(c.zona);
        // The round before left the manifest at 2, which the send button refuses. The form itself
        // stays open across the rounds.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '0'");
        Janela().btn_EnviaClick(nullptr);
        const Json viagem = Viagem();
        EXPECT_EQ(viagem.at("viag_previsao_inicio"), c.inicio) << c.zona;
        EXPECT_EQ(viagem.at("viag_previsao_fim"), c.fim) << c.zona;
        EXPECT_EQ(Status(), "2") << c.zona;
    }
}

// Checks the document field by field for the seeded manifest: header, origin, two stops and
// destination.
TEST_F(TrafegusTest, TheTripDocumentCarriesTheStopsWithTheirCteAndLeavesOutExport)
{
    // Fixes the zone so that the expected times end in "Z" on a machine in any zone.
    const FusoHorario fuso("UTC0");
    Janela().btn_EnviaClick(nullptr);
    const Json viagem = Viagem();
    EXPECT_EQ(viagem.at("viag_codigo_externo"), "30");
    EXPECT_EQ(viagem.at("viag_ttra_codigo"), "1");
    EXPECT_EQ(viagem.at("viag_pgpg_codigo"), "55");
    // 1000.50 + 2000 + 500: the export order counts towards the cargo value although it gets no
    // stop.
    EXPECT_EQ(viagem.at("viag_valor_carga"), "3500.50");
    EXPECT_EQ(viagem.at("veiculos"), Json::parse(R"([{"placa":"ABC1234"}])"));
    EXPECT_EQ(viagem.at("motoristas"), Json::parse(R"([{"cpf_moto":"529.982.247-25"}])"));
    EXPECT_EQ(viagem.at("viag_previsao_inicio"), "2025-12-09T06:10:00.000Z");
    EXPECT_EQ(viagem.at("viag_previsao_fim"), "2025-12-10T06:00:00.000Z");
    EXPECT_EQ(viagem.at("coordenadas"), "pl~abc");
    // Address from the company row, coordinates from the customer with the same CGC. Fields
    // without a value are sent as empty texts, not left out.
    EXPECT_EQ(viagem.at("origem"), Json::parse(R"({"vloc_descricao":"Matriz","logradouro":"Rua das Palmeiras",
        "complemento":"","cep":"79000-000","numero":"980","bairro":"Centro","cida_descricao_ibge":"Campo Grande",
        "sigla_estado":"MS","pais":"","refe_latitude":"-20.4697","refe_longitude":"-54.6201"})"));

    const Json& locais = viagem.at("locais");
    // Three orders but two stops, since order 303 goes to a customer in "EX". Fatal, because the
    // stops are indexed below.
    ASSERT_EQ(locais.size(), 2u);
    // The CT-e value is written with a decimal comma, "150,25". The invoice inside is 1302, the
    // NF-e of order 302.
    const Json conhecimento = Json::parse(R"([{"vlco_numero":"555","vlco_valor":"150,25",
        "notas_fiscais":[{"vnfi_numero":"1302","vnfi_pedido":"302","vnfi_valor":"2000"}]}])");
    // Stops follow the loading order, so order 302 with 1 precedes order 301 with 2.
    EXPECT_EQ(locais[0].at("vloc_descricao"), "CASA DE CARNES");
    EXPECT_EQ(locais[0].at("conhecimentos"), conhecimento);
    EXPECT_EQ(locais[1].at("vloc_descricao"), "ACOUGUE SAO JOAO");
    // Without a CT-e the key is missing altogether, not an empty list.
    EXPECT_FALSE(locais[1].contains("conhecimentos"));
    const std::string longo = "AVENIDA CONCEICAO " + std::string(40, 'X');
    // The accents go first, then 45 characters are kept, here 18 of words and 27 of X, and the
    // number follows after a comma. The cut spares the number: ",1234" is still there in full.
    EXPECT_EQ(locais[1].at("logradouro"), longo.substr(0, 45) + ",1234");
    // Stops lose the hyphen of the postal code, while the origin above keeps "79000-000".
    EXPECT_EQ(locais[1].at("cep"), "79800123");
    // For a stop the city is the IBGE code, where the origin has the city's name.
    EXPECT_EQ(locais[1].at("cida_descricao_ibge"), "5003702");
    EXPECT_EQ(locais[1].at("refe_latitude"), "-22.3");
    EXPECT_EQ(locais[0].at("logradouro"), "Rua do Cliente,10");

    // The destination repeats the stop loaded first, which is the one delivered last. Its street
    // comes without the ",10" that the same address has among the stops.
    const Json& destino = viagem.at("destino");
    EXPECT_EQ(destino.at("vloc_descricao"), "CASA DE CARNES");
    EXPECT_EQ(destino.at("logradouro"), "Rua do Cliente");
    EXPECT_EQ(destino.at("conhecimentos"), conhecimento);
}

// The stop of an order that names a shipment customer is that customer.
TEST_F(TrafegusTest, TheStopOfAnOrderShippedToAnotherCustomerIsThatCustomer)
{
    // Order 302 keeps customer 202 and only gains a shipment customer. As that order gives both
    // the first stop and the destination, the new name must appear in both.
    Cliente(204, "DEPOSITO TERCEIRO", "33.444.555/0001-66", "MS", "-21.5", "-55.5");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE_REMESSA = 204 WHERE SEQUENCIAL_PEDIDO = 302");
    Janela().btn_EnviaClick(nullptr);
    const Json viagem = Viagem();
    ASSERT_EQ(viagem.at("locais").size(), 2u);
    EXPECT_EQ(viagem.at("locais")[0].at("vloc_descricao"), "DEPOSITO TERCEIRO");
    EXPECT_EQ(viagem.at("destino").at("vloc_descricao"), "DEPOSITO TERCEIRO");
}

// The state crossing, the destination without CT-e and a manifest of export orders alone.
TEST_F(TrafegusTest, TheTripDocumentFollowsTheManifestsInvoicesAndPlaces)
{
    // One invoice leaving the state is enough to turn the whole trip from type "1" into "2".
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET UF_DEST = 'SP' WHERE SEQUENCIAL_PEDIDO = 301");
    // A CT-e in situation "C" no longer counts, so order 302 loses its "conhecimentos" in the
    // stops and in the destination.
    db->Execute("UPDATE TALVO_FIS.CTE SET SITUACAO = 'C'");
    Janela().btn_EnviaClick(nullptr);
    Json viagem = Viagem();
    EXPECT_EQ(viagem.at("viag_ttra_codigo"), "2");
    EXPECT_FALSE(viagem.at("destino").contains("conhecimentos"));
    for (const auto& local : viagem.at("locais"))
        EXPECT_FALSE(local.contains("conhecimentos"));

    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = 'EX'");
    // Order 301 is judged by the state of its delivery place, and the lower case checks that "ex"
    // is recognised like "EX".
    db->Execute("UPDATE TALVO_FIN.LOCAL_ENTREGA SET UF = 'ex'");
    // The first send left status 2. NULL allows a new one, just as "0" does.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = NULL");
    Janela().btn_EnviaClick(nullptr);
    // The trip is the last request but one, because the change of status follows it. With no stops
    // the list is sent empty, and the destination keeps its keys with empty texts.
    viagem = platform::net::ParseJson(fake.Pedidos().at(fake.Pedidos().size() - 2).body).at("viagem").at(0);
    EXPECT_EQ(viagem.at("locais"), Json::array());
    EXPECT_EQ(viagem.at("destino").at("vloc_descricao"), "");
    EXPECT_EQ(viagem.at("destino").at("cida_descricao_ibge"), "");
}

// A known plate makes one search and no send; an unknown one is sent and its code kept.
TEST_F(TrafegusTest, AVehicleIsSentOnlyWhenTrafegusDoesNotKnowItsPlate)
{
    Janela().btn_EnviaClick(nullptr);
    // Reads the whole history at each call, so the second list below contains the search of the
    // first send as well.
    auto veiculos = [this] {
        std::vector<std::string> pedidos;
        for (const auto& c : Caminhos())
            if (c.find("/veiculos") != std::string::npos)
                pedidos.push_back(c);
        return pedidos;
    };
    EXPECT_EQ(veiculos(), (std::vector<std::string>{"GET /veiculos/ABC1234"}));

    // The plate stands in both the equipment and the manifest, so both are changed.
    db->Execute("UPDATE TALVO_FRO.EQUIPAMENTO SET NUMERO_PLACA = 'XYZ9876'");
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET PLACA_VEICULO = 'XYZ 9876', STATUS_MONITORAMENTO = NULL");
    // Given without a code, so the search misses and the vehicle has to be sent.
    fake.Chave(FakeTrafegus::kVeiculos, "XYZ9876");
    // The open form loaded its queries with the old plate; a new one reads the changed rows.
    janela.reset();
    Janela().btn_EnviaClick(nullptr);
    EXPECT_EQ(veiculos(), (std::vector<std::string>{"GET /veiculos/ABC1234", "GET /veiculos/XYZ9876", "POST /veiculos"}));
    // The first send made seven requests, numbers 0 to 6. The search for the new plate is number 7
    // and the send of the vehicle number 8.
    EXPECT_EQ(fake.Pedidos().at(8).body, R"({"veiculo":[{"placa":"XYZ9876","tipo_veiculo":"2"}]})");
    EXPECT_TRUE(TemLinha({"Veículo enviado com sucesso!", clGreen}));
    EXPECT_NE(Valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM TALVO_FRO.EQUIPAMENTO"), "4321");
    EXPECT_EQ(Status(), "2");
}

// The assistant is handled between the driver and the carrier, with its own search and send.
TEST_F(TrafegusTest, TheAssistantIsSearchedAndSentOnlyWhenTheManifestHasOne)
{
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 91}, {"NOME", "Ana"}, {"CPF_CNPJ", "111.444.777-35"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 10}, {"ID_ENTIDADE", 91}, {"NOME", "Ana Ajudante"}});
    // CODIGO_ENTREGADOR names the employee, 10, who leads through ID_ENTIDADE 91 to the CPF used
    // in the requests.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_ENTREGADOR = 10");
    fake.Chave(FakeTrafegus::kAjudantes, "111.444.777-35");
    Janela().btn_EnviaClick(nullptr);
    const auto caminhos = Caminhos();
    ASSERT_GE(caminhos.size(), 5u);
    // Requests 0 to 2 are the vehicle's search and the driver's search and send, so the
    // assistant's pair is 3 and 4.
    EXPECT_EQ(std::vector<std::string>(caminhos.begin() + 3, caminhos.begin() + 5),
              (std::vector<std::string>{"GET /ajudantes/111.444.777-35", "POST /ajudantes"}));
    EXPECT_EQ(fake.Pedidos().at(4).body, R"({"ajudante":[{"cpf_ajudante":"111.444.777-35","nome":"Ana Ajudante"}]})");
    // The assistant's code goes into the same column as a driver's, in the assistant's own
    // employee row. The condition is needed now that there are two employees.
    EXPECT_NE(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM TALVO_RH.FUNCIONARIO WHERE ID_ENTIDADE = 91"), "");
    EXPECT_TRUE(TemLinha({"Ajudante não encontrado, iniciando inclusão do ajudante", clGreen}));
    EXPECT_EQ(Status(), "2");
}

// The assistant's send sets no message of its own: its log entries, the refusal's second one with 999, carry the
// message cleared by the send.
TEST_F(TrafegusTest, ARefusedAssistantSendLogsTwiceWithoutAMessage)
{
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 91}, {"NOME", "Ana"}, {"CPF_CNPJ", "111.444.777-35"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 10}, {"ID_ENTIDADE", 91}, {"NOME", "Ana Ajudante"}});
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_ENTREGADOR = 10");
    fake.Chave(FakeTrafegus::kAjudantes, "111.444.777-35");
    // The status is 200 and the refusal is only in the body, so it is the "error" key that makes
    // the send fail.
    fake.Roteiro(FakeTrafegus::kAjudantes, {JsonDe(200, R"({"error":"CPF recusado"})")});
    Janela().btn_EnviaClick(nullptr);
    EXPECT_TRUE(TemLinha({"Falha! CPF recusado", clRed}));
    const auto log = Log();
    ASSERT_GE(log.size(), 5u);
    // Skips the three rows logged before the assistant's send. The key 91 in the two kept is the
    // assistant's entity.
    const std::vector<std::string> ajudante(log.begin() + 3, log.begin() + 5);
    EXPECT_EQ(ajudante, (std::vector<std::string>{
                            "ENVIARAJUDANTE | EnviarAjudante Romaneio: 30 INCLUSÃO | Integração Concluida |  | 91",
                            "ENVIARAJUDANTE | EnviarAjudante Romaneio: 30 INCLUSÃO | Integração Pendente (Falha) |  | 91"}));
    EXPECT_EQ(Status(), "2") << "the assistant's refusal does not stop the send";
}

// An effect that fails inside the send is recorded under its own failure name.
TEST_F(TrafegusTest, AFailedEffectOfTheSendIsLoggedUnderItsFailureName)
{
    // The fake's third code: the driver's, the carrier's, then the trip's.
    fake.Roteiro("/viagens/7003/status", {{200, {}, "<html>aviso</html>", "text/html"}});
    Janela().btn_EnviaClick(nullptr);
    EXPECT_TRUE(TemLinha({"Atenção! Falha na efetivação da viagem - <html>aviso</html>", clRed}));
    // The failure is filed under EFETIVARVIAGEM with "Pendente" in its identifier, where a success
    // is filed under ATUALIZARVIAGEM without it. Only this beginning of the row is compared.
    const std::string falha = "EFETIVARVIAGEM | Efetivando viagem Pendente INCLUSÃO | ";
    EXPECT_EQ(Log().back().substr(0, falha.size()), falha);
    // The insert succeeded before the effect failed, so the manifest stays at 1, the status from
    // which the resolve button can try again.
    EXPECT_EQ(Status(), "1");
}

// A send refused by Trafegus shows its error and stops the send before the trip.
TEST_F(TrafegusTest, ARefusedDriverSendStopsBeforeTheTrip)
{
    // An "error" that is a list is shown as JSON with its brackets and quotes, whereas a plain
    // text, as in the assistant's refusal, is shown bare.
    fake.Roteiro(FakeTrafegus::kMotoristas, {JsonDe(200, R"({"error":["CPF inválido"]})")});
    Janela().btn_EnviaClick(nullptr);
    EXPECT_TRUE(TemLinha({"Falha! [\"CPF inválido\"]", clRed}));
    EXPECT_TRUE(Janela().vErro);
    // Neither the carrier nor the trip was requested after the refusal. The status is still NULL,
    // read as an empty text.
    EXPECT_EQ(Caminhos().back(), "POST /motoristas");
    EXPECT_EQ(Log().back(), "ENVIARMOTORISTA | EnviarMotorista Romaneio: 30 INCLUSÃO | Integração Pendente (Falha) | Falha | 90");
    EXPECT_EQ(Status(), "");
}

// Sends once per case with a different answer to the trip insert. An empty codigo marks an answer
// that yields no trip, and it decides which status, error flag and log row are expected.
TEST_F(TrafegusTest, TheTripCodeIsTakenAtAnyDepthAndARefusalStoresNothing)
{
    // The code may be a number or a text and may sit inside nested objects and lists: 82 lies four
    // levels down. The last answer has neither a code nor a message, so no line is expected for
    // it.
    struct Caso {
        const char* resposta;
        const char* codigo;
        std::vector<Linha> linhas;
    } casos[] = {
        {R"({"cod_viagem":81})", "81", {{"Viagem enviado com sucesso!", clGreen}}},
        {R"({"retorno":{"lista":[{"viagem":{"cod_viagem":"82"}}]}})", "82", {{"Viagem enviado com sucesso!", clGreen}}},
        {R"({"mensagem":["Placa sem rastreador"]})", "", {{"[\"Placa sem rastreador\"]", clRed}}},
        {R"({"error":["Transportador inativo"]})", "", {{"[\"Transportador inativo\"]", clRed}}},
        {R"({"situacao":"recebida"})", "", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta);
        Situacao("0");
        // Situacao has just stored 7777, which would hide whether a refusal stores a code.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET ID_VIAGEM_TRAFEGUS = NULL");
        fake.Roteiro(FakeTrafegus::kViagens, {JsonDe(200, c.resposta)});
        janela.reset();
        Janela().btn_EnviaClick(nullptr);
        auto linhas = Linhas();
        // The answer's lines follow directly after this one, so they are cut out from here, as
        // many as the case lists.
        const auto inicio = std::find(linhas.begin(), linhas.end(), Linha{"Enviando Viagem", clBlack});
        ASSERT_NE(inicio, linhas.end());
        const std::vector<Linha> depois(inicio + 1, inicio + 1 + static_cast<long>(c.linhas.size()));
        EXPECT_EQ(depois, c.linhas);
        EXPECT_EQ(Valor("SELECT ID_VIAGEM_TRAFEGUS FROM TALVO_VEN.ROMANEIO"), c.codigo);
        // The scripted trip is unknown to the fake, so its effect fails and the status stays at 1.
        EXPECT_EQ(Status(), *c.codigo ? "1" : "0");
        // The flag reflects the insert alone: where a code was taken it stays false even though
        // the effect then fails.
        EXPECT_EQ(Janela().vErro, !*c.codigo);
        if (!*c.codigo) {
            EXPECT_EQ(Log().back(), "INSERIRVIAGEM | InserirViagem Romaneio: 30 INCLUSÃO | Integração Pendente (Falha) | "
                                    "Falha | 30");
        }
    }
}

// An answer refused by its status or not a JSON object, or none: the failure line, the button's message (the
// status's, the parser's, the server's answer) and a failure row under the resource "enviarViagem".
TEST_F(TrafegusTest, AFailedInsertShowsItsFailureAndLogsItUnderTheSendResource)
{
    // The situation follows the HTTP status: 401 is the client's, 502 the server's, 200 with an
    // unusable body a plain failure, and 0 an unknown error.
    struct Caso {
        ScriptedResponse resposta;
        const char* mensagem;
        const char* situacao;
    } casos[] = {
        {JsonDe(401, R"({"mensagem":["token"]})"), "Acesso não Autorizado, verifique as Credenciais no Cadastro de API",
         "Integração Pendente (Cliente)"},
        {{200, {}, "<html>aviso</html>", "text/html"}, "Resposta JSON inválida", "Integração Pendente (Falha)"},
        {JsonDe(502, "gateway"), "gateway", "Integração Pendente (Servidor)"},
        // No answer at all: its status is 0.
        {{200, {}, "", "application/json", {}, true}, "POST ", "ERRO DESCONHECIDO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        // Leaves code 7777 on the manifest on purpose. A failed insert must neither erase it nor
        // advance the status, which the end of the loop checks.
        Situacao("0");
        fake.Roteiro(FakeTrafegus::kViagens, {c.resposta});
        janela.reset();
        Janela().btn_EnviaClick(nullptr);
        const auto linhas = Linhas();
        ASSERT_GE(linhas.size(), 2u);
        EXPECT_EQ(linhas[linhas.size() - 2], (Linha{"Atenção! Falha no Envio de Viagem - ", clRed}));
        // Only the beginning is compared, as the message for a request without an answer is known
        // just to start with "POST ".
        EXPECT_EQ(linhas.back().texto.substr(0, std::string(c.mensagem).size()), c.mensagem);
        EXPECT_EQ(linhas.back().cor, clRed);
        // The resource is the send's, but the identifier still says InserirViagem.
        EXPECT_EQ(Log().back(), std::string("ENVIARVIAGEM | InserirViagem Romaneio: 30 INCLUSÃO | ") + c.situacao +
                                    " | Falha | 30");
        EXPECT_EQ(Status(), "0");
        EXPECT_EQ(Valor("SELECT ID_VIAGEM_TRAFEGUS FROM TALVO_VEN.ROMANEIO"), "7777");
    }
}

// A refused search differs from one that finds nothing: it ends the send instead of leading to the
// registration of the carrier.
TEST_F(TrafegusTest, ACarrierSearchAnswered401ShowsTheCredentialsMessage)
{
    fake.Roteiro("/transportadores/44.555.666/0001-30", {JsonDe(401, R"({"error":"unauthorized"})")});
    Janela().btn_EnviaClick(nullptr);
    const auto linhas = Linhas();
    ASSERT_GE(linhas.size(), 2u);
    // The first line shows the raw body, the second the message for the status.
    EXPECT_EQ(linhas[linhas.size() - 2], (Linha{"Atenção! Falha na Busca do Transportador - {\"error\":\"unauthorized\"}", clRed}));
    EXPECT_EQ(linhas.back(), (Linha{"Acesso não Autorizado, verifique as Credenciais no Cadastro de API", clRed}));
    // The failed search is logged with the manifest as its key, not with the carrier's CNPJ as a
    // successful send is.
    EXPECT_EQ(Log().back(), "BUSCARTRANSPORTADOR | BuscarTransportador Romaneio: 30 INCLUSÃO | Integração Pendente (Cliente) | "
                            "Falha | 30");
    EXPECT_EQ(Caminhos().back(), "GET /transportadores/44.555.666/0001-30");
}

// The status change is accepted only with 201: a 200 leaves the manifest where it was.
TEST_F(TrafegusTest, ResolvePutsTheTripIntoEffectOnlyWith201AndCancelCancelsIt)
{
    // The manifest's status is 1 for a trip inserted, 2 for one in effect and 3 for a cancelled
    // one. The numbers sent to Trafegus are others: 1 puts into effect and 2 cancels.
    Situacao("1");
    fake.Conhece("7777");
    // The answers are used in order: the first resolve gets the 200, the second the 201, and the
    // cancellation the last.
    fake.Roteiro("/viagens/7777/status", {JsonDe(200, R"({"mensagem":"ok"})"), JsonDe(201, R"({"mensagem":"ok"})"),
                                          JsonDe(201, R"({"mensagem":"cancelada"})")});
    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(Linhas().back(), (Linha{R"({"mensagem":"ok"})", clRed}));
    EXPECT_EQ(Status(), "1");
    // The situation comes from the HTTP status and the message from the outcome, so a 200 that is
    // not accepted is logged as concluded and as a failure at once.
    EXPECT_EQ(Log().back(), "ATUALIZARVIAGEM | Efetivando viagem INCLUSÃO | Integração Concluida | Falha | 30");

    Janela().btnCorrigeClick(nullptr);
    EXPECT_EQ(Linhas().back(), (Linha{"Viagem Efetivada com sucesso!", clGreen}));
    EXPECT_EQ(Status(), "2");

    Cancela();
    EXPECT_EQ(Linhas().back(), (Linha{"Viagem Cancelada com sucesso!", clGreen}));
    EXPECT_EQ(Status(), "3");
    EXPECT_EQ(fake.Pedidos().back().body, R"( {"status_viagem": {"id_novo_status": 2}})");
    EXPECT_EQ(Log().back(), "CANCELARVIAGEM | Cancelamento viagem INCLUSÃO | Integração Concluida | Sucesso | 30");
    driver.Verify();
    // Effect and cancellation use the same method and path and differ only in the body.
    EXPECT_EQ(Caminhos(), (std::vector<std::string>(3, "PUT /viagens/7777/status")));
}

// Each case sets a status, presses one button and expects the red messages, an unchanged status
// and no traffic.
TEST_F(TrafegusTest, TheStatusChecksOfEachButtonStopBeforeAnyRequest)
{
    // semPgr removes the default PGR code. In the case that does so the warning is not final: the
    // check of the status still runs and adds its own message.
    struct Caso {
        const char* status;
        const char* botao;
        bool semPgr;
        std::vector<std::string> mensagens;
    } casos[] = {
        {"1", "Envia", false, {"Atenção Viagem Agendada, utilize a opção resolve!"}},
        {"2", "Envia", false, {"Atenção Viagem Enviada!"}},
        {"3", "Envia", false, {"Atenção Viagem Cancelada"}},
        {"3", "Resolve", false, {"Atenção Viagem Cancelada"}},
        {"0", "Resolve", false, {"Atenção, viagem não enviada, utilize o botão Envia"}},
        {"3", "Cancela", false, {"Atenção, Viagem Cancelada"}},
        {"1", "Envia", true,
         {"Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não parametrizada. Verifique nos "
          "Parâmetros Comerciais, aba Sistema Monitoramento",
          "Atenção Viagem Agendada, utilize a opção resolve!"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + c.status);
        Situacao(c.status);
        db->Execute(std::string("UPDATE TALVO_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = ") + (c.semPgr ? "NULL" : "55"));
        // A new form starts with an empty memo, so the lines read below belong to this case alone.
        janela.reset();
        if (std::string(c.botao) == "Envia")
            Janela().btn_EnviaClick(nullptr);
        else if (std::string(c.botao) == "Resolve")
            Janela().btnCorrigeClick(nullptr);
        else
            Cancela();
        // Collects the red lines only; lines in other colours do not matter here.
        std::vector<std::string> vermelhas;
        for (const auto& l : Linhas())
            if (l.cor == clRed)
                vermelhas.push_back(l.texto);
        EXPECT_EQ(vermelhas, c.mensagens);
        EXPECT_EQ(Status(), c.status);
    }
    driver.Verify();
    // Not even the vehicle search, the first request of a send, went out, and nothing was logged.
    EXPECT_TRUE(fake.Pedidos().empty());
    EXPECT_EQ(Log(), std::vector<std::string>());
}

// Trafegus has no login request: the account goes with every request; without it nothing is sent.
TEST_F(TrafegusTest, WithoutAnAccountTheSendStopsAtTheLogin)
{
    // An account without a password counts as none.
    db->Execute("UPDATE TALVO_MAT.INTEGRACAO_API SET SENHA = NULL");
    Janela().btn_EnviaClick(nullptr);
    EXPECT_TRUE(TemLinha({"Atenção, recurso login não parametrizado no Console de Integração", clRed}));
    EXPECT_TRUE(fake.Pedidos().empty());
    // The row carries an empty message, and its resource is the login's although no login request
    // exists.
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "AUTHENTICATE | Autenticação Pendente INCLUSÃO | Integração Pendente (Falha) |  | 30"}));
}

// Without its resource row the driver's search has no account either: it stops at the login, before its own
// resource check, and sends nothing.
TEST_F(TrafegusTest, ADriverSearchWithoutItsResourceStopsAtTheLogin)
{
    // The vehicle's row remains, so the send gets through the vehicle search and stops at the
    // driver.
    db->Execute("DELETE FROM TALVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'BuscarMotorista'");
    Janela().btn_EnviaClick(nullptr);
    const auto linhas = Linhas();
    const auto busca = std::find(linhas.begin(), linhas.end(), Linha{"Buscando motorista", clBlack});
    ASSERT_NE(busca, linhas.end());
    // The line directly after the announcement must be the login's, which shows that nothing came
    // in between.
    EXPECT_EQ(std::vector<Linha>(busca + 1, busca + 2),
              (std::vector<Linha>{{"Atenção, recurso login não parametrizado no Console de Integração", clRed}}));
    // The message for a missing resource must not appear, as the login check comes before it.
    EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(),
                            [](const Linha& l) { return l.texto.find("não parametrizado na API") != std::string::npos; }),
              0);
    EXPECT_EQ(Janela().vIdentificador, "Autenticação Pendente");
    // 999 is the form's own mark for a failure without an HTTP answer.
    EXPECT_EQ(Janela().vStatusCode, 999);
    EXPECT_EQ(Caminhos(), (std::vector<std::string>{"GET /veiculos/ABC1234"}));
}

// The registry updates: a PUT of the flat object under the key Trafegus knows, the code stored from its answer.
TEST_F(TrafegusTest, TheUpdatesPutTheKnownVehicleDriverAndAssistantAndStoreTheirCodes)
{
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 91}, {"NOME", "Ana"}, {"CPF_CNPJ", "111.444.777-35"}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 10}, {"ID_ENTIDADE", 91}, {"NOME", "Ana Ajudante"}});
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET CODIGO_ENTREGADOR = 10");
    // With a code the driver and the assistant are known to Trafegus, so their searches succeed.
    fake.Chave(FakeTrafegus::kMotoristas, "529.982.247-25", "8800");
    fake.Chave(FakeTrafegus::kAjudantes, "111.444.777-35", "6600");
    int id = 150;
    // These resources exist only in this test; they are what gives the update methods a path to
    // send to.
    for (const char* recurso : {"AtualizarVeiculo", "AtualizarMotorista", "AtualizarAjudante"})
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO",
                  {{"ID_INTEGRACAO_RECURSO", ++id}, {"ID_INTEGRACAO_API", 13}, {"NOME_RECURSO", recurso},
                   {"STORED_PROCEDURE", std::string(recurso) == "AtualizarVeiculo"     ? "/veiculos/"
                                        : std::string(recurso) == "AtualizarMotorista" ? "/motoristas/"
                                                                                       : "/ajudantes/"}});
    // The send comes first and stores the codes. They are cleared right after, so that a code
    // found later can only come from the updates.
    Janela().btn_EnviaClick(nullptr);
    db->Execute("UPDATE TALVO_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = NULL");
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = NULL");
    // Separates the send's requests from those of the three direct calls below.
    const std::size_t antes = fake.Pedidos().size();

    EXPECT_TRUE(Janela().AtualizarVeiculo("AtualizarVeiculo", 13));
    EXPECT_TRUE(Janela().AtualizarMotorista("AtualizarMotorista", 13));
    EXPECT_TRUE(Janela().AtualizarAjudante("AtualizarAjudante", 13));

    const auto todos = fake.Pedidos();
    std::vector<std::string> pedidos;
    for (auto p = todos.begin() + static_cast<std::ptrdiff_t>(antes); p != todos.end(); ++p)
        pedidos.push_back(p->method + " " + p->path + " " + p->body);
    // The key in the path differs: the plate for the vehicle, Trafegus's code 8800 for the driver,
    // and the CPF for the assistant. The bodies lack the list that the sends wrap around the same
    // fields.
    EXPECT_EQ(pedidos, (std::vector<std::string>{
                           R"(PUT /veiculos/ABC1234 {"placa":"ABC1234","tipo_veiculo":"2"})",
                           R"(PUT /motoristas/8800 {"cpf_motorista":"529.982.247-25","nome":"Pedro Caminhoneiro"})",
                           R"(PUT /ajudantes/111.444.777-35 {"cpf_ajudante":"111.444.777-35","nome":"Ana Ajudante"})"}));
    EXPECT_EQ(Valor("SELECT ID_INTEGRACAO_TRAFEGUS FROM TALVO_FRO.EQUIPAMENTO"), "4321");
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM TALVO_RH.FUNCIONARIO WHERE ID_ENTIDADE = 90"), "8800");
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM TALVO_RH.FUNCIONARIO WHERE ID_ENTIDADE = 91"), "6600");
    const auto log = Log();
    ASSERT_GE(log.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string recurso = i == 0 ? "ATUALIZARVEICULO" : i == 1 ? "ATUALIZARMOTORISTA" : "ATUALIZARAJUDANTE";
        // Takes the last three rows in call order. rfind from position 0 returns 0 only if the row
        // begins with the text, so the message and key after it are left open.
        EXPECT_EQ(log[log.size() - 3 + i].rfind(recurso + " | 30 ALTERAÇÃO | Integração Concluida | ", 0), 0u)
            << log[log.size() - 3 + i];
    }
    const auto linhas = Linhas();
    // Vehicle and driver are announced twice, once by the send and once by the direct call, the
    // assistant only once.
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), Linha{"Atualizando veículo", clBlack}), 2);
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), Linha{"Atualizando motorista", clBlack}), 2);
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), Linha{"Atualizando judante", clBlack}), 1);

    // Another status than 200, or an answer that is no object, is the failure path: its record, the driver's
    // and the assistant's red lines (none for the vehicle), an abort and nothing stored.
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = NULL");
    fake.Roteiro("/motoristas/8800", {JsonDe(404, R"({"error":"Motorista inexistente"})")});
    EXPECT_THROW(Janela().AtualizarMotorista("AtualizarMotorista", 13), platform::db::EAbort);
    EXPECT_TRUE(TemLinha({R"(Atenção! Falha na Atualização do Motorista - {"error":"Motorista inexistente"})", clRed}));
    EXPECT_EQ(Janela().vRecurso, "AtualizarMotorista");
    EXPECT_EQ(Valor("SELECT ID_MOTORISTA_TRAFEGUS FROM TALVO_RH.FUNCIONARIO WHERE ID_ENTIDADE = 90"), "");
    // The status is the accepted 200 here, so it is the body that makes the update fail.
    fake.Roteiro("/ajudantes/111.444.777-35", {JsonDe(200, "sem json")});
    EXPECT_THROW(Janela().AtualizarAjudante("AtualizarAjudante", 13), platform::db::EAbort);
    EXPECT_TRUE(TemLinha({"Atenção! Falha na Atualização do Ajudante - sem json", clRed}));
    fake.Roteiro("/veiculos/ABC1234", {JsonDe(409, "recusado")});
    // Marks the end of the memo before the call, so that only the lines the failing update adds
    // are compared.
    const std::size_t mostradas = Linhas().size();
    EXPECT_THROW(Janela().AtualizarVeiculo("AtualizarVeiculo", 13), platform::db::EAbort);
    const auto depois = Linhas();
    EXPECT_EQ(std::vector<Linha>(depois.begin() + static_cast<std::ptrdiff_t>(mostradas), depois.end()),
              (std::vector<Linha>{{"Atualizando veículo", clBlack}}));
}
