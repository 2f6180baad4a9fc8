/*
 * Ties input controls and a label to single dataset fields. Each control owns a FieldDataLink,
 * whose callback reloads the control from the field when data events arrive, and user changes go
 * through BeginEdit before the field is written. Edits and memos hold typed text behind the
 * Modified flag until the record update event or loss of focus, while check boxes, combos and
 * radio groups write as soon as a choice is made. The lookup combo has a second link that fills
 * its list from another dataset.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace platform::ui {

FieldDataLink::FieldDataLink(std::function<void()> on_data_change)
    : on_data_change_(std::move(on_data_change)),
      link_([this](db::DataEvent event, db::Field* field) { Listen(event, field); })
{
}

// Setting the same source again returns early, so text still waiting to be written survives. A
// real change discards it.
void FieldDataLink::SetDataSource(db::DataSource* source)
{
    if (source == link_.Source())
        return;
    link_.SetSource(source);
    Modified = false;
    on_data_change_();
}

// Modified is cleared before the callback because the edit and memo callbacks return at once while
// it is set, and would go on showing the old field's value.
void FieldDataLink::SetFieldName(std::string name)
{
    field_name_ = std::move(name);
    Modified = false;
    on_data_change_();
}

// The field is looked up on each call and not kept, so closing the dataset or renaming the field
// leaves no stale pointer here.
db::Field* FieldDataLink::Field() const
{
    db::Dataset* dataset = link_.DataSet();
    if (!dataset || !dataset->Active() || field_name_.empty())
        return nullptr;
    return dataset->FindField(field_name_);
}

bool FieldDataLink::ReadOnlyField() const
{
    db::Field* field = Field();
    return !field || field->ReadOnly;
}

// Raises before touching the dataset, also when no field is bound, so callers may use Field()
// without a null test afterwards. Edit() is called only from Browse; a row already being inserted
// or edited keeps its state.
void FieldDataLink::BeginEdit(const Control& control, bool control_read_only)
{
    db::Field* field = Field();
    if (control_read_only || !field || field->ReadOnly)
        throw EInvalidOperation("O controle " + control.Name() + " é somente leitura");
    db::Dataset& dataset = field->DataSet();
    if (dataset.State() == db::DatasetState::Browse)
        dataset.Edit();
}

void FieldDataLink::Listen(db::DataEvent event, db::Field* field)
{
    switch (event) {
    case db::DataEvent::UpdateRecord:
        if (Modified && OnUpdateData)
            OnUpdateData();
        break;
    case db::DataEvent::FieldChanged:
        if (field && field == Field())
            on_data_change_();
        break;
    // Must not reach the default branch: BeginEdit itself changes the state, and a reload there
    // would replace what the user has just entered.
    case db::DataEvent::StateChanged:
        break;
    // Other events may mean a different row or a closed dataset, so waiting text is dropped and
    // the control reloads.
    default:
        Modified = false;
        on_data_change_();
        break;
    }
}

DBEdit::DBEdit(Component* AOwner, std::string AName, Control* AParent)
    : CustomMaskEdit(AOwner, std::move(AName), AParent), DataLink([this] { DataChanged(); })
{
    DataLink.OnUpdateData = [this] { UpdateData(); };
}

std::string DBEdit::ActiveMask() const
{
    if (!EditMask.empty())
        return EditMask;
    db::Field* field = DataLink.Field();
    return field ? field->EditMask : std::string();
}

// Shows the field's editing text while focused and its formatted text otherwise. The loading_ flag
// tells ApplyEditText that this text comes from the field; it is reset on an exception too, since
// a flag left set would let later typing skip BeginEdit.
void DBEdit::DataChanged()
{
    if (DataLink.Modified)
        return;
    db::Field* field = DataLink.Field();
    loading_ = true;
    try {
        SetText(field ? (Focused() ? field->Text() : field->DisplayText()) : std::string());
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
}

void DBEdit::ApplyEditText(const std::string& edit_text, const std::string& value)
{
    if (!loading_ && edit_text != EditText()) {
        // BeginEdit comes first: if it raises, neither the flag nor the text has changed.
        DataLink.BeginEdit(*this, ReadOnly);
        DataLink.Modified = true;
    }
    CustomMaskEdit::ApplyEditText(edit_text, value);
}

// Both flags must be false before DataChanged, which would otherwise keep the typed text.
void DBEdit::AbandonChanges()
{
    Modified = false;
    DataLink.Modified = false;
    DataChanged();
}

// A masked entry is validated before the write, and a blank one is written as an empty string.
// Modified is cleared last, so a failed validation or write leaves the text waiting, and a field
// event arriving during the write does not reload the control.
void DBEdit::UpdateData()
{
    if (db::Field* field = DataLink.Field()) {
        if (IsMasked()) {
            ValidateEdit();
            field->SetText(Mask().IsBlank(EditText()) ? std::string() : text_);
        } else {
            field->SetText(text_);
        }
    }
    DataLink.Modified = false;
}

// The reload runs even when nothing was typed, because the form of the text depends on whether the
// edit is focused.
void DBEdit::ExitDefault()
{
    if (DataLink.Modified)
        UpdateData();
    DataChanged();
}

DBMemo::DBMemo(Component* AOwner, std::string AName, Control* AParent)
    : CustomMemo(AOwner, std::move(AName), AParent), DataLink([this] {
          if (DataLink.Modified)
              return;
          db::Field* field = DataLink.Field();
          loading_ = true;
          CustomEdit::SetText(field ? field->AsString() : std::string());
          loading_ = false;
      })
{
    DataLink.OnUpdateData = [this] {
        if (db::Field* field = DataLink.Field())
            field->SetAsString(text_);
        DataLink.Modified = false;
    };
}

// Only a text that differs, and does not come from the link's callback, starts an edit. The
// callback calls CustomEdit::SetText directly and so bypasses this override.
void DBMemo::SetText(const std::string& text)
{
    if (!loading_ && text != text_) {
        DataLink.BeginEdit(*this, ReadOnly);
        DataLink.Modified = true;
    }
    CustomEdit::SetText(text);
}

// Keys in a read-only memo are dropped quietly here, before they can lead to the exception
// BeginEdit raises.
void DBMemo::KeyPressDefault(char& key)
{
    if (!ReadOnly)
        CustomMemo::KeyPressDefault(key);
}

void DBMemo::ExitDefault()
{
    if (DataLink.Modified)
        DataLink.OnUpdateData();
}

DBText::DBText(Component* AOwner, std::string AName, Control* AParent)
    : GraphicControl(AOwner, std::move(AName), AParent), DataLink([this] {
          db::Field* field = DataLink.Field();
          Caption = field ? field->DisplayText() : std::string();
      })
{
}

// A null or unbound field shows unticked. Fields that are not Boolean are compared by exact text:
// with the default ValueChecked, "True" ticks the box and "true" does not.
DBCheckBox::DBCheckBox(Component* AOwner, std::string AName, Control* AParent)
    : CustomCheckBox(AOwner, std::move(AName), AParent), DataLink([this] {
          db::Field* field = DataLink.Field();
          bool ticked = false;
          if (field && !field->IsNull())
              ticked = field->DataType() == db::DataType::Boolean ? field->AsBoolean()
                                                                   : field->AsString() == ValueChecked;
          loading_ = true;
          CustomCheckBox::SetChecked(ticked);
          loading_ = false;
      })
{
}

// The field is written before the box changes, so a refused edit leaves the tick as it was.
void DBCheckBox::SetChecked(bool checked)
{
    if (!loading_ && checked != checked_) {
        DataLink.BeginEdit(*this, ReadOnly);
        db::Field* field = DataLink.Field();
        if (field->DataType() == db::DataType::Boolean)
            field->SetAsBoolean(checked);
        else
            field->SetAsString(checked ? ValueChecked : ValueUnchecked);
    }
    CustomCheckBox::SetChecked(checked);
}

DBComboBox::DBComboBox(Component* AOwner, std::string AName, Control* AParent)
    : CustomComboBox(AOwner, std::move(AName), AParent), DataLink([this] {
          db::Field* field = DataLink.Field();
          CustomComboBox::SetText(field ? field->AsString() : std::string());
      })
{
}

void DBComboBox::UserChanged()
{
    DataLink.BeginEdit(*this, ReadOnly);
    DataLink.Field()->SetAsString(text_);
}

// With a field, the key follows it; with a data source but no usable field, it becomes null.
// Without a data source the key is left alone, which keeps a value given through SetKeyValue.
DBLookupComboBox::DBLookupComboBox(Component* AOwner, std::string AName, Control* AParent)
    : CustomComboBox(AOwner, std::move(AName), AParent), DataLink([this] {
          if (db::Field* field = DataLink.Field())
              key_ = field->AsVariant();
          else if (DataLink.DataSource())
              key_ = text::Variant::Null();
          ShowKey();
      }),
      list_link_([this](db::DataEvent event, db::Field*) {
          if (event == db::DataEvent::ActiveChanged || event == db::DataEvent::DataSetChanged)
              LoadItems();
      })
{
    Style = ComboStyle::DropDownList;
}

void DBLookupComboBox::SetListSource(db::DataSource* source)
{
    if (source == list_link_.Source())
        return;
    list_link_.SetSource(source);
    LoadItems();
}

void DBLookupComboBox::SetKeyField(std::string name)
{
    key_field_ = std::move(name);
    LoadItems();
}

void DBLookupComboBox::SetListField(std::string names)
{
    list_field_ = std::move(names);
    LoadItems();
}

void DBLookupComboBox::LoadItems()
{
    db::Dataset* list = list_link_.DataSet();
    // A list row being edited keeps the items until it is posted or cancelled.
    if (list && list->Active() && list->State() != db::DatasetState::Browse)
        return;
    Items.clear();
    keys_.clear();
    // Takes the first name only: "NOME;CODIGO" has its semicolon at 4, giving "NOME". Without a
    // semicolon the whole string is used.
    const std::string shown = list_field_.substr(0, list_field_.find(';'));
    if (list && list->Active() && !key_field_.empty() && !shown.empty()) {
        db::Field& key = list->FieldByName(key_field_);
        db::Field& text = list->FieldByName(shown);
        // Each row read where it stands: a moving cursor would make every other control on the list
        // hear a change, and each lookup among them read the list again.
        for (int row = 1; row <= list->RecordCount(); ++row)
            list->ReadRow(row, [&](db::Bookmark) {
                // Items and keys_ grow together, so one index serves both; ShowKey and UserChanged
                // depend on that.
                Items.push_back(text.DisplayText());
                keys_.push_back(key.AsVariant());
            });
    }
    ShowKey();
}

// The first matching row wins: for keys 10, 20, 20 and key 20 the index is 1. A null key selects
// nothing, even if a row's key is null.
void DBLookupComboBox::ShowKey()
{
    item_index_ = -1;
    if (!key_.IsNull())
        for (size_t i = 0; i < keys_.size() && item_index_ < 0; ++i)
            if (keys_[i] == key_)
                item_index_ = static_cast<int>(i);
    text_ = item_index_ >= 0 ? Items[item_index_] : std::string();
}

text::Variant DBLookupComboBox::KeyValue() const
{
    return key_;
}

void DBLookupComboBox::SetKeyValue(const text::Variant& key)
{
    key_ = key;
    ShowKey();
}

void DBLookupComboBox::UserChanged()
{
    try {
        if (item_index_ < 0)
            throw EInvalidOperation("O controle " + Name() + " não tem o item \"" + text_ + "\"");
        // Copied, not referenced, because a list reload set off by the write would rebuild keys_.
        const text::Variant chosen = keys_[item_index_];
        if (DataLink.DataSource()) {
            DataLink.BeginEdit(*this, ReadOnly);
            DataLink.Field()->SetAsVariant(chosen);
        } else {
            SetKeyValue(chosen);
        }
    } catch (...) {
        // After a refusal the box returns to the item of the key it held before.
        ShowKey();
        throw;
    }
}

void DBLookupComboBox::Describe(PropertyList& out) const
{
    CustomComboBox::Describe(out);
    out.emplace_back("KeyValue", key_.IsNull() ? std::string() : key_.AsString());
}

}

namespace platform::ui {

// The loop does not stop at a match, so among items of equal value the last is shown. A null field
// shows none.
DBRadioGroup::DBRadioGroup(Component* AOwner, std::string AName, Control* AParent)
    : CustomRadioGroup(AOwner, std::move(AName), AParent), DataLink([this] {
          db::Field* field = DataLink.Field();
          const std::string value = field ? field->AsString() : std::string();
          int index = -1;
          for (size_t i = 0; i < Items.size() && field && !field->IsNull(); ++i)
              if (ValueOf(static_cast<int>(i)) == value)
                  index = static_cast<int>(i);
          // The field's value shows without the click of a choice.
          item_index_ = index;
      })
{
}

// Values may be shorter than Items; the rest use their captions. With Values "S", "N" and a third
// item "Talvez", index 2 gives "Talvez".
std::string DBRadioGroup::ValueOf(int index) const
{
    const auto i = static_cast<size_t>(index);
    return i < Values.size() ? Values[i] : Items.at(i);
}

// In Browse state or when read-only, the choice moves without writing the field. An index of -1
// clears the choice and leaves the field untouched.
void DBRadioGroup::SetItemIndex(int index)
{
    CheckIndex(index);
    const int previous = item_index_;
    if (index >= 0 && index != previous) {
        db::Field* field = DataLink.Field();
        if (field && field->DataSet().State() != db::DatasetState::Browse && !ReadOnly)
            field->SetAsString(ValueOf(index));
    }
    // The write shows the item already; the choice still clicks.
    item_index_ = previous;
    CustomRadioGroup::SetItemIndex(index);
}

void DBRadioGroup::SetItemEnabled(int index, bool enabled)
{
    CheckIndex(index);
    // Removing the index first keeps it from being listed twice when an item is disabled again.
    std::erase(disabled_, index);
    if (!enabled)
        disabled_.push_back(index);
}

bool DBRadioGroup::ItemEnabled(int index) const
{
    return std::find(disabled_.begin(), disabled_.end(), index) == disabled_.end();
}

void DBRadioGroup::select_item(int index)
{
    if (index >= 0 && !ItemEnabled(index))
        throw EInvalidOperation("O item " + std::to_string(index) + " de " + Name() + " está desabilitado");
    App().Perform(this, [this, index] {
        FocusForInput();
        // Must precede SetItemIndex, which writes the field only outside Browse. The disabled test
        // sits in this method alone, so a program calling SetItemIndex can still choose a disabled
        // item.
        DataLink.BeginEdit(*this, ReadOnly);
        SetItemIndex(index);
    });
}

}
