/*
 * Bills freight from the invoiced-notes window, as a user would, against the demo database. The
 * fixture loads the demo, sets company 55 and replaces the hook that tells the window which
 * manifest is current, so no console has to be open. The test then clicks the freight button, and
 * scripted handlers fill the generation dialog and read the list that follows it. The outcome is
 * checked in that list, in the freight table and in the button's caption.
 */
#include "tests/core/CoreFixture.h"

#include "billing/U_Fretes_CTRC.h"
#include "billing/U_GerarFrete.h"
#include "billing/U_nota_faturada.h"
#include "hostdb/HostDb.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

namespace {

// The demo's branch 55 with its pending manifest 3801 and its bills.
class DemoFretesCTRCTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(55); END;");
        U_nota_faturada::RomaneioAtual = [] { return U_nota_faturada::RomaneioConsole{3801, 55, 0, "C", 55, false, false}; };
    }
    void TearDown() override
    {
        // The window goes first, while the base fixture is still up; then the hook is put back.
        notas.reset();
        U_nota_faturada::RomaneioAtual = consoleInstalado;
        CoreTest::TearDown();
    }
    std::string Lista(const std::string& sql)
    {
        std::string out;
        for (const auto& linha : db->Execute(sql).rows) out += (out.empty() ? "" : ",") + linha.at(0).AsString();
        return out;
    }

    Owned<TF_Nota_Faturada> notas;
    // Read when the fixture is constructed, so it holds the binding from before SetUp replaces it,
    // and TearDown can restore that one.
    std::function<U_nota_faturada::RomaneioConsole()> consoleInstalado = U_nota_faturada::RomaneioAtual.Installed();
    ScriptedDriver driver;
};

}

TEST_F(DemoFretesCTRCTest, TheManifestsSecondNoteGetsItsBillAndTheListShowsTheBranchsBills)
{
    notas.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
    notas->Show();
    ASSERT_EQ(notas->Q_Nota_Fiscal.RecordCount(), 2);
    ASSERT_TRUE(notas->b_Exportacao_Frete->Visible);
    ASSERT_EQ(notas->b_Exportacao_Frete->Caption, "Gerar CTRC");
    notas->b_SelecionarClick(nullptr);
    std::string listados;
    // Both handlers are registered before the click further down, because that click opens the two
    // dialogs in turn and returns once they are closed.
    driver.OnModal("F_GerarFrete", [](Form& f) {
        auto& g = dynamic_cast<TF_GerarFrete&>(f);
        EXPECT_EQ(g.edRemetente->Text(), "3801");
        g.edPrecoFrete->SetText("3801");
        ASSERT_TRUE(g.PrecoFreteExit());
        g.edNaturezaCarga->SetText("3801");
        g.edTransportadora->SetText("802");
        g.b_GerarFrete->click();
    });
    driver.OnModal("F_Fretes_CTRC", [&listados](Form& f) {
        auto& l = dynamic_cast<TF_Fretes_CTRC&>(f);
        for (l.Q_Fretes.First(); !l.Q_Fretes.Eof(); l.Q_Fretes.Next())
            listados += (listados.empty() ? "" : ",") + l.Q_Fretes.FieldByName("NUMERO_CTRC").AsString();
        l.ModalResult = mrCancel;
    });
    notas->b_Exportacao_Frete->click();
    driver.Verify();
    EXPECT_EQ(listados, "101,104") << "the typed pending bill and the new one of note 3012";
    EXPECT_EQ(Lista("SELECT NUMERO_CTRC || ':' || NOTA_SAIDA_TRANSPORTADA FROM TALVO_PEC.FRETE_CTRC"
                    " WHERE SEQUENCIAL_NOTA_SAIDA IS NOT NULL ORDER BY 1"),
              "102:3011,104:3012");
    EXPECT_EQ(notas->b_Exportacao_Frete->Caption, "CTRC");
}
