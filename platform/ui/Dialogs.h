#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/UiDriver.h"

namespace platform::ui {

// Raised in place of a dialog while the application runs unattended; its
// message is the dialog's text.
class EUnattendedDialog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asks through the driver, or raises EUnattendedDialog when unattended.
DialogAnswer AskUser(const DialogRequest& dialog);

// The default button is OK when offered, else Yes, else Retry.
int MessageDlg(const std::string& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx = 0);
int MessageDlg(const std::string& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx,
               MsgDlgButtons DefaultButton);
void ShowMessage(const std::string& Msg);
std::string InputBox(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault);
bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value);
bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory);
PreviewOutcome ShowPreview(const PreviewDocument& document);

// The message box with its own caption: buttons, icon and default button as flags.
enum : unsigned {
    MB_OK = 0, MB_OKCANCEL = 1, MB_ABORTRETRYIGNORE = 2, MB_YESNOCANCEL = 3, MB_YESNO = 4, MB_RETRYCANCEL = 5,
    MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30, MB_ICONINFORMATION = 0x40, MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON1 = 0, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };
int MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags);

class OpenDialog : public Component {
public:
    using Component::Component;
    std::string Title;
    std::string FileName;
    std::string Filter;
    int FilterIndex = 1;
    std::string InitialDir;
    std::string DefaultExt;
    bool MultiSelect = false;
    std::vector<std::string> Files;
    // True when the user chose; FileName and Files then hold the choice.
    bool Execute();

protected:
    virtual DialogKind Kind() const { return DialogKind::OpenFile; }
};

class SaveDialog : public OpenDialog {
public:
    using OpenDialog::OpenDialog;

protected:
    DialogKind Kind() const override { return DialogKind::SaveFile; }
};

class PrintDialog : public Component {
public:
    using Component::Component;
    int Copies = 1;
    bool Execute();
};

class PrinterSetupDialog : public Component {
public:
    using Component::Component;
    bool Execute();
};

}
