#include "tests/edoc/EDocFixture.h"

#include "edoc/U_eDoc_ServicoBoleto.h"
#include "finance/U_PlugBoleto.h"
#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "tests/finance/FakePlugBoleto.h"

#include <filesystem>
#include <fstream>
#include "platform/db/Errors.h"

using namespace platform::ui;
using platform::text::Variant;

// Customers 3001 (note 30001) and 502 (note 30003) have their credit analysed by the financing service.
class SupplierPayTest : public EDocTest {
protected:
    void SetUp() override
    {
        EDocTest::SetUp();
        // The value 2 puts a customer under the service. The fixture's own SetUp has to run first,
        // as the update needs its database.
        db->Execute("UPDATE TALVO_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 2 WHERE CODIGO_CLIENTE IN (3001, 502)");
    }
    void Falha(const char* operacao, const Variant& nota, const char* mensagem)
    {
        // A row with a note id makes the operation fail for that note alone, as with 30001 in the
        // billing test; a null id is used where no particular note is meant.
        db->Execute("INSERT INTO TALVO_VEN.SUPPLIER_PAY_FALHA (ID_NOTA_FISCAL, OPERACAO, MENSAGEM) VALUES (:1, :2, :3)",
                    {{"", nota}, {"", std::string(operacao)}, {"", std::string(mensagem)}});
    }
    std::vector<std::string> Chamadas()
    {
        std::vector<std::string> chamadas;
        // Gives entries such as "ENVIARFATURAMENTO 30003", in the order the rows were stored. A
        // call that fails leaves no entry, and the expected lists below rely on that.
        for (const auto& l : db->Execute("SELECT OPERACAO || ' ' || ID_NOTA_FISCAL FROM TALVO_VEN.SUPPLIER_PAY_CHAMADA "
                                         "ORDER BY ROWID").rows)
            chamadas.push_back(l[0].AsString());
        return chamadas;
    }
    static bool Tem(const std::vector<std::string>& log, const std::string& linha)
    {
        // Compares whole lines, so a longer line that merely contains the text does not count.
        return std::find(log.begin(), log.end(), linha) != log.end();
    }
};

TEST_F(SupplierPayTest, AFailedPreAuthorisationStopsTheSend)
{
    Falha("REVALIDARPREAUTORIZACAO", Variant::Null(), "Limite de crédito indisponível");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        f.btnEnvia->click();
        const auto log = Log(f);
        EXPECT_TRUE(Tem(log, "Supplier Pay - Validando Pré-Autorizações...NF 3001"));
        // The error must be the last line: nothing may be logged after it, because the send stops
        // there.
        EXPECT_EQ(log.back(), "Limite de crédito indisponível");
    });
    EXPECT_EQ(Situacao(30001), "D");
    // Checked at the manager too, since an unchanged state alone would not prove that the note was
    // never transmitted.
    EXPECT_EQ(Requisicoes("/ManagerAPIWeb/nfe/envia"), 0);
}

TEST_F(SupplierPayTest, AFailedBillingPutsOnlyThatNoteBackAndAFailedSlipRequestOnlyLogs)
{
    // The two failures hit different notes at different steps: 30001 at the billing, 30003 only at
    // the slip request that follows it.
    Falha("ENVIARFATURAMENTO", Variant(30001), "Faturamento recusado pelo Supplier");
    Falha("SOLICITARBOLETOS", Variant(30003), "Boletos indisponíveis");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30001, 30003});
        f.btnEnvia->click();
        const auto log = Log(f);
        EXPECT_TRUE(Tem(log, "Faturamento recusado pelo Supplier"));
        EXPECT_TRUE(Tem(log, "Supplier Pay - Faturamento OK"));
        EXPECT_TRUE(Tem(log, "Boletos indisponíveis"));
        const auto validacao = std::find(log.begin(), log.end(), "Supplier Pay - Validando Pré-Autorizações...NF 3001");
        // Guards the two reads below, which go one and two lines past the line found.
        ASSERT_GE(std::distance(validacao, log.end()), std::ptrdiff_t(3)) << U_eDoc::TextoLista(log);
        EXPECT_EQ(*(validacao + 1), "") << "an empty line, then the pre-authorisation's Ok";
        EXPECT_EQ(*(validacao + 2), "Supplier Pay - Pré-Autorizações - Ok");
    });
    // A refused billing puts the note back to P, while a refused slip request leaves the other
    // authorised.
    EXPECT_EQ(Situacao(30001), "P");
    EXPECT_EQ(Situacao(30003), "A");
    // Three entries are left: both failed calls are absent, and 30001 never reaches the slip
    // request.
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"REVALIDARPREAUTORIZACAO 30001", "REVALIDARPREAUTORIZACAO 30003",
                                                    "ENVIARFATURAMENTO 30003"}))
        << "the refused note gets no slip request";
}

TEST_F(SupplierPayTest, CustomersOutsideTheServiceLogNothing)
{
    // Every customer is moved out of the service, undoing what SetUp did for these two.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 1");
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30003});
        f.btnEnvia->click();
        for (const auto& l : Log(f))
            EXPECT_EQ(l.find("Supplier Pay"), std::string::npos) << l;
    });
    EXPECT_TRUE(Chamadas().empty());
}

TEST_F(SupplierPayTest, ACancelledNoteIsCancelledAtTheServiceOnce)
{
    // Stands for a billing made earlier: the order carries a transaction code, and the note is
    // already cancelled on our side.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'SP-30003' WHERE SEQUENCIAL_PEDIDO = 30003");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE WHERE ID_NOTA_FISCAL = 30003");
    NoConsole([&](TF_eDoc& f) {
        f.cancelarFaturamentoSupplierPay(30003);
        // The second call must find the cancellation already recorded and not reach the service
        // again; the single entry checked at the end proves it.
        f.cancelarFaturamentoSupplierPay(30003);
        EXPECT_EQ(Log(f).back(), "Supplier Pay - Cancelamento Ok");
        Falha("CANCELARFATURAMENTO", Variant::Null(), "Serviço fora do ar");
        // Clearing the recorded date makes the note look uncancelled at the service, so the third
        // call goes out again and meets the scripted failure.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = NULL");
        EXPECT_THROW(f.cancelarFaturamentoSupplierPay(30003), std::runtime_error);
    });
    EXPECT_EQ(Chamadas(), std::vector<std::string>{"CANCELARFATURAMENTO 30003"});
    EXPECT_EQ(Situacao(30003), "P") << "a failed cancellation puts the note back in processing";
}

// A resolve that authorises a note hands its billing to the service as the send does.
TEST_F(SupplierPayTest, AResolvedNoteIsBilledAtTheService)
{
    NoConsole([&](TF_eDoc& f) {
        Marca(f, {30003});
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(30003), "A");
        // The send has already billed the note. Setting it back to P and emptying the call table
        // makes everything recorded from here on the work of the resolve.
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 30003");
        db->Execute("DELETE FROM TALVO_VEN.SUPPLIER_PAY_CHAMADA");
        // The list is reopened after the change in the table, so that it no longer shows the state
        // from the send.
        f.Q_Romaneio.Close();
        f.Q_Romaneio.Open();
        Marca(f, {30003});
        f.btnResolve->click();
        EXPECT_TRUE(Tem(Log(f), "Supplier Pay - Faturamento OK")) << U_eDoc::TextoLista(Log(f));
    });
    EXPECT_EQ(Situacao(30003), "A");
    // A resolve goes straight to billing and slips, with no new pre-authorisation.
    EXPECT_EQ(Chamadas(), (std::vector<std::string>{"ENVIARFATURAMENTO 30003", "SOLICITARBOLETOS 30003"}));
}

namespace {

// The boleto service of our own: what each step received.
struct ServicoRoteirizado : IServicoBoleto {
    // Title numbers in the order each step received them; a step that was never called leaves its
    // list empty.
    std::vector<double> incluidos, solicitados, impressos;
    std::string modulo, origem, modo;
    // The screen's cursor while the titles are registered and once their PDF is asked for.
    int cursorInclusao = crDefault, cursorSolicitacao = crHourGlass;
    // Walks the whole query and leaves it at its end. The numbers are compared exactly as doubles,
    // which holds for integers of this size.
    static std::vector<double> Titulos(platform::db::Query& Q)
    {
        std::vector<double> t;
        for (Q.First(); !Q.Eof(); Q.Next())
            t.push_back(Q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat());
        return t;
    }
    void IncluirBoletosPlugBoleto(platform::db::Query& T, platform::db::Query&, RichEdit&) override
    {
        incluidos = Titulos(T);
        // Read inside the call, since the cursor matters only while the service is working.
        cursorInclusao = App().Screen.Cursor;
    }
    void SolicitarPdfBoletoPlugBoleto(platform::db::Query& T, const std::string& Modulo, const std::string&,
                                      const std::string& Origem) override
    {
        solicitados = Titulos(T);
        cursorSolicitacao = App().Screen.Cursor;
        modulo = Modulo;
        origem = Origem;
    }
    void ImprimirBoletosPlugBoleto(platform::db::Query& T, const std::string& Modo, const std::string&,
                                   RichEdit&) override
    {
        impressos = Titulos(T);
        modo = Modo;
    }
};

}

// Note 30001's titles are collected through account 4801, which registers its slips at the
// outside service ('PA'); the second title's bank number cannot be drawn.
TEST_F(EDocTest, TheBoletoServiceRoadRegistersTheTitlesWithABankNumberAndPrintsThem)
{
    // The remittance type 'PA' on the account is what sends its titles down this road; the update
    // below moves the note's titles to it.
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, CODIGO_EMPRESA, "
                "NOSSO_NUMERO_INI, NOSSO_NUMERO_FIM, TIPO_REMESSA) VALUES (4801, 1, 1, 1, 999999, 'PA')");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 4801, CODIGO_BANCO = 1 "
                "WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    // A copy and not a reference, because the routine registered below takes its place and still
    // has to call the old body.
    const auto original = *db.Session().Routines().Find("TALVO_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO");
    auto falha = original;
    falha.body = [original](platform::db::Session& s, std::vector<Variant>& args) {
        // Only title 30002 fails, with an error like one raised by the database; all others still
        // draw a real number.
        if (args[0].AsInt64() == 30002)
            throw platform::db::OracleError(20001, "A faixa de nosso número da conta acabou.");
        return original.body(s, args);
    };
    db.Session().Routines().Register(falha);
    ServicoRoteirizado servico;
    auto& instalado = ServicoBoletoPlugBoleto.Installed();
    // Kept so that it can be put back: the replacement below refers to a local object and must not
    // stay installed after this test.
    const auto anterior = instalado;
    instalado = [&servico]() -> IServicoBoleto& { return servico; };
    NoConsole([&](TF_eDoc& f) {
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30001");
        Marca(f, {30001});
        f.selecionarNFe();
        // The type is read from the titles of the selected note, so the selection has to be made
        // first.
        EXPECT_EQ(f.retornaTipoRemessa(), "PA");
        f.btnDocumentos->Click();
        const auto log = Log(f);
        // Compares the start of the line only, as the reason for the failure may follow.
        EXPECT_NE(std::find_if(log.begin(), log.end(),
                               [](const std::string& l) { return l.find("Título 30002 sem nosso número") == 0; }),
                  log.end());
    });
    instalado = anterior;
    EXPECT_EQ(servico.incluidos, std::vector<double>{30001}) << "the title without a bank number is left out";
    EXPECT_EQ(servico.solicitados, std::vector<double>{30001});
    EXPECT_EQ(servico.impressos, std::vector<double>{30001});
    EXPECT_EQ(servico.modulo, "GESTAO_VENDAS");
    EXPECT_EQ(servico.origem, "E-DOC");
    EXPECT_EQ(servico.modo, "Print");
    // The recorder starts with the opposite values, crDefault here and crHourGlass for the next,
    // so a step that never ran would fail these checks. The hourglass must be gone by the time the
    // PDF is asked for.
    EXPECT_EQ(servico.cursorInclusao, crHourGlass);
    EXPECT_EQ(servico.cursorSolicitacao, crDefault);
    EXPECT_FALSE(db->Execute("SELECT NUMERO_TITULO_BANCO FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = "
                             "30001").rows[0][0].IsNull());
    // The lists used while printing must be empty again afterwards, or their rows would leak into
    // the next selection under the same keys.
    EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO.CLAUSULA_IN WHERE CHAVE IN (9, 10, 12, 13)").rows.empty());
}

// The same road through the bank-slip area's client, against the boleto service of our own: both
// titles reach the service with the account, the payer and the value of the console's query, are
// registered, keep the service's integration id, and are printed in one batch.
TEST_F(EDocTest, TheBoletoServiceRoadRegistersTheTitlesAtTheServiceThroughTheRegistrationClient)
{
    // The fake gets the same identification that is written to the settings below; the two must be
    // changed together.
    finance::testing::FakePlugBoleto fake("11222333000181", "0123456789abcdef0123456789abcdef", "44555666000177");
    const auto arquivo = std::filesystem::temp_directory_path() / "edoc_plugboleto_settings.ini";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the settings are read from it.
    std::ofstream(arquivo) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[plugboleto]\nurl_api="
                           << fake.UrlApi() << "\nurl_impressao=" << fake.UrlImpressao()
                           << "\ncnpj_software_house=11222333000181\ntoken_software_house=0123456789abcdef0123456789abcdef"
                           << "\ncnpj_cedente=44555666000177\n";
    platform::os::Settings::SetCurrent(platform::os::Settings({arquivo}));
    // The client's waits are replaced by nothing, so the test does not sleep between requests.
    U_PlugBoleto::Pausa = [](std::chrono::milliseconds) {};
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, CODIGO_EMPRESA, "
                "NUMERO_CONTA, DIGITO, NOSSO_NUMERO_INI, NOSSO_NUMERO_FIM, TIPO_REMESSA) "
                "VALUES (4801, 1, 1, '00048010', '6', 1, 999999, 'PA')");
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET SEQUENCIAL_CONTA_CORRENTE = 4801, CODIGO_BANCO = 1 "
                "WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    auto& instalado = ServicoBoletoPlugBoleto.Installed();
    const auto anterior = instalado;
    // Here the real client is installed, so the requests themselves can be checked.
    instalado = ServicoPlugBoletoPadrao;
    // Printing goes through the shell; this one records the call, so no printer is involved.
    platform::os::testing::RecordingShell shell;
    platform::os::ScopedShell usa(shell);
    NoConsole([&](TF_eDoc& f) {
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30001");
        Marca(f, {30001});
        f.selecionarNFe();
        f.btnDocumentos->Click();
        for (const auto& l : Log(f))
            EXPECT_EQ(l.find("erro"), std::string::npos) << l;
    });
    instalado = anterior;
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = 30001 "
                          "AND ID_INTEGRACAO_PLUGBOLETO LIKE 'PB%'").rows[0][0].AsInt64(), 2);
    EXPECT_EQ(fake.Registrados().size(), 2u);
    std::vector<std::string> caminhos;
    std::vector<platform::net::Json> boletos;
    for (const auto& r : fake.Requisicoes()) {
        caminhos.push_back(r.method + " " + r.path);
        // The body is an array, and only its first element is read because each registration
        // carries one title.
        if (r.path == "/api/v1/boletos/lote")
            boletos.push_back(platform::net::ParseJson(r.body)[0]);
    }
    // One registration a title, one PDF a title stored with it, then the batch print.
    const std::vector<std::string> pedidoPdf = {"GET /api/v1/boletos", "POST /api/v1/boletos/impressao/lote"};
    // Eleven requests in all: two registrations, three pairs of lookup and PDF request, and three
    // fetches by protocol. The comparison is exact, so an extra request or another order fails.
    std::vector<std::string> esperados = {"POST /api/v1/boletos/lote", "POST /api/v1/boletos/lote"};
    // Two of the three rounds are for the single titles and the third is for the batch.
    for (int i = 0; i < 3; ++i)
        esperados.insert(esperados.end(), pedidoPdf.begin(), pedidoPdf.end());
    for (const char* protocolo : {"PRT1", "PRT2", "PRT3"})
        esperados.push_back(std::string("GET /api/v1/boletos/impressao/lote/") + protocolo);
    EXPECT_EQ(caminhos, esperados);
    // One stored PDF for each title, both with origin 'A'; the batch print adds none.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO B JOIN TALVO_FIN.TITULO_RECEBER T "
                          "ON T.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER "
                          "WHERE T.SEQUENCIAL_NOTA_SAIDA = 30001 AND B.ORIGEM = 'A'").rows[0][0].AsInt64(), 2);
    // Stops here if a registration is missing, as the loop below would pass on an empty list.
    ASSERT_EQ(boletos.size(), 2u);
    for (const auto& b : boletos) {
        // The account number travels as text, so its leading zeros are kept.
        EXPECT_EQ(b["CedenteContaNumero"], "00048010");
        EXPECT_EQ(b["CedenteContaNumeroDV"], "6");
        EXPECT_EQ(b["CedenteContaCodigoBanco"], "1");
        EXPECT_EQ(b["SacadoEnderecoPais"], "Brasil");
        EXPECT_FALSE(b["SacadoCPFCNPJ"].get<std::string>().empty());
        EXPECT_FALSE(b["SacadoNome"].get<std::string>().empty());
        EXPECT_FALSE(b["TituloNossoNumero"].get<std::string>().empty()) << "drawn before the registration";
    }
    // Two titles, but a single print call.
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].kind, platform::os::testing::RecordingShell::Call::Kind::Print);
}
