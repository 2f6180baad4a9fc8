/*
 * Carries the behaviour of the standard controls along two paths, the program's writes and the
 * user's input. User entry points such as set_text, check and select_item run inside the
 * application's Perform, take the focus first and then reuse the program's setters, so both paths
 * keep the same state. Setters store the new state before any event runs, so a handler reads
 * current values. Masked edits hold a shown text and a stored value, which change together in
 * ApplyEditText. List controls validate an index before touching their state, and -1 stands for no
 * item.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

namespace platform::ui {

namespace {

std::string Flag(bool b)
{
    return b ? "True" : "False";
}

// Drops one whole character: continuation bytes (10xxxxxx) are popped until a byte that is not one
// has gone too. For "é", bytes C3 A9, A9 is popped and the loop goes on, then C3 is popped and it
// stops. Empty text stays empty.
void PopLastUtf8(std::string& text)
{
    while (!text.empty()) {
        unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80)
            break;
    }
}

}

Button::Button(Component* AOwner, std::string AName, Control* AParent)
    : Control(AOwner, std::move(AName), AParent)
{
    TabStop = true;
}

void Button::Click()
{
    // The result is set before Control::Click, so code run by the click finds it on the form and
    // can still replace it.
    if (Form* form = ParentForm())
        form->ModalResult = ModalResult;
    Control::Click();
}

void Button::Describe(PropertyList& out) const
{
    Control::Describe(out);
    out.emplace_back("ModalResult", std::to_string(ModalResult));
    out.emplace_back("Default", Flag(Default));
    out.emplace_back("Cancel", Flag(Cancel));
}

void SpeedButton::Click()
{
    // Zero leaves a result already on the form alone, whereas Button::Click writes its value even
    // when it is zero.
    if (ModalResult != 0)
        if (Form* form = ParentForm())
            form->ModalResult = ModalResult;
    Control::Click();
}

CustomEdit::CustomEdit(Component* AOwner, std::string AName, Control* AParent)
    : Control(AOwner, std::move(AName), AParent)
{
    TabStop = true;
    Color = clWindow;
}

void CustomEdit::SetText(const std::string& text)
{
    // Besides sparing needless events, this ends the recursion when an OnChange handler writes the
    // same text back.
    if (text == text_)
        return;
    text_ = text;
    Changed();
}

void CustomEdit::Changed()
{
    if (OnChange)
        OnChange(this);
}

void CustomEdit::set_text(const std::string& text)
{
    // ReadOnly is tested after the focus request but before TypeText, so a refused entry leaves
    // text and Modified as they were.
    App().Perform(this, [this, &text] {
        FocusForInput();
        if (ReadOnly)
            throw EInvalidOperation("O controle " + Name() + " é somente leitura");
        TypeText(text);
    });
}

void CustomEdit::TypeText(const std::string& text)
{
    // The whole text is checked before anything changes, so one refused character rejects it all.
    // AcceptsChar sees single bytes, so a multi-byte character arrives in pieces.
    for (char c : text)
        if (!AcceptsChar(c))
            throw EInvalidOperation("O controle " + Name() + " não aceita \"" + text + "\"");
    Modified = true;
    // A MaxLength of 0 or less means no limit; otherwise it counts bytes. With MaxLength 3 and
    // upper case, "abcd" is cut to "abc" and stored as "ABC".
    SetText(Cased(MaxLength > 0 && static_cast<int>(text.size()) > MaxLength ? text.substr(0, MaxLength) : text));
}

std::string CustomEdit::Cased(const std::string& text) const
{
    switch (CharCase) {
    case EditCharCase::UpperCase:
        return text::UpperCase(text);
    case EditCharCase::LowerCase:
        return text::LowerCase(text);
    case EditCharCase::Normal:
        break;
    }
    return text;
}

bool CustomEdit::AcceptsChar(char) const
{
    return true;
}

void CustomEdit::KeyPressDefault(char& key)
{
    if (ReadOnly)
        return;
    std::string text = text_;
    // The unsigned cast below matters where char is signed: UTF-8 bytes from 0x80 up would be
    // negative and be dropped with the control keys.
    if (key == '\b')
        PopLastUtf8(text);
    else if (static_cast<unsigned char>(key) >= 32 && AcceptsChar(key)
             && (MaxLength <= 0 || static_cast<int>(text.size()) < MaxLength))
        text += key;
    else
        return;
    Modified = true;
    // The whole text is recased, so letters the program wrote in another case are converted at the
    // user's next accepted key.
    SetText(Cased(text));
}

void CustomEdit::Describe(PropertyList& out) const
{
    Control::Describe(out);
    out.emplace_back("Text", PasswordChar ? std::string(text_.size(), PasswordChar) : text_);
    out.emplace_back("ReadOnly", Flag(ReadOnly));
    out.emplace_back("CharCase", CharCase == EditCharCase::UpperCase   ? "ecUpperCase"
                                 : CharCase == EditCharCase::LowerCase ? "ecLowerCase"
                                                                       : "ecNormal");
    out.emplace_back("BorderStyle", BorderStyle == ui::BorderStyle::None ? "bsNone" : "bsSingle");
}

std::string CustomMaskEdit::EditText() const
{
    const std::string mask = ActiveMask();
    // The mask can change without a call to this class. Then the stored value is laid out afresh
    // for the caller, and edit_text_ stays as it was until the next ApplyEditText.
    if (mask == applied_mask_)
        return edit_text_;
    return mask.empty() ? text_ : text::EditMask(mask).Format(text_);
}

void CustomMaskEdit::SetText(const std::string& text)
{
    if (!IsMasked()) {
        ApplyEditText(text, text);
        return;
    }
    const text::EditMask mask = Mask();
    const std::string edit = mask.Format(text);
    // The value is taken from the laid-out text, not from the argument, so input with and without
    // literals is stored in the form the mask prescribes.
    ApplyEditText(edit, mask.Value(edit));
    // A program's write on an unchanged entry is what Esc returns to.
    if (!Modified)
        entered_text_ = edit;
}

void CustomMaskEdit::ApplyEditText(const std::string& edit_text, const std::string& value)
{
    // Recorded even when the texts are unchanged, because EditText trusts edit_text_ only while
    // this equals the active mask.
    applied_mask_ = ActiveMask();
    if (edit_text == edit_text_ && value == text_)
        return;
    edit_text_ = edit_text;
    text_ = value;
    Changed();
}

void CustomMaskEdit::TypeText(const std::string& text)
{
    if (!IsMasked()) {
        CustomEdit::TypeText(text);
        return;
    }
    const text::EditMask mask = Mask();
    // Typing starts from the blank text, so it replaces the old entry instead of continuing it. No
    // result means the mask refused the text, and nothing has changed yet.
    const std::optional<std::string> edit = mask.Type(mask.BlankText(), text);
    if (!edit)
        throw EInvalidOperation("O controle " + Name() + " não aceita \"" + text + "\"");
    Modified = true;
    ApplyEditText(*edit, mask.Value(*edit));
}

void CustomMaskEdit::ValidateEdit() const
{
    if (IsMasked())
        Mask().Validate(EditText());
}

bool CustomMaskEdit::WantsKey(int key) const
{
    // Matches the Esc branch of KeyPressDefault: without a change to undo, the key is not claimed
    // here.
    return key == VK_ESCAPE && Modified && IsMasked();
}

void CustomMaskEdit::KeyPressDefault(char& key)
{
    if (!IsMasked()) {
        CustomEdit::KeyPressDefault(key);
        return;
    }
    if (ReadOnly)
        return;
    if (key == '\x1b') {
        if (Modified) {
            AbandonChanges();
            // Clearing the caller's key marks it as used. A second Esc finds Modified false and
            // keeps its key.
            key = 0;
        }
        return;
    }
    const text::EditMask mask = Mask();
    std::string edit;
    if (key == '\b') {
        edit = mask.Backspace(EditText());
    } else if (static_cast<unsigned char>(key) >= 32) {
        std::optional<std::string> typed = mask.Type(EditText(), std::string(1, key));
        if (!typed)
            return;
        edit = *typed;
    } else {
        return;
    }
    Modified = true;
    ApplyEditText(edit, mask.Value(edit));
}

void CustomMaskEdit::AbandonChanges()
{
    // Modified is cleared first so that OnChange sees an unchanged entry. The copy is needed
    // because a SetText from that handler would then overwrite entered_text_.
    Modified = false;
    const std::string entered = entered_text_;
    ApplyEditText(entered, Mask().Value(entered));
}

void CustomMaskEdit::EnterDefault()
{
    entered_text_ = EditText();
}

void CustomMaskEdit::ExitDefault()
{
    // An entry the user did not touch is not validated, so an incomplete value written by the
    // program does not hold the focus.
    if (Modified)
        ValidateEdit();
}

void CustomMaskEdit::Describe(PropertyList& out) const
{
    CustomEdit::Describe(out);
    // The base class listed the stored value; it is replaced by what the box shows, except for a
    // password, which must stay hidden.
    for (auto& [name, value] : out)
        if (name == "Text" && !PasswordChar)
            value = EditText();
    out.emplace_back("EditMask", ActiveMask());
}

std::vector<std::string> CustomMemo::Lines() const
{
    std::vector<std::string> lines;
    if (text_.empty())
        return lines;
    size_t start = 0;
    while (start <= text_.size()) {
        size_t end = text_.find("\r\n", start);
        if (end == std::string::npos) {
            // Text ending in a break yields no extra empty line: "a\r\nb\r\n" gives "a" and "b",
            // while "a\r\n\r\nb" gives "a", "" and "b".
            if (start < text_.size())
                lines.push_back(text_.substr(start));
            break;
        }
        lines.push_back(text_.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

void CustomMemo::SetLines(const std::vector<std::string>& lines)
{
    std::string text;
    // Every line gets a closing break, even the last, so Lines() also returns trailing empty
    // lines.
    for (const auto& line : lines)
        text += line + "\r\n";
    SetText(text);
}

void RichEdit::AddLine(const std::string& line, TColor color, bool bold)
{
    SetText(text_ + line + "\r\n");
    attributes_.push_back({color, bold});
}

void RichEdit::Clear()
{
    SetText("");
    attributes_.clear();
}

bool CustomMemo::WantsKey(int key) const
{
    return (key == VK_RETURN && WantReturns) || (key == VK_TAB && WantTabs);
}

void CustomMemo::KeyPressDefault(char& key)
{
    // Return is stored as the full "\r\n" that Lines() splits on. If it is not wanted, the base
    // class drops it as a control character.
    if (key == '\r' && WantReturns && !ReadOnly) {
        Modified = true;
        SetText(text_ + "\r\n");
        return;
    }
    CustomEdit::KeyPressDefault(key);
}

CustomCheckBox::CustomCheckBox(Component* AOwner, std::string AName, Control* AParent)
    : Control(AOwner, std::move(AName), AParent)
{
    TabStop = true;
}

void CustomCheckBox::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    Click();
}

void CustomCheckBox::check(bool checked)
{
    App().Perform(this, [this, checked] {
        FocusForInput();
        SetChecked(checked);
    });
}

void CustomCheckBox::Describe(PropertyList& out) const
{
    Control::Describe(out);
    out.emplace_back("Checked", Flag(checked_));
}

void RadioButton::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    // Siblings are cleared before this button's Click, so its handler sees the group settled. The
    // nested calls pass false and go no deeper, and only a sibling that was checked fires its own
    // Click.
    if (checked && Parent())
        for (Control* sibling : Parent()->Controls())
            if (auto* radio = dynamic_cast<RadioButton*>(sibling); radio && radio != this)
                radio->SetChecked(false);
    Click();
}

ItemsControl::ItemsControl(Component* AOwner, std::string AName, Control* AParent)
    : Control(AOwner, std::move(AName), AParent)
{
    TabStop = true;
}

void ItemsControl::CheckIndex(int index) const
{
    // The cast keeps the comparison signed; against an unsigned size, -1 would count as huge and
    // be refused. Three items allow -1 to 2.
    if (index < -1 || index >= static_cast<int>(Items.size()))
        throw EInvalidOperation("Índice de lista fora do limite (" + std::to_string(index) + ")");
}

void ItemsControl::SetItemIndex(int index)
{
    CheckIndex(index);
    item_index_ = index;
}

void ItemsControl::Describe(PropertyList& out) const
{
    Control::Describe(out);
    std::string items;
    for (const auto& item : Items)
        items += item + "\n";
    out.emplace_back("Items", items);
    out.emplace_back("ItemIndex", std::to_string(item_index_));
}

void CustomRadioGroup::SetItemIndex(int index)
{
    CheckIndex(index);
    if (index == item_index_)
        return;
    item_index_ = index;
    Click();
}

void CustomRadioGroup::select_item(int index)
{
    App().Perform(this, [this, index] {
        FocusForInput();
        SetItemIndex(index);
    });
}

void CustomComboBox::SetText(const std::string& text)
{
    text_ = text;
    item_index_ = -1;
    // Text matching no item is kept with index -1. With duplicates the last match wins: "A" in A,
    // B, A gives 2.
    for (size_t i = 0; i < Items.size(); ++i)
        if (Items[i] == text)
            item_index_ = static_cast<int>(i);
}

void CustomComboBox::SetItemIndex(int index)
{
    CheckIndex(index);
    item_index_ = index;
    text_ = index >= 0 ? Items[index] : std::string();
}

void CustomComboBox::select_item(int index)
{
    App().Perform(this, [this, index] {
        FocusForInput();
        if (ReadOnly)
            throw EInvalidOperation("O controle " + Name() + " é somente leitura");
        SetItemIndex(index);
        // Derived classes react before the handlers do. The events also fire when the chosen item
        // is picked again.
        UserChanged();
        if (OnChange)
            OnChange(this);
        if (OnSelect)
            OnSelect(this);
    });
}

void CustomComboBox::set_text(const std::string& text)
{
    App().Perform(this, [this, &text] {
        FocusForInput();
        if (ReadOnly)
            throw EInvalidOperation("O controle " + Name() + " é somente leitura");
        if (Style == ComboStyle::DropDownList) {
            int found = -1;
            for (size_t i = 0; i < Items.size(); ++i)
                if (Items[i] == text)
                    found = static_cast<int>(i);
            // Refused before SetText, so the old choice survives.
            if (found < 0)
                throw EInvalidOperation("O controle " + Name() + " não tem o item \"" + text + "\"");
        }
        SetText(text);
        UserChanged();
        if (OnChange)
            OnChange(this);
    });
}

void CustomComboBox::Describe(PropertyList& out) const
{
    ItemsControl::Describe(out);
    out.emplace_back("Text", text_);
}

bool ListBox::Selected(int index) const
{
    CheckIndex(index);
    if (!MultiSelect)
        return index >= 0 && index == item_index_;
    // selected_ grows only on demand, so an item beyond its end counts as not selected.
    return index >= 0 && index < static_cast<int>(selected_.size()) && selected_[index];
}

void ListBox::SetSelected(int index, bool selected)
{
    CheckIndex(index);
    if (index < 0)
        return;
    if (!MultiSelect) {
        // Deselecting matters only for the chosen item: with 2 chosen, clearing 1 keeps 2, and
        // clearing 2 gives -1.
        item_index_ = selected ? index : (item_index_ == index ? -1 : item_index_);
        return;
    }
    if (selected_.size() < Items.size())
        selected_.resize(Items.size());
    selected_[index] = selected;
}

int ListBox::SelCount() const
{
    if (!MultiSelect)
        return -1;
    int count = 0;
    // Both bounds are needed, since selected_ may be shorter than Items, or longer after items
    // were removed.
    for (size_t i = 0; i < selected_.size() && i < Items.size(); ++i)
        count += selected_[i] ? 1 : 0;
    return count;
}

void ListBox::select_item(int index, ShiftState shift)
{
    App().Perform(this, [this, index, shift] {
        FocusForInput();
        CheckIndex(index);
        if (MultiSelect) {
            // With 0 and 2 selected, Ctrl on 1 gives 0, 1, 2; a plain click on 1 leaves only 1.
            bool keep = (shift & ssCtrl) != 0;
            bool now = keep ? !Selected(index) : true;
            if (!keep)
                selected_.assign(Items.size(), false);
            SetSelected(index, now);
        }
        item_index_ = index;
        Click();
    });
}

bool CheckListBox::Checked(int index) const
{
    CheckIndex(index);
    return index >= 0 && index < static_cast<int>(checked_.size()) && checked_[index];
}

void CheckListBox::SetChecked(int index, bool checked)
{
    CheckIndex(index);
    if (index < 0)
        return;
    // Grown before the write, as the index is valid for Items but perhaps not yet for checked_.
    if (checked_.size() < Items.size())
        checked_.resize(Items.size());
    checked_[index] = checked;
}

void CheckListBox::check(int index, bool checked)
{
    App().Perform(this, [this, index, checked] {
        FocusForInput();
        SetChecked(index, checked);
        // Fires even if the mark did not change; SetChecked itself is silent.
        if (OnClickCheck)
            OnClickCheck(this);
    });
}

}
