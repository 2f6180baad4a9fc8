#pragma once

#include "platform/ui/Component.h"
#include "platform/ui/Keys.h"

#include <cstdint>

namespace platform::ui {

// Colours as the platform numbers them (BGR); system colours carry the top byte.
using TColor = std::int32_t;
constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;
constexpr TColor clMenu = static_cast<TColor>(0xFF000004u), clWindow = static_cast<TColor>(0xFF000005u),
                clWindowText = static_cast<TColor>(0xFF000008u), clBtnFace = static_cast<TColor>(0xFF00000Fu),
                clInfoBk = static_cast<TColor>(0xFF000018u), clInactiveBorder = static_cast<TColor>(0xFF00000Bu),
                clHighlight = static_cast<TColor>(0xFF00000Du), clHighlightText = static_cast<TColor>(0xFF00000Eu);

enum class AlignMode { None, Top, Bottom, Left, Right, Client };
enum class TextAlign { Left, Right, Center };
// Of forms; edits and memos take None or Single.
enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Size = 8;
    TColor Color = clWindowText;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
};

using KeyEvent = std::function<void(Component* Sender, int& Key, ShiftState Shift)>;
using KeyPressEvent = std::function<void(Component* Sender, char& Key)>;

class Form;
class PopupMenu;

// A visual element: a node of the parent tree (what contains what) beside
// the ownership tree (what frees what).
class Control : public Component {
public:
    explicit Control(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    ~Control() override;

    Control* Parent() const { return parent_; }
    void SetParent(Control* AParent);
    // The parent's children from back to front: the page draws a later one over an earlier one, and Align
    // takes them in that order.
    const std::vector<Control*>& Controls() const { return children_; }
    // In front of, or behind, the parent's other children; the tab order stays.
    void BringToFront();
    void SendToBack();
    int ControlCount() const { return static_cast<int>(children_.size()); }
    // The form this control sits on (the form itself for a form).
    Form* ParentForm() const;
    // This control or one inside it.
    bool ContainsControl(const Control* other) const;

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    AlignMode Align = AlignMode::None;
    bool Visible = true;
    bool Enabled = true;
    std::string Caption;
    std::string Hint;
    bool ShowHint = false;
    int TabOrder = 0;
    bool TabStop = false;
    TColor Color = clBtnFace;
    TFont Font;
    // The pop-up menu of this control (the platform's PopupMenu property).
    PopupMenu* Popup = nullptr;

    NotifyEvent OnClick;
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    KeyPressEvent OnKeyPress;

    // Windowed controls hold other controls and can take the focus;
    // graphic ones (labels, speed buttons, images) cannot.
    virtual bool IsWindowed() const { return true; }
    // Windowed, and this control and every parent below the form visible and enabled.
    bool CanFocus() const;
    bool Focused() const;
    // Visible and enabled up to a visible form.
    bool Showing() const;
    bool Usable() const;
    // Raises "Cannot focus a disabled or invisible window" as the platform did.
    void SetFocus();

    // What the program's Click does: the click event, without any check.
    virtual void Click();

    // User actions: each runs in the application's action frame and fires
    // what the user's gesture fires, in the same order.
    void click();
    void focus();
    void key_down(int key, ShiftState shift = ssNone);
    void key_press(char key);

    void Describe(PropertyList& out) const override;
    // How a message names this control to the clerk: the caption of the label that points
    // at it, else its hint, else its name.
    std::string ShownName() const;

    // Lays the visible children out as the platform aligns them: in creation order each
    // aligned child takes its side of what is left of the client area, Client takes the
    // rest; then every child lays out its own children.
    virtual void Realign();
    // The area children are laid out in.
    virtual void ClientSize(int& width, int& height) const;

    // Key handling the form's dispatcher asks of the focused control.
    // Dialog keys (Tab, Enter, Esc) the control keeps for itself.
    virtual bool WantsKey(int key) const;
    virtual void KeyDownDefault(int& key, ShiftState shift);
    virtual void KeyPressDefault(char& key);
    // Fired when the focus arrives, before OnEnter.
    virtual void EnterDefault() {}
    // Fired when the focus leaves, before OnExit (data-aware controls post their text here).
    virtual void ExitDefault() {}
    // Enter and exit of the focus, as the form's focus change runs them.
    void DoEnter();
    void DoExit();

protected:
    // Buttons and entry controls take the focus when the user clicks them.
    virtual bool TakesFocusOnClick() const { return false; }
    // Raises when the user could not reach this control (disabled or hidden).
    void RequireUsable() const;
    // The user's gesture on this control: focus it first when it takes the focus.
    void FocusForInput();
    // Where the user's key goes: this control, focused first; for a form its focused control.
    Control* KeyTarget();

private:
    void DestroyChildren();

    Control* parent_ = nullptr;
    std::vector<Control*> children_;
};

// A control that only paints: it never takes the focus nor holds others.
class GraphicControl : public Control {
public:
    using Control::Control;
    bool IsWindowed() const override { return false; }
};

}
