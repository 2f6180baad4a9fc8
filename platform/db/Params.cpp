/*
 * Holds statement parameters as typed values. Param::Set is the common path that converts a value
 * to the parameter's type, and bound_ records whether the caller gave something, which Query uses
 * to decide what a master row may fill. ParamList owns its parameters through pointers, so
 * references to them survive adding more, but not Clear or Rebuild.
 */
#include "platform/db/Params.h"

#include "platform/db/Errors.h"
#include "platform/db/SameText.h"

namespace platform::db {

using text::Variant;

Param::Param(std::string name, ParamDirection direction) : name_(std::move(name)), direction_(direction) {}

// Set receives a copy of value_, so it can overwrite the member while converting. A null value has
// nothing to convert and only the type changes.
void Param::SetDataType(db::DataType type)
{
    type_ = type;
    bound_ = true;
    if (!IsNull()) Set(type, value_);
}

void Param::Set(db::DataType type, Variant value)
{
    type_ = type;
    bound_ = true;
    // Null and unassigned values both end up as Null, while the type is kept, giving a typed null.
    if (value.IsNull() || value.IsEmpty()) {
        value_ = Variant::Null();
        return;
    }
    switch (type) {
    case db::DataType::String:
    case db::DataType::Memo: value_ = Variant(value.AsString()); break;
    case db::DataType::Blob: value_ = Variant::Bytes(value.AsString()); break;
    case db::DataType::Integer: value_ = Variant(value.AsInt64()); break;
    case db::DataType::Float: value_ = Variant(value.AsFloat()); break;
    case db::DataType::Currency:
    case db::DataType::BCD: value_ = Variant(value.AsCurrency()); break;
    case db::DataType::DateTime: value_ = Variant(value.AsDateTime()); break;
    case db::DataType::Boolean: value_ = Variant(value.AsBoolean()); break;
    case db::DataType::Unknown: value_ = std::move(value); break;
    }
}

// A type already known wins, so "12" given to an Integer parameter is stored as 12. Otherwise the
// value's own type is taken and stays for later calls: after a first 2.5 the parameter is Float,
// and a later 3 is stored as a float. A null leaves the type Unknown.
void Param::SetValue(const Variant& value)
{
    if (type_ != db::DataType::Unknown) {
        Set(type_, value);
        return;
    }
    db::DataType type = db::DataType::Unknown;
    switch (value.Type()) {
    case text::VarType::SmallInt:
    case text::VarType::Integer:
    case text::VarType::Int64: type = db::DataType::Integer; break;
    case text::VarType::Double: type = db::DataType::Float; break;
    case text::VarType::Currency: type = db::DataType::Currency; break;
    case text::VarType::DateTime: type = db::DataType::DateTime; break;
    case text::VarType::String: type = db::DataType::String; break;
    case text::VarType::Boolean: type = db::DataType::Boolean; break;
    case text::VarType::Null:
    case text::VarType::Empty: break;
    }
    Set(type, value);
}

void Param::Clear()
{
    value_ = Variant::Null();
    // An explicit null counts as a given value, so a detail query will not replace it from its
    // master.
    bound_ = true;
}

// Only the form sent to the engine changes here: currency goes as a float and True as 1, while
// value_ keeps its own type.
Variant Param::BindValue() const
{
    if (IsNull()) return Variant::Null();
    switch (value_.Type()) {
    case text::VarType::Currency: return Variant(value_.AsFloat());
    // The host database keeps flags as numbers 1 and 0.
    case text::VarType::Boolean: return Variant(value_.AsBoolean() ? 1 : 0);
    default: return value_;
    }
}

// The bound mark and the direction travel too, so a copied parameter is treated by Query just like
// its source.
void Param::AssignValue(const Param& other)
{
    type_ = other.type_;
    value_ = other.value_;
    bound_ = other.bound_;
    direction_ = other.direction_;
}

Param& ParamList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw DatabaseError(owner_ + (owner_.empty() ? "" : ": ") + "Índice de parâmetro fora do limite (" +
                            std::to_string(index) + ")");
    return *params_[static_cast<size_t>(index)];
}

// The first match wins if a name occurs twice; CreateParam does not check for duplicates. Returns
// null when nothing matches, where ParamByName raises.
Param* ParamList::FindParam(const std::string& name) const
{
    for (const auto& param : params_)
        if (SameText(param->Name(), name)) return param.get();
    return nullptr;
}

Param& ParamList::ParamByName(const std::string& name) const
{
    Param* param = FindParam(name);
    if (!param) throw DatabaseError(owner_ + (owner_.empty() ? "" : ": ") + "Parâmetro '" + name + "' não encontrado");
    return *param;
}

Param& ParamList::CreateParam(db::DataType type, const std::string& name, ParamDirection direction)
{
    params_.push_back(std::make_unique<Param>(name, direction));
    if (type != db::DataType::Unknown) params_.back()->SetDataType(type);
    return *params_.back();
}

// Parameters without a namesake in source keep what they had, and extra ones in source are
// ignored.
void ParamList::AssignValues(const ParamList& source)
{
    for (const auto& param : params_)
        if (Param* from = source.FindParam(param->Name())) param->AssignValue(*from);
}

void ParamList::Rebuild(const std::vector<std::string>& names)
{
    // The new list is built aside because FindParam still has to search the old one. Names that
    // are gone lose their values, and references to the old parameters dangle after the move.
    std::vector<std::unique_ptr<Param>> rebuilt;
    for (const auto& name : names) {
        rebuilt.push_back(std::make_unique<Param>(name));
        if (Param* old = FindParam(name)) rebuilt.back()->AssignValue(*old);
    }
    params_ = std::move(rebuilt);
}

}
