/*
 * Plays the release of a weight divergence through its windows, with a scripted driver as the
 * user, a seeded database and a loopback mail server. One fixture supplies employees, manifests
 * and mail settings; a second builds on it and adds the weighing datasets read by the checking
 * dialog. A release goes from the login, through the check of the supervisor's right, to a
 * justification that is written to the manifests and mailed to the superior. Scripts and expected
 * messages are registered before the call that opens a window, because ShowModal returns once the
 * window has closed.
 */
#include "tests/core/CoreFixture.h"

#include "billing/U_PesagemJustificativaDivergenciaCarregamento.h"
#include "billing/U_VerificaPeso.h"
#include "billing/U_Verifica_Senha.h"
#include "platform/db/Query.h"
#include "platform/db/engine/Error.h"
#include "platform/net/Base64.h"
#include "platform/net/testing/LoopbackSmtpServer.h"
#include "platform/ui/ScriptedDriver.h"

#include <fstream>

using namespace platform::ui;

// Two manifests loaded under weighing 7, a supervisor with the release right and his two
// superiors' addresses, the company's mail account on a loopback server (no server login); the
// deployment's [mail] setting points at the same server.
class LiberacaoPesoTest : public CoreTest {
protected:
    void SetUp() override
    {
        // The base goes first because the inserts below use its db; smtp is a member, so its port
        // is already known.
        CoreTest::SetUp();
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"},
                                        {"MAIL_FATURAMENTO_SAIDA", "faturamento@frigorifico"}, {"SMTP", "127.0.0.1"},
                                        {"PORTA", smtp.port()}, {"POSSUI_CONEXAO_SEGURA_SSL", 0},
                                        {"UTILIZA_AUTENTICACAO_SERVIDOR", 0}});
        // Both manifests share ID_PESAGEM 7 and start without a release user, so a single
        // justification has to mark two rows.
        for (int romaneio : {10, 11})
            db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", romaneio}, {"CODIGO_EMPRESA", 1},
                                             {"ID_PESAGEM", 7}, {"DIFERENCA_PESO", 350.5}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"USERNAME", "SUPERVISOR"},
                                           {"LIBERA_CARREGAMENTO_DIVERGENTE", 1}});
        // Employee 2 is tied to the supervisor by FUNCIONARIO_SUBORDINADO and to the mail
        // addresses by entity 50. Employee 3 gets no release right, which makes him the refused
        // user.
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 2}, {"USERNAME", "GERENTE"}, {"ID_ENTIDADE", 50}});
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 3}, {"USERNAME", "OPERADOR"}});
        db.Insert("TALVO_RH.FUNCIONARIO_SUBORDINADO", {{"CODIGO_FUNCIONARIO", 2}, {"CODIGO_SUBORDINADO", 1}});
        // Entity 50 has three addresses: the two of type PE must receive the notice, and the NF
        // one proves that the type is filtered.
        db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 1}, {"ID_ENTIDADE", 50}, {"TIPO_MAIL", "PE"}, {"EMAIL", "a@x"}});
        db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 2}, {"ID_ENTIDADE", 50}, {"TIPO_MAIL", "NF"}, {"EMAIL", "n@x"}});
        db.Insert("TALVO_VEN.ENTIDADE_EMAIL", {{"ID_ENTIDADE_EMAIL", 3}, {"ID_ENTIDADE", 50}, {"TIPO_MAIL", "PE"}, {"EMAIL", "b@x"}});
        // Release times come from this fixed clock. 46000 days after 30/12/1899 is 09/12/2025 and
        // .5 is half a day, hence the 12:00:00 expected in the mail text.
        db->SetServerClock(&servidor);

        const auto file = std::filesystem::temp_directory_path() / "billing_mail_settings.ini";
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before Settings reads it.
        std::ofstream(file) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n[mail]\nhost=127.0.0.1\nport="
                            << smtp.port() << "\nsecurity=none\nuser=faturamento\npassword=Segredo#1\n";
        platform::os::Settings::SetCurrent(platform::os::Settings({file}));

        // Login attempts end up here. The password alone decides, case included: a mismatch raises
        // error 1017 as a real server would, and a match opens an empty in-memory session under
        // the given user name.
        platform::db::Database::SetConnector([this](const platform::db::StringList& params) {
            if (params.Value("PASSWORD") != "Carne#Forte9")
                throw platform::db::engine::OracleError(1017, "ORA-01017: invalid username/password; logon denied");
            return std::make_unique<platform::db::Session>(":memory:", params.Value("USER NAME"));
        });
    }

    void TearDown() override
    {
        // The connector is set statically and its lambda has captured this fixture, so it must be
        // gone before the fixture is.
        platform::db::Database::SetConnector(nullptr);
        CoreTest::TearDown();
    }

    // Ordered by manifest, so row 0 is manifest 10 and row 1 is manifest 11; columns 1 to 3 are
    // the release's user, justification and time.
    std::vector<std::vector<platform::text::Variant>> Liberacoes()
    {
        return db->Execute("SELECT SEQUENCIAL_ROMANEIO, USUARIO_LIBERACAO_PESO, JUSTIFICATIVA_LIBERACAO_PESO, "
                           "DATA_LIBERACAO_PESO FROM TALVO_VEN.ROMANEIO ORDER BY 1").rows;
    }

    // The supervisor justifies weighing 7 of company 1 and saves; the dialog's result.
    int JustificaPesagem()
    {
        const Owned<TF_PesagemJustificativaDivergenciaCarregamento> f(
            Create<TF_PesagemJustificativaDivergenciaCarregamento>(nullptr));
        // The weights, the limits and the manifest list keep their defaults: the weighing number
        // is enough to find the manifests to release.
        f->idPesagem = 7;
        f->dadosJustificativa.codigoEmpresa = 1;
        f->dadosJustificativa.usuario = "SUPERVISOR";
        // The script runs inside ShowModal below, while f is still alive, so capturing by
        // reference is sound.
        driver.OnModal("F_PesagemJustificativaDivergenciaCarregamento", [&](Form&) {
            f->mmJustificativa->set_text("Carga conferida na doca");
            f->B_Gravar->click();
        });
        return f->ShowModal();
    }

    platform::text::SettableClock servidor{platform::text::DateTime(46000.5)};
    platform::net::testing::LoopbackSmtpServer smtp;
    ScriptedDriver driver;
};

// Covers the whole justification dialog: the length limit is tested first without leaving the
// window, then a valid text writes the release and sends the mail.
TEST_F(LiberacaoPesoTest, NineCharactersAreRefusedTenReleaseTheWeighingAndMailTheSuperiors)
{
    const Owned<TF_PesagemJustificativaDivergenciaCarregamento> f(
        Create<TF_PesagemJustificativaDivergenciaCarregamento>(nullptr));
    f->idPesagem = 7;
    f->dadosJustificativa = {1, 'P', 7, 12000, 11649.5, 350.5, 200, 300, "10,11", {}, {}, "\"Diferença\"", "SUPERVISOR", {}};
    driver.OnModal("F_PesagemJustificativaDivergenciaCarregamento", [&](Form&) {
        EXPECT_EQ(f->lblValores[0]->Caption, "12.000 Kg");
        EXPECT_EQ(f->lblValores[2]->Caption, "350,500 Kg");
        // Without the outer blanks this is nine characters, one short. The refusal puts the focus
        // back on the memo and leaves the manifests unreleased, which is checked before the second
        // try.
        f->mmJustificativa->set_text("  123456789   ");
        f->B_Gravar->click();
        EXPECT_EQ(f->ActiveControl(), f->mmJustificativa);
        EXPECT_TRUE(Liberacoes()[0][1].IsNull());
        // Exactly ten characters once trimmed, counting the inner blank: seven letters, a space
        // and two digits.
        f->mmJustificativa->set_text(" Balança 10 ");
        f->B_Gravar->click();
    });
    driver.ExpectMessage(MsgDlgType::Warning, "A justificativa deverá conter pelo menos 10 (Dez) caracteres!");
    EXPECT_EQ(f->ShowModal(), mrOk);
    driver.Verify();

    const auto rows = Liberacoes();
    for (const auto& row : rows) {
        EXPECT_EQ(row[1].AsString(), "SUPERVISOR");
        // The column keeps the text as typed, outer blanks included, whereas the mail below
        // carries it trimmed.
        EXPECT_EQ(row[2].AsString(), " Balança 10 ");
        EXPECT_EQ(row[3].AsFloat(), 46000.5);
    }
    const auto mails = smtp.Messages();
    // One notice covers both manifests, listed together as 10,11.
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].from, "faturamento@frigorifico");
    EXPECT_EQ(mails[0].recipients, (std::vector<std::string>{"a@x", "b@x"}));
    // No login was made, although the deployment's [mail] setting names a user: the company's
    // account takes its place.
    EXPECT_TRUE(mails[0].user.empty()) << mails[0].user;
    const std::string& mime = mails[0].data;
    // The marker is ten characters long, six for the word and four for the two line breaks, so
    // adding 10 lands on the first encoded character. The body ends where the next MIME boundary
    // begins.
    const auto inicio = mime.find("base64\r\n\r\n") + 10;
    std::string base64 = mime.substr(inicio, mime.find("\r\n--", inicio) - inicio);
    // The encoded body is wrapped into lines; the breaks are removed so that one unbroken string
    // is decoded.
    std::erase(base64, '\r');
    std::erase(base64, '\n');
    const std::string data = platform::net::Base64Decode(base64);
    for (const char* linha :
         {"Em 09/12/2025 12:00:00 o usuário SUPERVISOR, liberou para faturamento o romaneio 10,11 que apresenta uma "
          "diferença de pesagem no Balanção de     350,500 kg. \r\n\r\nPeso Balanção:       12000 kg \r\n",
          "Peso Carregamento:   11649,500 kg \r\n\r\nJustificativa da liberação: Balança 10\r\n\r\n",
          "utilizar o  \"Relatório de Divergências Balanção X Carregamento\""})
        EXPECT_NE(data.find(linha), std::string::npos) << linha << "\n--- in ---\n" << data;
}

// A company without a mail server, or whose server refuses the connection, sends nothing and
// says nothing: the release stands and the dialog ends with OK.
TEST_F(LiberacaoPesoTest, AnUnsentNoticeKeepsTheReleaseWithoutAMessage)
{
    // The loopback server keeps listening on its own port, and the [mail] setting points there. A
    // notice that fell back to that setting would therefore show up in smtp.Messages() and fail
    // the test.
    for (const char* conta : {"SET SMTP = NULL", "SET SMTP = '127.0.0.1', PORTA = 1"}) {
        // Clears the release of the previous pass; otherwise the check on manifest 11 could pass
        // on old data.
        db->Execute("UPDATE TALVO_VEN.ROMANEIO SET USUARIO_LIBERACAO_PESO = NULL");
        db->Execute(std::string("UPDATE TALVO_FIS.EMPRESA ") + conta);
        EXPECT_EQ(JustificaPesagem(), mrOk) << conta;
        driver.Verify();
        EXPECT_EQ(Liberacoes()[1][1].AsString(), "SUPERVISOR") << conta;
        EXPECT_TRUE(smtp.Messages().empty()) << conta;
    }
}

// The billing run's weighing datasets over weighing 7, without fleet-type limits.
class VerificaPesoTest : public LiberacaoPesoTest {
protected:
    void SetUp() override
    {
        LiberacaoPesoTest::SetUp();
        // The figures agree with each other: 20000 gross less 8000 tare gives the 12000 net, and
        // 12000 less the 11649.5 of the manifests gives the difference of 350.5.
        Q_Pesagem.SQL().Add("SELECT 7 ID_PESAGEM, '7 - ABC1234 - 09/12/2025' PESAGEM, 12000 PESO_LIQUIDO_PESAGEM, "
                            "8000 TARA_PESAGEM, 20000 PESO_BRUTO_PESAGEM, '10 - 09/12/2025' ROMANEIO, "
                            "5000 PESO_LIQUIDO_ROMANEIO, 300 QTDE_CAIXAS_ROMANEIO, 5800 PESO_BRUTO_ROMANEIO, "
                            "0 QUANTIDADE_GANCHO, 0 QUANTIDADE_PALLET, 350.5 DIFERENCA_PESO, 0 DIFERENCA_PESO_CAIXARIA, "
                            "0 DIFERENCA_PESO_TENDAL, 0 PESAGEM_LOCAL_EMBARQUE FROM DUAL");
        // 11000 of goods, 0 of hooks and 649.5 of pallets add up to the 11649.5 shipped.
        Q_PesoRomaneios.SQL().Add("SELECT 11000 QUANTIDADE_PESO, 0 PESO_TOTAL_GANCHO, 600 QUANTIDADE_EXPEDIDO, "
                                  "649.5 PESO_TOTAL_PALLET, 11649.5 PESO_TOTAL_EXPEDIDO, '10,11' ROMANEIO FROM DUAL");
        // The false condition yields no row, which stands for a fleet type without limits.
        Q_LimitesFrota.SQL().Add("SELECT 0 PESO_MAXIMO_FROTA_BALANCAO, 0 PESO_MINIMO_FROTA_BALANCAO FROM DUAL WHERE 1 = 2");
        Q_Pesagem.Open();
        Q_PesoRomaneios.Open();
        f.reset(Create<TF_VerificaPeso>(nullptr));
        // The dialog works on the fixture's own datasets through plain pointers, so they have to
        // outlive it.
        f->Q_Pesagem = &Q_Pesagem;
        f->Q_PesoRomaneios = &Q_PesoRomaneios;
        f->Q_LimitesFrota = &Q_LimitesFrota;
        // The upper limit comes first, then the lower one, as the release test confirms; the
        // difference of 350.5 exceeds both.
        f->limitesParametros = {300, 200};
        f->codigoEmpresa = 1;
    }

    void TearDown() override
    {
        // The dialog goes before the base tears down the database its datasets use.
        f.reset();
        LiberacaoPesoTest::TearDown();
    }

    void Login(const std::string& usuario, const std::string& senha)
    {
        // Queues the answer to the next login window and opens nothing itself. The strings are
        // captured by value because the script runs after this method has returned.
        driver.OnModal("F_Verifica_Senha", [usuario, senha](Form& form) {
            auto& login = dynamic_cast<TF_Verifica_Senha&>(form);
            login.Usuario->set_text(usuario);
            login.Senha->focus();
            login.Senha->set_text(senha);
            login.B_OK->click();
            // A failed login leaves the window open, so the script must cancel it or ShowModal
            // would not return.
            if (!login.Conectou())
                login.B_Cancela->click();
        });
    }

    platform::db::Query Q_Pesagem{"Q_Pesagem", "Data_Base"};
    platform::db::Query Q_PesoRomaneios{"Q_PesoRomaneios", "Data_Base"};
    platform::db::Query Q_LimitesFrota{"Q_LimitesFrota", "Data_Base"};
    // Declared after the datasets, hence destroyed before them.
    Owned<TF_VerificaPeso> f;
};

// Enter in the user field moves on without trying to connect; the same key in the password field
// makes the attempt.
TEST_F(LiberacaoPesoTest, EnterInTheLoginsUserMovesToThePasswordWhoseEnterProvesEscInTheUserCancels)
{
    Owned<TF_Verifica_Senha> login(Create<TF_Verifica_Senha>(nullptr));
    driver.OnModal("F_Verifica_Senha", [&](Form&) {
        login->Usuario->focus();
        login->Usuario->set_text("supervisor");
        login->Usuario->key_down(VK_RETURN);
        EXPECT_EQ(login->ActiveControl(), login->Senha);
        EXPECT_FALSE(login->Conectou());
        login->Senha->set_text("Carne#Forte9");
        login->Senha->key_down(VK_RETURN);
    });
    login->ShowModal();
    EXPECT_TRUE(login->Conectou());
    // Typed in lower case and turned into capitals by the window.
    EXPECT_EQ(login->Usuario->Text(), "SUPERVISOR");

    // The same window is shown again after a successful login, so Conectou must fall back to false
    // on a cancel instead of keeping the earlier result.
    driver.OnModal("F_Verifica_Senha", [&](Form&) {
        login->Usuario->focus();
        login->Usuario->key_down(VK_ESCAPE);
    });
    login->ShowModal();
    EXPECT_FALSE(login->Conectou());
    driver.Verify();
}

// Three attempts in one opening of the dialog: a rejected password, a valid login without the
// right, and the supervisor. The first two must leave ModalResult at mrNone.
TEST_F(VerificaPesoTest, WrongPasswordAndUserWithoutTheRightLeaveTheDialogOpenASupervisorReleasesBoth)
{
    driver.OnModal("F_VerificaPeso", [&](Form&) {
        EXPECT_EQ(f->lblDiferenca->Caption, "350,500");
        EXPECT_FALSE(f->gbDiferencaLocal->Visible);
        // Differs from the accepted password in letter case alone.
        Login("SUPERVISOR", "carne#forte9");
        f->B_LiberarDivergencia->click();
        Login("OPERADOR", "Carne#Forte9");
        f->B_LiberarDivergencia->click();
        EXPECT_EQ(f->ModalResult, mrNone);
        Login("supervisor", "Carne#Forte9");
        // Both scripts are queued before the click, because the login and the justification open
        // one after the other within it.
        driver.OnModal("F_PesagemJustificativaDivergenciaCarregamento", [](Form& form) {
            auto& justificativa = dynamic_cast<TF_PesagemJustificativaDivergenciaCarregamento&>(form);
            const TDadosJustificativa& dados = justificativa.dadosJustificativa;
            EXPECT_EQ(dados.usuario, "SUPERVISOR");
            EXPECT_EQ(dados.romaneio, "10,11");
            EXPECT_EQ(dados.pesagem1, 12000);
            EXPECT_EQ(dados.pesagem2, 11649.5);
            EXPECT_EQ(dados.diferenca, 350.5);
            EXPECT_EQ(dados.limiteMaior, 300);
            EXPECT_EQ(dados.limiteMenor, 200);
            justificativa.mmJustificativa->set_text("Balança da doca 2 aferida");
            justificativa.B_Gravar->click();
        });
        f->B_LiberarDivergencia->click();
    });
    driver.ExpectMessage(MsgDlgType::Error, "Senha e usuário não combinam !");
    driver.ExpectMessage(MsgDlgType::Warning, "Usuário sem permissão para Liberar Divergência de Peso!");
    EXPECT_EQ(f->ShowModal(), mrOk);
    driver.Verify();
    for (const auto& row : Liberacoes())
        EXPECT_EQ(row[1].AsString(), "SUPERVISOR");
    // The dialog closes the dataset it was lent, so a caller has to open it again before another
    // use.
    EXPECT_FALSE(Q_Pesagem.Active());
    ASSERT_EQ(smtp.Messages().size(), 1u);
}

// Each shown group lies below the tool bar and inside the window, clear of the others, with its
// lines inside it; the window keeps the height of the groups it shows.
TEST_F(VerificaPesoTest, TheShownGroupsAndTheirLinesFitTheWindowWithoutOverlapping)
{
    // The order matters: the text replacement below looks for the marker with a 0, which is gone
    // once the pass with 1 has run.
    for (const int local : {0, 1}) {
        SCOPED_TRACE(local);
        Q_Pesagem.Close();
        // Cuts the statement just before its last column and appends that column with the value of
        // this pass.
        Q_Pesagem.SQL().SetText(Q_Pesagem.SQL().Text().substr(0, Q_Pesagem.SQL().Text().find("0 PESAGEM_LOCAL_EMBARQUE")) +
                                std::to_string(local) + " PESAGEM_LOCAL_EMBARQUE FROM DUAL");
        Q_Pesagem.Open();
        Q_PesoRomaneios.Open();
        f.reset(Create<TF_VerificaPeso>(nullptr));
        f->Q_Pesagem = &Q_Pesagem;
        f->Q_PesoRomaneios = &Q_PesoRomaneios;
        f->Q_LimitesFrota = &Q_LimitesFrota;
        driver.OnModal("F_VerificaPeso", [&](Form&) {
            std::vector<GroupBox*> grupos;
            // Listed from top to bottom, since each shown group is compared with the next one in
            // this list.
            for (GroupBox* g : {f->gbPesagem, f->gbRomaneio, f->gbMesmaPesagem, f->gbDiferenca, f->gbDiferencaLocal}) {
                if (g->Visible) {
                    grupos.push_back(g);
                }
            }
            // Four of the five groups are shown whatever the value of the last column.
            ASSERT_EQ(grupos.size(), 4u);
            EXPECT_GE(grupos.front()->Top, f->ToolBar1->Top + f->ToolBar1->Height);
            for (std::size_t i = 0; i < grupos.size(); ++i) {
                const GroupBox& g = *grupos[i];
                SCOPED_TRACE(g.Name());
                EXPECT_GT(g.Width, 0);
                EXPECT_LE(g.Left + g.Width, f->Width);
                EXPECT_LE(g.Top + g.Height, f->Height);
                if (i + 1 < grupos.size()) {
                    EXPECT_LE(g.Top + g.Height, grupos[i + 1]->Top);
                }
                EXPECT_FALSE(g.Controls().empty());
                for (const Control* linha : g.Controls()) {
                    SCOPED_TRACE(linha->Name());
                    EXPECT_GT(linha->Width, 0);
                    EXPECT_GT(linha->Height, 0);
                    // A line's position is relative to its group, so it is measured against the
                    // group's size and not the window's.
                    EXPECT_LE(linha->Left + linha->Width, g.Width);
                    EXPECT_LE(linha->Top + linha->Height, g.Height);
                }
            }
            // At most 60 units may remain under the last group; more would mean that the window
            // kept room for a hidden one.
            EXPECT_LE(f->Height - (grupos.back()->Top + grupos.back()->Height), 60);
            f->ModalResult = mrCancel;
        });
        f->ShowModal();
        driver.Verify();
    }
}


// An account with server authentication logs in as its sender with its own password.
TEST_F(LiberacaoPesoTest, TheCompanysMailAccountSendsTheNoticeWithItsOwnLogin)
{
    // The password differs from the one in the [mail] setting, so the login shows which account
    // was used.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET SENHA_FATURAMENTO = 'Conta#Empresa2', UTILIZA_AUTENTICACAO_SERVIDOR = 1");
    smtp.RequireLogin("faturamento@frigorifico", "Conta#Empresa2");
    EXPECT_EQ(JustificaPesagem(), mrOk);
    driver.Verify();
    const auto mails = smtp.Messages();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].user, "faturamento@frigorifico");
    EXPECT_EQ(mails[0].password, "Conta#Empresa2");
    EXPECT_EQ(mails[0].recipients, (std::vector<std::string>{"a@x", "b@x"}));
}
