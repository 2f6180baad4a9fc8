#pragma once

#include "platform/text/EditMask.h"
#include "platform/ui/Control.h"

namespace platform::ui {

class Label : public GraphicControl {
public:
    using GraphicControl::GraphicControl;
    TextAlign Alignment = TextAlign::Left;
    bool AutoSize = true;
    bool WordWrap = false;
    bool Transparent = false;
    Control* FocusControl = nullptr;
};

// Sets its form's modal result on a click; Enter clicks the default
// button, Esc the cancel button.
class Button : public Control {
public:
    Button(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    int ModalResult = 0;
    bool Default = false;
    bool Cancel = false;
    void Click() override;
    void Describe(PropertyList& out) const override;

protected:
    bool TakesFocusOnClick() const override { return true; }
};

class BitBtn : public Button {
public:
    using Button::Button;
};

// A flat toolbar button: it never takes the focus, so the focused edit
// keeps its text unposted while the click runs.
class SpeedButton : public GraphicControl {
public:
    using GraphicControl::GraphicControl;
    int ModalResult = 0;
    bool Flat = false;
    int GroupIndex = 0;
    bool Down = false;
    void Click() override;
};

// Letter case forced on what the user types.
enum class EditCharCase { Normal, UpperCase, LowerCase };

// Text entry. SetText is the program's write (OnChange when the text
// changes); set_text is the user's typing.
class CustomEdit : public Control {
public:
    CustomEdit(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);

    bool ReadOnly = false;
    int MaxLength = 0;
    char PasswordChar = 0;
    EditCharCase CharCase = EditCharCase::Normal;
    ui::BorderStyle BorderStyle = ui::BorderStyle::Single;
    // Set when the user changes the text; the program clears it.
    bool Modified = false;
    NotifyEvent OnChange;

    const std::string& Text() const { return text_; }
    virtual void SetText(const std::string& text);

    void set_text(const std::string& text);

    void Describe(PropertyList& out) const override;
    void KeyPressDefault(char& key) override;

protected:
    bool TakesFocusOnClick() const override { return true; }
    // Whether the user may type this character (numeric edits refuse letters).
    virtual bool AcceptsChar(char key) const;
    // The user's typing of a whole new text (set_text), after the read-only check.
    virtual void TypeText(const std::string& text);
    void Changed();
    // The typed text in the letter case of CharCase.
    std::string Cased(const std::string& text) const;
    std::string text_;
};

class Edit : public CustomEdit {
public:
    using CustomEdit::CustomEdit;
};

// With an EditMask the box shows the edit text (literals in place, unfilled
// positions as the blank character) and Text is the value to store: without
// literals when the mask's second section is 0. Typing goes through the mask;
// leaving a changed entry that misses a required position raises, and Esc
// then restores the text the box had when the focus arrived.
class CustomMaskEdit : public CustomEdit {
public:
    using CustomEdit::CustomEdit;
    std::string EditMask;

    bool IsMasked() const { return !ActiveMask().empty(); }
    // The mask in force: the edit's own, or for a data-aware edit its field's.
    std::string MaskInForce() const { return ActiveMask(); }
    // What the box shows; without a mask the same as Text.
    std::string EditText() const;
    // The program's write: a value, with or without the mask's literals.
    void SetText(const std::string& text) override;
    // Raises the platform's invalid-input error when the entry is incomplete.
    void ValidateEdit() const;

    void Describe(PropertyList& out) const override;
    bool WantsKey(int key) const override;
    void KeyPressDefault(char& key) override;
    void EnterDefault() override;
    void ExitDefault() override;

protected:
    // The mask in force (data-aware edits fall back on their field's).
    virtual std::string ActiveMask() const { return EditMask; }
    void TypeText(const std::string& text) override;
    // Every change of the shown text ends here, with the value it stores.
    virtual void ApplyEditText(const std::string& edit_text, const std::string& value);
    // Esc on a changed entry: back to the text the focus found.
    virtual void AbandonChanges();
    text::EditMask Mask() const { return text::EditMask(ActiveMask()); }

private:
    std::string edit_text_;
    // The mask edit_text_ was laid in; a later mask re-lays the value.
    std::string applied_mask_;
    std::string entered_text_;
};

class MaskEdit : public CustomMaskEdit {
public:
    using CustomMaskEdit::CustomMaskEdit;
};

// Lines of text; Text joins them with the platform's line break "\r\n".
// The scroll bars of a memo; Automatic leaves them to the renderer (where the text overflows).
enum class ScrollStyle { Automatic, None, Horizontal, Vertical, Both };

class CustomMemo : public CustomEdit {
public:
    using CustomEdit::CustomEdit;
    bool WantReturns = true;
    bool WantTabs = false;
    bool WordWrap = true;
    ScrollStyle ScrollBars = ScrollStyle::Automatic;

    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    bool WantsKey(int key) const override;
    void KeyPressDefault(char& key) override;
};

class Memo : public CustomMemo {
public:
    using CustomMemo::CustomMemo;
};

// Each line added keeps the colour and boldness it was written in.
class RichEdit : public CustomMemo {
public:
    using CustomMemo::CustomMemo;
    struct LineAttributes {
        TColor Color = clWindowText;
        bool Bold = false;
    };
    void AddLine(const std::string& line, TColor color, bool bold = false);
    void Clear();
    const std::vector<LineAttributes>& Attributes() const { return attributes_; }

private:
    std::vector<LineAttributes> attributes_;
};

// SetChecked is the program's write and fires OnClick, as the platform's did.
class CustomCheckBox : public Control {
public:
    CustomCheckBox(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    bool Checked() const { return checked_; }
    virtual void SetChecked(bool checked);
    void check(bool checked = true);
    void Describe(PropertyList& out) const override;

protected:
    bool TakesFocusOnClick() const override { return true; }
    bool checked_ = false;
};

class CheckBox : public CustomCheckBox {
public:
    using CustomCheckBox::CustomCheckBox;
};

// Checking one radio button unchecks the others of the same parent.
class RadioButton : public CustomCheckBox {
public:
    using CustomCheckBox::CustomCheckBox;
    void SetChecked(bool checked) override;
};

// Items with one chosen index (-1 for none).
class ItemsControl : public Control {
public:
    ItemsControl(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    std::vector<std::string> Items;
    int ItemIndex() const { return item_index_; }
    virtual void SetItemIndex(int index);
    void Describe(PropertyList& out) const override;

protected:
    bool TakesFocusOnClick() const override { return true; }
    void CheckIndex(int index) const;
    int item_index_ = -1;
};

// Changing the chosen item fires OnClick, also from the program.
class CustomRadioGroup : public ItemsControl {
public:
    using ItemsControl::ItemsControl;
    int Columns = 1;
    void SetItemIndex(int index) override;
    void select_item(int index);
};

class RadioGroup : public CustomRadioGroup {
public:
    using CustomRadioGroup::CustomRadioGroup;
};

enum class ComboStyle { DropDown, DropDownList };

// The program's SetItemIndex changes the text silently; the user's choice
// fires OnChange and OnSelect.
class CustomComboBox : public ItemsControl {
public:
    using ItemsControl::ItemsControl;
    ComboStyle Style = ComboStyle::DropDown;
    int DropDownCount = 8;
    bool ReadOnly = false;
    NotifyEvent OnChange;
    NotifyEvent OnSelect;

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    void SetItemIndex(int index) override;

    void select_item(int index);
    // Typing into the box; a drop-down list only takes one of its items.
    void set_text(const std::string& text);
    void Describe(PropertyList& out) const override;

protected:
    // After the user's choice or typing, before OnChange.
    virtual void UserChanged() {}
    std::string text_;
};

class ComboBox : public CustomComboBox {
public:
    using CustomComboBox::CustomComboBox;
};

// A list; with MultiSelect the user's choices are kept in the order made.
class ListBox : public ItemsControl {
public:
    using ItemsControl::ItemsControl;
    bool MultiSelect = false;
    bool Sorted = false;

    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    int SelCount() const;
    // A click on an item; with Ctrl on a multi-select list it toggles the item.
    void select_item(int index, ShiftState shift = ssNone);

private:
    std::vector<bool> selected_;
};

class CheckListBox : public ListBox {
public:
    using ListBox::ListBox;
    NotifyEvent OnClickCheck;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    void check(int index, bool checked = true);

private:
    std::vector<bool> checked_;
};

}
