/*
 * Holds the values of a data contract in generic slots, driven by a static member table instead of
 * one class per contract. A tag is resolved to an index in that table, and the same index selects
 * the slot. Setters check the tag and the member's kind, then keep scalars as wire text; getters
 * make the same checks and convert the text back, giving a default when the member is unset or
 * nil. CheckScalar holds the lexical rules for that text, and SlotAt gives access by index without
 * the kind checks.
 */
#include "platform/net/soap/Contract.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

namespace platform::net::soap {

namespace {

// Empty text is refused here, because all_of alone would accept it.
bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsDecimalText(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  const auto point = text.find('.');
  if (point == std::string_view::npos) return IsDigits(text);
  const auto whole = text.substr(0, point);
  const auto fraction = text.substr(point + 1);
  // Either side of the point may be missing, but not both: "5." and ".5" pass, "." does not.
  return (whole.empty() || IsDigits(whole)) && (fraction.empty() || IsDigits(fraction)) &&
         !(whole.empty() && fraction.empty());
}

template <class T>
bool ParsesAs(std::string_view text, T& value) {
  // std::from_chars does not accept a leading plus, which the XML Schema number forms allow.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "12a" fails although 12 was read. A number too large for T
  // fails through error and leaves value as it was, which the getters use to keep their 0.
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool IsDoubleText(std::string_view text) {
  if (text == "INF" || text == "-INF" || text == "NaN") return true;
  double value = 0;
  return ParsesAs(text, value);
}

bool IsDateTimeText(std::string_view text) {
  // The year has four or more digits and may be negative; the fraction and the offset are
  // optional. The pattern is static, so it is compiled only on the first call.
  static const std::regex pattern(R"(-?\d{4,}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?(Z|[+-]\d\d:\d\d)?)");
  return std::regex_match(text.begin(), text.end(), pattern);
}

bool KindIn(Kind kind, std::initializer_list<Kind> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool IsList(Kind kind) {
  return KindIn(kind, {Kind::ContractList, Kind::EnumList, Kind::IntList, Kind::StringList, Kind::AnyTypeList});
}

std::string FormatDouble(double value) {
  char buffer[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same finite
  // double: 0.1 stays "0.1". It also ignores the locale, so the separator is a point.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

}  // namespace

// A linear search in table order; the first member with the tag wins. The index is also the
// member's position in Contract's slots.
int ContractType::IndexOf(std::string_view tag) const {
  for (std::size_t i = 0; i < count; ++i)
    if (tag == members[i].tag) return static_cast<int>(i);
  return -1;
}

std::string DataContractNamespace(std::string_view clrNamespace) {
  return std::string(kDataContractPrefix) + std::string(clrNamespace);
}

Decimal Decimal::Parse(std::string_view text) {
  if (!IsDecimalText(text)) throw std::invalid_argument("'" + std::string(text) + "' não é um número decimal válido");
  Decimal result;
  // The text is kept unchanged, with its sign and trailing zeros. Equality compares texts, so
  // "1.0" and "1.00" are different values.
  result.text_ = std::string(text);
  return result;
}

Decimal Decimal::FromUnits(long long units, int scale) {
  if (scale < 0 || scale > 18) throw std::invalid_argument("Escala decimal fora do limite");
  const bool negative = units < 0;
  std::string digits = std::to_string(units);
  // The sign is removed from the text rather than by negating units, since the smallest long long
  // has no positive counterpart.
  if (negative) digits.erase(0, 1);
  if (scale > 0) {
    // Pads with zeros so that one digit remains before the point. FromUnits(-5, 2) starts with
    // "5", gets two zeros to make "005", then the point gives "0.05" and the sign "-0.05".
    if (digits.size() <= static_cast<std::size_t>(scale)) digits.insert(0, scale - digits.size() + 1, '0');
    digits.insert(digits.size() - scale, ".");
  }
  Decimal result;
  result.text_ = (negative ? "-" : "") + digits;
  return result;
}

XsDateTime XsDateTime::Parse(std::string_view text) {
  if (!IsDateTimeText(text)) throw std::invalid_argument("'" + std::string(text) + "' não é uma data e hora válida");
  XsDateTime result;
  result.text_ = std::string(text);
  return result;
}

// Checks the text of a single value, so a list is checked item by item. Kinds without a case of
// their own, such as String, accept any text.
void CheckScalar(const MemberInfo& member, std::string_view text) {
  bool valid = true;
  switch (member.kind) {
    case Kind::Int: {
      std::int32_t value = 0;
      // The width of value sets the range: parsing into 32 bits here, 64, 16 or 8 bits below,
      // makes an overflow count as invalid text.
      valid = ParsesAs(text, value);
      break;
    }
    case Kind::Long: {
      std::int64_t value = 0;
      valid = ParsesAs(text, value);
      break;
    }
    case Kind::Short: {
      std::int16_t value = 0;
      valid = ParsesAs(text, value);
      break;
    }
    case Kind::UnsignedByte: {
      std::uint8_t value = 0;
      valid = !text.empty() && text[0] != '-' && ParsesAs(text, value);
      break;
    }
    case Kind::Boolean: valid = text == "true" || text == "false" || text == "1" || text == "0"; break;
    case Kind::Double: valid = IsDoubleText(text); break;
    case Kind::Decimal: valid = IsDecimalText(text); break;
    case Kind::DateTime: valid = IsDateTimeText(text); break;
    case Kind::Enumeration:
    // An enumeration list shares this case because each of its items must be one of the type's
    // value names. The comparison is exact, including case.
    case Kind::EnumList: {
      const EnumType& type = *member.enumeration;
      if (std::none_of(type.values, type.values + type.count, [&](const char* v) { return text == v; }))
        throw ContractError("Invalid property element: " + std::string(text));
      break;
    }
    default: break;
  }
  if (!valid)
    throw ContractError("'" + std::string(text) + "' não é um valor válido de " + member.tag);
}

// Creates one unset slot per table entry. Only the address of type is kept, so the table must
// outlive the contract and its copies.
Contract::Contract(const ContractType& type) : type_(&type), slots_(type.count) {}

// Slot holds a unique_ptr and cannot be copied as a whole, so its fields are copied one by one; a
// field added to Slot must be added here too. The nested object and the items are cloned through
// this same constructor, to any depth.
Contract::Contract(const Contract& other) : type_(other.type_), slots_(other.slots_.size()) {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& from = other.slots_[i];
    Slot& to = slots_[i];
    to.state = from.state;
    to.text = from.text;
    to.anyType = from.anyType;
    if (from.object) to.object = std::make_unique<Contract>(*from.object);
    to.items = from.items;
    to.values = from.values;
  }
}

Contract& Contract::operator=(const Contract& other) {
  // The copy is complete before the old slots are released. If copying throws, this contract is
  // unchanged, and other may even be a contract nested in this one.
  if (this != &other) *this = Contract(other);
  return *this;
}

// Moving takes the slots but leaves type_ set in the source, so a moved-from contract must be
// assigned again before its members are used.
Contract::Contract(Contract&&) noexcept = default;
Contract& Contract::operator=(Contract&&) noexcept = default;
Contract::~Contract() = default;

// A bad index raises std::out_of_range from at(), not ContractError.
const Contract::Slot& Contract::SlotAt(std::size_t index) const { return slots_.at(index); }
Contract::Slot& Contract::SlotAt(std::size_t index) { return slots_.at(index); }

// Turns the -1 of an unknown tag into an error, so callers can use the result on members and
// slots_ without another bounds check.
std::size_t Contract::Index(std::string_view tag) const {
  const int index = type_->IndexOf(tag);
  if (index < 0) throw ContractError(std::string(type_->name) + " não tem o membro " + std::string(tag));
  return static_cast<std::size_t>(index);
}

// Requires an index that came from Index, as it is not checked again here.
const MemberInfo& Contract::Checked(std::size_t index, std::initializer_list<Kind> kinds) const {
  const MemberInfo& member = type_->members[index];
  if (!KindIn(member.kind, kinds))
    throw ContractError(std::string(type_->name) + "." + member.tag + " não é do tipo usado");
  return member;
}

// Common start of the setters that replace a value. The tag and kind are checked before the slot
// is cleared, so a failed call keeps the old value. Clearing also drops any text, object or items
// left from before. Appending to a list must not go through here.
Contract::Slot& Contract::Store(std::string_view tag, std::initializer_list<Kind> kinds) {
  const std::size_t index = Index(tag);
  Checked(index, kinds);
  Slot& slot = slots_[index];
  slot = Slot{};
  slot.state = State::Set;
  return slot;
}

// Treats nil like unset by returning null for both, from which each getter derives its default. A
// wrong tag or kind still throws.
const Contract::Slot* Contract::Stored(std::string_view tag, std::initializer_list<Kind> kinds) const {
  const std::size_t index = Index(tag);
  Checked(index, kinds);
  const Slot& slot = slots_[index];
  return slot.state == State::Set ? &slot : nullptr;
}

// A nil member counts as stored, so true does not mean that there is a value to read.
bool Contract::IsStored(std::string_view tag) const { return slots_[Index(tag)].state != State::Unset; }

bool Contract::IsNil(std::string_view tag) const { return slots_[Index(tag)].state == State::Nil; }

void Contract::SetNil(std::string_view tag) {
  const std::size_t index = Index(tag);
  const MemberInfo& member = type_->members[index];
  // Members of these three kinds may be nil even without the kNillable flag; the others need it.
  const bool holdsObject = KindIn(member.kind, {Kind::Contract, Kind::Decimal, Kind::DateTime});
  if (!(member.flags & kNillable) && !holdsObject)
    throw ContractError(std::string(type_->name) + "." + member.tag + " não aceita valor nulo");
  slots_[index] = Slot{};
  slots_[index].state = State::Nil;
}

void Contract::Unset(std::string_view tag) { slots_[Index(tag)] = Slot{}; }

void Contract::SetString(std::string_view tag, std::string value) { Store(tag, {Kind::String}).text = std::move(value); }

void Contract::SetInt(std::string_view tag, std::int32_t value) {
  const std::string text = std::to_string(value);
  // The range check precedes Store, so a refused number leaves the member untouched. For a Short
  // member, 40000 does not fit in 16 bits and raises ContractError.
  CheckScalar(Checked(Index(tag), {Kind::Int, Kind::Short, Kind::UnsignedByte}), text);
  Store(tag, {Kind::Int, Kind::Short, Kind::UnsignedByte}).text = text;
}

void Contract::SetLong(std::string_view tag, std::int64_t value) {
  Store(tag, {Kind::Long}).text = std::to_string(value);
}

void Contract::SetBoolean(std::string_view tag, bool value) {
  Store(tag, {Kind::Boolean}).text = value ? "true" : "false";
}

void Contract::SetDouble(std::string_view tag, double value) { Store(tag, {Kind::Double}).text = FormatDouble(value); }

void Contract::SetDecimal(std::string_view tag, const Decimal& value) { Store(tag, {Kind::Decimal}).text = value.Text(); }

void Contract::SetDateTime(std::string_view tag, const XsDateTime& value) {
  Store(tag, {Kind::DateTime}).text = value.Text();
}

void Contract::SetEnum(std::string_view tag, std::string_view valueName) {
  const std::size_t index = Index(tag);
  // The name is checked against the type's values before the old one is replaced.
  CheckScalar(Checked(index, {Kind::Enumeration}), valueName);
  Store(tag, {Kind::Enumeration}).text = std::string(valueName);
}

void Contract::SetEnumOrdinal(std::string_view tag, std::size_t ordinal) {
  const MemberInfo& member = Checked(Index(tag), {Kind::Enumeration});
  // Ordinals run from 0 to count - 1. The slot receives the name at that position, so both
  // enumeration setters leave the same form.
  if (ordinal >= member.enumeration->count)
    throw ContractError("Invalid property element: " + std::to_string(ordinal));
  Store(tag, {Kind::Enumeration}).text = member.enumeration->values[ordinal];
}

void Contract::SetAny(std::string_view tag, AnyValue value) {
  Slot& slot = Store(tag, {Kind::AnyType});
  // The type name is kept beside the text, and neither is checked against the other.
  slot.anyType = std::move(value.type);
  slot.text = std::move(value.text);
}

void Contract::SetStream(std::string_view tag, std::string bytes) { Store(tag, {Kind::Stream}).text = std::move(bytes); }

Contract& Contract::SetContract(std::string_view tag) {
  const MemberInfo& member = Checked(Index(tag), {Kind::Contract});
  Slot& slot = Store(tag, {Kind::Contract});
  slot.object = std::make_unique<Contract>(*member.contract);
  // The caller fills the nested contract through this reference, which ends when the member is set
  // again, made nil or unset.
  return *slot.object;
}

void Contract::SetContract(std::string_view tag, Contract value) {
  const MemberInfo& member = Checked(Index(tag), {Kind::Contract});
  // Types are compared by address, so two separate tables with equal contents count as different
  // types. The test comes before Store, which would discard the present value.
  if (&value.Type() != member.contract)
    throw ContractError(std::string(type_->name) + "." + member.tag + " espera " + member.contract->name +
                        ", não " + value.Type().name);
  Store(tag, {Kind::Contract}).object = std::make_unique<Contract>(std::move(value));
}

// Replaces any earlier items, and differs from Unset in that the member remains present with zero
// items. The kind is tested with IsList because all five list kinds are accepted.
void Contract::SetEmptyList(std::string_view tag) {
  const std::size_t index = Index(tag);
  if (!IsList(type_->members[index].kind))
    throw ContractError(std::string(type_->name) + "." + std::string(tag) + " não é uma lista");
  slots_[index] = Slot{};
  slots_[index].state = State::Set;
}

Contract& Contract::AddItem(std::string_view tag) {
  const std::size_t index = Index(tag);
  const MemberInfo& member = Checked(index, {Kind::ContractList});
  AddItem(tag, Contract(*member.contract));
  // The reference points into a vector, so adding another item to the same list may invalidate it.
  // Fill one item before adding the next.
  return slots_[index].items.back();
}

void Contract::AddItem(std::string_view tag, Contract item) {
  const std::size_t index = Index(tag);
  const MemberInfo& member = Checked(index, {Kind::ContractList});
  if (&item.Type() != member.contract)
    throw ContractError(std::string(type_->name) + "." + member.tag + " contém " + member.contract->name +
                        ", não " + item.Type().name);
  Slot& slot = slots_[index];
  // Appending to an unset or nil list starts it afresh, while a list already set keeps its items.
  // This is why Store, which clears the slot, is not used.
  if (slot.state != State::Set) slot = Slot{};
  slot.state = State::Set;
  slot.items.push_back(std::move(item));
}

void Contract::AddValue(std::string_view tag, std::string_view text) {
  const std::size_t index = Index(tag);
  const MemberInfo& member = Checked(index, {Kind::StringList, Kind::IntList, Kind::EnumList});
  if (member.kind == Kind::IntList) {
    // CheckScalar lets IntList pass unchecked, so a copy of the entry is relabelled as Int to
    // check the item. The shared table itself is const and stays as it is.
    MemberInfo asInt = member;
    asInt.kind = Kind::Int;
    CheckScalar(asInt, text);
  } else {
    CheckScalar(member, text);
  }
  Slot& slot = slots_[index];
  if (slot.state != State::Set) slot = Slot{};
  slot.state = State::Set;
  // Simple lists share the vector used for anyType lists and leave the type name empty.
  slot.values.push_back(AnyValue{"", std::string(text)});
}

// Goes through AddValue, so a string list also accepts the number, as its decimal text.
void Contract::AddInt(std::string_view tag, std::int32_t value) { AddValue(tag, std::to_string(value)); }

void Contract::AddAny(std::string_view tag, AnyValue value) {
  const std::size_t index = Index(tag);
  Checked(index, {Kind::AnyTypeList});
  Slot& slot = slots_[index];
  if (slot.state != State::Set) slot = Slot{};
  slot.state = State::Set;
  slot.values.push_back(std::move(value));
}

std::string Contract::GetString(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::String});
  return slot ? slot->text : std::string();
}

std::int32_t Contract::GetInt(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::Int, Kind::Short, Kind::UnsignedByte});
  std::int32_t value = 0;
  // If the text cannot be read, value keeps its initial 0 and no error is raised.
  if (slot) ParsesAs(slot->text, value);
  return value;
}

std::int64_t Contract::GetLong(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::Long});
  std::int64_t value = 0;
  if (slot) ParsesAs(slot->text, value);
  return value;
}

bool Contract::GetBoolean(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::Boolean});
  // Both wire forms of true count, as the slot may hold "1" as well as the "true" that SetBoolean
  // writes.
  return slot && (slot->text == "true" || slot->text == "1");
}

double Contract::GetDouble(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::Double});
  if (!slot) return 0;
  if (slot->text == "INF") return HUGE_VAL;
  if (slot->text == "-INF") return -HUGE_VAL;
  double value = 0;
  ParsesAs(slot->text, value);
  return value;
}

Decimal Contract::GetDecimal(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::Decimal});
  // Parsing again checks the text, so a malformed one in the slot raises std::invalid_argument
  // rather than ContractError.
  return slot ? Decimal::Parse(slot->text) : Decimal();
}

XsDateTime Contract::GetDateTime(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::DateTime});
  return slot ? XsDateTime::Parse(slot->text) : XsDateTime();
}

std::string Contract::GetEnum(std::string_view tag) const {
  const MemberInfo& member = Checked(Index(tag), {Kind::Enumeration});
  const Slot* slot = Stored(tag, {Kind::Enumeration});
  // An unset or nil enumeration reads as the first value of its table, so the type needs at least
  // one value.
  return slot ? slot->text : std::string(member.enumeration->values[0]);
}

std::size_t Contract::GetEnumOrdinal(std::string_view tag) const {
  const MemberInfo& member = Checked(Index(tag), {Kind::Enumeration});
  const std::string name = GetEnum(tag);
  const EnumType& type = *member.enumeration;
  // An unset member gives 0, because GetEnum returns the first name. A name not in the table gives
  // count, one past the last ordinal.
  return static_cast<std::size_t>(std::find_if(type.values, type.values + type.count,
                                               [&](const char* v) { return name == v; }) -
                                  type.values);
}

AnyValue Contract::GetAny(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::AnyType});
  return slot ? AnyValue{slot->anyType, slot->text} : AnyValue{};
}

std::string Contract::GetStream(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::Stream});
  return slot ? slot->text : std::string();
}

const Contract* Contract::GetContract(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::Contract});
  // The contract keeps ownership; the pointer is valid only while the member holds this same
  // object.
  return slot ? slot->object.get() : nullptr;
}

std::size_t Contract::ItemCount(std::string_view tag) const {
  const Slot& slot = slots_[Index(tag)];
  // The adding methods fill items for contract lists and values for the other lists, so the larger
  // size is the count. The kind is not checked: a scalar member, like an unset list, gives 0.
  return std::max(slot.items.size(), slot.values.size());
}

const Contract& Contract::Item(std::string_view tag, std::size_t index) const {
  const Slot* slot = Stored(tag, {Kind::ContractList});
  // An unset or nil list has no items, so index 0 throws as well.
  if (!slot || index >= slot->items.size())
    throw ContractError("Índice de lista fora do limite (" + std::to_string(index) + ") em " + std::string(tag));
  return slot->items[index];
}

// For an anyType list only the texts are returned, without their types; AnyValues gives both.
std::vector<std::string> Contract::Values(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::StringList, Kind::IntList, Kind::EnumList, Kind::AnyTypeList});
  std::vector<std::string> texts;
  if (slot)
    for (const auto& value : slot->values) texts.push_back(value.text);
  return texts;
}

std::vector<std::int32_t> Contract::IntValues(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::IntList});
  std::vector<std::int32_t> numbers;
  if (slot)
    for (const auto& value : slot->values) {
      std::int32_t number = 0;
      // An item that cannot be read becomes 0 instead of being skipped, so positions match those
      // in the list.
      ParsesAs(value.text, number);
      numbers.push_back(number);
    }
  return numbers;
}

std::vector<AnyValue> Contract::AnyValues(std::string_view tag) const {
  const Slot* slot = Stored(tag, {Kind::AnyTypeList});
  // Returns a copy, so changing it does not affect the contract.
  return slot ? slot->values : std::vector<AnyValue>{};
}

}  // namespace platform::net::soap
