/*
 * Runs two filter dialogs under a scripted driver and pins how they close and how Enter moves the
 * focus. Reactions are registered first, ShowModal then runs them inside the modal loop, and
 * Verify afterwards confirms that the expected dialogs came up.
 */
#include "CoreFixture.h"

#include "core/C_Filter.h"
#include "core/C_Filter5.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;

using FilterTest = CoreTest;

TEST_F(FilterTest, FifthFamilyOkRunsTheExitCheckFirstAndStaysOpenWhenItRaises)
{
    ScriptedDriver driver;
    Owned<TFilter5> dialogo(Create<TFilter5>(nullptr, "F_Dialogo"));
    auto* valor = new Edit(dialogo.get(), "Valor", dialogo.get());
    valor->TabStop = true;
    auto* outro = new Edit(dialogo.get(), "Outro", dialogo.get());
    outro->TabStop = true;
    // Abort after the message raises out of the exit event, so the click that took the focus away
    // stops before it sets ModalResult.
    valor->OnExit = [valor](Component*) {
        if (valor->Text() == "x") {
            MessageDlg("Valor inválido", MsgDlgType::Error, mbOK);
            Abort();
        }
    };
    driver.OnModal("F_Dialogo", [&](Form&) {
        valor->focus();
        valor->set_text("x");
        dialogo->SpeedButton2->click();
        EXPECT_EQ(dialogo->ModalResult, mrNone);
        valor->set_text("1");
        valor->key_down(VK_RETURN);
        EXPECT_EQ(dialogo->ActiveControl(), outro);
        outro->focus();
        dialogo->SpeedButton2->click();
        // OK drops the focus to force the pending OnExit, so no control is active once the check
        // has passed.
        EXPECT_EQ(dialogo->ActiveControl(), nullptr);
    });
    driver.ExpectMessage(MsgDlgType::Error, "Valor inválido");
    EXPECT_EQ(dialogo->ShowModal(), mrOk);
    driver.Verify();
}

TEST_F(FilterTest, FirstFamilyButtonsCloseAndEnterMovesOnExceptInAMemo)
{
    ScriptedDriver driver;
    Owned<TFilter> dialogo(Create<TFilter>(nullptr, "F_Dialogo"));
    auto* valor = new Edit(dialogo.get(), "Valor", dialogo.get());
    valor->TabStop = true;
    auto* memo = new Memo(dialogo.get(), "Observacao", dialogo.get());
    memo->TabStop = true;
    driver.OnModal("F_Dialogo", [&](Form&) {
        valor->focus();
        valor->key_down(VK_RETURN);
        EXPECT_EQ(dialogo->ActiveControl(), memo);
        memo->key_down(VK_RETURN);
        EXPECT_EQ(dialogo->ActiveControl(), memo);
        dialogo->B_OK->click();
    });
    // B_OK ends this dialog with mrCancel, unlike the mrOk that TFilter5 returns above.
    EXPECT_EQ(dialogo->ShowModal(), mrCancel);
    driver.Verify();
}
