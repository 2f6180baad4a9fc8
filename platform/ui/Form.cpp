/*
 * Runs a window from construction to release: showing, activation, the modal loop, closing, focus
 * and keyboard dispatch. Show ends in Activate, which delivers the first focus through
 * ChangeFocus; until then SetActiveControl only records the wanted control in active_. ShowModal
 * repeats driver steps until ModalResult is set and CloseModal lets it stand. A key passes short
 * cuts, then dialog keys, then the event handlers, and each stage can end its journey. Tab,
 * Enter-as-Tab and the first focus share the tab order that FindNextControl builds.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiDriver.h"

#include <algorithm>
#include <stdexcept>

namespace platform::ui {

namespace {

const char* const cannot_focus = "Não é possível dar o foco a uma janela desabilitada ou invisível";

// Appends the windowed controls below parent depth first, each one followed by its own subtree. A
// control that is not windowed is left out together with everything inside it.
void CollectTabOrder(const Control* parent, std::vector<Control*>& list)
{
    std::vector<Control*> children;
    for (Control* c : parent->Controls())
        if (c->IsWindowed())
            children.push_back(c);
    // Controls with equal TabOrder keep their order in Controls(), which a plain sort would not
    // guarantee.
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->TabOrder < b->TabOrder; });
    for (Control* c : children) {
        list.push_back(c);
        CollectTabOrder(c, list);
    }
}

// The page controls the form shows (inside no hidden control) show their first page.
void ShowFirstPages(Control& parent)
{
    // Works on a copy, so a FormShown that adds or removes children of parent cannot invalidate
    // the loop.
    const std::vector<Control*> children = parent.Controls();
    for (Control* c : children) {
        if (!c->Visible)
            continue;
        if (auto* pages = dynamic_cast<PageControl*>(c))
            pages->FormShown();
        ShowFirstPages(*c);
    }
}

// Depth-first search for the first usable button marked Default, or Cancel when want_default is
// false. A marked button that is not usable is passed over and the search goes on.
Button* FindButton(const Control* parent, bool want_default)
{
    for (Control* c : parent->Controls()) {
        if (auto* b = dynamic_cast<Button*>(c); b && (want_default ? b->Default : b->Cancel) && b->Usable())
            return b;
        if (Button* inner = FindButton(c, want_default))
            return inner;
    }
    return nullptr;
}

}

Form::Form(Component* AOwner, std::string AName) : Control(AOwner, std::move(AName))
{
    Visible = false;
    App().AddForm(this);
}

Form::~Form()
{
    // Set before the components go, so that ControlRemoved leaves active_ alone while they are
    // torn down.
    destroying_ = true;
    DestroyComponents();
    App().RemoveForm(this);
}

void Form::AfterConstruction()
{
    if (OnCreate)
        OnCreate(this);
}

void Form::BeforeDestruction()
{
    if (OnDestroy)
        OnDestroy(this);
}

void Form::Show()
{
    if (Visible) {
        Activate();
        return;
    }
    // All four centring positions centre on the screen: a form 400 wide on a screen 1000 wide gets
    // Left 300. The other positions keep the bounds as they are.
    if (Position == FormPosition::ScreenCenter || Position == FormPosition::DesktopCenter
        || Position == FormPosition::MainFormCenter || Position == FormPosition::OwnerFormCenter) {
        Left = (App().Screen.Width - Width) / 2;
        Top = (App().Screen.Height - Height) / 2;
    }
    // Read before FormShown, so it is the form that was active until now; it is deactivated only
    // after OnShow has run.
    Form* previous = App().ActiveForm();
    Visible = true;
    App().FormShown(this);
    Realign();
    if (OnResize)
        OnResize(this);
    // On the first showing the focus is not delivered yet, so a SetActiveControl made in this
    // handler only chooses where Activate will put it.
    if (OnShow)
        OnShow(this);
    ShowFirstPages(*this);
    if (previous && previous != this)
        previous->Deactivate();
    Activate();
}

void Form::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    const bool resized = AWidth != Width || AHeight != Height;
    Left = ALeft;
    Top = ATop;
    Width = AWidth;
    Height = AHeight;
    if (!resized)
        return;
    Realign();
    if (OnResize)
        OnResize(this);
}

void Form::resize(int AWidth, int AHeight)
{
    if (!Sizeable())
        throw std::logic_error("A janela " + Name() + " não tem borda redimensionável");
    // Negative sizes become 0 here; SetBounds itself takes any size.
    App().Perform(this, [this, AWidth, AHeight] { SetBounds(Left, Top, std::max(AWidth, 0), std::max(AHeight, 0)); });
}

bool Form::Sizeable() const
{
    return BorderStyle == BorderStyle::Sizeable || BorderStyle == BorderStyle::SizeToolWin;
}

void Form::ClientSize(int& width, int& height) const
{
    // A form of 400 by 300 with a caption and a menu has a client area of 398 by 255, which is 300
    // - 24 - 21.
    width = Width - 2;
    height = Height - (BorderStyle == BorderStyle::None ? 0 : kCaptionHeight) - (Menu ? kMenuHeight : 0);
}

void Form::Hide()
{
    if (!Visible)
        return;
    Visible = false;
    if (OnHide)
        OnHide(this);
    Deactivate();
    App().FormHidden(this);
}

bool Form::Active() const
{
    return active_now_;
}

void Form::Activate()
{
    if (active_now_)
        return;
    // Set before the event, so an Activate reached from the handler returns at once.
    active_now_ = true;
    if (OnActivate)
        OnActivate(this);
    // Runs once in the form's life, as ChangeFocus sets focus_delivered_ for good. The control
    // chosen beforehand wins if it can still take the focus; otherwise the first tab stop gets it,
    // or no control.
    if (!focus_delivered_) {
        Control* target = active_ && active_->CanFocus() ? active_ : FindNextControl(nullptr, true, true);
        active_ = nullptr;
        ChangeFocus(target);
    }
}

void Form::Deactivate()
{
    if (!active_now_)
        return;
    active_now_ = false;
    if (OnDeactivate)
        OnDeactivate(this);
}

// Each round lets pending messages run first and asks the driver for a step only if they set no
// result. An exception from any step hides the form and goes on to the caller.
int Form::ShowModal()
{
    if (Visible || modal_)
        throw EInvalidOperation("Não é possível tornar modal uma janela já visível");
    ModalResult = mrNone;
    modal_ = true;
    try {
        Show();
        for (;;) {
            App().ProcessMessages();
            if (ModalResult == mrNone)
                App().Driver().ModalStep(*this);
            if (ModalResult != mrNone) {
                CloseModal();
                // CloseModal puts the result back to mrNone when the close is refused, and the
                // loop then carries on with the form still open.
                if (ModalResult != mrNone)
                    break;
            }
        }
    } catch (...) {
        modal_ = false;
        Hide();
        throw;
    }
    modal_ = false;
    Hide();
    return ModalResult;
}

void Form::CloseModal()
{
    CloseAction action = CloseAction::None;
    // Stays false when the checks did not run to their end; the close then counts as refused.
    bool done = false;
    App().Perform(this, [&] {
        if (CloseQuery()) {
            action = CloseAction::Hide;
            if (OnClose)
                OnClose(this, action);
        }
        done = true;
    });
    if (!done || action == CloseAction::None)
        ModalResult = mrNone;
    else if (action == CloseAction::Free)
        Release();
}

void Form::Close()
{
    // Only the result is set here. ShowModal's loop sees it and asks OnCloseQuery and OnClose
    // through CloseModal, so they do not run twice.
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    CloseAction action = CloseAction::Hide;
    if (OnClose)
        OnClose(this, action);
    // None and Minimize leave the form as it is.
    if (action == CloseAction::Hide)
        Hide();
    else if (action == CloseAction::Free)
        Release();
}

bool Form::CloseQuery()
{
    bool can_close = true;
    if (OnCloseQuery)
        OnCloseQuery(this, can_close);
    return can_close;
}

void Form::Release()
{
    App().ReleaseLater(this);
}

void Form::SetActiveControl(Control* control)
{
    // The form itself stands for no active control.
    if (control == this)
        control = nullptr;
    if (control && (control->ParentForm() != this || !control->CanFocus()))
        throw EInvalidOperation(cannot_focus);
    if (!Visible || !focus_delivered_) {
        active_ = control;
        return;
    }
    ChangeFocus(control);
}

void Form::ChangeFocus(Control* target)
{
    // Before the first delivery active_ is only a wish, so no control is owed an exit.
    Control* old = focus_delivered_ ? active_ : nullptr;
    focus_delivered_ = true;
    // Counted before the early return on purpose: an exit handler that sets the focus back to the
    // control being left changes nothing in active_, yet the outer call must notice it and stop.
    ++focus_changes_;
    if (old == target)
        return;
    // The nearest ancestor of old that also contains target keeps the focus inside it, so neither
    // its exit nor its enter runs. Moving between two edits of one panel leaves the panel
    // untouched.
    const Control* common = this;
    if (old && target)
        for (const Control* c = old; c; c = c->Parent())
            if (c->ContainsControl(target)) {
                common = c;
                break;
            }
    unsigned serial = focus_changes_;
    for (Control* c = old; c && c != common; c = c->Parent()) {
        if (std::find(exiting_.begin(), exiting_.end(), c) != exiting_.end())
            continue;
        exiting_.push_back(c);
        // Pops on every way out, also when DoExit throws.
        struct PopOnReturn {
            std::vector<Control*>& list;
            ~PopOnReturn() { list.pop_back(); }
        } pop{exiting_};
        c->DoExit();
        // An exit handler that moved the focus itself (back to its edit) has the last word.
        if (serial != focus_changes_)
            return;
    }
    // Assigned only after all exits, so an exit that throws leaves active_ unchanged.
    active_ = target;
    std::vector<Control*> path;
    for (Control* c = target; c && c != common; c = c->Parent())
        path.push_back(c);
    // The path was gathered from the target outwards; walking it backwards enters the outermost
    // container first and the target last.
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        (*it)->DoEnter();
}

void Form::ControlRemoved(Control* control)
{
    // Forgets the focus without running exit handlers, so active_ does not point into a subtree
    // that has left the form.
    if (!destroying_ && active_ && control->ContainsControl(active_))
        active_ = nullptr;
}

Control* Form::FindNextControl(Control* current, bool forward, bool check_tab_stop) const
{
    std::vector<Control*> list;
    CollectTabOrder(this, list);
    int n = static_cast<int>(list.size());
    if (n == 0)
        return nullptr;
    auto found = std::find(list.begin(), list.end(), current);
    // An unknown or null current starts just outside the list: the first step then lands on index
    // 0 going forward and on n - 1 going backward.
    int start = found == list.end() ? (forward ? n - 1 : 0) : static_cast<int>(found - list.begin());
    for (int step = 1; step <= n; ++step) {
        // Adding n keeps the index from going negative, since the remainder of a negative number
        // is negative: with n = 3, one step back from 0 gives (-1 + 3) % 3 = 2.
        int index = forward ? (start + step) % n : ((start - step) % n + n) % n;
        Control* c = list[index];
        if (c != current && (!check_tab_stop || c->TabStop) && c->CanFocus())
            return c;
    }
    return nullptr;
}

void Form::SelectNext(Control* current, bool forward, bool check_tab_stop)
{
    if (Control* next = FindNextControl(current, forward, check_tab_stop))
        next->SetFocus();
}

void Form::EnterAsTab(char& Key, bool memo_keeps_enter)
{
    if (Key != '\r')
        return;
    if (auto* grid = dynamic_cast<CustomGrid*>(active_)) {
        grid->NextColumnWrapping();
        return;
    }
    if (memo_keeps_enter && dynamic_cast<CustomMemo*>(active_))
        return;
    // Zero tells DispatchKeyPress that the key is used up, so the control does not get the
    // character.
    Key = 0;
    SelectNext(active_, true, true);
}

// Popup menus are tried from the target outwards, then the main menu; the first menu that takes
// the key ends the search.
bool Form::HandleShortCut(Control* target, ShortCut shortcut)
{
    for (Control* c = target; c; c = c->Parent())
        if (c->Popup && c->Popup->IsShortCut(shortcut))
            return true;
    return Menu && Menu->IsShortCut(shortcut);
}

bool Form::HandleDialogKey(Control* target, int key, ShiftState shift)
{
    // A control that wants the key gets it before any dialog meaning: a grid keeps Tab and Enter
    // for itself.
    if (target != this && target->WantsKey(key))
        return false;
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        SelectNext(target == this ? nullptr : target, !(shift & ssShift), true);
        return true;
    }
    if (shift != ssNone)
        return false;
    if (key == VK_RETURN || key == VK_ESCAPE) {
        // Enter clicks the focused button rather than the default one. With no button to click,
        // the key goes on to the normal key events.
        Button* button = key == VK_RETURN ? dynamic_cast<Button*>(target) : nullptr;
        if (!button)
            button = FindButton(this, key == VK_RETURN);
        if (button) {
            button->Click();
            return true;
        }
    }
    return false;
}

void Form::DispatchKeyDown(Control* target, int key, ShiftState shift)
{
    if (HandleShortCut(target, MakeShortCut(key, shift)))
        return;
    if (HandleDialogKey(target, key, shift))
        return;
    // Handlers may set k to 0 to swallow the key; the form's preview handler can thereby keep it
    // from the control.
    int k = key;
    if (target == this) {
        if (OnKeyDown)
            OnKeyDown(this, k, shift);
    } else {
        if (KeyPreview && OnKeyDown)
            OnKeyDown(this, k, shift);
        if (k != 0 && target->OnKeyDown)
            target->OnKeyDown(target, k, shift);
    }
    if (k != 0)
        target->KeyDownDefault(k, shift);
    // The key's character follows whatever the key-down handlers did, as the
    // platform's message loop had already queued it.
    char ch = key == VK_RETURN ? '\r' : key == VK_ESCAPE ? '\x1b' : key == VK_BACK ? '\b' : key == VK_TAB ? '\t' : 0;
    // Derived from key, not k, so swallowing the key-down does not suppress the character. Keys
    // that a short cut or dialog key took have already returned.
    if (ch && !(shift & (ssCtrl | ssAlt)))
        DispatchKeyPress(target, ch);
}

void Form::DispatchKeyPress(Control* target, char key)
{
    char k = key;
    if (target == this) {
        if (OnKeyPress)
            OnKeyPress(this, k);
    } else {
        if (KeyPreview && OnKeyPress)
            OnKeyPress(this, k);
        if (k != 0 && target->OnKeyPress)
            target->OnKeyPress(target, k);
    }
    if (k != 0)
        target->KeyPressDefault(k);
}

void Form::Describe(PropertyList& out) const
{
    Control::Describe(out);
    out.emplace_back("ModalResult", std::to_string(ModalResult));
    out.emplace_back("KeyPreview", KeyPreview ? "True" : "False");
    out.emplace_back("Modal", modal_ ? "True" : "False");
    out.emplace_back("ActiveControl", active_ ? active_->Name() : std::string());
}

}
