/*
 * Builds a DialogRequest for each kind of dialog and passes it to the application's driver, then
 * turns the DialogAnswer into a return value or into the caller's variables. Requests go through
 * AskUser, which throws instead of asking when the application is unattended; ShowPreview makes
 * the same check for its own driver call. Results are mr codes, and the buttons table links them
 * to the mb bits and names. Where a dialog hands back a value, it is stored on mrOk alone, so a
 * cancelled dialog leaves the caller's data unchanged.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace platform::ui {

namespace {

struct ButtonInfo {
    MsgDlgButtons button;
    int result;
    const char* name;
};

// The order here is the order of the names in ButtonNames. Help has result 0, the value that also
// means no button, so lookups by result must leave 0 out.
const ButtonInfo buttons[] = {
    {mbYes, mrYes, "Yes"}, {mbNo, mrNo, "No"}, {mbOK, mrOk, "OK"}, {mbCancel, mrCancel, "Cancel"},
    {mbAbort, mrAbort, "Abort"}, {mbRetry, mrRetry, "Retry"}, {mbIgnore, mrIgnore, "Ignore"},
    {mbAll, mrAll, "All"}, {mbNoToAll, mrNoToAll, "NoToAll"}, {mbYesToAll, mrYesToAll, "YesToAll"},
    {mbHelp, 0, "Help"},
};

std::string DialogCaption(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning: return "Aviso";
    case MsgDlgType::Error: return "Erro";
    case MsgDlgType::Information: return "Informação";
    case MsgDlgType::Confirmation: return "Confirmação";
    case MsgDlgType::Custom: break;
    }
    // Custom has no caption of its own and takes the application's title.
    return App().Title;
}

}

// Expects a single button bit: the comparison is for equality, so a combined set gives 0, as Help
// and an unknown button do.
int ButtonResult(MsgDlgButtons button)
{
    for (const auto& b : buttons)
        if (b.button == button)
            return b.result;
    return 0;
}

MsgDlgButtons ResultButton(int result)
{
    // Without the test for 0, a result of 0 would match the Help row and come back as mbHelp.
    for (const auto& b : buttons)
        if (b.result == result && result != 0)
            return b.button;
    return 0;
}

// Joins names in table order with commas and no spaces: mbNo | mbYes gives "Yes,No", and an empty
// set gives an empty string.
std::string ButtonNames(MsgDlgButtons set)
{
    std::string names;
    for (const auto& b : buttons)
        if (set & b.button) {
            if (!names.empty())
                names += ',';
            names += b.name;
        }
    return names;
}

const char* DialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Message: return "Message";
    case DialogKind::Input: return "Input";
    case DialogKind::OpenFile: return "OpenFile";
    case DialogKind::SaveFile: return "SaveFile";
    case DialogKind::SelectFolder: return "SelectFolder";
    case DialogKind::Print: return "Print";
    case DialogKind::PrinterSetup: return "PrinterSetup";
    }
    return "";
}

const char* MsgDlgTypeName(MsgDlgType type)
{
    switch (type) {
    case MsgDlgType::Warning: return "Warning";
    case MsgDlgType::Error: return "Error";
    case MsgDlgType::Information: return "Information";
    case MsgDlgType::Confirmation: return "Confirmation";
    case MsgDlgType::Custom: return "Custom";
    }
    return "";
}

DialogAnswer AskUser(const DialogRequest& dialog)
{
    // Thrown before the driver is reached, so an unattended run does not wait for an answer; the
    // dialog's text travels in the exception.
    if (App().Unattended)
        throw EUnattendedDialog(dialog.Text);
    return App().Driver().Ask(dialog);
}

int MessageDlg(const std::string& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx)
{
    // Retry is chosen even when it is not offered. The overload below then finds it missing from
    // Buttons and sends 0, so mbNo | mbCancel goes out with no default button.
    MsgDlgButtons default_button = (Buttons & mbOK) ? mbOK : (Buttons & mbYes) ? mbYes : mbRetry;
    return MessageDlg(Msg, DlgType, Buttons, HelpCtx, default_button);
}

int MessageDlg(const std::string& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int, MsgDlgButtons DefaultButton)
{
    DialogRequest dialog;
    dialog.Kind = DialogKind::Message;
    dialog.Type = DlgType;
    dialog.Caption = DialogCaption(DlgType);
    dialog.Text = Msg;
    dialog.Buttons = Buttons;
    // The request carries the default as an mr result, not as an mb bit.
    dialog.DefaultButton = (Buttons & DefaultButton) ? ButtonResult(DefaultButton) : 0;
    return AskUser(dialog).Result;
}

void ShowMessage(const std::string& Msg)
{
    DialogRequest dialog;
    dialog.Caption = App().Title;
    dialog.Text = Msg;
    dialog.Buttons = mbOK;
    dialog.DefaultButton = mrOk;
    AskUser(dialog);
}

// Splits Flags into three fields: the low four bits pick the button set, the next four the icon,
// and the next four the default button. MB_YESNO | MB_DEFBUTTON2 is 0x104, so set 4 at position 1
// makes mrNo the default.
int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags)
{
    // Indexed by the MB_ button value, 0 to 5, in step with orders below; a change to one array
    // needs the same change in the other.
    static const MsgDlgButtons sets[] = {mbOK, mbOKCancel, mbAbortRetryIgnore, mbYesNoCancel, mbYesNo,
                                         mbRetry | mbCancel};
    // The buttons in the order the box shows them, for the default-button flags.
    static const int orders[][3] = {{mrOk}, {mrOk, mrCancel}, {mrAbort, mrRetry, mrIgnore},
                                    {mrYes, mrNo, mrCancel}, {mrYes, mrNo}, {mrRetry, mrCancel}};
    unsigned set = Flags & 0x0F;
    // Values 6 to 15 fit the mask but have no entry, so they must be refused before either array
    // is indexed.
    if (set > 5)
        throw EInvalidOperation("Conjunto de botões de mensagem desconhecido: " + std::to_string(set));
    DialogRequest dialog;
    dialog.Caption = Caption;
    dialog.Text = Text;
    dialog.Buttons = sets[set];
    switch (Flags & 0xF0) {
    case MB_ICONERROR: dialog.Type = MsgDlgType::Error; break;
    case MB_ICONQUESTION: dialog.Type = MsgDlgType::Confirmation; break;
    case MB_ICONWARNING: dialog.Type = MsgDlgType::Warning; break;
    case MB_ICONINFORMATION: dialog.Type = MsgDlgType::Information; break;
    default: dialog.Type = MsgDlgType::Custom; break;
    }
    unsigned position = (Flags & 0xF00) >> 8;
    // Short rows of orders are filled with 0, which marks a position without a button. MB_OK with
    // MB_DEFBUTTON2 reads orders[0][1], gets 0, and falls back to mrOk, as a position of 3 or more
    // falls back to the first button.
    int result = position < 3 ? orders[set][position] : 0;
    dialog.DefaultButton = result != 0 ? result : orders[set][0];
    return AskUser(dialog).Result;
}

// Value goes in as the starting text and is overwritten on OK alone; the return value tells an
// accepted empty text from a cancel.
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value)
{
    DialogRequest dialog;
    dialog.Kind = DialogKind::Input;
    dialog.Caption = ACaption;
    dialog.Text = APrompt;
    dialog.Value = Value;
    dialog.Buttons = mbOKCancel;
    dialog.DefaultButton = mrOk;
    DialogAnswer answer = AskUser(dialog);
    if (answer.Result != mrOk)
        return false;
    Value = answer.Value;
    return true;
}

// Cancelling returns ADefault, so the caller cannot tell it from accepting the default; InputQuery
// can.
std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault)
{
    std::string value = ADefault;
    return InputQuery(ACaption, APrompt, value) ? value : ADefault;
}

// Directory is both the starting choice and the result, while Root is sent as the initial folder.
bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory)
{
    DialogRequest dialog;
    dialog.Kind = DialogKind::SelectFolder;
    dialog.Text = Caption;
    dialog.InitialDir = Root;
    dialog.Value = Directory;
    DialogAnswer answer = AskUser(dialog);
    if (answer.Result != mrOk)
        return false;
    Directory = answer.Value;
    return true;
}

// A preview has its own driver call and outcome type, so it repeats the unattended check, with the
// document's title as the message.
PreviewOutcome ShowPreview(const PreviewDocument& document)
{
    if (App().Unattended)
        throw EUnattendedDialog(document.Title);
    return App().Driver().Preview(document);
}

bool OpenDialog::Execute()
{
    DialogRequest dialog;
    // Kind is virtual, which lets SaveDialog share this whole method and change just the kind of
    // request.
    dialog.Kind = Kind();
    dialog.Text = Title;
    dialog.Value = FileName;
    dialog.Filter = Filter;
    dialog.InitialDir = InitialDir;
    dialog.DefaultExt = DefaultExt;
    dialog.MultiSelect = MultiSelect;
    DialogAnswer answer = AskUser(dialog);
    if (answer.Result != mrOk)
        return false;
    // An answer without a file list becomes a list of its single Value. Files is therefore never
    // empty here, which front needs, and FileName is always its first entry.
    Files = answer.Files.empty() ? std::vector<std::string>{answer.Value} : answer.Files;
    FileName = Files.front();
    return true;
}

bool PrintDialog::Execute()
{
    DialogRequest dialog;
    dialog.Kind = DialogKind::Print;
    dialog.Buttons = mbOKCancel;
    DialogAnswer answer = AskUser(dialog);
    if (answer.Result != mrOk)
        return false;
    // Copies keeps its former value when the user cancels.
    Copies = answer.Copies;
    return true;
}

bool PrinterSetupDialog::Execute()
{
    DialogRequest dialog;
    dialog.Kind = DialogKind::PrinterSetup;
    dialog.Buttons = mbOKCancel;
    return AskUser(dialog).Result == mrOk;
}

}
