/*
 * Checks how the list form cancels an entry invoice, from the click through the user's answer to
 * the state stored in the table. Each test prepares its rows, opens the list on invoice 901 and
 * scripts the one message it expects before clicking. The result is read back from the table, so a
 * change that merely reached the screen would not pass.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "platform/db/Errors.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Novo;
using platform::text::Variant;

namespace {

// A company issuing NF-e in production with issuer type 1; invoice 901 listed.
class CancelamentoNotaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"UTILIZA_NFE", 1}, {"IDENTIFICACAO_AMBIENTE_NFE", 1},
                                           {"TIPO_EMISSOR", 1}});
        // Invoice 900 is a bystander that shows whether a cancel touches more than the selected
        // row.
        Nota(900, "A");
        Nota(901, "A");
    }
    void TearDown() override
    {
        lista.reset();
        NotaEntradaTest::TearDown();
    }
    // Called by the tests themselves, so rows they add beforehand are there when the list opens. A
    // failed ASSERT leaves just this helper, not the calling test.
    void Abre()
    {
        lista = Lista();
        lista->Show();
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(901)));
    }
    void NFe(const Variant& Emitente)
    {
        db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 71}, {"SEQUENCIAL_NOTA", 901}, {"EMITENTE", Emitente}});
    }
    std::string Situacao() { return Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 901"); }

    platform::ui::Owned<TF_Nota_Entrada_Novo> lista;
};

TEST_F(CancelamentoNotaTest, AConfirmedCancelSetsTheStateAndKeepsTheRow)
{
    // The value -1 stands for no NF-e row at all, and 1 for a row with that issuer; both must
    // allow the cancel.
    for (int emitente : {-1, 1}) {
        SCOPED_TRACE(emitente);
        // The previous round left 901 cancelled, so the state is set back before the list opens.
        db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = 'A'");
        db.Session().Execute("DELETE FROM TALVO_NFE.NOTA_FISCAL");
        if (emitente >= 0)
            NFe(emitente);
        Abre();
        // Cancelled invoices are included in the list, so that 901 can still be found there after
        // its state becomes C.
        lista->cbCanceladas->SetChecked(true);
        lista->btnLocalizaClick(nullptr);
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(901)));
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, kConfirmaCancelamento, mrYes);
        lista->b_cancela_notaClick(nullptr);
        driver.Verify();
        EXPECT_EQ(Situacao(), "C");
        EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 901);
        EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 900"), "A");
    }
}

// An empty issuer reads as 0.
TEST_F(CancelamentoNotaTest, TheExternalIssuerNoAnswerAndNoRightCancelNothing)
{
    // Issuers 0 and null send the user to the issuing program. Issuer 1 gets as far as the
    // question, answered No, or is stopped by the missing right.
    const struct {
        Variant emitente;
        bool semDireito;
        MsgDlgType tipo;
        const char* mensagem;
        int resposta;
    } casos[] = {{Variant(0), false, MsgDlgType::Information, kCancelarNoEmissor, mrOk},
                 {Variant(), false, MsgDlgType::Information, kCancelarNoEmissor, mrOk},
                 {Variant(1), false, MsgDlgType::Information, kConfirmaCancelamento, mrNo},
                 {Variant(1), true, MsgDlgType::Warning, kSemDireitoCancelar, mrOk}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        db.Session().Execute("DELETE FROM TALVO_NFE.NOTA_FISCAL");
        NFe(c.emitente);
        Abre();
        // Set after Abre, because Abre creates a new form and a value set earlier would be lost
        // with the old one.
        lista->NO_Update = c.semDireito;
        ScriptedDriver driver;
        driver.ExpectMessage(c.tipo, c.mensagem, c.resposta);
        lista->b_cancela_notaClick(nullptr);
        driver.Verify();
        EXPECT_EQ(Situacao(), "A");
    }
}

TEST_F(CancelamentoNotaTest, APackageFailureLeavesTheInvoiceAndTheListAsTheyWere)
{
    Abre();
    // The row is deleted while the list still shows it, so the user can confirm but the database
    // call fails. The error must reach the caller, with the list still on 901.
    db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 901");
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information, kConfirmaCancelamento, mrYes);
    EXPECT_THROW(lista->b_cancela_notaClick(nullptr), platform::db::OracleError);
    driver.Verify();
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 901);
}

}
