#pragma once

// Data contracts described by static member tables and held as generic
// values: one engine writes and reads every contract (see Serializer.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net::soap {

// Fixed namespaces of the SOAP envelopes and of the data-contract serializer.
inline constexpr const char* kSoap11Namespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoap12Namespace = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* kSchemaNamespace = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kDataContractPrefix = "http://schemas.datacontract.org/2004/07/";
inline constexpr const char* kArraysNamespace = "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr const char* kMessageNamespace = "http://schemas.microsoft.com/Message";
inline constexpr const char* kDefaultServiceNamespace = "http://tempuri.org/";
inline constexpr const char* kSoapEncodingNamespace = "http://schemas.xmlsoap.org/soap/encoding/";

enum class Kind : unsigned char {
  String,
  Int,
  Long,
  Boolean,
  Double,
  Decimal,
  DateTime,
  Enumeration,
  AnyType,      // a value with its xsi:type
  Stream,       // bytes, written as Base64
  Contract,     // a nested contract
  ContractList,
  EnumList,
  IntList,      // items in the arrays namespace
  StringList,
  AnyTypeList,
  Short,         // xs:short, read and set as an int
  UnsignedByte,  // xs:unsignedByte, read and set as an int
};

// Member flags.
inline constexpr unsigned char kNillable = 1;
inline constexpr unsigned char kRequired = 2;  // no presence flag: always written
// A contract list written as one element of the member's tag per item, without a wrapper.
inline constexpr unsigned char kUnwrapped = 4;

struct EnumType {
  const char* ns;  // wire namespace
  const char* name;
  const char* const* values;  // in ordinal order
  std::size_t count;
};

struct ContractType;

struct MemberInfo {
  const char* tag;
  Kind kind;
  const ContractType* contract;  // Contract, ContractList
  const EnumType* enumeration;   // Enumeration, EnumList
  const char* item;              // lists: the item element's name
  unsigned char flags;
  // The element's namespace when it is not its contract's: a base type's member, an argument
  // in its type's namespace. Null: the contract's.
  const char* ns = nullptr;
};

struct ContractType {
  const char* ns;  // wire namespace
  const char* name;
  const MemberInfo* members;
  std::size_t count;

  // The member's index, or -1.
  int IndexOf(std::string_view tag) const;
};

// "Dominio.ObjetosDeValor.Embarcador.Frota" -> its wire namespace.
std::string DataContractNamespace(std::string_view clrNamespace);

// An exact decimal number in the XML Schema lexical form, kept as text.
class Decimal {
 public:
  Decimal() = default;
  // Raises std::invalid_argument when the text is not an xs:decimal.
  static Decimal Parse(std::string_view text);
  // units * 10^-scale: FromUnits(1234, 2) is 12.34.
  static Decimal FromUnits(long long units, int scale);
  const std::string& Text() const { return text_; }
  bool operator==(const Decimal& other) const = default;

 private:
  std::string text_ = "0";
};

// An xs:dateTime kept exactly as written or received, offset included.
class XsDateTime {
 public:
  XsDateTime() = default;
  static XsDateTime Parse(std::string_view text);
  const std::string& Text() const { return text_; }
  bool operator==(const XsDateTime& other) const = default;

 private:
  std::string text_ = "0001-01-01T00:00:00";
};

// An anyType value: the XML Schema type's local name ("string", "int") and the text.
struct AnyValue {
  std::string type{};
  std::string text{};
  bool operator==(const AnyValue& other) const = default;
};

class ContractError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One value of a contract type. A member is unset (omitted), nil (written as
// xsi:nil where the member allows it) or set (written, whatever its value).
// A contract owns its nested contracts and list items; copies are deep.
class Contract {
 public:
  explicit Contract(const ContractType& type);
  Contract(const Contract& other);
  Contract& operator=(const Contract& other);
  Contract(Contract&&) noexcept;
  Contract& operator=(Contract&&) noexcept;
  ~Contract();

  const ContractType& Type() const { return *type_; }

  // Presence. Every access names a member of the type, else ContractError.
  bool IsStored(std::string_view tag) const;
  bool IsNil(std::string_view tag) const;
  void SetNil(std::string_view tag);  // a value member that is not nillable: ContractError
  void Unset(std::string_view tag);

  void SetString(std::string_view tag, std::string value);
  void SetInt(std::string_view tag, std::int32_t value);  // also short and unsignedByte, range checked
  void SetLong(std::string_view tag, std::int64_t value);
  void SetBoolean(std::string_view tag, bool value);
  void SetDouble(std::string_view tag, double value);
  void SetDecimal(std::string_view tag, const Decimal& value);
  void SetDateTime(std::string_view tag, const XsDateTime& value);
  void SetEnum(std::string_view tag, std::string_view valueName);  // "Invalid property element: %s"
  void SetEnumOrdinal(std::string_view tag, std::size_t ordinal);
  void SetAny(std::string_view tag, AnyValue value);
  void SetStream(std::string_view tag, std::string bytes);
  // Sets the nested contract (a fresh one of the member's type) and returns it.
  Contract& SetContract(std::string_view tag);
  void SetContract(std::string_view tag, Contract value);
  // Lists: setting an empty list marks it present; Add... appends and marks it.
  void SetEmptyList(std::string_view tag);
  Contract& AddItem(std::string_view tag);
  void AddItem(std::string_view tag, Contract item);
  void AddValue(std::string_view tag, std::string_view text);  // string, int, enumeration items
  void AddInt(std::string_view tag, std::int32_t value);
  void AddAny(std::string_view tag, AnyValue value);

  // Reading: an unset or nil member gives the default (0, false, empty, the first value).
  std::string GetString(std::string_view tag) const;
  std::int32_t GetInt(std::string_view tag) const;
  std::int64_t GetLong(std::string_view tag) const;
  bool GetBoolean(std::string_view tag) const;
  double GetDouble(std::string_view tag) const;
  Decimal GetDecimal(std::string_view tag) const;
  XsDateTime GetDateTime(std::string_view tag) const;
  std::string GetEnum(std::string_view tag) const;
  std::size_t GetEnumOrdinal(std::string_view tag) const;
  AnyValue GetAny(std::string_view tag) const;
  std::string GetStream(std::string_view tag) const;
  const Contract* GetContract(std::string_view tag) const;  // null when unset or nil
  std::size_t ItemCount(std::string_view tag) const;
  const Contract& Item(std::string_view tag, std::size_t index) const;
  std::vector<std::string> Values(std::string_view tag) const;  // texts of a simple or enumeration list
  std::vector<std::int32_t> IntValues(std::string_view tag) const;
  std::vector<AnyValue> AnyValues(std::string_view tag) const;

  // The engine's access by index (see Serializer.cpp).
  enum class State : unsigned char { Unset, Nil, Set };
  struct Slot;
  const Slot& SlotAt(std::size_t index) const;
  Slot& SlotAt(std::size_t index);

 private:
  std::size_t Index(std::string_view tag) const;
  const MemberInfo& Checked(std::size_t index, std::initializer_list<Kind> kinds) const;
  Slot& Store(std::string_view tag, std::initializer_list<Kind> kinds);
  const Slot* Stored(std::string_view tag, std::initializer_list<Kind> kinds) const;

  const ContractType* type_;
  std::vector<Slot> slots_;
};

struct Contract::Slot {
  State state = State::Unset;
  std::string text{};  // scalars in their wire form; stream bytes as they are
  std::string anyType{};
  std::unique_ptr<Contract> object{};
  std::vector<Contract> items{};
  std::vector<AnyValue> values{};
};

// Checks a scalar's wire text for the member's kind;
// raises ContractError ("Invalid property element: %s" for an enumeration).
void CheckScalar(const MemberInfo& member, std::string_view text);

}  // namespace platform::net::soap
