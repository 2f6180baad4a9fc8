/*
 * Checks the dialog functions against a scripted driver that answers in place of a user. A test
 * first tells the driver which dialogs to expect and how to answer them, then calls the functions
 * and compares their results with the transcript the driver keeps. Verify() throws if a dialog
 * failed the script or an expected one was never asked. The unattended flag is state of the whole
 * application and takes the driver out of the path: dialogs then become exceptions.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/ScriptedDriver.h"

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(Dialogs, TranscriptKeepsKindCaptionExactTextButtonsAndAnswer)
{
    ScriptedDriver driver;
    // ShowMessage is given no caption, so this title appears as the caption of its transcript
    // line.
    App().Title = "Talvo";
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir registro?", mrYes)
        .ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrCancel)
        .ExpectMessage(MsgDlgType::Warning, "Atenção!\rNão podem ser misturados", IDOK)
        .ExpectMessage(MsgDlgType::Custom, "Cliente bloqueado!", mrOk)
        .ExpectInput("Número da nota", "123")
        .ExpectInput("Série", "", false);
    EXPECT_EQ(MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo), mrYes);
    EXPECT_EQ(MessageDlg("Dados alterados. Deseja gravar o registro?", MsgDlgType::Confirmation, mbYesNoCancel),
              mrCancel);
    // The raw carriage return in the text must reach the transcript unchanged, and the caption is
    // the one passed in, not the standard one for warnings.
    EXPECT_EQ(MessageBox("Atenção!\rNão podem ser misturados", "Atenção", MB_OK | MB_ICONWARNING), IDOK);
    ShowMessage("Cliente bloqueado!");
    EXPECT_EQ(InputBox("Nota", "Número da nota", "0"), "123");
    // The script cancels this question, so the default "1" comes back and not the scripted empty
    // text.
    EXPECT_EQ(InputBox("Nota", "Série", "1"), "1");
    driver.Verify();
    // A line holds kind, caption, text, offered buttons and answer. An accepted input adds the
    // typed text after its button, as in "OK 123".
    EXPECT_EQ(driver.TranscriptLines(),
              (std::vector<std::string>{
                  "Confirmation | Confirmação | Deseja excluir registro? | Yes,No | Yes",
                  "Confirmation | Confirmação | Dados alterados. Deseja gravar o registro? | Yes,No,Cancel | Cancel",
                  "Warning | Atenção | Atenção!\rNão podem ser misturados | OK | OK",
                  "Custom | Talvo | Cliente bloqueado! | OK | OK",
                  "Input | Nota | Número da nota | OK,Cancel | OK 123",
                  "Input | Nota | Série | OK,Cancel | Cancel",
              }));
    // No default button was passed, and the first of the two, Yes, became it.
    EXPECT_EQ(driver.Transcript()[0].Dialog.DefaultButton, mrYes);
}

TEST(Dialogs, EachMessageKindHasItsPortugueseCaption)
{
    struct Case {
        MsgDlgType type;
        const char* caption;
    };
    const Case cases[] = {{MsgDlgType::Warning, "Aviso"},
                          {MsgDlgType::Error, "Erro"},
                          {MsgDlgType::Information, "Informação"},
                          {MsgDlgType::Confirmation, "Confirmação"}};
    ScriptedDriver driver;
    for (const auto& c : cases) {
        driver.ExpectMessage(c.type, "Texto", mrOk);
        MessageDlg("Texto", c.type, mbOK);
        // One driver serves all four cases, so the dialog just asked is the last entry of the
        // transcript.
        EXPECT_EQ(driver.Transcript().back().Dialog.Caption, c.caption);
    }
    driver.Verify();
}

TEST(Dialogs, MessageBoxFlagsGiveIconButtonsAndDefault)
{
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja Sair?", IDNO);
    // The question icon gives the Confirmation kind that the script expects. Of the buttons Yes
    // and No, MB_DEFBUTTON2 makes the second, No, the default.
    EXPECT_EQ(MessageBox("Deseja Sair?", "Confirmação", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), IDNO);
    const auto& d = driver.Transcript().at(0).Dialog;
    EXPECT_EQ(d.Caption, "Confirmação");
    EXPECT_EQ(d.Buttons, mbYesNo);
    EXPECT_EQ(d.DefaultButton, mrNo);
    driver.Verify();
}

TEST(Dialogs, MismatchUnusedAndImpossibleAnswersFailTheScript)
{
    {
        ScriptedDriver driver;
        // The two texts differ only in the case of one letter, which is enough for a mismatch.
        // Verify() throws as well, so code that swallows the first exception cannot hide the
        // failure.
        driver.ExpectMessage(MsgDlgType::Warning, "Informe o cliente", mrOk);
        EXPECT_THROW(MessageDlg("Informe o Cliente", MsgDlgType::Warning, mbOK), DriverError);
        EXPECT_THROW(driver.Verify(), DriverError);
    }
    {
        ScriptedDriver driver;
        // mbOK offers no Yes button, so this answer cannot be given even though kind and text
        // match.
        driver.ExpectMessage(MsgDlgType::Warning, "Texto", mrYes);
        EXPECT_THROW(MessageDlg("Texto", MsgDlgType::Warning, mbOK), DriverError);
        EXPECT_THROW(driver.Verify(), DriverError);
    }
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, "Nunca perguntado", mrOk);
        // Caught by hand because the message matters: it has to name the dialog that was never
        // asked.
        try {
            driver.Verify();
            ADD_FAILURE() << "an unused expectation passed";
        } catch (const DriverError& e) {
            EXPECT_NE(std::string(e.what()).find("Nunca perguntado"), std::string::npos);
        }
    }
}

// A driver that ends with a failure or an unused expectation no Verify() saw hands its report on.
TEST(Dialogs, ADriverEndingWithWhatNoVerifySawReportsIt)
{
    // Static, so that the lambda below can reach it without a capture.
    static std::vector<std::string> reports;
    // The reporter is shared by all drivers. The former one is kept and put back before the
    // results are checked, so later tests do not report into this vector.
    const UnverifiedReport previous = ReportUnverifiedScripts([](const std::string& r) { reports.push_back(r); });
    {
        ScriptedDriver driver;
        // Neither asked nor verified: the report is made when the driver goes out of scope.
        driver.ExpectMessage(MsgDlgType::Error, "Nunca perguntado", mrOk);
    }
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error, "Verificado", mrOk);
        // Verify() has already thrown for this unused expectation, so the driver's end stays
        // silent.
        EXPECT_THROW(driver.Verify(), DriverError);
    }
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Warning, "Texto", mrOk);
        MessageDlg("Texto", MsgDlgType::Warning, mbOK);
    }
    {
        ScriptedDriver driver;
        // The exception is caught here, but the failure was never seen by Verify() and must still
        // be reported.
        EXPECT_THROW(MessageDlg("Inesperada", MsgDlgType::Warning, mbOK), DriverError);
    }
    ReportUnverifiedScripts(previous);
    // Only the first and the last of the four drivers report. The unexpected dialog got no answer,
    // so the field after its buttons is empty.
    EXPECT_EQ(reports, (std::vector<std::string>{"Dialog never asked: Error \"Nunca perguntado\"\n",
                                                 "Unexpected dialog: Warning | Aviso | Inesperada | OK | \n"}));
}

TEST(Dialogs, ChoosersPrintAndPreviewGoThroughTheDriver)
{
    ScriptedDriver driver;
    Component owner;
    auto* open = new OpenDialog(&owner, "OpenDialog1");
    auto* print = new PrintDialog(&owner, "PrintDialog1");
    open->Title = "Arquivo XML";
    driver.ExpectChooser(DialogKind::OpenFile, "Arquivo XML", "/tmp/nfe.xml")
        .ExpectChooser(DialogKind::SelectFolder, "Pasta", "")
        .ExpectPrint(true, 2)
        .ExpectPreview(PreviewOutcome::Print);
    ASSERT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName, "/tmp/nfe.xml");
    // The script answers this chooser with an empty path, which counts as cancelled: the call
    // returns false and the variable keeps its former value.
    std::string folder = "/home";
    EXPECT_FALSE(SelectDirectory("Pasta", "/", folder));
    EXPECT_EQ(folder, "/home");
    ASSERT_TRUE(print->Execute());
    // The number of copies comes from the script and is written back to the dialog, as if the user
    // had typed it.
    EXPECT_EQ(print->Copies, 2);
    EXPECT_EQ(ShowPreview({"Romaneio", {{"PAGINA 1", {}}}}), PreviewOutcome::Print);
    // The driver keeps the previewed document, so its pages can be examined after the call.
    EXPECT_EQ(driver.Previews().at(0).Pages.at(0).Text, "PAGINA 1");
    driver.Verify();
}

TEST(Dialogs, UnattendedModeTurnsEveryDialogIntoAnExceptionWithItsText)
{
    ScriptedDriver driver;
    // Set for the whole application, so it has to be switched off again before the test ends.
    App().Unattended = true;
    std::string value;
    try {
        MessageDlg("Multi CTe importado com inconsistências.", MsgDlgType::Error, mbOK);
        ADD_FAILURE() << "the dialog was shown";
    } catch (const EUnattendedDialog& e) {
        // The exception carries the bare text of the dialog, without its kind or caption.
        EXPECT_STREQ(e.what(), "Multi CTe importado com inconsistências.");
    }
    EXPECT_THROW(InputQuery("C", "Prompt", value), EUnattendedDialog);
    App().Unattended = false;
    // The driver was not consulted at all: nothing was recorded, and with nothing expected
    // Verify() passes.
    EXPECT_TRUE(driver.Transcript().empty());
    driver.Verify();
}
