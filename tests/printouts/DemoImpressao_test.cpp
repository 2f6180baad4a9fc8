/*
 * Exercises the invoiced-notes window on the demo's manifest 6040 of company 6: its delivery order
 * and prescription, the cancelling of a note, and the list of slip titles. SetUp opens the window
 * on that manifest through the global RomaneioAtual, and Seleciona picks the note that the
 * window's buttons act on. Dialogs are answered by handlers queued on the driver before the click
 * that opens them, and the effect is then read from the database.
 */
#include "tests/core/CoreFixture.h"

#include "billing/U_Nota_Faturada_Detalhe_Impressao.h"
#include "billing/U_Nota_Fiscal_Cancela.h"
#include "billing/U_Receituarios.h"
#include "billing/U_nota_faturada.h"
#include "core/C_PesquisaGlobal.h"
#include "hostdb/HostDb.h"
#include "platform/ui/Keys.h"
#include "platform/ui/ScriptedDriver.h"
#include "printouts/U_Nota_Faturada_Impressao.h"
#include "printouts/U_Relatorios_Nota_Faturada.h"

using namespace platform::ui;
using namespace U_nota_faturada;

namespace {

// The demo's agricultural manifest 6040 in the invoiced-notes window.
class DemoImpressaoTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(6); END;");
        // Set before Cria and Show, so that the manifest is already known when the window is built
        // and shown.
        RomaneioAtual = [] { return RomaneioConsole{6040, 6, 0, "", 6, false, false}; };
        janela.reset(static_cast<TF_Nota_Faturada*>(Cria(nullptr)));
        janela->Show();
    }
    void TearDown() override
    {
        // The window is destroyed before the global function and the database it works with are
        // taken away.
        janela.reset();
        RomaneioAtual = nullptr;
        CoreTest::TearDown();
    }
    std::string Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0).AsString(); }
    void Seleciona(int nota)
    {
        // A failed ASSERT returns only from this helper; the calling test goes on.
        ASSERT_TRUE(janela->Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", platform::text::Variant(nota)));
        janela->DBGrid1->select_row(janela->Q_Nota_Fiscal.RecNo());
    }

    Owned<TF_Nota_Faturada> janela;
    ScriptedDriver driver;
};

}

TEST_F(DemoImpressaoTest, TheAgriculturalManifestShowsItsDeliveryOrderAndPrescriptions)
{
    EXPECT_EQ(janela->lbl_Quantidade->Caption, "2");
    EXPECT_TRUE(janela->b_ordem_entrega->Visible);
    ASSERT_TRUE(U_Relatorios_Nota_Faturada::SelecionaNotasRomaneio(6040));
    // Declared before ordem so that the owner outlives the report it is handed to.
    Component dono(nullptr, "dono");
    U_Relatorios_Nota_Faturada::TRP_Ordem_Carregamento ordem(&dono);
    std::string texto;
    // The texts of all pages go into one string, so the search does not depend on where a part is
    // printed.
    for (const auto& pagina : ordem.RP_Ordem_Carregamento.Prepare())
        for (const auto* item : pagina.Texts()) texto += item->text + "\n";
    for (const char* parte : {"Rodovia MS-156 km 32", "Pedro Tratorista", "Fungicida triazol 1 L", "1 CX - 20,000 KG"})
        EXPECT_NE(texto.find(parte), std::string::npos) << parte << "\n" << texto;

    // The fungicide's order item names its crop, which no window types: the prescription needs it.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET ID_CULTURA = 6001 WHERE SEQUENCIAL_PEDIDO = 60061 "
                "AND SEQUENCIAL_ITEM_PEDIDO = 1");
    Seleciona(6501);
    driver.OnModal("F_PesquisaGlobal", [](Form& f) { static_cast<TF_PesquisaGlobal&>(f).B_OK->Click(); });
    driver.OnModal("F_Receituarios", [](Form& f) { f.Close(); });
    janela->b_receituario->Click();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_AGR.EMISSAO_RECEITUARIO"), "1");
    driver.Verify();
}

TEST_F(DemoImpressaoTest, CancellingThePrintedNoteMakesItCancelled)
{
    // The agricultural company cancels through the order package, which cancels the note.
    EXPECT_TRUE(U_Nota_Fiscal_Cancela::UsaPacotePedido("AGRI", ""));
    Seleciona(6501);
    ASSERT_TRUE(janela->b_Cancelar->Enabled);
    driver.OnModal("TF_Nota_Fiscal_Cancela", [](Form& f) {
        auto& d = static_cast<TF_Nota_Fiscal_Cancela&>(f);
        d.Edit1->SetText("Pedido em duplicidade");
        d.B_OK->Click();
    });
    // The confirmation is answered with yes; only then can the completion message follow.
    driver.ExpectMessage(MsgDlgType::Information, U_Nota_Fiscal_Cancela::kConfirma, mrYes);
    driver.ExpectMessage(MsgDlgType::Information, U_Nota_Fiscal_Cancela::kConcluido);
    janela->b_Cancelar->Click();
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 6501"), "C");
    EXPECT_EQ(Valor("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 60061"), "C");
    driver.Verify();
}

TEST_F(DemoImpressaoTest, TheManifestsSlipTitlesAreListedForTheLaserPrint)
{
    TF_Nota_Faturada_Detalhe_Impressao dialogo(nullptr);
    // The dialog is created directly here, not through the window's button, so the test sets the
    // company itself before Abre loads the manifest.
    dialogo.Empresa = 6;
    dialogo.Abre(6040);
    dialogo.Show();
    EXPECT_EQ(dialogo.Q_Nota.RecordCount(), 2);
    EXPECT_TRUE(dialogo.B_ImpressaoLaser->Visible);
    EXPECT_FALSE(dialogo.b_imprime->Enabled);
}
