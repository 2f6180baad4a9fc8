/*
 * Exercises the console's work on shipping manifests: handing trips to monitoring services,
 * cancelling them, traceability, carrier e-mails and the MDF-e tab. The fixture seeds manifests
 * with their notes and points company 1 at a fake provider; a test then opens the console and
 * calls its methods or clicks its buttons. The manifests to work on reach the console through
 * numbered selection lists kept outside the form, so they are filled before the call that reads
 * them. Outcomes are checked in the console's coloured log, in the requests the fake received and
 * in the state and protocol stored on the manifest.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/edoc/FakeManagerMDFe.h"

#include <cstdlib>

#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "integrations/U_MonitoramentoViagem.h"
#include "tests/integrations/FakeRavex.h"
#include "tests/integrations/FakeSmp.h"

using namespace platform::ui;
using integrations::testing::FakeSmp;
using platform::net::testing::ScriptedResponse;
using platform::text::Variant;

// The trip-monitoring window installs the console's send through its hook: naming its global links
// it into this program, as the shared object links it.
ComponentRef<TF_IntegracaoMonitoramentoViagens>* JanelaMonitoramentoLigada = &F_IntegracaoMonitoramentoViagens;

namespace {

// The whole line must be equal; a line that merely contains the text does not count.
bool TemLinha(const std::vector<std::string>& linhas, const std::string& texto)
{
    return std::find(linhas.begin(), linhas.end(), texto) != linhas.end();
}

// Installs a service for the test and puts back what was there.
template <class Gancho> class Instala {
public:
    template <class F> Instala(Gancho& g, F&& servico) : gancho_(g), anterior_(g.Installed())
    {
        gancho_ = std::forward<F>(servico);
    }
    ~Instala() { gancho_ = anterior_; }

private:
    Gancho& gancho_;
    typename std::remove_reference_t<decltype(std::declval<Gancho&>().Installed())> anterior_;
};
template <class Gancho, class F> Instala(Gancho&, F&&) -> Instala<Gancho>;

}

// Manifests of company 1 beside the demo's 3001 (whose notes are still 'G'), each with one
// note of the state given, handed to the console under key 14 and, with their notes, key 1.
const std::string kRavexNs = "http://127.0.0.1/sivirafull/Service.asmx";

// Adds to the console fixture the rows, provider settings and readers that the manifest tests
// share. The ids follow one rule, a note's id being its manifest's number times ten, and both
// Romaneios and Seleciona depend on it.
class MonitoramentoTest : public EDocTest {
protected:
    struct Romaneio {
        int numero;
        const char* status;    // null: never sent
        const char* situacao;  // its note's state
        int mestre = 0;        // a transshipment of that master manifest
    };
    // Every id is derived from the manifest number: 3101 gets note 31010 and, if it has a state,
    // protocol PRT-3101. A null state leaves the protocol null as well. A master is only referred
    // to, never inserted, so a test that names one adds its row itself. Key 14 is added to and not
    // cleared here.
    void Romaneios(std::initializer_list<Romaneio> lista)
    {
        for (const Romaneio& r : lista) {
            const Variant protocolo = r.status ? Variant("PRT-" + std::to_string(r.numero)) : Variant::Null();
            db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", r.numero},
                                             {"CODIGO_EMPRESA", 1},
                                             {"SITUACAO", "F"},
                                             {"SEQUENCIAL_TRANSPORTADORA", 801},
                                             {"STATUS_MONITORAMENTO", r.status ? Variant(r.status) : Variant::Null()},
                                             {"PROTOCOLO_ENVIO_MONI", protocolo},
                                             {"TRANSBORDO_CARGA", r.mestre ? 1 : 0},
                                             {"OBSERVACOES", "Romaneio " + std::to_string(r.numero)},
                                             {"SEQUENCIAL_ROMANEIO_MESTRE", r.mestre ? Variant(r.mestre) : Variant::Null()}});
            db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", r.numero * 10},
                                               {"CODIGO_EMPRESA", 1},
                                               {"ID_NOTA_FISCAL", r.numero * 10},
                                               {"SEQUENCIAL_ROMANEIO", r.numero},
                                               {"NOTA_SAIDA", r.numero * 10},
                                               {"SITUACAO", r.situacao},
                                               {"CODIGO_CLIENTE", 3001}});
            U_TALVO::InsereClausulaIn(14, Variant(r.numero));
        }
    }
    // Company 1 on the Ravex layout at the service given, carrier 801 monitored.
    void NaRavex(const integrations::testing::FakeRavex& ravex, const char* layout = "R")
    {
        ::setenv("TALVO_RAVEX_NAMESPACE", kRavexNs.c_str(), 1);
        // The user and password written here are the ones the tests give to FakeRavex. The layout
        // is a parameter so that a test can store a value other than "R".
        db->Execute(std::string("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = '") +
                    layout + "', WEB_SERVICE_URL = '" + ravex.Url() +
                    "', WEB_SERVICE_USUARIO = 'frigo', WEB_SERVICE_SENHA = 's3nha', CODIGO_CANCELAMENTO = 3 "
                    "WHERE CODIGO_EMPRESA = 1");
        // Carrier 801 is the one Romaneios puts on its manifests, so this flag covers them all.
        db->Execute("UPDATE TALVO_VEN.TRANSPORTADORA SET UTILIZA_SISTEMA_MONITORAMENTO = 1 WHERE SEQUENCIAL_TRANSPORTADORA = 801");
    }
    // Company 1 on the risk-management layout, its SMP resource at the service given.
    void RiscoNoSMP(const FakeSmp& smp)
    {
        // The settings form a chain: the company row names API 9780, that row holds the address
        // and account, and the resource row ties the name SMP to it. The token is the number the
        // test gives to FakeSmp.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'A', "
                    "ID_API_APISUL = 9780 WHERE CODIGO_EMPRESA = 1");
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 9780}, {"NOME", "ApisulLog"}, {"URL", smp.Url()},
                                               {"USUARIO", "talvo"}, {"SENHA", "segredo"}, {"TOKEN", "4711"}});
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", 9781}, {"ID_INTEGRACAO_API", 9780},
                                                   {"NOME_RECURSO", "SMP"}});
    }
    // The list under key 1 holds note ids, so 3201 goes in as 32010. It is cleared first, which
    // makes the call replace the selection.
    void Seleciona(std::initializer_list<int> romaneios)
    {
        U_TALVO::LimpaClausulaIn(1);
        for (int r : romaneios)
            U_TALVO::InsereClausulaIn(1, Variant(r * 10));
    }
    // Gives state and protocol as one text with "-" for null, so a manifest that was never sent
    // reads "-/-". A manifest without a row makes at(0) throw.
    std::string Status(int romaneio)
    {
        const auto v = db->Execute("SELECT STATUS_MONITORAMENTO, PROTOCOLO_ENVIO_MONI FROM TALVO_VEN.ROMANEIO "
                                   "WHERE SEQUENCIAL_ROMANEIO = :1",
                                   {{"", romaneio}})
                           .rows.at(0);
        return (v[0].IsNull() ? "-" : v[0].AsString()) + "/" + (v[1].IsNull() ? "-" : v[1].AsString());
    }
    // The position of the first equal line is used to look up its colour, so for a repeated line
    // the first one counts. A missing line is reported as a failure and returns early, because its
    // position would lie past the last attribute.
    static platform::ui::TColor Cor(TF_eDoc& f, const std::string& linha)
    {
        const auto linhas = f.RichProgresso->Lines();
        const auto i = std::find(linhas.begin(), linhas.end(), linha) - linhas.begin();
        if (i == static_cast<std::ptrdiff_t>(linhas.size())) {
            ADD_FAILURE() << "no log line \"" << linha << "\"";
            return clWindowText;
        }
        return f.RichProgresso->Attributes().at(i).Color;
    }
};

// Layouts 'T' and 'A': every manifest ready (state 'P' or 0, no note pending) goes to the
// provider, a transshipment under its master; a state that is neither stops the hand-over there.
TEST_F(MonitoramentoTest, TheIntegrationHandOverStopsAtAManifestWithAnUnreadableState)
{
    integrations::testing::FakeSmp smp(4711);
    RiscoNoSMP(smp);
    // 3101 and 3102 are ready, with a null state and "0". 3104 is passed over for its state "1"
    // and 3105 for its pending note. 3106 goes out under master 3107. 3108 has the unreadable
    // state, and 3109 is there to show that nothing after it is sent.
    Romaneios({{3101, nullptr, "I"}, {3102, "0", "I"}, {3104, "1", "I"}, {3105, nullptr, "G"}, {3106, "P", "I", 3107},
               {3108, "X", "I"}, {3109, nullptr, "I"}});
    // The master has no note and is not put in the list under key 14, so it can be reached only
    // through 3106.
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 3107}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", "F"},
                                     {"SEQUENCIAL_TRANSPORTADORA", 801}, {"OBSERVACOES", "Romaneio 3107"}});
    // The text ends inside an open NumeroSMP element; each accepting reply adds its own number and
    // the closing tag.
    const std::string aceite = FakeSmp::Base(true) + FakeSmp::Lista("MensagensSucesso", {{20, "SMP cadastrada"}}) +
                               "<a:AnoSMP>2024</a:AnoSMP><a:NumeroSMP>";
    const auto resposta = [](const std::string& membros) {
        return ScriptedResponse{200, {}, FakeSmp::Resposta("InsereSMP", membros), "text/xml"};
    };
    // The replies are used in order, for 3101, 3102 and 3107. The refusal in the middle must not
    // stop the run, unlike the unreadable state, which raises an error.
    smp.Roteiro("InsereSMP", {resposta(aceite + "15</a:NumeroSMP>"),
                              resposta(FakeSmp::Base(false, {{11, "Motorista sem cadastro"}})),
                              resposta(aceite + "16</a:NumeroSMP>")});
    NoConsole([&](TF_eDoc& f) {
        f.RichProgresso->Clear();
        try {
            f.enviarIntegracaoMonitoramento();
            ADD_FAILURE() << "the state \"X\" stops the hand-over";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Situação do monitoramento \"X\" inválida.");
        }
        const auto log = Log(f);
        EXPECT_EQ(log.front(), "Iniciando Integração");
        EXPECT_EQ(Cor(f, "Envio da Integração Concluída!"), clGreen);
        EXPECT_TRUE(TemLinha(log, "Erro: Executando Autenticação"));
        EXPECT_TRUE(TemLinha(log, "Código: 11 - Mensagem: Motorista sem cadastro"));
    });
    std::vector<std::string> enviados;
    for (const auto& p : smp.Pedidos()) {
        // The 12 is the length of "<Observacao>", so the cut starts right after the tag. Romaneios
        // writes "Romaneio" and the number in that field, which tells which manifest a request
        // carried.
        const auto inicio = p.body.find("<Observacao>") + 12;
        enviados.push_back(p.body.substr(inicio, p.body.find("</Observacao>") - inicio));
    }
    EXPECT_EQ(enviados, (std::vector<std::string>{"Romaneio 3101", "Romaneio 3102", "Romaneio 3107"}))
        << "3109, after the unreadable state, is not handed over";
    // Only the state is compared for the accepted manifest. The refused one keeps both its old
    // state and its old protocol, so it is still ready for another hand-over.
    EXPECT_EQ(Status(3101).substr(0, 2), "7/");
    EXPECT_EQ(Status(3102), "0/PRT-3102");
}

// Without the company's risk-management API the form refuses the send, and the console shows its refusal.
TEST_F(MonitoramentoTest, WithoutTheRiskManagementApiTheConsoleShowsTheFormsRefusal)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, LAYOUT_INTEGRACAO = 'A', "
                "ID_API_APISUL = NULL WHERE CODIGO_EMPRESA = 1");
    Romaneios({{3101, nullptr, "I"}});
    NoConsole([&](TF_eDoc& f) {
        f.enviarIntegracaoMonitoramento();
        EXPECT_EQ(Cor(f, "Erro: Executando Autenticação"), clRed);
        // The null API id appears as 0 in the refusal. The call itself returns normally, and the
        // reason is found in the log.
        EXPECT_TRUE(TemLinha(Log(f), "Atenção, recurso SMP não parametrizado na API 0, verifique no console de Integração."));
    });
}

// The trip-monitoring form's lines go to the console while it shows, and stay with the form otherwise.
TEST_F(MonitoramentoTest, TheConsoleTakesTheTripMonitoringLinesWhileItShows)
{
    NoConsole([&](TF_eDoc& f) {
        // The form is reached through this global, so the test sets it by hand and clears it
        // before the callback ends, as the form does not outlive NoConsole.
        F_eDoc = &f;
        EXPECT_TRUE(U_IntegracaoMonitoramentoViagens::LogConsoleFiscal("Carregamento de Pedidos confirmado", clGreen));
        EXPECT_EQ(Cor(f, "Carregamento de Pedidos confirmado"), clGreen);
        f.Hide();
        // The pointer is still set here, so it is the hidden form that makes the call return
        // false. The last check covers the other case, with no console at all.
        EXPECT_FALSE(U_IntegracaoMonitoramentoViagens::LogConsoleFiscal("oculto", clBlack));
        F_eDoc = nullptr;
    });
    EXPECT_FALSE(U_IntegracaoMonitoramentoViagens::LogConsoleFiscal("sem console", clBlack));
}

// The trip XML goes once per manifest not yet sent and without notes pending, and the manifest
// records its protocol; a cancellation reaches only sent manifests without issued notes.
TEST_F(MonitoramentoTest, TheTripIsSentOnceAndCancelledOnlyWithoutIssuedNotes)
{
    integrations::testing::FakeRavex ravex(kRavexNs, "frigo", "s3nha");
    NaRavex(ravex);
    // 3201, 3204 and 3206 can be sent, 3204 under its master 3205. 3202 has a pending note and
    // 3203 already has state 'A', so both must end the test as they began.
    Romaneios({{3201, nullptr, "I"}, {3202, nullptr, "G"}, {3203, "A", "I"}, {3204, nullptr, "I", 3205},
               {3206, nullptr, "I"}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 3205}, {"CODIGO_EMPRESA", 1}});
    // Only the first import is scripted to fail, which hits 3201. The failure must leave it unsent
    // and let the remaining manifests go out.
    ravex.Roteiro("ImportarViagem", {{500, {}, ravex.Falha("Tempo esgotado"), "text/xml; charset=utf-8"}});
    NoConsole([&](TF_eDoc& f) {
        Seleciona({3201, 3202, 3203, 3204, 3206});
        f.RichProgresso->Clear();
        f.enviarViagemMonitoramento();
        EXPECT_TRUE(TemLinha(Log(f), "Iniciando o envio do XML da Viagem... Romaneio: 3201"));
        EXPECT_EQ(Cor(f, "Envio do XML Concluído!"), clGreen);
        // The fake numbers the trips it accepts from 4711. The failed send takes no number, so the
        // two others come first and the retry of 3201 gets 4713.
        EXPECT_TRUE(TemLinha(Log(f), "4711 - Viagem importada"));
        EXPECT_EQ(Cor(f, "Erro: Falha no envio do XML. Erro: Tempo esgotado"), clRed);
        // The first send failed; the others are sent and no longer sent again.
        const auto antes = ravex.Pedidos().size();
        f.enviarViagemMonitoramento();
        EXPECT_EQ(ravex.Pedidos().size(), antes + 1) << "only the failed manifest again";
        EXPECT_TRUE(TemLinha(Log(f), "4713 - Viagem importada"));

        // Only 3201 loses its issued note, so the cancellation must reach trip 4713 and nothing
        // else. 3206 was sent too, but its note is still issued and it stays in 'A'.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 3201");
        f.RichProgresso->Clear();
        f.cancelarViagemMonitoramento();
        EXPECT_EQ(Cor(f, "Integração Viagem Cancelada! 4713 - Viagem cancelada"), clGreen);
    });
    EXPECT_EQ(ravex.Viagens().at(4713), "C");
    EXPECT_EQ(Status(3201), "C/4713");
    EXPECT_EQ(Status(3206).substr(0, 2), "A/");
    EXPECT_EQ(Status(3205).substr(0, 2), "A/") << "the transshipment is recorded under its master";
    EXPECT_EQ(Status(3202), "-/-");
    EXPECT_EQ(Status(3203), "A/PRT-3203");
}

// A company whose layout is not exactly "R" sends nothing.
TEST_F(MonitoramentoTest, ACompanyWithoutMonitoringGetsTheServicesRefusal)
{
    integrations::testing::FakeRavex ravex(kRavexNs, "frigo", "s3nha");
    // The lower-case letter shows that the layout is compared with case. The refusal leaves an
    // error line with no text after it, no request and an unchanged manifest.
    NaRavex(ravex, "r");
    Romaneios({{3201, nullptr, "I"}});
    NoConsole([&](TF_eDoc& f) {
        Seleciona({3201});
        f.enviarViagemMonitoramento();
        EXPECT_EQ(Cor(f, "Erro: "), clRed);
    });
    EXPECT_TRUE(ravex.Pedidos().empty());
    EXPECT_EQ(Status(3201), "-/-");
}

// Each manifest of issued notes whose customer is active goes to traceability; the failure of one
// (here the company's missing service address) is passed over and the next follows.
TEST_F(MonitoramentoTest, ATraceabilityFailureLetsTheNextManifestGo)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 1 WHERE CODIGO_CLIENTE = 3001");
    // The integration is switched on, so each attempt starts and logs its first line; the null
    // address then makes it fail.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1, URL_SAFE_TRACE = NULL WHERE CODIGO_EMPRESA = 1");
    Romaneios({{3301, nullptr, "I"}, {3302, nullptr, "I"}, {3303, nullptr, "G"}});
    NoConsole([&](TF_eDoc& f) {
        Seleciona({3301, 3302, 3303});
        f.RichProgresso->Clear();
        f.enviarRomaneiosSafeTrace();
        // The start line of 3302 proves that the failure of 3301 did not end the loop. 3303 has no
        // such line because its note is still 'G'.
        const auto log = Log(f);
        EXPECT_TRUE(TemLinha(log, "Iniciando o envio do XML da Safe Trace... Romaneio: 3301"));
        EXPECT_TRUE(TemLinha(log, "Iniciando o envio do XML da Safe Trace... Romaneio: 3302"));
        EXPECT_FALSE(TemLinha(log, "Iniciando o envio do XML da Safe Trace... Romaneio: 3303"));
        EXPECT_FALSE(TemLinha(log, "Envio do XML Concluído!"));
    });
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_VEN.SAFETRACE").rows.at(0).at(0).AsInt64(), 0);
}

// A manifest of 23 authorised notes gives, per address of its carrier, three e-mails of 10, 10
// and 3 notes queued unsent; the template's tags take the manifest's values.
TEST_F(MonitoramentoTest, TheCarrierGetsItsInvoiceListsTenNotesAnEmail)
{
    // The tags are written in upper, lower and mixed case on purpose: they must be matched
    // whatever the case, and the subject must come out as "Romaneio 3401 placa AVS4E70".
    db.Insert("TALVO.AUTO_TEXTO", {{"ID_AUTO_TEXTO", 9701},
                                   {"ID_PROCESSO_NOTIFICACAO", 97},
                                   {"ASSUNTO", "Romaneio <SEQUENCIAL_ROMANEIO> placa <placa_veiculo>"},
                                   {"MENSAGEM", "<Razao_Social_Transportadora>:\r\n<lista_dados_notas>"}});
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 9701}, {"CODIGO_ENTIDADE", 9701}, {"RAZAO_SOCIAL", "Aviso"}});
    // Two addresses on the carrier's entity double the e-mails: three batches of notes give six
    // rows.
    for (int i : {1, 2})
        db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 9700 + i},
                                               {"ID_ENTIDADE", 9701},
                                               {"TIPO_MAIL", "FA"},
                                               {"EMAIL", "t" + std::to_string(i) + "@aviso.example"}});
    db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 9701},
                                           {"RAZAO_SOCIAL", "Transportes Aviso"},
                                           {"ID_ENTIDADE", 9701},
                                           {"ENVIAR_EMAIL_TRANSPORTADORA", 1},
                                           {"ID_AUTO_TEXTO", 9701}});
    db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 3401},
                                     {"CODIGO_EMPRESA", 1},
                                     {"PLACA_VEICULO", "AVS4E70"},
                                     {"SEQUENCIAL_TRANSPORTADORA", 9701}});
    // 23 notes make batches of 10, 10 and 3. The outgoing row and the invoice share an id, which
    // is how the state 'A' reaches the note.
    for (int i = 1; i <= 23; ++i) {
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 34000 + i},
                                           {"CODIGO_EMPRESA", 1},
                                           {"ID_NOTA_FISCAL", 34000 + i},
                                           {"SEQUENCIAL_ROMANEIO", 3401},
                                           {"SEQUENCIAL_PEDIDO", 30001},
                                           {"NOTA_SAIDA", 34000 + i},
                                           {"PESO_BRUTO", 10},
                                           {"VALOR_TOTAL", 100}});
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 34000 + i}, {"SITUACAO", "A"}});
    }
    NoConsole([&](TF_eDoc& f) {
        // The selection holds one authorised note of the manifest and one in typing.
        U_TALVO::LimpaClausulaIn(1);
        U_TALVO::InsereClausulaIn(1, Variant(30001));
        U_TALVO::InsereClausulaIn(1, Variant(34001));
        // The query is closed and opened again so that it runs with the list just filled. One
        // selected note, 34001, is enough for all 23 to be sent: the selection picks the manifest,
        // and the manifest supplies the notes.
        f.Q_NFeSelecionada.Close();
        f.Q_NFeSelecionada.Open();
        f.RichProgresso->Clear();
        f.EnviarEmailTransportadora(f.Q_NFeSelecionada);
        const auto log = Log(f);
        EXPECT_EQ(log.front(), "Enviando e-mail para Transportadora ...");
        // The line is logged once per batch, not once per address, so 3 are expected although six
        // e-mails are queued.
        EXPECT_EQ(std::count(log.begin(), log.end(), "E-mail do Romaneio (3401) enviado para Transportadora (9701)."), 3);
        EXPECT_EQ(log.back(), "Envio de email para Transportadora finalizado.");
    });
    const auto emails = db->Execute("SELECT DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TIPO, ID_PROCESSO_NOTIFICACAO, "
                                    "TABELA FROM TALVO.NOTIFICACAO ORDER BY ID_NOTIFICACAO")
                            .rows;
    ASSERT_EQ(emails.size(), 6u);
    std::vector<std::string> destinos;
    std::vector<int> notas;
    for (const auto& e : emails) {
        destinos.push_back(e[0].AsString());
        const std::string corpo = e[2].AsString();
        int n = 0;
        // The notes in a body are counted by their label, and each search restarts one position
        // further on so that it does not find the same label again.
        for (auto p = corpo.find("     Nota: "); p != std::string::npos; p = corpo.find("     Nota: ", p + 1))
            ++n;
        notas.push_back(n);
        EXPECT_EQ(e[1].AsString(), "Romaneio 3401 placa AVS4E70");
        EXPECT_EQ(corpo.rfind("Transportes Aviso:\r\n", 0), 0u);
        EXPECT_EQ(e[3].AsInteger(), 0);
        EXPECT_EQ(e[4].AsString(), "E");
        EXPECT_EQ(e[5].AsInteger(), 97);
        EXPECT_EQ(e[6].AsString(), "TALVO_NFE.NOTA_FISCAL");
        // The body ends in the 11 characters of "CONTINUE..." exactly when it holds a full 10
        // notes. The size is tested first because the subtraction would wrap around on a shorter
        // body.
        EXPECT_EQ(corpo.size() >= 11 && corpo.compare(corpo.size() - 11, 11, "CONTINUE...") == 0, n == 10);
    }
    // In id order each batch goes to both addresses before the next begins, so the counts come in
    // pairs and the first two recipients differ.
    EXPECT_EQ(notas, (std::vector<int>{10, 10, 10, 10, 3, 3}));
    EXPECT_EQ(destinos[0], "t1@aviso.example");
    EXPECT_EQ(destinos[1], "t2@aviso.example");
}

// The manifest console shows on its MDF-e tab the MDF-e of the manifest's master, and the
// shared buttons work on that tab's list while it is showing.
TEST_F(MonitoramentoTest, TheManifestsMDFeAppearOnTheMDFeTabAndTheButtonsFollowTheTab)
{
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_ROMANEIO_MESTRE = 3501 WHERE SEQUENCIAL_ROMANEIO = 3001");
    // 9801 belongs to master 3501 and 9802 to manifest 3001 itself. Only 9801 may appear, which
    // shows that the master's number is used in place of the manifest's own.
    for (int id : {9801, 9802})
        db.Insert("TALVO_FIS.MDFE", {{"ID_MDFE", id},
                                     {"CODIGO_EMPRESA", 1},
                                     {"SEQUENCIAL_ROMANEIO", id == 9801 ? 3501 : 3001},
                                     {"NUMERO_MDFE", id},
                                     {"SITUACAO_MDFE", "A"},
                                     {"EMITENTE_CNPJ", "12345678000195"}});
    // The MDF-e tab asks the manager's MDF-e status when it comes to the front.
    edoc::testing::FakeManagerMDFe mdfe{manager};
    NoConsole([&](TF_eDoc& f) {
        ASSERT_TRUE(f.TabSheetMDFe->TabVisible);
        ASSERT_EQ(f.Q_MDFe.RecordCount(), 1);
        EXPECT_EQ(f.Q_MDFe.FieldByName("ID_MDFE").AsInteger(), 9801);
        f.PageControl1->select_page(f.TabSheetMDFe);
        EXPECT_TRUE(f.btnEncerra->Visible);
        EXPECT_FALSE(f.btnInserirCondutor->Visible);
        EXPECT_FALSE(f.btnComprovante->Visible);
        // The print button is shared between documents, so its label and position change with the
        // tab.
        EXPECT_EQ(f.LblDanfeDacte->Caption, "DAMDFE");
        EXPECT_EQ(f.LblDanfeDacte->Left, 350);
        EXPECT_EQ(f.btnImprime->Left, 351);
        f.b_DesmarcarTodos->click();
        EXPECT_TRUE(f.selecionarMDFe().IsEmpty());
        f.PageControl1->select_page(f.TabSheetRomaneio);
        // Clearing first means that the marks found afterwards come from the second click. The
        // MDF-e, unmarked on its own tab earlier, must still be unmarked at the end.
        f.b_DesmarcarTodos->click();
        f.b_SelecionarTodos->click();
        for (f.Q_Romaneio.First(); !f.Q_Romaneio.Eof(); f.Q_Romaneio.Next())
            EXPECT_EQ(f.Q_Romaneio.FieldByName("SEL").AsInteger(), 1);
        EXPECT_TRUE(f.selecionarMDFe().IsEmpty()) << "the manifest page's buttons leave the MDF-e alone";
    });
}

// A manifest without MDF-e leaves the tab hidden.
TEST_F(MonitoramentoTest, AManifestWithoutMDFeKeepsTheTabHidden)
{
    NoConsole([&](TF_eDoc& f) { EXPECT_FALSE(f.TabSheetMDFe->TabVisible); });
}

// With trip monitoring on, a confirmed cancellation of notes cancels the trip of their sent
// manifest once none of its notes is pending or issued.
TEST_F(MonitoramentoTest, CancellingTheManifestsNotesCancelsItsTrip)
{
    // The demo manifest is moved to carrier 801 because that is the carrier NaRavex marks as
    // monitored.
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 801 WHERE SEQUENCIAL_ROMANEIO = 3001");
    integrations::testing::FakeRavex ravex(kRavexNs, "frigo", "s3nha");
    NaRavex(ravex);
    // The scripted import answers 0 with a pending-notes text, so the send gives no trip number.
    // The test later writes the sent state and the protocol itself.
    ravex.Roteiro("ImportarViagem", {{200, {}, ravex.Resposta("ImportarViagem", 0, "Notas pendentes"),
                                      "text/xml; charset=utf-8"}});
    ravex.Roteiro("CancelarViagem", {{200, {}, ravex.Resposta("CancelarViagem", 3001, "Viagem cancelada"),
                                      "text/xml; charset=utf-8"}});
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(f.BtnMonitoramento->Visible);
        Marca(f, {30001});
        EsperaBoletoSemHomologacao();
        f.btnEnvia->click();
        ASSERT_EQ(Situacao(30001), "A");
        // The manifest's other notes are cancelled and none is left issued.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_ROMANEIO = 3001");
        // With a state and a protocol the manifest counts as sent, and 'M' is accepted here as
        // well as the 'A' used elsewhere. Without this row change there would be no trip to
        // cancel.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 'M', PROTOCOLO_ENVIO_MONI = '3001' "
                    "WHERE SEQUENCIAL_ROMANEIO = 3001");
        Marca(f, {30001});
        // The confirmation and the justification are both prepared before the click, since the
        // cancellation asks for them while it runs.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja realmente Cancelar esta(s) NFe(s)?", mrYes);
        Justifica("Cliente desistiu da compra toda");
        f.btnCancela->click();
    });
    driver.Verify();
    EXPECT_EQ(Situacao(30001), "C");
    // The trip's cancellation must be the last request sent. The manifest then changes from 'M' to
    // 'C' and keeps its protocol.
    const auto pedido = ravex.Pedidos().back();
    EXPECT_NE(pedido.body.find("<IdViagem>3001</IdViagem><Identificador>3001</Identificador>"), std::string::npos);
    EXPECT_EQ(Status(3001), "C/3001");
}
