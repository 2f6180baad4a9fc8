#pragma once

#include "platform/ui/Control.h"

namespace platform::ui {

class MainMenu;

// Modal results of forms, buttons and message dialogs.
enum : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

enum class FormPosition { Designed, Default, ScreenCenter, DesktopCenter, MainFormCenter, OwnerFormCenter };
enum class CloseAction { None, Hide, Free, Minimize };

struct BorderIcons {
    bool SystemMenu = true;
    bool Minimize = true;
    bool Maximize = true;
};

using CloseEvent = std::function<void(Component* Sender, CloseAction& Action)>;
using CloseQueryEvent = std::function<void(Component* Sender, bool& CanClose)>;

class Form : public Control {
public:
    explicit Form(Component* AOwner = nullptr, std::string AName = {});
    ~Form() override;

    ui::BorderStyle BorderStyle = BorderStyle::Sizeable;
    ui::BorderIcons BorderIcons;
    FormPosition Position = FormPosition::Designed;
    bool KeyPreview = false;
    int ModalResult = mrNone;
    MainMenu* Menu = nullptr;

    NotifyEvent OnCreate;
    NotifyEvent OnShow;
    NotifyEvent OnActivate;
    // After the form's size changed, its children laid out again; also when it is shown.
    NotifyEvent OnResize;
    NotifyEvent OnDeactivate;
    NotifyEvent OnHide;
    CloseEvent OnClose;
    CloseQueryEvent OnCloseQuery;
    NotifyEvent OnDestroy;

    void Show();
    void Hide();
    // Moves and sizes the form: its children are laid out again and OnResize runs when the size changed.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // The user drags the form's border to this size (only a sizeable border can be dragged).
    void resize(int AWidth, int AHeight);
    bool Sizeable() const;
    // Below the caption bar and the menu bar.
    void ClientSize(int& width, int& height) const override;
    static constexpr int kCaptionHeight = 24;
    static constexpr int kMenuHeight = 21;
    // Shows the form and runs the driver's steps on it until it has a modal
    // result that its close checks accept; returns that result.
    int ShowModal();
    // Modal: sets the result to mrCancel. Otherwise asks OnCloseQuery and runs OnClose.
    void Close();
    bool CloseQuery();
    // Frees the form once the current user action is over.
    void Release();

    bool Modal() const { return modal_; }
    bool Active() const;

    Control* ActiveControl() const { return active_; }
    // Moves the focus, running the exit handlers of the controls left and
    // the enter handlers of the controls reached; nullptr leaves every control.
    void SetActiveControl(Control* control);
    // The next control in tab order that can take the focus (the platform's
    // FindNextControl), or nullptr.
    Control* FindNextControl(Control* current, bool forward, bool check_tab_stop) const;
    void SelectNext(Control* current, bool forward, bool check_tab_stop);

    // Enter as Tab: a data grid moves its selected column (the key stays);
    // a memo keeps Enter when memo_keeps_enter; otherwise the key is
    // swallowed and the focus moves to the next control.
    void EnterAsTab(char& Key, bool memo_keeps_enter);

    // The key handling a user's key stroke goes through: menu short cuts,
    // dialog keys, key preview, the control's own events and default handling.
    void DispatchKeyDown(Control* target, int key, ShiftState shift);
    void DispatchKeyPress(Control* target, char key);

    void AfterConstruction() override;
    void Describe(PropertyList& out) const override;

protected:
    void BeforeDestruction() override;

private:
    friend class Control;
    friend class Application;
    void ControlRemoved(Control* control);
    void Activate();
    void Deactivate();
    void ChangeFocus(Control* target);
    void CloseModal();
    bool HandleShortCut(Control* target, ShortCut shortcut);
    bool HandleDialogKey(Control* target, int key, ShiftState shift);

    Control* active_ = nullptr;
    bool focus_delivered_ = false;
    bool modal_ = false;
    bool active_now_ = false;
    bool destroying_ = false;
    unsigned focus_changes_ = 0;
    // The controls whose exit is running: a focus move their handler makes does not exit them again.
    std::vector<Control*> exiting_;
};

}
