/*
 * Drives slip registration, PDF download and batch printing end to end, with a fake HTTP service
 * answering the requests and a test database holding accounts and titles. The fixture points the
 * settings at that fake, seeds one account with two titles and opens a query whose rows depend on
 * a selection table. A test registers the selected titles first, since the ids stored then are
 * what the later PDF and print requests send. Results are read back from the database, the
 * recorded requests, the log control and the scripted dialogs. Text conversion, JSON mapping and
 * message splitting are checked directly, without a request.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/FakePlugBoleto.h"

#include "core/U_TALVO.h"
#include "finance/FMXUtils.h"
#include "finance/U_MapeamentoDadosPlugBoleto.h"
#include "finance/U_PlugBoleto.h"
#include "platform/db/Errors.h"
#include "platform/db/MemTable.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>

using namespace platform::ui;
using platform::db::Query;
using platform::net::Json;
using platform::net::testing::ScriptedResponse;

namespace {

// Shared state for the slip tests: the fake service, the two queries handed to the code under
// test, the log and the pause counter. The settings and the Pausa hook are global, so SetUp
// installs them anew for each test.
class PlugBoletoTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, because the inserts and queries in
        // between work on what it provides.
        CoreTest::SetUp();
        const auto arquivo = std::filesystem::temp_directory_path() / "plugboleto_test_settings.ini";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Settings reads it below. The identifiers and token must equal those
        // given to servico.
        std::ofstream(arquivo) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[plugboleto]\n"
                               << "url_api=" << servico.UrlApi() << "\nurl_impressao=" << servico.UrlImpressao()
                               << "\ncnpj_software_house=11222333000181\ntoken_software_house=" << kToken
                               << "\ncnpj_cedente=44555666000177\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({arquivo}));
        pausas = 0;
        // Counting replaces waiting, so polling costs no real time. The lambda captures this
        // fixture, hence TearDown has to replace it before the object dies.
        U_PlugBoleto::Pausa = [this](std::chrono::milliseconds) { ++pausas; };
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_BANCO", 1},
                                               {"NUMERO_CONTA", "00048510"}, {"TIPO_REMESSA", "PA"},
                                               {"OBSERVACAO_BOLETO", "Pedido <numero pedido>. Cliente <codigo cliente>."},
                                               {"UTILIZA_OBSERVACAO_BOLETO", 1}});
        // Each title gets a bank number built from its key, e.g. 8501 gives 77008501, the number
        // later expected in the request and the log. Neither row has an integration id or a
        // remittance type yet.
        for (int t : {8501, 8502})
            db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", t}, {"CODIGO_EMPRESA", 1},
                                                   {"NUMERO_TITULO", std::to_string(t) + "-1"}, {"VALOR", 1234.5},
                                                   {"NUMERO_TITULO_BANCO", "7700" + std::to_string(t)},
                                                   {"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_CLIENTE", 77}});
        // The rows come from the keys stored under CHAVE 10, so Seleciona can change the result
        // without touching this SQL. DECODE gives title 8502 print kind 3 and the others 2, and
        // the ORDER BY puts 8502 last; the batch print test relies on both.
        Titulos.SQL().AddStrings({"SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO, T.VALOR, T.NUMERO_TITULO,",
                                  "       T.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, C.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,",
                                  "       T.ID_INTEGRACAO_PLUGBOLETO, DECODE(T.SEQUENCIAL_TITULO_RECEBER, 8502, 3, 2) TIPO_IMPRESSAO_PLUGBOLETO",
                                  "  FROM TALVO_FIN.TITULO_RECEBER T",
                                  "  JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
                                  " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10)",
                                  " ORDER BY T.SEQUENCIAL_TITULO_RECEBER"});
        Observacao.SQL().AddStrings({"SELECT OBSERVACAO_BOLETO FROM TALVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 851"});
        Seleciona({8501});
        log = new RichEdit(nullptr, "Log");
    }
    void TearDown() override
    {
        // The control was created with a null owner, so the fixture frees it itself.
        delete log;
        U_PlugBoleto::Pausa = [](std::chrono::milliseconds) {};
        CoreTest::TearDown();
    }
    // Replaces the selection under key 10 and reopens Titulos. Reopening runs the query again,
    // which also brings in integration ids written since the last open; tests call it after
    // registering for that reason.
    void Seleciona(std::initializer_list<double> titulos)
    {
        U_TALVO::LimpaClausulaIn(10);
        for (double t : titulos)
            U_TALVO::InsereClausulaIn(10, platform::text::Variant(t));
        Titulos.Close();
        Titulos.Open();
    }
    // Returns the first value of the query as text, so counts are compared with strings such as
    // "2".
    std::string Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }
    // Picks the recorded requests whose path matches exactly, in recorded order. "/api/v1/boletos"
    // therefore doesn't match "/api/v1/boletos/lote", and a query string has to be checked through
    // its own field.
    std::vector<platform::net::testing::RecordedRequest> De(const std::string& caminho)
    {
        std::vector<platform::net::testing::RecordedRequest> r;
        for (auto& q : servico.Requisicoes())
            if (q.path == caminho)
                r.push_back(q);
        return r;
    }
    std::vector<std::string> Linhas() const
    {
        std::vector<std::string> l;
        for (const auto& linha : log->Lines())
            l.push_back(linha);
        return l;
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
    // Built together with the fixture, before SetUp runs, because SetUp writes its URLs into the
    // settings file.
    finance::testing::FakePlugBoleto servico{"11222333000181", kToken, "44555666000177"};
    Query Titulos{nullptr, "Q_Titulos", "Data_Base"};
    Query Observacao{nullptr, "Q_Observacao", "Data_Base"};
    RichEdit* log = nullptr;
    int pausas = 0;
};

}

TEST(TFMXUtilsTest, EscapesBecomeTheirCharactersAndJsonStaysJson)
{
    struct Case {
        const char* texto;
        const char* esperado;
    };
    const Case cases[] = {{"S\\u00e3o", "São"},
                          {"\\u20ac 5", "€ 5"},
                          {"\\ud83d\\ude00", "😀"},
                          {"a\\u0022b\\u000a", "a\\u0022b\\u000a"},
                          {"\\\\u00e3", "\\\\u00e3"},
                          {"\\u00zz", "\\u00zz"}};
    for (const auto& c : cases)
        EXPECT_EQ(TFMXUtils::ReplaceHexToString(c.texto), c.esperado) << c.texto;
    // Accented letters fall back to their base letter, while the euro sign has none and becomes a
    // question mark.
    EXPECT_EQ(TFMXUtils::RemoveAcento("Ação é €"), "Acao e ?");
}

TEST_F(PlugBoletoTest, ARowBecomesTheServiceFieldsByType)
{
    // The table has just three of the mapped columns, which lets the same row show both conversion
    // by type and the defaults for absent columns.
    platform::db::MemTable dados(nullptr, "dados");
    dados.AddField("VALOR", platform::db::DataType::Float);
    dados.AddField("NOME_CLIENTE", platform::db::DataType::String, 60);
    dados.AddField("DATA_VENCIMENTO", platform::db::DataType::DateTime);
    dados.Open();
    dados.Append();
    dados.FieldByName("VALOR").SetAsFloat(1234.5);
    dados.FieldByName("NOME_CLIENTE").SetAsString("ÁGUA Ágil água");
    dados.FieldByName("DATA_VENCIMENTO").SetAsDateTime(platform::text::EncodeDate(2026, 12, 20));
    dados.Post();
    const Json j = UDeDadosParaJSON::LinhaParaJSON(dados, U_MapeamentoDadosPlugBoleto::MapeamentoDadosBoleto());
    EXPECT_EQ(U_MapeamentoDadosPlugBoleto::MapeamentoDadosBoleto().size(), 58u);
    // One key per mapping entry, present even when the row lacks the column.
    EXPECT_EQ(j.size(), 58u);
    EXPECT_EQ(j["TituloValor"], "1.234,50");
    EXPECT_EQ(j["SacadoNome"], "AGUA Agil água") << "only the capital A with acute loses its accent";
    EXPECT_EQ(j["TituloDataVencimento"], "20/12/2026");
    EXPECT_EQ(j["TituloValorMultaTaxa"], "") << "a missing column sends its type's default";
    EXPECT_EQ(j["TituloCodDesconto"], "");
    // With no TIPO_IMPRESSAO_PLUGBOLETO column in this row the print kind is 0. An id made of
    // digits goes out as a JSON number, "42" as 42, while "PB1" stays a string.
    const Json impressao = U_PlugBoleto::MontarJsonImpressao(dados, {"PB1", "42"});
    EXPECT_EQ(impressao, Json::parse(R"({"TipoImpressao":0,"Boletos":["PB1",42]})"));
}

TEST_F(PlugBoletoTest, TheObservationBecomesUpToEightLinesOfSeventyPlainCharacters)
{
    const std::string longa(80, 'x');
    // A sentence ends at its point; the space after it is dropped and accents are removed. Index 2
    // can be read although two sentences were found, so unused slots exist and are empty.
    const auto linhas = U_PlugBoleto::LinhasMensagem("Não receber após o vencimento. Juros de 1%.\r\nSem ponto final");
    EXPECT_EQ(linhas[0], "Nao receber apos o vencimento.");
    EXPECT_EQ(linhas[1], "Juros de 1%.");
    EXPECT_EQ(linhas[2], "") << "text after the last point makes no line";
    // Eighty characters plus the point are cut to the first seventy.
    EXPECT_EQ(U_PlugBoleto::LinhasMensagem(longa + ".")[0], std::string(70, 'x'));
    EXPECT_EQ(U_PlugBoleto::LinhasMensagem("sem ponto")[0], "");
}

TEST_F(PlugBoletoTest, ARegisteredTitleKeepsItsIdAndRemittanceTypeAndTheHeadersGoAsGiven)
{
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 8501}, {"SEQUENCIAL_NOTA_SAIDA", 1}});
    U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, Observacao, log);
    // The id comes from the service's reply, whereas PA is copied from the account, as the title
    // was inserted without a remittance type.
    EXPECT_EQ(Valor("SELECT ID_INTEGRACAO_PLUGBOLETO || '/' || TIPO_REMESSA FROM TALVO_FIN.TITULO_RECEBER "
                    "WHERE SEQUENCIAL_TITULO_RECEBER = 8501"),
              "PB100001/PA");
    const auto pedidos = De("/api/v1/boletos/lote");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].Header("cnpj-sh"), "11222333000181");
    EXPECT_EQ(pedidos[0].Header("token-sh"), kToken);
    EXPECT_EQ(pedidos[0].Header("cnpj-cedente"), "44555666000177");
    EXPECT_EQ(pedidos[0].Header("Content-Type"), "application/json");
    const Json corpo = Json::parse(pedidos[0].body);
    ASSERT_TRUE(corpo.is_array());
    EXPECT_EQ(corpo[0]["TituloNossoNumero"], "77008501");
    // The order marker is replaced by nothing here, leaving "Pedido .", while the client marker
    // takes 77 from the title. The two sentences fill two fields, and the third key is absent
    // rather than sent empty.
    EXPECT_EQ(corpo[0]["TituloMensagem01"], "Pedido .");
    EXPECT_EQ(corpo[0]["TituloMensagem02"], "Cliente 77.");
    EXPECT_FALSE(corpo[0].contains("TituloMensagem03"));
    EXPECT_EQ(Linhas(), std::vector<std::string>{"Boleto com título nosso número 77008501 foi incluído."});
}

TEST_F(PlugBoletoTest, ATitleOfTwoRowsIsRegisteredOnce)
{
    Titulos.Close();
    // Two rows carry the same title key, as a join could produce. The query is closed before its
    // text changes and reopened afterwards, and one request must result.
    Titulos.SQL().SetText("SELECT * FROM (" + std::string("SELECT 8501 SEQUENCIAL_TITULO_RECEBER, '1' NUMERO_TITULO_BANCO, "
                          "851 SEQ_CONTA_CORRENTE_DEFAULT FROM DUAL UNION ALL SELECT 8501, '1', 851 FROM DUAL)"));
    Titulos.Open();
    U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, Observacao, log);
    EXPECT_EQ(De("/api/v1/boletos/lote").size(), 1u);
}

TEST_F(PlugBoletoTest, RefusedRegistrationsAreReportedPerTitleAndWriteNoId)
{
    // One scripted reply with its expected outcome: the beginnings of the log lines, the dialogs
    // in order, and whether the call throws.
    struct Case {
        ScriptedResponse resposta;
        std::vector<std::string> log;
        std::vector<std::pair<MsgDlgType, std::string>> dialogos;
        bool lanca = false;  // the operation ends and the error reaches the caller
    };
    const std::string falha = R"({"_dados":{"_sucesso":[],"_falha":[{"_erro":{"erros":{"SacadoCPFCNPJ":"inv\u00e1lido"}}}]}})";
    // A business refusal inside a 200, and statuses 400, 403 and 500, are reported while the call
    // returns normally; 400 also shows a dialog. A 201 with an empty object leaves no line. The
    // last three replies claim success but are unreadable, lack _dados or carry an empty id, so
    // the call throws instead of storing something.
    const Case cases[] = {
        {{200, {}, falha, "application/json"}, {"Ocorreu um erro:\"SacadoCPFCNPJ\":\"inválido\""}, {}},
        {{400, {}, "{}", "application/json"},
         {"Boleto com o título nosso número 77008501 não foi incluído. Verifique os campos Cedente Conta Número, "
          "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios. "},
         {{MsgDlgType::Warning, " Boleto 77008501 não Gerado, Verifique os campos Cedente Conta Número, Cedente Código "
                                "Banco e/ou Cedente Convenio Número. Campos Obrigatórios."}}},
        {{403, {}, "{}", "application/json"},
         {"Boleto com título nosso número 77008501 não foi incluído. Número do Banco, Conta e/ou Dígito Verificador "
          "Inválidos. "},
         {}},
        {{500, {}, "erro interno", "text/plain"},
         {"Boleto com título nosso número 77008501 não foi incluído. O serviço de boletos respondeu HTTP 500."}, {}},
        {{201, {}, "{}", "application/json"}, {}, {}},
        {{200, {}, "{nao e json", "application/json"}, {}, {}, true},
        {{200, {}, R"({"_status":"sucesso"})", "application/json"}, {}, {}, true},
        {{200, {}, R"({"_dados":{"_sucesso":[{"idintegracao":""}]}})", "application/json"}, {}, {}, true},
    };
    // Cases share one title and one log. The log is cleared each time, and the title still has no
    // id after a refusal, so each case starts from the same state.
    for (const auto& c : cases) {
        log->Clear();
        servico.ProximaInclusao(c.resposta);
        ScriptedDriver driver;
        for (const auto& [tipo, texto] : c.dialogos)
            driver.ExpectMessage(tipo, texto);
        if (c.lanca)
            EXPECT_THROW(U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, Observacao, log), std::runtime_error)
                << c.resposta.body;
        else
            U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, Observacao, log);
        driver.Verify();
        const auto linhas = Linhas();
        // Fatal on purpose: the loop below indexes both vectors by the same counter.
        ASSERT_EQ(linhas.size(), c.log.size()) << c.resposta.status;
        for (std::size_t i = 0; i < linhas.size(); ++i)
            EXPECT_EQ(linhas[i].substr(0, c.log[i].size()), c.log[i]) << c.resposta.status;
        // NVL turns a missing id into "-", which shows that no reply in the table left an id
        // behind.
        EXPECT_EQ(Valor("SELECT NVL(ID_INTEGRACAO_PLUGBOLETO, '-') FROM TALVO_FIN.TITULO_RECEBER "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = 8501"),
                  "-");
    }
}

TEST_F(PlugBoletoTest, EDocModeStoresEachPdfOnceAndReceivablesModeEveryTime)
{
    Seleciona({8501, 8502});
    U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, Observacao, log);
    // Reopens the rows so that they carry the ids just stored.
    Seleciona({8501, 8502});
    // Two not-ready answers should cause two pauses, which the counter confirms further down.
    servico.DownloadsPendentes(2);
    // The second pass finds both PDFs already stored, so the count stays at two rows.
    for (int vez = 0; vez < 2; ++vez)
        U_PlugBoleto::SolicitarPdfBoletoPlugBoleto(Titulos, "GESTAO_VENDAS", "E-DOC", "");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO"), "2");
    EXPECT_EQ(pausas, 2) << "the first download was polled until ready";
    EXPECT_EQ(Valor("SELECT NOME_ARQUIVO || '|' || ORIGEM || '|' || VALOR_BOLETO FROM TALVO_FIN.TITULO_RECEBER_BOLETO "
                    "WHERE SEQUENCIAL_TITULO_RECEBER = 8501"),
              U_PlugBoleto::NomeArquivoBoleto("PB100001", platform::text::Today()) + "|A|1234,5");
    // This mode stores again regardless: two existing rows plus two new ones make four. The new
    // rows have origin M and keep the justification, whereas E-DOC rows have origin A.
    U_PlugBoleto::SolicitarPdfBoletoPlugBoleto(Titulos, "FINANCEIRO", "TITULOS_RECEBER", "reimpressão pedida");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO"), "4");
    EXPECT_EQ(Valor("SELECT MAX(ORIGEM || JUSTIFICATIVA) FROM TALVO_FIN.TITULO_RECEBER_BOLETO WHERE ORIGEM = 'M'"),
              "Mreimpressão pedida");
    EXPECT_EQ(U_PlugBoleto::NomeArquivoBoleto("PB7", platform::text::EncodeDate(2026, 12, 5)), "pb_05-12-2026_PB7.pdf");
}

TEST_F(PlugBoletoTest, ASlipInFailureStopsWithItsMotiveAndADownloadThatIsNoPdfIsRefused)
{
    U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, Observacao, log);
    Seleciona({8501});
    servico.Situacao("PB100001", "FALHA", "CEP do pagador inválido");
    {
        // The inner scope ends this driver before the second half of the test. The general warning
        // is expected first, then the service's own motive, and EAbort ends the operation.
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning,
                             "Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.");
        driver.ExpectMessage(MsgDlgType::Error, "CEP do pagador inválido");
        EXPECT_THROW(U_PlugBoleto::SolicitarPdfBoletoPlugBoleto(Titulos, "FINANCEIRO", "TITULOS_RECEBER", ""),
                     platform::db::EAbort);
        driver.Verify();
    }
    // Back to a registered state, so the call gets past the situation check and fails on the
    // downloaded content, which is HTML instead of a PDF.
    servico.Situacao("PB100001", "REGISTRADO");
    servico.ConteudoDownload("<html>erro</html>");
    EXPECT_THROW(U_PlugBoleto::SolicitarPdfBoletoPlugBoleto(Titulos, "FINANCEIRO", "TITULOS_RECEBER", ""),
                 std::runtime_error);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO"), "0") << "nothing half-written";
}

TEST_F(PlugBoletoTest, TheBatchPdfReplacesTheOldFileAndIsOpenedWithTheLastTitlesPrintKind)
{
    Seleciona({8501, 8502});
    U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, Observacao, log);
    const auto pasta = std::filesystem::temp_directory_path() / "plugboleto_lote/";
    std::filesystem::create_directories(pasta);
    // Leaves an old file under the target name; the %PDF check below would fail if it survived.
    std::ofstream(pasta / "CORVINELPlugBoleto.pdf") << "antigo";
    platform::os::testing::RecordingShell shell;
    // Routes shell calls to the recorder for the rest of the test, so no viewer is started.
    platform::os::ScopedShell usa(shell);
    U_PlugBoleto::ImprimirBoletosPlugBoleto(Titulos, "Open", pasta.string(), log);
    std::ifstream pdf(pasta / "CORVINELPlugBoleto.pdf");
    const std::string conteudo((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(conteudo.rfind("%PDF", 0), 0u);
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].kind, platform::os::testing::RecordingShell::Call::Kind::Open);
    const auto consulta = De("/api/v1/boletos");
    ASSERT_FALSE(consulta.empty());
    // Both ids travel in one query, joined by a comma in row order.
    EXPECT_EQ(consulta.back().query, "IdIntegracao=PB100001,PB100002");
    const Json pedido = Json::parse(De("/api/v1/boletos/impressao/lote").back().body);
    // The batch has a single print kind, taken from the last row: 8502 has 3, which wins over the
    // 2 of 8501.
    EXPECT_EQ(pedido, Json::parse(R"({"TipoImpressao":3,"Boletos":["PB100001","PB100002"]})"));
    std::filesystem::remove_all(pasta);
}
