/*
 * Exercises the dialog that cancels an issued note, driven from the note window, and checks the
 * outcome in the tables. Cancela opens the window, finds the note, scripts the dialog and its
 * messages and then clicks. Depending on branch and billing method, the cancellation goes through
 * the database package, which changes note, title and order, or marks the order directly. The
 * fixture replaces the console binding that supplies the current manifest and puts it back
 * afterwards.
 */
#include "NotaFaturadaFixture.h"

#include "billing/U_Nota_Fiscal_Cancela.h"
#include "billing/U_nota_faturada.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Nota_Fiscal_Cancela;

namespace {

// Order 61 gets two notes here, 501 and 503, so that cancelling one leaves the other active. Title
// 1 and the distributed lot also belong to order 61, which lets the tests see whether they follow
// the cancellation.
class CancelaNotaTest : public NotaFaturadaTest {
protected:
    void SetUp() override
    {
        NotaFaturadaTest::SetUp();
        db.Insert("TALVO_RH.FUNCIONARIO", {{"CODIGO_FUNCIONARIO", 1}, {"NOME", "Operador"}, {"USERNAME", "OPERADOR"},
                                           {"CANCELAR_PEDIDO", 1}});
        Nota(503, 61, Variant::Null(), 300);
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
        db.Insert("TALVO_FIN.TITULO_RECEBER", {{"SEQUENCIAL_TITULO_RECEBER", 1}, {"SEQUENCIAL_PEDIDO", 61},
                                               {"SEQUENCIAL_NOTA_SAIDA", 501}, {"VALOR", 100}, {"SITUACAO", "G"}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", 1}, {"SEQUENCIAL_PEDIDO", 61},
                                                 {"ID_ITEM_SAIDA_PRODUTO", 1}, {"DISTRIBUIDO", 1}});
        // The binding returns a copy of the fixture's manifest at the time of the call, so a test
        // changes the member before it opens the window.
        U_nota_faturada::RomaneioAtual = [this] { return romaneio; };
    }
    void TearDown() override
    {
        // The window goes first, while the manifest binding it was opened with is still in place.
        // The binding captures this fixture, so it must not remain installed after the test.
        janela.reset();
        U_nota_faturada::RomaneioAtual = consoleInstalado;
        NotaFaturadaTest::TearDown();
    }
    // "&Cancela" on the note; the dialog gets the reason and the reprint choice.
    void Cancela(int nota, const std::string& motivo, bool reimprimir, bool confirma = true)
    {
        janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
        janela->Show();
        // A failed ASSERT leaves this helper only; the calling test goes on with its own checks.
        ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(nota)));
        // The handler captures the arguments by reference, which holds because the click below
        // runs it before this function returns.
        driver.OnModal("TF_Nota_Fiscal_Cancela", [&](Form& f) {
            auto& d = static_cast<TF_Nota_Fiscal_Cancela&>(f);
            d.Edit1->SetText(motivo);
            if (reimprimir) d.CheckBox1->SetChecked(true);
            d.B_OK->Click();
        });
        driver.ExpectMessage(MsgDlgType::Information, kConfirma, confirma ? mrYes : mrNo);
        // The closing message is expected after Yes alone; answering No ends without it.
        if (confirma) driver.ExpectMessage(MsgDlgType::Information, kConcluido);
        janela->b_Cancelar->Click();
        driver.Verify();
    }
    std::string Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0).AsString(); }
    // Returns one letter per note in id order, so "CII" means that 501 is cancelled while 502 and
    // 503 are still issued.
    std::string Situacoes()
    {
        std::string out;
        for (const auto& r : db->Execute("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA ORDER BY SEQUENCIAL_NOTA_SAIDA").rows)
            out += r.at(0).AsString();
        return out;
    }

    U_nota_faturada::RomaneioConsole romaneio{40, 1, 0, "", 1, false, false};
    Owned<TF_Nota_Faturada> janela;
    // The binding to the billing console, back after the test.
    std::function<U_nota_faturada::RomaneioConsole()> consoleInstalado = U_nota_faturada::RomaneioAtual.Installed();
    ScriptedDriver driver;
};

}

TEST(CancelaNotaRegras, PackageAndReprintFollowBranchAndMethod)
{
    struct Caso {
        const char* ramo;
        const char* metodo;
        bool pacote;
    };
    // FRIG, SOAP and AGRI use the package even with no method set, while OUTR does so under
    // METODO_B but not under METODO_H or an empty method.
    const Caso casos[] = {{"FRIG", "", true}, {"SOAP", "", true}, {"AGRI", "", true}, {"OUTR", "METODO_B", true},
                          {"OUTR", "METODO_H", false}, {"OUTR", "", false}};
    for (const auto& c : casos) EXPECT_EQ(UsaPacotePedido(c.ramo, c.metodo), c.pacote) << c.ramo << c.metodo;
    EXPECT_TRUE(OfereceReimpressao("I", "METODO_A"));
    EXPECT_FALSE(OfereceReimpressao("I", "METODO_H"));
    EXPECT_FALSE(OfereceReimpressao("I", "METODO_B"));
    EXPECT_FALSE(OfereceReimpressao("G", ""));
}

TEST_F(CancelaNotaTest, AMeatOrderTurnsCancelledWithItsLastNote)
{
    Cancela(501, "Cliente desistiu", false);
    EXPECT_EQ(Situacoes(), "CII");
    EXPECT_EQ(Valor("SELECT OBSERVACOES_LIVROS_FISCAIS FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501"),
              "Cliente desistiu");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_FIN.TITULO_RECEBER"), "C");
    // Note 503 is still active, so the order keeps its F. Cancelling 503 next leaves the order
    // without an active note and turns it to C.
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 61"), "F");
    Cancela(503, "", false);
    EXPECT_EQ(Situacoes(), "CIC");
    EXPECT_EQ(Valor("SELECT SITUACAO || REIMPRIMIR_NOTA FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 61"), "C0");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 62"), "F");
}

TEST_F(CancelaNotaTest, AnotherBranchMarksTheOrderAtOnceWithoutThePackage)
{
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    Cancela(501, "Erro de digitação", true);
    // Notes and title stay as they were on this path; the order alone changes, to C with the
    // reprint mark 1.
    EXPECT_EQ(Situacoes(), "III");
    EXPECT_EQ(Valor("SELECT SITUACAO || REIMPRIMIR_NOTA FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 61"), "C1");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_FIN.TITULO_RECEBER"), "G");
}

TEST_F(CancelaNotaTest, DistributedLotsAreFreedUnlessAReprintIsAsked)
{
    romaneio.zidovuve = 1;
    Cancela(501, "", true);
    EXPECT_EQ(Valor("SELECT DISTRIBUIDO || '-' || ID_ITEM_SAIDA_PRODUTO FROM TALVO_VEN.ITEM_PEDIDO_LOTE"), "1-1");
    // Puts the note back to issued so that it can be cancelled a second time, now without a
    // reprint.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I'");
    Cancela(501, "", false);
    // The lot loses both its mark and its link to the outgoing item. A null adds nothing to the
    // joined text, hence "0-".
    EXPECT_EQ(Valor("SELECT DISTRIBUIDO || '-' || ID_ITEM_SAIDA_PRODUTO FROM TALVO_VEN.ITEM_PEDIDO_LOTE"), "0-");
}

TEST_F(CancelaNotaTest, MethodHOffersNoReprintAndTheReasonHoldsFortyCharacters)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = 'METODO_H'");
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET RAMO_ATIVIDADE = 'OUTR'");
    janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
    janela->Show();
    TF_Nota_Fiscal_Cancela dialogo(nullptr, *janela);
    // The box is checked before FormShow runs, to prove that showing the dialog clears it as well
    // as disabling it.
    dialogo.CheckBox1->SetChecked(true);
    dialogo.FormShow(nullptr);
    EXPECT_FALSE(dialogo.CheckBox1->Enabled);
    EXPECT_FALSE(dialogo.CheckBox1->Checked());
    EXPECT_EQ(dialogo.Edit1->MaxLength, kTamanhoMotivo);
}

TEST_F(CancelaNotaTest, AnsweringNoChangesNothingAndAFailureLeavesNothingHalfDone)
{
    Cancela(501, "Motivo", false, false);
    EXPECT_EQ(Situacoes(), "III");
    // NVL turns a missing reason into "-", so the check can tell that nothing was written.
    EXPECT_EQ(Valor("SELECT NVL(OBSERVACOES_LIVROS_FISCAIS, '-') FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501"),
              "-");
    // The package refuses a note of another order: the reason written before it is rolled back.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 99 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    // The window loads the note while it names order 99. Restoring 61 afterwards leaves the window
    // and the table in disagreement, which a plain call to Cancela could not produce.
    janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
    janela->Show();
    ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(501)));
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 61 WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'C' WHERE SEQUENCIAL_NOTA_SAIDA = 501");
    TF_Nota_Fiscal_Cancela dialogo(nullptr, *janela);
    dialogo.Edit1->SetText("Motivo");
    driver.ExpectMessage(MsgDlgType::Information, kConfirma, mrYes);
    // The handler is called directly so that the package's error reaches this check. The
    // confirmation was answered with Yes, so the rollback is what leaves the reason empty.
    EXPECT_THROW(dialogo.B_OKClick(nullptr), std::exception);
    EXPECT_EQ(Valor("SELECT NVL(OBSERVACOES_LIVROS_FISCAIS, '-') FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 501"),
              "-");
    driver.Verify();
}
