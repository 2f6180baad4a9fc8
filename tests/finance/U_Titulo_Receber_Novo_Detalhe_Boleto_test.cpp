/*
 * Checks the dialog that issues a title's bank slip, from its input rules to the request sent to
 * the registration service. The fixture starts a fake service, writes settings that point to it
 * and seeds one title, 8501, with the client, bank and account it needs. A test gives the dialog
 * its title with setSequencialTitulo, shows it, enters a justification and clicks preview, print
 * or send. Outcomes are read from the tables, the requests the fake received and the recorded
 * shell calls. ImpressaoBoletoPelaTelaTituloReceber switches the dialog to batch behaviour, where
 * a failure must not stop the titles that follow.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/FakePlugBoleto.h"

#include "core/U_TALVO.h"
#include "finance/U_PlugBoleto.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "platform/db/Errors.h"
#include "platform/os/Shell.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/ui/ScriptedDriver.h"

#include <filesystem>
#include <fstream>
#include <set>

using namespace platform::ui;
using namespace U_Titulo_Receber_Novo_Detalhe_Boleto;
using platform::text::EncodeDate;

TEST(DialogoBoletoRegras, TheJustificationNeedsTenCharactersAndTheBaseDateItsDay)
{
    // With true as the first argument the base date message is returned, even though the
    // justification is long enough.
    EXPECT_EQ(ConfereDataJustificativa(true, "justificativa longa"), kDataBase);
    EXPECT_EQ(ConfereDataJustificativa(false, "123456789"), kJustificativa);
    // These are nine characters but fifteen bytes in UTF-8, so a check on the byte length would
    // wrongly accept them.
    EXPECT_EQ(ConfereDataJustificativa(false, "çãoçãoção"), kJustificativa) << "characters, not bytes";
    // Ten characters is the shortest accepted length, and an empty optional means there is nothing
    // to report.
    EXPECT_EQ(ConfereDataJustificativa(false, "1234567890"), std::nullopt);
    // Today is passed in as a fixed date, so the cases do not depend on the day the test runs.
    const auto hoje = EncodeDate(2026, 12, 17);
    struct Case {
        platform::text::DateTime base, vencimento;
        const char* erro;
    };
    // The base date may be neither before today nor before the due date, and equality is allowed
    // for both. With today on the 17th, the 16th fails the first rule, the 19th fails against a
    // due date of the 20th, and the 20th passes.
    const Case cases[] = {
        {hoje, EncodeDate(2026, 12, 1), nullptr},
        {hoje - 1, EncodeDate(2026, 12, 1), "A Data Base não pode ser menor que a data corrente!"},
        {EncodeDate(2026, 12, 19), EncodeDate(2026, 12, 20), "A Data Base não pode ser menor que a data de vencimento!"},
        {EncodeDate(2026, 12, 20), EncodeDate(2026, 12, 20), nullptr},
    };
    for (const auto& c : cases) {
        const auto erro = ConfereDataBaseAtualizada(c.base, c.vencimento, hoje);
        // Both sides turn "no error" into an empty text, so an accepted case compares equal
        // without handling a null pointer.
        EXPECT_EQ(erro.value_or(""), c.erro ? c.erro : "") << c.base.Value();
    }
}

namespace {

class DialogoBoletoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        const auto arquivo = std::filesystem::temp_directory_path() / "dialogo_boleto_test_settings.ini";
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before Settings reads it below.
        std::ofstream(arquivo) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[plugboleto]\n"
                               << "url_api=" << servico.UrlApi() << "\nurl_impressao=" << servico.UrlImpressao()
                               << "\ncnpj_software_house=11222333000181\ntoken_software_house=" << kToken
                               << "\ncnpj_cedente=44555666000177\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({arquivo}));
        // Replaces the service code's pause with one that returns at once, so waiting between
        // calls costs the tests no time.
        U_PlugBoleto::Pausa = [](std::chrono::milliseconds) {};
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"CEP", "01000-000"}});
        // The client is seeded without an e-mail address, and the request is expected to carry
        // this company address instead.
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"EMAIL_FINANCEIRO", "financeiro@frigorifico.example"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 77}, {"RAZAO_SOCIAL", "Açougue Bom Corte"},
                                        {"CGC", "44.555.666/0001-77"}, {"ENDERECO", "Rua A"}, {"NUMERO", "10"},
                                        {"CEP", "01504-000"}, {"CIDADE", "São Paulo"}, {"UF", "SP"}});
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 1}, {"NOME", "Banco do Brasil"}, {"LOCAL_PAGAMENTO", "Pagável em qualquer banco"}});
        // TIPO_REMESSA PA marks an account whose slips are registered at the service. The number
        // is stored as text, so its leading zeros survive into the request.
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_BANCO", 1},
                                               {"NUMERO_CONTA", "00048510"}, {"DIGITO", "3"}, {"TIPO_REMESSA", "PA"}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", 7}, {"TIPO", "CO"}, {"MULTA", 2}});
        // The title already has its bank number, so no new one has to be drawn. It is due in
        // twenty days, which keeps it from counting as overdue.
        db.Insert("TALVO_FIN.TITULO_RECEBER",
                  {{"SEQUENCIAL_TITULO_RECEBER", 8501}, {"CODIGO_EMPRESA", 1}, {"NUMERO_TITULO", "8501-1"},
                   {"VALOR", 1234.5}, {"VALOR_RECEBIDO", 0}, {"NUMERO_TITULO_BANCO", "77008501"},
                   {"SEQUENCIAL_CONTA_CORRENTE", 851}, {"CODIGO_BANCO", 1}, {"CODIGO_CLIENTE", 77},
                   {"ID_ESPECIE_COBRANCA", 7}, {"DATA_EMISSAO", platform::text::Today()},
                   {"DATA_VENCIMENTO", platform::text::Today() + 20}, {"DATA_VENCIMENTO_ORIGINAL", platform::text::Today() + 20}});
    }
    void TearDown() override
    {
        U_PlugBoleto::Pausa = [](std::chrono::milliseconds) {};
        CoreTest::TearDown();
    }
    std::string Valor(const std::string& sql) { return U_TALVO::PrimeiroValor({sql}).AsString(); }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
    // These values must match the ones written to the settings file. As a member it exists before
    // SetUp runs, which is why SetUp can ask it for its addresses.
    finance::testing::FakePlugBoleto servico{"11222333000181", kToken, "44555666000177"};
};

}

// Follows a preview from end to end: the title is registered, the service's identifier and the
// slip are stored, and the slip is opened.
TEST_F(DialogoBoletoTest, APreviewOfAServiceAccountsTitleRegistersStoresAndOpensItsSlip)
{
    platform::os::testing::RecordingShell shell;
    platform::os::ScopedShell usa(shell);
    ScriptedDriver driver;
    // Registered before ShowModal, which does not return until the form closes. The handler
    // therefore does all the user's work and ends with Close.
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Boleto", [](Form& f) {
        auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto&>(f);
        EXPECT_FALSE(d.B_Envia->Visible) << "the company mails no slips";
        // With the send button hidden, the exit button closes the gap and sits directly after
        // print and one separator.
        EXPECT_EQ(d.B_Sair->Left, d.B_Imprime->Left + d.B_Imprime->Width + d.ToolButton1->Width);
        // Eleven characters, just enough to pass the minimum of ten.
        d.mmJustificativa->set_text("Segunda via");
        d.B_Visualiza->click();
        EXPECT_FALSE(d.rdgValorDocumento->Enabled);
        d.Close();
    });
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr));
    dialogo->setSequencialTitulo(8501);
    dialogo->ShowModal();
    driver.Verify();
    // The dialog leaves the title's key in this table under CHAVE 10.
    EXPECT_EQ(Valor("SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 10"), "8501");
    // One joined row proves that the identifier returned by the service went to the title, and
    // that the slip was stored with its origin and the justification typed in the dialog.
    EXPECT_EQ(Valor("SELECT T.ID_INTEGRACAO_PLUGBOLETO || '|' || B.ORIGEM || '|' || B.JUSTIFICATIVA "
                    "FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_FIN.TITULO_RECEBER_BOLETO B "
                    "ON B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"),
              "PB100001|M|Segunda via");
    ASSERT_EQ(shell.calls().size(), 1u);
    EXPECT_EQ(shell.calls()[0].kind, platform::os::testing::RecordingShell::Call::Kind::Open);
    const auto pedidos = servico.Requisicoes();
    // The registration request is found by its path, so the test does not depend on its position
    // among the calls.
    const auto inclusao = std::find_if(pedidos.begin(), pedidos.end(), [](auto& r) { return r.path == "/api/v1/boletos/lote"; });
    ASSERT_NE(inclusao, pedidos.end());
    // The body is an array with an entry for each title, and this test has one title.
    const auto corpo = platform::net::ParseJson(inclusao->body)[0];
    // The client's number is stored with punctuation as 44.555.666/0001-77 and sent as digits
    // only.
    EXPECT_EQ(corpo["SacadoCPFCNPJ"], "44555666000177");
    EXPECT_EQ(corpo["SacadoEnderecoPais"], "Brasil");
    EXPECT_EQ(corpo["SacadoEmail"], "financeiro@frigorifico.example");
    // The stored 1234.5 is sent as text in Brazilian notation, with a point for thousands, a
    // decimal comma and two decimals.
    EXPECT_EQ(corpo["TituloValor"], "1.234,50");
    EXPECT_EQ(corpo["CedenteContaNumero"], "00048510");
    EXPECT_EQ(corpo["TituloLocalPagamento"], "Pagável em qualquer banco");
}

// Two invoices and two instructions combine to four rows for a single title. The test checks that
// the rows multiply in the query but not in the request.
TEST_F(DialogoBoletoTest, ATitleLinkedToAnOrderGivesARowPerInvoiceOfTheOrderAndPerClientInstruction)
{
    db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 600}, {"NUMERO_PEDIDO", 4321}});
    for (const auto& [nota, numero] : {std::pair{901, 7001}, std::pair{902, 7002}})
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", nota}, {"NOTA_SAIDA", numero}, {"SEQUENCIAL_PEDIDO", 600}});
    // Invoice 7003 is of order 601, which the title is not linked to, so it must not appear in any
    // row.
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 903}, {"NOTA_SAIDA", 7003}, {"SEQUENCIAL_PEDIDO", 601}});
    db.Insert("TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 8501}, {"SEQUENCIAL_PEDIDO", 600}});
    for (const int instrucao : {5, 6}) {
        db.Insert("TALVO_FIN.INSTRUCAO_COBRANCA", {{"CODIGO_INSTRUCAO_COBRANCA", instrucao}, {"DESCRICAO", "Protestar"}});
        db.Insert("TALVO_FIN.INSTRUCAO_CLIENTE", {{"CODIGO_CLIENTE", 77}, {"CODIGO_INSTRUCAO_COBRANCA", instrucao}});
    }
    // With N set here, the rows carry the invoice number as the document number in place of the
    // title's own 8501-1.
    db->Execute("UPDATE TALVO_FIN.BANCO SET NUMERO_DOCUMENTO_BOLETO = 'N'");
    platform::os::testing::RecordingShell shell;
    platform::os::ScopedShell usa(shell);
    std::set<std::string> linhas;
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Receber_Novo_Detalhe_Boleto", [&linhas](Form& f) {
        auto& d = dynamic_cast<TF_Titulo_Receber_Novo_Detalhe_Boleto&>(f);
        d.mmJustificativa->set_text("Segunda via");
        d.B_Visualiza->click();
        // The rows are read inside the handler, after the preview and before Close, while the
        // dialog's query still holds them.
        auto& q = d.Q_ParametrosPlugBoleto;
        for (q.First(); !q.Eof(); q.Next())
            linhas.insert(q.FieldByName("NUMERO_TITULO").AsString() + "/" + q.FieldByName("NOTA_SAIDA").AsString() + "/" +
                          q.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsString());
        d.Close();
    });
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr));
    dialogo->setSequencialTitulo(8501);
    dialogo->ShowModal();
    driver.Verify();
    // A set is compared because the order of the rows does not matter here, only which
    // combinations occur.
    EXPECT_EQ(linhas, (std::set<std::string>{"7001/7001/5", "7001/7001/6", "7002/7002/5", "7002/7002/6"}));
    const auto pedidos = servico.Requisicoes();
    const auto inclusao = std::find_if(pedidos.begin(), pedidos.end(), [](auto& r) { return r.path == "/api/v1/boletos/lote"; });
    ASSERT_NE(inclusao, pedidos.end());
    const auto corpo = platform::net::ParseJson(inclusao->body);
    ASSERT_EQ(corpo.size(), 1u) << "one slip per title";
    const std::string numero = corpo[0]["TituloNumeroDocumento"];
    // Either invoice is accepted, since the test does not fix which of the four rows supplies the
    // number.
    EXPECT_TRUE(numero == "7001" || numero == "7002") << numero << ": an invoice of the order, not the title's own number";
}

TEST_F(DialogoBoletoTest, AShortJustificationStopsTheActionOutsideABatchAndEndsItInOne)
{
    ScriptedDriver driver;
    // Two warnings are queued, one for each click below: the user is told in both modes, and only
    // what follows differs.
    driver.ExpectMessage(MsgDlgType::Warning, kJustificativa);
    driver.ExpectMessage(MsgDlgType::Warning, kJustificativa);
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr));
    dialogo->setSequencialTitulo(8501);
    dialogo->Show();
    dialogo->mmJustificativa->set_text("123456789");
    // Outside a batch EAbort leaves the click handler. After the flag is set, the same click with
    // the same nine characters returns normally.
    EXPECT_THROW(dialogo->B_Imprime->Click(), platform::db::EAbort);
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
    dialogo->B_Imprime->Click();
    driver.Verify();
    EXPECT_EQ(servico.Requisicoes().size(), 0u);
    // NVL turns a missing identifier into a dash, so the check can compare plain text. Together
    // with the empty request list it shows that nothing was registered.
    EXPECT_EQ(Valor("SELECT NVL(ID_INTEGRACAO_PLUGBOLETO, '-') FROM TALVO_FIN.TITULO_RECEBER"), "-");
}

TEST_F(DialogoBoletoTest, AShortJustificationStopsTheSendInABatchToo)
{
    // Sending by e-mail is switched on before the dialog is created; otherwise the send button
    // would not be available to click.
    db->Execute("UPDATE TALVO_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 1");
    ScriptedDriver driver;
    // Sending has a justification text of its own, different from the one used for printing.
    driver.ExpectMessage(MsgDlgType::Warning, kJustificativaEnvio);
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr));
    dialogo->setSequencialTitulo(8501);
    dialogo->Show();
    ASSERT_TRUE(dialogo->B_Envia->Enabled);
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
    dialogo->mmJustificativa->set_text("123456789");
    // In a batch the short justification ends the action without an exception, and the checks
    // below confirm that no slip came out of it.
    EXPECT_NO_THROW(dialogo->B_Envia->Click());
    driver.Verify();
    EXPECT_FALSE(dialogo->getNovoBoletoGerado());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO"), "0") << "no slip generated";
}

TEST_F(DialogoBoletoTest, ANossoNumeroThatCannotBeDrawnStopsTheTitleWithItsCause)
{
    // Clearing the bank number forces the dialog to draw a new one. The bank's number stands at
    // 100 while the account's range ends at 50, so none is left.
    db->Execute("UPDATE TALVO_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL");
    db->Execute("UPDATE TALVO_FIN.BANCO SET NUMERO_BOLETO = 100");
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET NOSSO_NUMERO_INI = 1, NOSSO_NUMERO_FIM = 50");
    ScriptedDriver driver;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr));
    dialogo->setSequencialTitulo(8501);
    dialogo->Show();
    // Long enough to pass the justification check, so that the drawing of the number is what
    // fails.
    dialogo->mmJustificativa->set_text("Segunda via do boleto");
    // The message joins a fixed beginning with the cause, so the user learns that the account's
    // range is used up.
    driver.ExpectMessage(MsgDlgType::Error,
                         "Não foi possível gerar o nosso número do título: A faixa de nosso número da conta acabou.");
    EXPECT_THROW(dialogo->B_Visualiza->Click(), platform::db::EAbort);
    driver.Verify();
    EXPECT_EQ(servico.Requisicoes().size(), 0u) << "nothing registered without a nosso número";
}

TEST_F(DialogoBoletoTest, InABatchAFailureBecomesTheTitlesInconsistencyAndTheDialogCloses)
{
    // In a batch the dialog writes its choices back to the list form, so one must exist and be
    // published before the click.
    const Owned<TF_Titulo_Receber_Novo> lista(Create<TF_Titulo_Receber_Novo>(nullptr));
    F_Titulo_Receber_Novo = lista.get();
    // a deployment without the service's settings
    platform::os::Settings::SetCurrent(platform::os::Settings(std::vector<std::filesystem::path>{}));
    // No message is queued: in a batch the failure goes to a table, and a message box would hold
    // up the remaining titles.
    ScriptedDriver driver;
    const Owned<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(nullptr));
    dialogo->setSequencialTitulo(8501);
    dialogo->Show();
    dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
    dialogo->mmJustificativa->set_text("Lote de segundas vias");
    dialogo->B_Imprime->Click();
    driver.Verify();
    EXPECT_FALSE(dialogo->Visible) << "closed for the next title";
    EXPECT_EQ(lista->ImprimeVisualiza, "I");
    EXPECT_EQ(lista->ImpressaoBoletoJustificativa, "Lote de segundas vias");
    const std::string mensagem = Valor("SELECT MENSAGEM FROM TALVO_FIN.TITULO_RECEB_INCONSISTENCIA "
                                       "WHERE SEQUENCIAL_TITULO_RECEBER = 8501");
    // Only the name of the settings section is looked for, so the rest of the wording can change
    // without breaking the test.
    EXPECT_NE(mensagem.find("plugboleto"), std::string::npos) << mensagem;
}
