#pragma once

#include "platform/db/DataSource.h"
#include "platform/text/Variant.h"
#include "platform/ui/StdCtrls.h"

#include <vector>

namespace platform::db {
class Dataset;
class Field;
}

namespace platform::ui {

// The tie of one control to one field of a data source. A freed data source
// (or its freed dataset) leaves the control bound to nothing, showing nothing.
class FieldDataLink {
public:
    explicit FieldDataLink(std::function<void()> on_data_change);
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    db::DataSource* DataSource() const { return link_.Source(); }
    void SetDataSource(db::DataSource* source);
    const std::string& FieldName() const { return field_name_; }
    void SetFieldName(std::string name);

    // The bound field while the dataset is open, else nullptr.
    db::Field* Field() const;
    bool ReadOnlyField() const;
    // The user starts changing the value: the dataset goes into edit state;
    // a read-only field or control raises.
    void BeginEdit(const Control& control, bool control_read_only);

    // The control's text waits here until the focus leaves or the row is posted.
    std::function<void()> OnUpdateData;
    bool Modified = false;

private:
    void Listen(db::DataEvent event, db::Field* field);
    std::function<void()> on_data_change_;
    db::DataLink link_;
    std::string field_name_;
};

// Without its own EditMask the edit takes its field's; a blank masked entry
// clears the field.
class DBEdit : public CustomMaskEdit {
public:
    DBEdit(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(std::string name) { DataLink.SetFieldName(std::move(name)); }

    void ExitDefault() override;

protected:
    std::string ActiveMask() const override;
    void ApplyEditText(const std::string& edit_text, const std::string& value) override;
    void AbandonChanges() override;
    void DataChanged();
    void UpdateData();
    bool loading_ = false;
};

class DBMemo : public CustomMemo {
public:
    DBMemo(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(std::string name) { DataLink.SetFieldName(std::move(name)); }

    void SetText(const std::string& text) override;
    void ExitDefault() override;
    void KeyPressDefault(char& key) override;

private:
    bool loading_ = false;
};

// The field's display text as a label.
class DBText : public GraphicControl {
public:
    DBText(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(std::string name) { DataLink.SetFieldName(std::move(name)); }
};

// Ticked when the field holds ValueChecked (a Boolean field: when true);
// the user's tick writes ValueChecked or ValueUnchecked at once.
class DBCheckBox : public CustomCheckBox {
public:
    DBCheckBox(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    FieldDataLink DataLink;
    std::string ValueChecked = "True";
    std::string ValueUnchecked = "False";
    bool ReadOnly = false;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(std::string name) { DataLink.SetFieldName(std::move(name)); }
    void SetChecked(bool checked) override;

private:
    bool loading_ = false;
};

// The field's text among the items; the user's choice is written at once.
class DBComboBox : public CustomComboBox {
public:
    DBComboBox(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(std::string name) { DataLink.SetFieldName(std::move(name)); }

protected:
    void UserChanged() override;
};

// The rows of ListSource as a drop-down list: each item shows the first of the
// ListField fields ("NOME;CODIGO"); the user's choice writes its KeyField value
// into the DataField at once. The box shows the row whose key the field holds,
// nothing when no row has it. A freed list source empties the list.
class DBLookupComboBox : public CustomComboBox {
public:
    DBLookupComboBox(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    FieldDataLink DataLink;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(std::string name) { DataLink.SetFieldName(std::move(name)); }

    db::DataSource* ListSource() const { return list_link_.Source(); }
    void SetListSource(db::DataSource* source);
    const std::string& KeyField() const { return key_field_; }
    void SetKeyField(std::string name);
    const std::string& ListField() const { return list_field_; }
    void SetListField(std::string names);

    // The field's value when bound to a field, else the last key set or chosen.
    text::Variant KeyValue() const;
    // Shows the row of `key` without writing the field.
    void SetKeyValue(const text::Variant& key);

    void Describe(PropertyList& out) const override;

protected:
    void UserChanged() override;

private:
    // Reads the items and their keys from the list rows; the list's cursor stays.
    void LoadItems();
    void ShowKey();
    std::vector<text::Variant> keys_;
    text::Variant key_ = text::Variant::Null();
    db::DataLink list_link_;
    std::string key_field_;
    std::string list_field_;
};

}

namespace platform::ui {

// Radio items over a field: the item whose value the field holds is shown chosen (none when no
// item has it), without a click; choosing an item, by the user or the program, writes its value while the dataset can
// be edited. Items can be disabled one by one; a disabled item cannot be chosen by the user.
class DBRadioGroup : public CustomRadioGroup {
public:
    DBRadioGroup(Component* AOwner, std::string AName = {}, Control* AParent = nullptr);
    FieldDataLink DataLink;
    std::vector<std::string> Values;
    bool ReadOnly = false;
    void SetDataSource(db::DataSource* source) { DataLink.SetDataSource(source); }
    void SetDataField(std::string name) { DataLink.SetFieldName(std::move(name)); }
    void SetItemIndex(int index) override;
    void SetItemEnabled(int index, bool enabled);
    bool ItemEnabled(int index) const;
    void select_item(int index);

private:
    std::string ValueOf(int index) const;
    std::vector<int> disabled_;
};

}
