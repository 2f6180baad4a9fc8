/*
 * Runs the login confirmation window against a connector that checks an in-memory password map and
 * records each pair it receives. The tests script the typing inside the modal window, then compare
 * three things: the window's result, the user it proved and the attempts that reached the
 * connector. The consent check needs no login, as it reads the name in the user edit and looks for
 * that employee's flag. The window lives in a global reference that SetUp fills and TearDown
 * frees, so a test that frees it has to fill it again.
 */
#include "CoreFixture.h"

#include "core/U_Login_Confirmacao.h"
#include "platform/db/engine/Error.h"
#include "platform/ui/ScriptedDriver.h"

#include <map>

using namespace platform::ui;

// The host's login stand-in: the users and passwords the server accepts.
class LoginConfirmacaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The connector is set for the whole Database class and captures this fixture, so TearDown
        // has to clear it before the maps it reads are destroyed.
        platform::db::Database::SetConnector([this](const platform::db::StringList& params) {
            tentativas.push_back(params.Value("USER NAME") + "/" + params.Value("PASSWORD"));
            const auto found = senhas.find(params.Value("USER NAME"));
            // An unknown user and a wrong password raise the same error, and the comparison is
            // exact: carne#forte9 does not match Carne#Forte9.
            if (found == senhas.end() || found->second != params.Value("PASSWORD"))
                throw platform::db::engine::OracleError(1017, "ORA-01017: invalid username/password; logon denied");
            return std::make_unique<platform::db::Session>(":memory:", params.Value("USER NAME"));
        });
        F_Login_Confirmacao = Create<TF_Login_Confirmacao>(nullptr);
    }

    void TearDown() override
    {
        F_Login_Confirmacao->Free();
        platform::db::Database::SetConnector(nullptr);
        CoreTest::TearDown();
    }

    std::map<std::string, std::string> senhas{{"SUPERVISOR", "Carne#Forte9"}, {"OPERADOR", "minha"}};
    std::vector<std::string> tentativas;
    ScriptedDriver driver;
};

TEST_F(LoginConfirmacaoTest, TwoWrongTriesThenAMixedCasePasswordProvesTheLastTypedUser)
{
    auto& f = *F_Login_Confirmacao;
    driver.OnModal("F_Login_Confirmacao", [&](Form&) {
        EXPECT_EQ(f.Usuario->Text(), "OPERADOR");
        f.Usuario->focus();
        f.Usuario->set_text("supervisor");
        // Leaving the user edit is what turns the typed name into capitals here, so the focus has
        // to move before the next check.
        f.Senha->focus();
        EXPECT_EQ(f.Usuario->Text(), "SUPERVISOR");
        f.Senha->set_text("carne#forte9");
        f.Senha->key_down(VK_RETURN);
        EXPECT_FALSE(f.conectou);
        EXPECT_EQ(f.ActiveControl(), f.Senha);
        f.Senha->set_text("errada");
        f.B_OK->click();
        f.Senha->set_text("Carne#Forte9");
        f.Senha->key_down(VK_RETURN);
    });
    // One message for each refused password. Both are queued before ShowModal because the handler
    // runs inside it, and the third try must show none.
    driver.ExpectMessage(MsgDlgType::Error, "Senha e usuário não combinam !");
    driver.ExpectMessage(MsgDlgType::Error, "Senha e usuário não combinam !");
    f.ShowModal();
    EXPECT_TRUE(f.conectou);
    EXPECT_EQ(f.current_user, "SUPERVISOR");
    EXPECT_EQ(tentativas, (std::vector<std::string>{"SUPERVISOR/carne#forte9", "SUPERVISOR/errada",
                                                    "SUPERVISOR/Carne#Forte9"}));
    // The proof leaves no session open and no password behind in the connection parameters.
    EXPECT_FALSE(f.Database_Login.Connected());
    EXPECT_EQ(f.Database_Login.Params.Value("PASSWORD"), "");
    driver.Verify();
}

TEST_F(LoginConfirmacaoTest, OkOnThePrefilledUserProvesTheOwnPasswordAndEscCancels)
{
    auto& f = *F_Login_Confirmacao;
    driver.OnModal("F_Login_Confirmacao", [&](Form&) {
        f.Senha->focus();
        f.Senha->set_text("minha");
        f.B_OK->click();
    });
    f.ShowModal();
    EXPECT_TRUE(f.conectou);
    EXPECT_EQ(f.current_user, "OPERADOR");

    // The same window is shown again with conectou still true from the first login, so Esc has to
    // end with it false.
    driver.OnModal("F_Login_Confirmacao", [&](Form&) {
        f.Usuario->focus();
        f.Usuario->key_down(VK_ESCAPE);
    });
    f.ShowModal();
    EXPECT_FALSE(f.conectou);
    driver.Verify();
}

TEST_F(LoginConfirmacaoTest, ReturnOfOverdueCustomersIsAllowedOnlyWithTheFlagOne)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"USERNAME", "SUPERVISOR"}, {"PERMITE_CLIENTE_DEV_ROMANEIO", 1}});
    db.Insert("TALVO_RH.FUNCIONARIO", {{"USERNAME", "OPERADOR"}, {"PERMITE_CLIENTE_DEV_ROMANEIO", 0}});
    struct Case {
        const char* usuario;
        bool permite;
    };
    // NINGUEM has no employee row, and a missing row counts as a refusal just like a flag of 0.
    for (const Case& c : {Case{"SUPERVISOR", true}, Case{"OPERADOR", false}, Case{"NINGUEM", false}}) {
        F_Login_Confirmacao->Usuario->SetText(c.usuario);
        EXPECT_EQ(F_Login_Confirmacao->permiteClienteDevRomaneio(), c.permite) << c.usuario;
    }
}

// The toolbar's OK never takes the focus, so the user edit is never left before the proof.
TEST_F(LoginConfirmacaoTest, OkPressedFromTheUserEditProvesAndChecksTheNameInCapitals)
{
    db.Insert("TALVO_RH.FUNCIONARIO", {{"USERNAME", "SUPERVISOR"}, {"PERMITE_CLIENTE_DEV_ROMANEIO", 1}});
    // Not created into the global reference: the consent check reads this window's user.
    TF_Login_Confirmacao* janela = Create<TF_Login_Confirmacao>(nullptr);
    driver.OnModal("F_Login_Confirmacao", [&](Form&) {
        janela->Senha->focus();
        janela->Senha->set_text("Carne#Forte9");
        janela->Usuario->focus();
        janela->Usuario->set_text("supervisor");
        // Typing x and deleting it again leaves the name as it was, with the focus still in the
        // user edit.
        janela->Usuario->key_press('x');
        janela->Usuario->key_press('\b');
        EXPECT_EQ(janela->ActiveControl(), janela->Usuario);
        janela->B_OK->click();
    });
    F_Login_Confirmacao->Free();
    ASSERT_FALSE(F_Login_Confirmacao);
    janela->ShowModal();
    EXPECT_TRUE(janela->conectou);
    EXPECT_EQ(janela->current_user, "SUPERVISOR");
    EXPECT_EQ(tentativas, (std::vector<std::string>{"SUPERVISOR/Carne#Forte9"}));
    EXPECT_TRUE(janela->permiteClienteDevRomaneio());
    janela->Free();
    // TearDown frees the window through the global reference, which is empty since the Free above.
    F_Login_Confirmacao = Create<TF_Login_Confirmacao>(nullptr);
    driver.Verify();
}
