#pragma once

#include <string>
#include <vector>

namespace platform::ui {

class Form;

enum class DialogKind { Message, Input, OpenFile, SaveFile, SelectFolder, Print, PrinterSetup };
enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons of a message dialog, as bits.
using MsgDlgButtons = unsigned;
enum : MsgDlgButtons {
    mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64,
    mbAll = 128, mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024,
};
constexpr MsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr MsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The modal result a button gives, and the button of a result (0 when none).
int ButtonResult(MsgDlgButtons button);
MsgDlgButtons ResultButton(int result);
// "Yes", "No", "OK", ...; several buttons joined with ",".
std::string ButtonNames(MsgDlgButtons buttons);
const char* DialogKindName(DialogKind kind);
const char* MsgDlgTypeName(MsgDlgType type);

// One dialog as the system asks it; every kind goes through the same request.
struct DialogRequest {
    DialogKind Kind = DialogKind::Message;
    MsgDlgType Type = MsgDlgType::Custom;
    std::string Caption;
    // The message, the input prompt or the chooser's title.
    std::string Text;
    MsgDlgButtons Buttons = 0;
    // The modal result that Enter gives.
    int DefaultButton = 0;
    // The input's default text; the chooser's proposed file or folder.
    std::string Value;
    std::string Filter;
    std::string InitialDir;
    std::string DefaultExt;
    bool MultiSelect = false;
};

struct DialogAnswer {
    // The modal result: the button pressed; mrOk or mrCancel for inputs and choosers.
    int Result = 0;
    std::string Value;
    std::vector<std::string> Files;
    int Copies = 1;
};

// Pages of a printout or report to look at; text pages, pictures for drawn ones.
struct PreviewPage {
    std::string Text;
    std::vector<unsigned char> Png;
};

struct PreviewDocument {
    std::string Title;
    std::vector<PreviewPage> Pages;
};

enum class PreviewOutcome { Closed, Print };

// Who answers the user's part: the scripted driver of the tests, or a
// renderer for people. The driver reads the live forms through
// Application::Forms() and each component's Describe(), and acts through
// the controls' user-action methods.
class UiDriver {
public:
    virtual ~UiDriver() = default;
    // Shows one dialog and returns what the user answered.
    virtual DialogAnswer Ask(const DialogRequest& dialog) = 0;
    // One turn of a modal form's event loop: runs user actions on the form
    // (and advances the clock as it sees fit). ShowModal calls it until the
    // form has a modal result that its close checks accept.
    virtual void ModalStep(Form& form) = 0;
    virtual PreviewOutcome Preview(const PreviewDocument& document) = 0;
    virtual void FormShown(Form&) {}
    virtual void FormHidden(Form&) {}
    virtual void FormDestroyed(Form&) {}
};

}
