#pragma once

#include "platform/db/DataType.h"
#include "platform/text/Variant.h"

#include <functional>
#include <string>

namespace platform::db {

class Dataset;

enum class FieldKind { Data, Calculated, Lookup };
enum class Alignment { Left, Right, Center };

// A column of a dataset. Its value lives in the dataset's current record: reading
// follows the cursor, writing needs the dataset in edit or insert state (or, for a
// calculated or lookup field, inside OnCalcFields).
class Field {
public:
    Field(Dataset& dataset, std::string name, db::DataType type, int size, FieldKind kind);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    Dataset& DataSet() const { return dataset_; }
    const std::string& FieldName() const { return name_; }
    db::DataType DataType() const { return type_; }
    FieldKind Kind() const { return kind_; }
    int Size() const { return size_; }
    int Index() const { return index_; }
    bool Calculated() const { return kind_ == FieldKind::Calculated; }
    bool Lookup() const { return kind_ == FieldKind::Lookup; }

    // Class tests.
    bool IsBlob() const { return type_ == db::DataType::Memo || type_ == db::DataType::Blob; }
    bool IsNumeric() const;
    bool IsString() const { return type_ == db::DataType::String; }
    bool IsDateTime() const { return type_ == db::DataType::DateTime; }

    // Null reads as "", 0, 0.0, day 0 and False.
    text::Variant AsVariant() const;
    text::Variant Value() const { return AsVariant(); }
    std::string AsString() const;
    int AsInteger() const;
    std::int64_t AsLargeInt() const;
    double AsFloat() const;
    text::Currency AsCurrency() const;
    text::DateTime AsDateTime() const;
    bool AsBoolean() const;
    bool IsNull() const;

    // Each value is converted to the field's type; a failing conversion raises ConvertError
    // and leaves the field as it was. An empty text stores Null.
    void SetAsVariant(const text::Variant& value);
    void SetValue(const text::Variant& value) { SetAsVariant(value); }
    void SetAsString(const std::string& value);
    void SetAsInteger(int value);
    void SetAsLargeInt(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(text::Currency value);
    void SetAsDateTime(text::DateTime value);
    void SetAsBoolean(bool value);
    void Clear();

    // The value before the current edit (for cached updates, before the pending change); Null on a new row.
    text::Variant OldValue() const;
    // Written since the current edit or insert began.
    bool Modified() const;

    // Text for showing (OnGetText, else DisplayFormat, else a string laid into EditMask)
    // and for editing (OnGetText, else EditFormat).
    std::string DisplayText() const;
    std::string Text() const;
    // Through OnSetText when set, else as AsString.
    void SetText(const std::string& text);

    std::string DisplayLabel() const { return displayLabel_.empty() ? name_ : displayLabel_; }
    void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }

    // Masks of platform::text: "###,##0.00" for numbers, "dd/mm/yyyy" for dates.
    std::string DisplayFormat;
    std::string EditFormat;
    // Input mask for the edit controls bound to the field ("!99/99/9999;1;_").
    std::string EditMask;
    bool Visible = true;
    bool ReadOnly = false;
    bool Required = false;
    Alignment FieldAlignment = Alignment::Left;

    // Lookup field: the value of LookupResultField in the row of LookupDataSet whose
    // LookupKeyFields equal this dataset's KeyFields ("A;B" lists).
    Dataset* LookupDataSet = nullptr;
    std::string LookupKeyFields;
    std::string LookupResultField;
    std::string KeyFields;

    // OnValidate runs with the new value in place and may raise to refuse it; OnChange follows.
    std::function<void(Field&)> OnValidate;
    std::function<void(Field&)> OnChange;
    std::function<std::string(Field&, bool displayText)> OnGetText;
    std::function<void(Field&, const std::string&)> OnSetText;

private:
    friend class Dataset;

    // The value in the field's type; a value that does not convert is refused naming the field.
    text::Variant Convert(const text::Variant& value) const;
    text::Variant Typed(const text::Variant& value) const;
    std::string FormattedText(const std::string& format) const;

    Dataset& dataset_;
    std::string name_;
    db::DataType type_;
    int size_;
    FieldKind kind_;
    int index_ = -1;
    std::string displayLabel_;
};

}
