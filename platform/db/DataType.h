#pragma once

namespace platform::db {

// Data types of fields and parameters; Unknown is a parameter bound as Null without a type.
enum class DataType { Unknown, String, Integer, Float, Currency, BCD, DateTime, Boolean, Memo, Blob };

const char* DataTypeName(DataType type);

}
