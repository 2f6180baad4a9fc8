#include "tests/sales/PedidoFixture.h"

#include "core/U_Login_Confirmacao.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Error.h"
#include "sales/U_MotivoSintegra.h"

#include <functional>

using namespace platform::ui;

TEST(DigitacaoPedidoDetalheSefaz, EachStateReadsAsTheOrderShowsIt)
{
    // 'N' is the state the fixture below starts from, 'F' the one a manual enabling leads to. The
    // text for 'B' also appears inside the refusal message of the last test.
    const std::pair<const char*, const char*> cases[] = {{"H", "HABILITADO"},
                                                         {"B", "NÃO HABILITADO - VENDA BLOQUEADA!"},
                                                         {"F", "HABILITADO PELO USUÁRIO"},
                                                         {"N", "Não foi possível consultar..."}};
    for (const auto& [situacao, texto] : cases)
        EXPECT_EQ(U_DigitacaoPedidoDetalhe::TextoSituacaoSintegra(situacao), texto);
}

// An order whose client could not be consulted; SUPERVISOR may enable orders, OPERADOR types them.
class HabilitaPedidoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 2}, {"USERNAME", "SUPERVISOR"},
                                           {"LIBERA_PEDIDO_SEM_SINTEGRA", 1}});
        // The right is given to OPERADOR because it is the connected user's right that is
        // examined; taking it away is one of the refusal cases below.
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1 WHERE USERNAME = 'OPERADOR'");
        Pedido(1, "A", 0);
        Item(1, 11, 20, 100);
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'N'");
        // Logons made by the confirmation dialog come through here instead of a server. Only the
        // password decides: a wrong one raises ORA-01017 as Oracle would, and the right one opens
        // an in-memory session under whatever user name was typed.
        platform::db::Database::SetConnector([](const platform::db::StringList& params) {
            if (params.Value("PASSWORD") != "Senha#Certa1")
                throw platform::db::engine::OracleError(1017, "ORA-01017: invalid username/password; logon denied");
            return std::make_unique<platform::db::Session>(":memory:", params.Value("USER NAME"));
        });
    }
    void Login(const std::string& Usuario)
    {
        driver.OnModal("F_Login_Confirmacao", [Usuario](Form& form) {
            auto& login = static_cast<TF_Login_Confirmacao&>(form);
            login.Usuario->focus();
            login.Usuario->set_text(Usuario);
            login.Senha->focus();
            login.Senha->set_text("Senha#Certa1");
            login.B_OK->click();
        });
    }
    void Abre(const std::function<void(TF_DigitacaoPedidoDetalhe&)>& Script)
    {
        Lista();
        driver.OnModal("F_DigitacaoPedidoDetalhe", [Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            Script(d);
            d.exibeMensagem = false;
            d.permiteFechar = true;
            // Cancel discards whatever is still unposted in the header. A state read from the
            // table after Abre was therefore written by the click itself and not left waiting for
            // a save.
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
    }
    // Returns the order's state and the number of client occurrences, for example "N|0" for the
    // untouched fixture.
    std::string Estado()
    {
        return Valor("SELECT SITUACAO_SINTEGRA || '|' || (SELECT COUNT(*) FROM TALVO_FIN.OCORRENCIA_CLIENTE) "
                     "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 1")
            .AsString();
    }
};

// Any valid login confirms, also one without the right of its own.
TEST_F(HabilitaPedidoTest, ASupervisorsLoginAndAReasonEnableTheOrderWithItsOccurrence)
{
    // Removing the right from SUPERVISOR shows that the confirming login needs none: the password
    // is enough.
    db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = NULL WHERE USERNAME = 'SUPERVISOR'");
    Login("SUPERVISOR");
    // "&Ok" on an empty reason keeps the dialog open; with a reason it closes.
    driver.OnModal("F_MotivoSintegra", [this](Form& form) {
        driver.ExpectMessage(MsgDlgType::Warning, "Informe um Motivo!");
        static_cast<TF_MotivoSintegra&>(form).B_Sair->click();
    });
    driver.OnModal("F_MotivoSintegra", [](Form& form) {
        auto& motivo = static_cast<TF_MotivoSintegra&>(form);
        // This handler meets the same dialog again after the refused empty reason, which must not
        // have marked it as confirmed.
        EXPECT_FALSE(motivo.ok);
        motivo.Memo1->focus();
        motivo.Memo1->set_text("Cliente conhecido, SEFAZ fora do ar");
        motivo.B_Sair->click();
    });
    Abre([](TF_DigitacaoPedidoDetalhe& d) {
        ASSERT_TRUE(d.btnHabilitaPedido->Enabled);
        d.btnHabilitaPedido->Click();
        EXPECT_EQ(d.txtSituacaoConsultaSefaz->Caption, "HABILITADO PELO USUÁRIO");
        EXPECT_FALSE(d.btnHabilitaPedido->Enabled);
    });
    // The order must be in state 'F' and the client must have one occurrence of type 'O' holding
    // the typed reason.
    EXPECT_EQ(Valor("SELECT P.SITUACAO_SINTEGRA || '|' || O.TIPO_CONSULTA || '|' || O.HISTORICO || '|' || O.USUARIO "
                    "  FROM TALVO_VEN.PEDIDO P JOIN TALVO_FIN.OCORRENCIA_CLIENTE O ON O.CODIGO_CLIENTE = P.CODIGO_CLIENTE")
                  .AsString(),
              "F|O|Cliente conhecido, SEFAZ fora do ar|" + U_TALVO::UsuarioAtual());
    // The occurrence is the connected user's, not the login that confirmed it.
    EXPECT_NE(U_TALVO::UsuarioAtual(), "SUPERVISOR");
}

TEST_F(HabilitaPedidoTest, OnlyAnUndecidedOrderAndUsersWithTheRightMayEnable)
{
    // Neither case queues a login, as both refusals come before the confirmation dialog. They
    // differ in how they end: a state already decided only warns, while a missing right warns and
    // then aborts.
    const struct {
        const char* sql;
        const char* login;
        const char* mensagem;
        bool aborta = true;
    } cases[] = {
        {"UPDATE TALVO_VEN.PEDIDO SET SITUACAO_SINTEGRA = 'B'", nullptr,
         "Não é possivel Habilitar o pedido por que o pedido esta com a situação: NÃO HABILITADO - VENDA BLOQUEADA!",
         false},
        {"UPDATE TALVO_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 0 WHERE USERNAME = 'OPERADOR'", nullptr,
         "Usuário sem permissão para Habilitar o Pedido"},
    };
    for (const auto& c : cases) {
        // Each case changes the shared data, so it runs inside a savepoint that is rolled back at
        // the end; otherwise the blocked order of the first case would also decide the second.
        db->Execute("SAVEPOINT caso");
        db->Execute(c.sql);
        if (c.login)
            Login(c.login);
        Abre([&](TF_DigitacaoPedidoDetalhe& d) {
            driver.ExpectMessage(MsgDlgType::Warning, c.mensagem);
            if (c.aborta)
                EXPECT_THROW(d.btnHabilitaPedido->Click(), platform::db::EAbort);
            else
                EXPECT_NO_THROW(d.btnHabilitaPedido->Click());
        });
        // Verifying inside the loop ties a message that never appeared to its own case.
        driver.Verify();
        // The state letter is cut off because it differs between the cases, "B|0" and "N|0". What
        // counts is that no occurrence was recorded.
        EXPECT_EQ(Estado().substr(1), "|0") << c.mensagem;
        lista.reset();
        // The list was just destroyed, so the global is cleared before the next case opens another
        // one.
        F_DigitacaoPedido = nullptr;
        db->Execute("ROLLBACK TO caso");
    }
}
