/*
 * Drives U_Faturamento::AcabouFaixaNN against rows in a test database and checks both its boolean
 * result and the warning window it may open. SetUp inserts one bank, branch and account; the tests
 * then change number, limit or numbering type by SQL and evaluate again. Avalia answers the window
 * through a ScriptedDriver and hands back result and text together, because a warning can appear
 * while the result is still false.
 */
#include "tests/core/CoreFixture.h"

#include "billing/U_MensagemNossoNumero.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

const std::string kAtual = "\rNosso-Número:  Atual  -> ";

// Bank 341 numbering per account, branch 1, account 5 "123-4(Cobrança)" with the range 1..100.
class FaixaNossoNumeroTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 341}, {"NOME", "Banco Azul"}, {"TIPO_NUMERACAO_BOLETO", "C"},
                                      {"NUMERO_BOLETO", 10}});
        db.Insert("TALVO_FIN.AGENCIA", {{"SEQUENCIAL_AGENCIA", 1}, {"CODIGO_BANCO", 341}});
        db.Insert("TALVO_FIN.CONTA_CORRENTE", {{"SEQUENCIAL_CONTA_CORRENTE", 5}, {"SEQUENCIAL_AGENCIA", 1},
                                               {"NUMERO_CONTA", "123"}, {"DIGITO", "4"}, {"NOME", "Cobrança"},
                                               {"NOSSO_NUMERO_INI", 1}, {"NOSSO_NUMERO_FIM", 100},
                                               {"QUANTIDADE_RESTA_MSG", 10}, {"FLAG_MENSAGEM", 1}});
    }

    // The result of the routine, and the message of its window or "" when none showed.
    std::pair<bool, std::string> Avalia()
    {
        ScriptedDriver driver;
        std::string mensagem;
        // Registered before the call because the window opens inside AcabouFaixaNN; the click on
        // B_Sair ends it so that the call can return.
        driver.OnModal("TF_MensagemNossoNumero", [&mensagem](Form& form) {
            auto& janela = dynamic_cast<TF_MensagemNossoNumero&>(form);
            mensagem = janela.lblMensagem->Caption;
            EXPECT_EQ(janela.SeqNumeroConta.AsFloat(), 5);
            janela.B_Sair->Click();
        });
        const bool acabou = U_Faturamento::AcabouFaixaNN(Variant(341), Variant(5));
        // With no window the handler above stays unused, which the driver reports;
        // ExpectNeverAsked gets that report as the expected outcome.
        if (mensagem.empty())
            ExpectNeverAsked(driver, "Modal form never shown: TF_MensagemNossoNumero\n");
        else
            driver.Verify();
        return {acabou, mensagem};
    }
};

}

TEST_F(FaixaNossoNumeroTest, EndOfRangeAndRunningOutWarnByTheAccountsNumbers)
{
    const std::string fimConta = "\rEntre em contato com o Banco Banco Azul, para obter uma nova faixa.";
    struct Caso {
        const char* ajuste;
        bool acabou;
        std::string mensagem;
    };
    // The number compared is NUMERO_BOLETO + 1. With limit 100, 99 gives 100: announced as ended,
    // yet still false; 100 gives 101, past the limit, so true. 90 gives 91, near enough for
    // QUANTIDADE_RESTA_MSG = 10 to warn, while 89 gives 90 and stays silent. FLAG_MENSAGEM = 0
    // silences the early warning at 90 but not the one at 100.
    const Caso casos[] = {
        {"NUMERO_BOLETO = 99", false,
         "A faixa de nosso-número da conta corrente 123-4(Cobrança) acabou!" + kAtual + "100 Limite -> 100" + fimConta},
        {"NUMERO_BOLETO = 100", true,
         "A faixa de nosso-número da conta corrente 123-4(Cobrança) acabou!" + kAtual + "101 Limite -> 100" + fimConta},
        {"NUMERO_BOLETO = 100, FLAG_MENSAGEM = 0", true,
         "A faixa de nosso-número da conta corrente 123-4(Cobrança) acabou!" + kAtual + "101 Limite -> 100" + fimConta},
        {"NUMERO_BOLETO = 90", false,
         "A faixa de nosso-número atual da conta corrente 123-4(Cobrança) está acabando!!" + kAtual +
             "91 Limite -> 100" + fimConta},
        {"NUMERO_BOLETO = 90, FLAG_MENSAGEM = 0", false, ""},
        {"NUMERO_BOLETO = 89", false, ""},
        {"NUMERO_BOLETO = NULL, QUANTIDADE_RESTA_MSG = NULL", false, ""},
        {"NUMERO_BOLETO = 100, NOSSO_NUMERO_FIM = NULL", false, ""},
    };
    for (const Caso& c : casos) {
        // Puts the row back first, since a case names just the columns it changes; otherwise
        // FLAG_MENSAGEM = 0 would carry over into the next one.
        db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = NULL, NOSSO_NUMERO_FIM = 100, "
                    "FLAG_MENSAGEM = 1, QUANTIDADE_RESTA_MSG = 10");
        db->Execute(std::string("UPDATE TALVO_FIN.CONTA_CORRENTE SET ") + c.ajuste);
        const auto [acabou, mensagem] = Avalia();
        EXPECT_EQ(acabou, c.acabou) << c.ajuste;
        EXPECT_EQ(mensagem, c.mensagem) << c.ajuste;
    }
}

TEST_F(FaixaNossoNumeroTest, NumberingPerBankIgnoresTheAccountsNumberAndNamesNoAccount)
{
    // The account's 10 would give 11, far from the limit, so the 100 in the message comes from the
    // bank's 99. The limit is still the account's NOSSO_NUMERO_FIM.
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 10");
    for (const char* tipo : {"B", ""}) {
        db->Execute("UPDATE TALVO_FIN.BANCO SET NUMERO_BOLETO = 99, TIPO_NUMERACAO_BOLETO = :T", {{"T", Variant(tipo)}});
        const auto [acabou, mensagem] = Avalia();
        EXPECT_FALSE(acabou) << tipo;
        EXPECT_EQ(mensagem, "A faixa de nosso-número acabou!" + kAtual +
                                "100 Limite -> 100\rEntre em contato com o Banco Banco Azul, para obter uma nova faixa.")
            << tipo;
    }
}

TEST_F(FaixaNossoNumeroTest, AnUnknownAccountOrADatabaseErrorGivesFalseWithoutWindow)
{
    // 500 is past the limit of 100, so account 5 would give true if its row could be read; the
    // last false therefore comes from the failing query.
    db->Execute("UPDATE TALVO_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 500");
    ScriptedDriver driver;
    EXPECT_FALSE(U_Faturamento::AcabouFaixaNN(Variant(341), Variant(6)));
    EXPECT_FALSE(U_Faturamento::AcabouFaixaNN(Variant(341), Variant::Null()));
    db->Execute("DROP TABLE TALVO_FIN.AGENCIA");
    EXPECT_FALSE(U_Faturamento::AcabouFaixaNN(Variant(341), Variant(5)));
    driver.Verify();
}
