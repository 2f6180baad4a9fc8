/*
 * Runs the whole billing of a manifest against the fixture's database, a loopback webhook and
 * scripted dialogs, then counts rows to learn what was committed and what was rolled back. A test
 * shapes the data and the fields of dados, queues the dialogs it expects, and calls
 * faturarTransacao. The webhook is called late in the billing, so making it fail reveals which
 * earlier steps had already committed. Most tests use an in-memory database; the last one uses a
 * file, because its result must be read after the billing process has been killed.
 */
#include "FaturamentoFixture.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Faturar.h"
#include "platform/net/Json.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/ui/ScriptedDriver.h"
#include "tests/billing/GanchoTemporario.h"

#include "hostdb/HostDb.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::ui;
using platform::net::testing::ScriptedResponse;

namespace {

// The webhook's answers by its contract.
ScriptedResponse Aceita()
{
    return {200, {}, "{\"status\":\"OK\",\"message\":\"recebido\"}", "application/json"};
}

// A refusal also arrives with HTTP 200, so the caller has to read the status in the body. The
// message is pasted into the JSON unescaped and must hold no quotes or backslashes.
ScriptedResponse Recusa(const std::string& mensagem)
{
    return {200, {}, "{\"status\":\"Erro\",\"message\":\"" + mensagem + "\"}", "application/json"};
}

}

// The fixture's FRIG manifests in production, the company its own MDF-e carrier, and the
// reclassification webhook of manifest 20 on a loopback server.
class FaturamentoTransacaoTest : public FaturamentoPacoteTest {
protected:
    // The path goes through to the base fixture, so a derived class can run the same billing on a
    // database file.
    explicit FaturamentoTransacaoTest(const std::string& arquivo = ":memory:") : FaturamentoPacoteTest(arquivo) {}

    // The base must set up first: the updates below have no WHERE and change the rows that exist
    // at that moment.
    void SetUp() override
    {
        FaturamentoPacoteTest::SetUp();
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET IDENTIFICACAO_AMBIENTE_NFE = 1");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 1");
        db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"GERA_DOC_SEM_VALIDADE_FISCAL", 0}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 801}, {"CGC", "11.222.333/0001-81"},
                                               {"GERA_MDFE_AUTOMATICO", 1}});
        // Created without an owner, so TearDown frees it. It starts hidden so that a test can tell
        // from Visible whether the billing left it showing.
        LblMensagem = new Label(nullptr, "LblMensagem");
        LblMensagem->Visible = false;
        // Filled by position, so the values must follow the member order of DadosFaturamento.
        // Tests then override single fields by name.
        dados = {20, 1, "FRIG", data, false, 0, 0, "", "", nullptr};
    }

    void TearDown() override
    {
        LblMensagem->Free();
        FaturamentoPacoteTest::TearDown();
    }

    // Order 200's item ships a lot of product 7102 out of an entry account of product 7101, whose
    // material has an EFD item type: manifest 20 has a reclassification.
    void Webhook(ScriptedResponse resposta, int leituraMs = 15000)
    {
        // The address is split over two rows: the API row holds the base and the resource row the
        // last segment. Together they must give the path routed below, /hooks/Reclassificacao.
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 1}, {"NOME", "CorvinelWebhooks"},
                                               {"URL", servidor.Url("/hooks")}});
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", 1}, {"ID_INTEGRACAO_API", 1},
                                                   {"NOME_RECURSO", "Reclassificacao"},
                                                   {"STORED_PROCEDURE", "Reclassificacao"}});
        db.Insert("TALVO_FIS.TIPO_ITEM_EFD", {{"ID_TIPO_ITEM_EFD", 1}});
        db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 71}, {"ID_TIPO_ITEM_EFD", 1}});
        // The rows are linked by 71010 and 71020, while the webhook body carries the product codes
        // 7101 and 7102. Only the first product has a material.
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 71010}, {"CODIGO_PRODUTO", 7101}, {"CODIGO_MATERIAL", 71}});
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 71020}, {"CODIGO_PRODUTO", 7102}});
        db.Insert("TALVO_VEN.CONTA_CORRENTE_PRODUTO", {{"SEQUENCIAL_CONTA_CORRENTE", 1}, {"SEQUENCIAL_PRODUTO", 71010}});
        // order 200's weighed box is of product 7102, in warehouse 1
        db->Execute("DELETE TALVO_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_PEDIDO = 200");
        // The weight of 12.5 comes back as "peso" in the request that the first test checks.
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 200},
                                                 {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 71020},
                                                 {"CODIGO_ALMOXARIFADO", 1}, {"PESO", 12.5}});
        // Ties the order's item to the entry account of product 71010. With the box of 71020 this
        // gives the mismatch that calls for a reclassification from 7102 to 7101.
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQ_CONTA_CORRENTE_ENTRADA = 1 WHERE SEQUENCIAL_PEDIDO = 200");
        servidor.Route("POST", "/hooks/Reclassificacao", std::move(resposta));
        // The stream is a temporary that closes at the end of its statement, so the file is
        // complete before Settings reads it. The read timeout can be shortened by a test that
        // wants the call to give up.
        const auto file = std::filesystem::temp_directory_path() / "billing_webhook_settings.ini";
        std::ofstream(file) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[webhooks]\nread_timeout_ms="
                            << leituraMs << "\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({file}));
    }

    // The argument is pasted after FROM, so callers may append a WHERE clause. The query uses the
    // same connection as the billing, so a count taken inside a hook includes rows not yet
    // committed.
    std::int64_t Conta(const char* tabela)
    {
        return db->Execute(std::string("SELECT COUNT(*) FROM ") + tabela).rows[0][0].AsInt64();
    }

    // Returns void because FAIL() needs a function without a result. Another exception type is not
    // caught here and fails the test by itself.
    void FalhaComWebhook(const std::string& texto)
    {
        try {
            U_Faturamento::faturarTransacao(dados, LblMensagem);
            FAIL() << "billed despite the webhook";
        } catch (const std::runtime_error& erro) {
            // Finding the text at position 0 makes this a prefix check: the message may go on
            // after the expected text, as it does with details of a failed request.
            EXPECT_EQ(std::string(erro.what()).rfind(std::string("Erro ao comunicar com o WebHooks \r") + texto, 0), 0u)
                << erro.what();
        }
    }

    Label* LblMensagem = nullptr;
    U_Faturamento::DadosFaturamento dados;
    // GoogleTest builds a new fixture object for each test, so routes and recorded requests do not
    // carry over.
    platform::net::testing::LoopbackHttpServer servidor;
    ScriptedDriver driver;
};

TEST_F(FaturamentoTransacaoTest, FrigBillsTheMasterAndChildrenRenumbersTitlesAndMakesTheirMdfe)
{
    Webhook(Aceita());
    // Dialogs are queued before the call, since they are answered while the billing runs; Verify
    // then tells whether the expected ones appeared.
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    U_Faturamento::faturarTransacao(dados, LblMensagem);
    driver.Verify();

    // The master manifest and its children give three notes with one MDF-e each. Their four titles
    // are numbered by note and instalment, so in text order the first is "1-1" and the last "3-2".
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 3);
    EXPECT_EQ(Conta("TALVO_FIS.MDFE WHERE SITUACAO_MDFE = 'D'"), 3);
    const auto titulos = db->Execute("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER ORDER BY 1").rows;
    ASSERT_EQ(titulos.size(), 4u);
    EXPECT_EQ(titulos[0][0].AsString(), "1-1");
    EXPECT_EQ(titulos[3][0].AsString(), "3-2");
    EXPECT_FALSE(db->InTransaction());
    EXPECT_FALSE(LblMensagem->Visible);

    // Manifest 20 appears twice, as the integration id and within "ROM20". The origin is the
    // product shipped and the destination that of the entry account.
    const auto pedido = platform::net::ParseJson(servidor.LastRequest().body);
    EXPECT_EQ(pedido["documento"], "Reclassificacao");
    EXPECT_EQ(pedido["operacao"], "insert");
    EXPECT_EQ(pedido["id_integracao"], 20);
    EXPECT_EQ(pedido["dados"]["documento"], "ROM20");
    EXPECT_EQ(pedido["dados"]["itens"][0]["codigo_produto_origem"], "7102");
    EXPECT_EQ(pedido["dados"]["itens"][0]["codigo_produto_destino"], "7101");
    EXPECT_EQ(pedido["dados"]["itens"][0]["peso"], 12.5);
}

TEST_F(FaturamentoTransacaoTest, AnotherBranchBillsTheManifestAloneWithoutDate)
{
    // Webhook() is not called here, so the integration rows it inserts are absent and the billing
    // is expected to finish without a reclassification.
    dados.ramoAtividade = "OUTR";
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    U_Faturamento::faturarTransacao(dados, LblMensagem);
    // The first count shows that manifest 20 has its note, and the total shows that no child
    // manifest was billed with it.
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 20"), 1);
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 1);
    EXPECT_EQ(Conta("TALVO_FIS.MDFE"), 1);
}

TEST_F(FaturamentoTransacaoTest, WebhookRefusalsRollBackTheWholeBilling)
{
    struct Case {
        ScriptedResponse resposta;
        int leituraMs;
        const char* texto;
    };
    // Four ways to fail: a refusal in valid JSON, a body that is not JSON, an HTTP error whose
    // body becomes the message, and an answer held for 1500 ms against a limit of 300 ms. For the
    // timeout only the leading "POST" is compared.
    const Case cases[] = {{Recusa("Produto sem cadastro"), 15000, "Produto sem cadastro"},
                          {{200, {}, "<html><body>Gateway</body></html>", "text/html"}, 15000,
                           "Atenção Json fora do padrão esperado pelo Corvinel ERP!"},
                          {{500, {}, "Falha interna"}, 15000, "Falha interna"},
                          {{200, {}, "OK", "text/plain", std::chrono::milliseconds(1500)}, 300, "POST"}};
    // The rounds share one database, and Webhook() inserts fixed ids, so its rows from the
    // previous round must go first. The billing's own rows need no cleaning, since each round ends
    // with them rolled back.
    for (const auto& c : cases) {
        db->Execute("DELETE TALVO_MAT.INTEGRACAO_API");
        db->Execute("DELETE TALVO_MAT.INTEGRACAO_RECURSO");
        for (const char* tabela : {"TALVO_FIS.TIPO_ITEM_EFD", "TALVO_MAT.MATERIAL",
                                   "TALVO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO IN (71010, 71020)",
                                   "TALVO_VEN.CONTA_CORRENTE_PRODUTO", "TALVO_VEN.ITEM_PEDIDO_LOTE"})
            db->Execute(std::string("DELETE ") + tabela);
        Webhook(c.resposta, c.leituraMs);
        FalhaComWebhook(c.texto);
        EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 0) << c.texto;
        EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER"), 0) << c.texto;
        // The orders must return to their unbilled state as well, or the next round would find
        // nothing to bill.
        EXPECT_EQ(Conta("TALVO_VEN.PEDIDO WHERE SITUACAO = 'F'"), 0) << c.texto;
        EXPECT_FALSE(db->InTransaction());
    }
}

// The slip dialog stands in as a fake that stores a digitable line on each title of the notes
// it finds under key 9.
TEST_F(FaturamentoTransacaoTest, WithTheSlipStepTheCommittedNotesSurviveAWebhookError)
{
    Webhook(Recusa("Falhou"));
    // This row lets the slip step go ahead for collection type 1; the next test leaves it out and
    // gets a warning instead.
    db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_CONTA_CORRENTE", 0}});
    // Calls are recorded and compared afterwards, so a missing or repeated call fails the test as
    // well as a wrong argument.
    std::vector<std::pair<double, bool>> chamadas;
    // The hook is global and captures locals by reference, so it has to be cleared before the test
    // returns. While it runs, key 7 of the shared number list must hold three entries.
    U_Faturamento::GerenciarGeracaoBoletoFaturamento = [&](double empresa, bool somenteLinha) {
        chamadas.emplace_back(empresa, somenteLinha);
        EXPECT_EQ(Conta("TALVO.CLAUSULA_IN WHERE CHAVE = 7"), 3);
        // Each title gets the same prefix followed by its own id, so one LIKE pattern finds them
        // all while the lines stay distinct.
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = '23790.00009 ' || SEQUENCIAL_TITULO_RECEBER "
                    "WHERE SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9)");
        return true;
    };
    dados.incluirLinhaDigitavel = true;
    dados.quantidadeBoletos = 2;
    FalhaComWebhook("Falhou");
    U_Faturamento::GerenciarGeracaoBoletoFaturamento = nullptr;
    EXPECT_EQ(chamadas, (std::vector<std::pair<double, bool>>{{1, true}}));
    // The slip step has committed the notes, items and titles, so the later webhook error cannot
    // undo them. The four title lines end up on three electronic notes, one for each invoice.
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 3);
    EXPECT_EQ(Conta("TALVO_VEN.ITEM_SAIDA_PRODUTO"), 3);
    EXPECT_EQ(Conta("TALVO_FIN.TITULO_RECEBER"), 4);
    EXPECT_EQ(Conta("TALVO_NFE.NOTA_FISCAL WHERE LINHA_DIGITAVEL LIKE '23790.00009 %'"), 3);
    // The number list must be empty again even though the billing failed; the committed part
    // includes its cleaning.
    EXPECT_EQ(Conta("TALVO.CLAUSULA_IN"), 0);
    EXPECT_EQ(Conta("TALVO_FIS.MDFE"), 0);
    // The error leaves the label showing the caption of the slip step, while a successful billing
    // hides it.
    EXPECT_TRUE(LblMensagem->Visible);
    EXPECT_EQ(LblMensagem->Caption, "Gerando Boleto para os Títulos do Romaneio 20 ...");
}

TEST_F(FaturamentoTransacaoTest, ANotHomologatedAccountWarnsAndNoSlipIsMadeButTheLineUpdateStillCommits)
{
    Webhook(Recusa("Falhou"));
    bool chamado = false;
    // The assignment is also the return value, so a call would be recorded and reported as a
    // success.
    U_Faturamento::GerenciarGeracaoBoletoFaturamento = [&](double, bool) { return chamado = true; };
    dados.incluirLinhaDigitavel = true;
    dados.quantidadeBoletos = 2;
    // The collection type is padded to five digits, so id 1 shows as 00001, and the missing
    // account shows as a dash.
    driver.ExpectMessage(MsgDlgType::Warning,
                         "ATENÇÃO: Não está homologada a impressão de boleto para a conta -, espécie de cobrança 00001  e "
                         "não será possível a emissão do boleto, por favor, contacte o administrador do sistema!");
    FalhaComWebhook("Falhou");
    U_Faturamento::GerenciarGeracaoBoletoFaturamento = nullptr;
    driver.Verify();
    EXPECT_FALSE(chamado);
    // Three notes remain after the webhook error, so the commit of this step does not depend on
    // slips being made.
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 3);
    EXPECT_EQ(Conta("TALVO.CLAUSULA_IN"), 0);
}

TEST_F(FaturamentoTransacaoTest, APmAccountSkipsTheSlipStepAndNothingCommitsBeforeTheEnd)
{
    Webhook(Recusa("Falhou"));
    // Account 5 is reached through the second row, which joins it to company 1 and collection type
    // 1. Its "PM" type is what makes the step be skipped, with no warning expected.
    db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 5}, {"TIPO_REMESSA", "PM"}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE_ESPECIE", {{"CODIGO_EMPRESA", 1}, {"ID_ESPECIE_COBRANCA", 1},
                                                   {"SEQUENCIAL_CONTA_CORRENTE", 5}});
    dados.incluirLinhaDigitavel = true;
    dados.quantidadeBoletos = 2;
    FalhaComWebhook("Falhou");
    // The slip options are those of the two tests above, where three notes survived. Zero here
    // shows that the early commit belongs to the skipped step.
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 0);
}

// A "FRIG" manifest to distribute by hand: "Deseja distribuir?" opens the manual invoice window
// inside the billing transaction; No leaves it undistributed.
TEST_F(FaturamentoTransacaoTest, AManifestToDistributeAsksAndYesOpensTheManualInvoiceWindow)
{
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 20");
    int aberturas = 0;
    // Stands in for the window's factory and looks at the database at the moment of opening: the
    // transaction is still open and the three notes are already visible in it.
    const GanchoTemporario<std::function<Form*(Component*)>> fabrica(CriaGeraNotaSaida, [&](Component* AOwner) -> Form* {
        ++aberturas;
        EXPECT_TRUE(db->InTransaction());
        EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 3);
        return new Form(AOwner, "F_Gera_Nota_Saida");
    });
    // Closes the window at once so that the modal call returns. The name must be the one the
    // factory gives its form.
    driver.OnModal("F_Gera_Nota_Saida", [](Form& form) { form.Close(); });
    // The result has three values: true when distributed, false when the user declines, and empty
    // when the branch has no such step, as checked at the end.
    const struct {
        int resposta;
        std::optional<bool> distribuido;
    } casos[] = {{mrYes, true}, {mrNo, false}};
    for (const auto& c : casos) {
        // A successful round commits, so the next must start from unbilled orders. Dependent rows
        // are deleted before the titles and notes they refer to, and billed orders return to 'A'
        // so that they can be billed again.
        db->Execute("DELETE TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER");
        db->Execute("DELETE TALVO_FIN.TITULO_RECEBER");
        db->Execute("DELETE TALVO_FIS.TRIBUTACAO_SAIDA");
        db->Execute("DELETE TALVO_VEN.ITEM_SAIDA_PRODUTO");
        db->Execute("DELETE TALVO_MAT.NOTA_SAIDA");
        db->Execute("DELETE TALVO_NFE.NOTA_FISCAL");
        db->Execute("DELETE TALVO_FIS.MDFE");
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A' WHERE SITUACAO = 'F'");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja distribuir?", c.resposta);
        driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
        EXPECT_EQ(U_Faturamento::faturarTransacao(dados, LblMensagem), c.distribuido);
        driver.Verify();
        EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 3);
    }
    // Two rounds but one opening: answering No must not create the window.
    EXPECT_EQ(aberturas, 1);

    // Another branch has no dealer step.
    dados.ramoAtividade = "OUTR";
    db->Execute("DELETE TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER");
    db->Execute("DELETE TALVO_FIN.TITULO_RECEBER");
    db->Execute("DELETE TALVO_MAT.NOTA_SAIDA");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A' WHERE SITUACAO = 'F'");
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    EXPECT_EQ(U_Faturamento::faturarTransacao(dados, LblMensagem), std::nullopt);
    driver.Verify();
}

// The manual invoice window commits its notes; the steps after it (MDF-e, webhook) are one
// transaction again, which the webhook's refusal rolls back.
TEST_F(FaturamentoTransacaoTest, AfterTheManualInvoiceWindowCommitsAWebhookErrorRollsBackTheLaterSteps)
{
    Webhook(Recusa("Falhou"));
    db->Execute("UPDATE TALVO_VEN.ROMANEIO SET DISTRIBUIR = 'C' WHERE SEQUENCIAL_ROMANEIO = 20");
    // The factory commits in place of the real window, which ends the billing's transaction before
    // the form is even shown.
    const GanchoTemporario<std::function<Form*(Component*)>> fabrica(CriaGeraNotaSaida, [&](Component* AOwner) -> Form* {
        db->Commit();
        return new Form(AOwner, "F_Gera_Nota_Saida");
    });
    driver.OnModal("F_Gera_Nota_Saida", [](Form& form) { form.Close(); });
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja distribuir?", mrYes);
    FalhaComWebhook("Falhou");
    driver.Verify();
    // The notes were committed with the window, but the MDF-e came in the transaction opened after
    // it and is gone. The last check shows that this second transaction was closed too.
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 3);
    EXPECT_EQ(Conta("TALVO_FIS.MDFE"), 0);
    EXPECT_FALSE(db->InTransaction());
}

// Manifest 20's own note (number 1) is the dealer's: its order's receivables and the note's
// commission payables follow its number.
TEST_F(FaturamentoTransacaoTest, DealerNumbersFollowTheManifestsFirstNote)
{
    Fatura(20, data);
    // Overwrites the numbers given by the billing, so the ones checked below can only come from
    // the renumbering.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO = 'X-' || PARCELA");
    const auto nota = db->Execute("SELECT SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA "
                                  "WHERE SEQUENCIAL_ROMANEIO = 20").rows.at(0);
    const struct {
        int id;
        const char* numero;
        const char* renumerado;
    } pagar[] = {{9001, "COM 77", "COM77" }, {9002, "ab.c-3", "abc"}};
    for (const auto& p : pagar) {
        // A payable is tied to the note through the relationship row, not by a column of its own.
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", p.id}, {"NUMERO_TITULO", p.numero}});
        db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", p.id},
                                                           {"SEQUENCIAL_NOTA_SAIDA", nota[0]}});
    }
    // Takes the manifest, not the note; the function looks up the note's number itself.
    U_Faturamento::AtualizaNumeroTitulosZidovuve(20);
    const std::string numero = nota[1].AsString();
    const auto pagos = db->Execute("SELECT NUMERO_TITULO FROM TALVO_FIN.TITULO_PAGAR ORDER BY 1").rows;
    ASSERT_EQ(pagos.size(), 2u);
    // Spaces and punctuation are dropped from the old number, the note's number is added, and an
    // instalment suffix closes it. With note 1, "COM 77" becomes "COM771-1" and "ab.c-3" becomes
    // "abc31-3". The expected order puts upper case before lower case.
    EXPECT_EQ(pagos[0][0].AsString(), "COM77" + numero + "-1");
    EXPECT_EQ(pagos[1][0].AsString(), "abc3" + numero + "-3");
    const auto recebidos = db->Execute("SELECT T.NUMERO_TITULO FROM TALVO_FIN.TITULO_RECEBER T "
                                       "WHERE T.SEQUENCIAL_NOTA_SAIDA = :NOTA ORDER BY 1",
                                       {{"NOTA", nota[0]}}).rows;
    ASSERT_FALSE(recebidos.empty());
    EXPECT_EQ(recebidos[0][0].AsString(), numero + "-1");
}

// A dealer manifest (or one to distribute of "FRIG"/"SOAP") needs shares with items before it
// is billed.
TEST_F(FaturamentoTransacaoTest, ADealerManifestIsBilledOnlyWithItsDistribution)
{
    struct Caso {
        double zidovuve;
        const char* distribuir;
        const char* ramo;
        bool recusa;
    };
    // A dealer manifest is refused in any branch tried here, while 'C' matters for "FRIG" and
    // "SOAP" but not for "OUTR".
    const Caso casos[] = {{0, "", "FRIG", false}, {1, "", "OUTR", true}, {0, "C", "FRIG", true}, {0, "C", "SOAP", true},
                          {0, "C", "OUTR", false}};
    const auto verifica = [](const Caso& c) {
        U_Faturamento::VerificaDistribuicao(20, c.zidovuve, c.distribuir, c.ramo);
    };
    for (const Caso& c : casos) {
        if (c.recusa) {
            // A refusal shows its message first and then throws EAbort, so a caller need not
            // report it again.
            driver.ExpectMessage(MsgDlgType::Custom, "É necessário fazer a distribuição! ");
            EXPECT_THROW(verifica(c), platform::db::EAbort) << c.distribuir << c.ramo;
        } else {
            EXPECT_NO_THROW(verifica(c)) << c.distribuir << c.ramo;
        }
        // Verified in every round, so that a message left over from one case is not taken for that
        // of the next.
        driver.Verify();
    }
    // A share without items is not enough: the check still refuses until the item row below
    // exists.
    db.Insert("TALVO_VEN.DISTRIBUICAO_ZIDOVUVE", {{"ID_DISTRIBUICAO_ZIDOVUVE", 1}, {"SEQUENCIAL_PEDIDO", 200},
                                                  {"CODIGO_CLIENTE", 602}});
    driver.ExpectMessage(MsgDlgType::Custom, "É necessário fazer a distribuição! ");
    EXPECT_THROW(verifica({1, "", "FRIG", true}), platform::db::EAbort);
    driver.Verify();
    db.Insert("TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM", {{"ID_DISTRIBUICAO_ZIDOVUVE_ITEM", 1}, {"ID_DISTRIBUICAO_ZIDOVUVE", 1},
                                                       {"SEQUENCIAL_PRODUTO", 70010}, {"QUANTIDADE", 40},
                                                       {"VALOR_UNITARIO", 11}});
    EXPECT_NO_THROW(verifica({1, "", "FRIG", false}));
}

// With the distribution the database's ('A'), billing also writes a note of each share to the
// share's customer, collected in one title.
TEST_F(FaturamentoTransacaoTest, DistributionByTheDatabaseBillsEachShareToItsCustomer)
{
    Webhook(Aceita());
    GrupoIcms();
    db.Insert("TALVO_VEN.DISTRIBUICAO_ZIDOVUVE", {{"ID_DISTRIBUICAO_ZIDOVUVE", 1}, {"SEQUENCIAL_PEDIDO", 200},
                                                  {"CODIGO_CLIENTE", 602}});
    // 40 units at 11 make 440, the value expected for both the share's note and its title.
    db.Insert("TALVO_VEN.DISTRIBUICAO_ZIDOVUVE_ITEM", {{"ID_DISTRIBUICAO_ZIDOVUVE_ITEM", 1}, {"ID_DISTRIBUICAO_ZIDOVUVE", 1},
                                                       {"SEQUENCIAL_PRODUTO", 70010}, {"QUANTIDADE", 40},
                                                       {"VALOR_UNITARIO", 11}});
    // With 'A' no question is queued: the distribution happens without asking, and the result is
    // still true.
    dados.zidovuve = 1;
    dados.distribuicaoZidovuve = "A";
    driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
    EXPECT_EQ(U_Faturamento::faturarTransacao(dados, LblMensagem), std::optional<bool>(true));
    driver.Verify();
    // Joins the share's note to its items and titles, where a second item or title would multiply
    // the rows. A single row therefore proves one of each.
    const auto cota = db->Execute(
        "SELECT N.SEQUENCIAL_PEDIDO, N.VALOR_TOTAL, I.PESO, I.ALIQUOTA_ICMS, T.VALOR, T.CODIGO_CLIENTE "
        "  FROM TALVO_MAT.NOTA_SAIDA N "
        "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
        "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
        " WHERE N.CODIGO_CLIENTE = 602").rows;
    ASSERT_EQ(cota.size(), 1u);
    EXPECT_EQ(cota[0][0].AsInt64(), 200);
    EXPECT_EQ(cota[0][1].AsFloat(), 440);
    EXPECT_EQ(cota[0][2].AsFloat(), 40);
    EXPECT_EQ(cota[0][3].AsFloat(), 7);
    EXPECT_EQ(cota[0][4].AsFloat(), 440);
    EXPECT_EQ(cota[0][5].AsInt64(), 602);
    // The three usual notes plus one for the share, which is added to the dealer's own note and
    // does not replace it.
    EXPECT_EQ(Conta("TALVO_MAT.NOTA_SAIDA"), 4);
}

// The same billing on a database file, in a child process killed while the reclassification
// webhook, after the digitable-line step, holds its answer.
class FaturamentoInterrompidoTest : public FaturamentoTransacaoTest {
protected:
    // Runs before the base opens the database, so a file left by an earlier run is removed first.
    // Both helpers are static because the object does not exist yet at this point.
    FaturamentoInterrompidoTest() : FaturamentoTransacaoTest(Novo(Arquivo())) {}
    ~FaturamentoInterrompidoTest() override { std::filesystem::remove(Arquivo()); }

    // The process id keeps parallel runs apart, while repeated calls in one process give the same
    // path.
    static std::string Arquivo()
    {
        return (std::filesystem::temp_directory_path() / ("faturamento_interrompido_" + std::to_string(getpid()) + ".db"))
            .string();
    }
    static std::string Novo(const std::string& arquivo)
    {
        std::filesystem::remove(arquivo);
        return arquivo;
    }

    // Opens a connection of its own, so unlike Conta it sees only what was committed to the file.
    std::int64_t ContaNoDisco(const char* tabela)
    {
        const auto leitura = hostdb::OpenDatabase(Arquivo(), "OPERADOR");
        return leitura->Execute(std::string("SELECT COUNT(*) FROM ") + tabela).rows[0][0].AsInt64();
    }
};

TEST_F(FaturamentoInterrompidoTest, AKillAfterTheDigitableLineStepLeavesTheNotesItCommitted)
{
    Webhook(Aceita());
    db.Insert("TALVO_FIN.HOMOLOGACAO_BOLETO", {{"ID_ESPECIE_COBRANCA", 1}, {"SEQUENCIAL_CONTA_CORRENTE", 0}});
    // Set before the fork, so the child inherits it along with the open database.
    U_Faturamento::GerenciarGeracaoBoletoFaturamento = [&](double, bool) {
        db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = '23790.00009 ' || SEQUENCIAL_TITULO_RECEBER "
                    "WHERE SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 9)");
        return true;
    };
    dados.incluirLinhaDigitavel = true;
    dados.quantidadeBoletos = 2;
    // The webhook answers only once the child is gone.
    std::promise<void> chamado;
    // One promise reports that the request has arrived, the other holds back the answer until the
    // test allows it.
    std::promise<void> liberado;
    std::shared_future<void> liberacao = liberado.get_future().share();
    // Replaces the fixed answer that Webhook() routed on the same path. A promise can be set only
    // once, so the handler is good for a single request.
    servidor.Route("POST", "/hooks/Reclassificacao", [&](const platform::net::testing::RecordedRequest&) {
        chamado.set_value();
        liberacao.wait();
        return Aceita();
    });
    // Fork copies only the calling thread, so the server goes on running in the parent and
    // receives the child's request.
    const pid_t filho = fork();
    ASSERT_NE(filho, -1);
    if (filho == 0) {
        try {
            U_Faturamento::faturarTransacao(dados, LblMensagem);
        } catch (...) {
        }
        // Leaves without destructors or exit handlers, so the child neither deletes the database
        // file nor goes on with the test run. A child that gets here fails the signal check below.
        _exit(0);
    }
    // Waiting for the request fixes the moment of the kill: the digitable-line step has committed
    // and the final commit has not happened.
    chamado.get_future().wait();
    // SIGKILL cannot be caught, so no rollback or cleanup code runs in the child and the file
    // stays as the last commit left it.
    kill(filho, SIGKILL);
    int estado = 0;
    // The child must be gone before the answer is released, or it could receive the acceptance and
    // commit the rest.
    waitpid(filho, &estado, 0);
    // Lets the waiting handler return, so that the server can be shut down with the fixture.
    liberado.set_value();
    U_Faturamento::GerenciarGeracaoBoletoFaturamento = nullptr;
    ASSERT_TRUE(WIFSIGNALED(estado));
    // What the digitable-line step committed is on disk; the renumbering and the MDF-e after it are not.
    EXPECT_EQ(ContaNoDisco("TALVO_MAT.NOTA_SAIDA"), 3);
    // The same four titles and three electronic notes as in the slip test that stays within one
    // process, now read back from the file.
    EXPECT_EQ(ContaNoDisco("TALVO_FIN.TITULO_RECEBER WHERE LINHA_DIGITAVEL_BOLETO LIKE '23790.00009 %'"), 4);
    EXPECT_EQ(ContaNoDisco("TALVO_NFE.NOTA_FISCAL WHERE LINHA_DIGITAVEL LIKE '23790.00009 %'"), 3);
    EXPECT_EQ(ContaNoDisco("TALVO_VEN.PEDIDO WHERE SITUACAO = 'F'"), 3);
    EXPECT_EQ(ContaNoDisco("TALVO_FIS.MDFE"), 0);
}
