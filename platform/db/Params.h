#pragma once

#include "platform/db/DataType.h"
#include "platform/text/Variant.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::db {

enum class ParamDirection { Input, Output, InputOutput, Result };

// A parameter of a statement. Setting a value through As... sets the data type too;
// a value set through SetValue takes the type set before, or the value's own.
class Param {
public:
    explicit Param(std::string name, ParamDirection direction = ParamDirection::Input);

    const std::string& Name() const { return name_; }
    ParamDirection Direction() const { return direction_; }
    void SetDirection(ParamDirection direction) { direction_ = direction; }
    db::DataType DataType() const { return type_; }
    // Converts the value held to the new type.
    void SetDataType(db::DataType type);

    const text::Variant& Value() const { return value_; }
    void SetValue(const text::Variant& value);
    bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
    // A value or a type was given (a detail query takes the others from its master).
    bool Bound() const { return bound_; }
    void Clear();

    std::string AsString() const { return text::VarToStr(value_); }
    int AsInteger() const { return IsNull() ? 0 : value_.AsInteger(); }
    double AsFloat() const { return IsNull() ? 0.0 : value_.AsFloat(); }
    text::Currency AsCurrency() const { return IsNull() ? text::Currency() : value_.AsCurrency(); }
    text::DateTime AsDateTime() const { return IsNull() ? text::DateTime() : value_.AsDateTime(); }
    bool AsBoolean() const { return !IsNull() && value_.AsBoolean(); }

    void SetAsString(const std::string& value) { Set(db::DataType::String, text::Variant(value)); }
    void SetAsInteger(int value) { Set(db::DataType::Integer, text::Variant(value)); }
    void SetAsFloat(double value) { Set(db::DataType::Float, text::Variant(value)); }
    void SetAsCurrency(text::Currency value) { Set(db::DataType::Currency, text::Variant(value)); }
    void SetAsDateTime(text::DateTime value) { Set(db::DataType::DateTime, text::Variant(value)); }
    void SetAsBoolean(bool value) { Set(db::DataType::Boolean, text::Variant(value)); }
    // Bytes of a binary value.
    void SetAsBlob(const std::string& bytes) { Set(db::DataType::Blob, text::Variant(bytes)); }

    // The value as the engine receives it.
    text::Variant BindValue() const;
    // Takes the other's type and value, keeping this name.
    void AssignValue(const Param& other);

private:
    friend class Query;
    void Set(db::DataType type, text::Variant value);
    // A value a detail query takes from its master: the parameter stays unbound.
    void TakeFromMaster(const text::Variant& value)
    {
        SetValue(value);
        bound_ = false;
    }

    std::string name_;
    ParamDirection direction_;
    db::DataType type_ = db::DataType::Unknown;
    text::Variant value_;
    bool bound_ = false;
};

// The parameters of a query or stored procedure; names compare without regard to case.
class ParamList {
public:
    explicit ParamList(std::string owner = {}) : owner_(std::move(owner)) {}
    ParamList(const ParamList&) = delete;
    ParamList& operator=(const ParamList&) = delete;

    int Count() const { return static_cast<int>(params_.size()); }
    Param& operator[](int index) const;
    Param* FindParam(const std::string& name) const;
    Param& ParamByName(const std::string& name) const;

    Param& CreateParam(db::DataType type, const std::string& name, ParamDirection direction = ParamDirection::Input);
    void Clear() { params_.clear(); }
    // Copies type and value of every parameter of the same name in source.
    void AssignValues(const ParamList& source);
    // Replaces the list by these names, keeping the type and value of names that stay.
    void Rebuild(const std::vector<std::string>& names);

private:
    std::string owner_;
    std::vector<std::unique_ptr<Param>> params_;
};

}
