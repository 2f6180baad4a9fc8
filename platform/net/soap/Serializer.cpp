/*
 * Turns contracts into XML text and XML back into contracts, driven by the member tables of each
 * ContractType. Writing goes from Members to Member, which opens elements on the writer and calls
 * Members again for nested contracts. Reading mirrors it: ReadContract finds the table entry for a
 * child element, and ReadMember fills its slot, going back to ReadContract for nested ones. The
 * writer's stack of open elements decides where a default namespace is declared, so Open and Close
 * must pair up. Nil and type attributes use the prefix i, which the root element has to declare.
 */
#include "platform/net/soap/Serializer.h"

#include <libxml/tree.h>

#include "platform/net/Base64.h"
#include "platform/xml/XMLDoc.h"
#include "platform/xml/XMLDom.h"

namespace platform::net::soap {

namespace {

using platform::xml::dom::NamespaceOf;
using platform::xml::dom::View;

const char* kNilAttribute = " i:nil=\"true\"";

// libxml2 hands over an allocated copy, so the text is taken into a string before xmlFree releases
// it. Text of nested elements is included.
std::string TextOf(const xmlNode* node) {
  xmlChar* content = xmlNodeGetContent(node);
  std::string text(View(content));
  xmlFree(content);
  return text;
}

// Items of a wrapped list are qualified by their own type, not by the member: contracts and
// enumerations use the namespace their type declares, the other lists kArraysNamespace.
std::string_view ItemNamespace(const MemberInfo& member) {
  switch (member.kind) {
    case Kind::ContractList: return member.contract->ns;
    case Kind::EnumList: return member.enumeration->ns;
    default: return kArraysNamespace;
  }
}

// The xsi:type of an anyType: "prefix:local" resolved against the element's scope.
std::string AnyTypeOf(const xmlNode* element) {
  xmlChar* raw = xmlGetNsProp(element, BAD_CAST "type", BAD_CAST kSchemaInstanceNamespace);
  if (!raw) return {};
  std::string qualified(View(raw));
  xmlFree(raw);
  const auto colon = qualified.find(':');
  const std::string prefix = colon == std::string::npos ? std::string() : qualified.substr(0, colon);
  const std::string local = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
  // A type without a prefix belongs to the default namespace, which xmlSearchNs looks up when
  // given null.
  xmlNs* ns = xmlSearchNs(element->doc, const_cast<xmlNode*>(element),
                          prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
  const std::string_view uri = ns ? View(ns->href) : std::string_view();
  // Schema types stay bare and others take the form {uri}local: x:int with x bound to the schema
  // namespace gives int, t:Foo with t bound to urn:a gives {urn:a}Foo. AnyTypeAttributes takes
  // both forms.
  if (uri.empty() || uri == kSchemaNamespace) return local;
  std::string clark = "{";
  clark.append(uri).append("}").append(local);
  return clark;
}

std::string AnyTypeAttributes(const AnyValue& value) {
  if (value.type.empty()) return kNilAttribute;
  if (value.type.front() == '{') {
    // In {urn:a}Foo the brace closes at index 6, so the local name starts at 7 and the URI is the
    // 5 characters from index 1.
    const auto close = value.type.find('}');
    return " i:type=\"t:" + EscapeXml(value.type.substr(close + 1)) + "\" xmlns:t=\"" +
           EscapeXml(value.type.substr(1, close - 1)) + "\"";
  }
  return " i:type=\"x:" + EscapeXml(value.type) + "\" xmlns:x=\"" + kSchemaNamespace + "\"";
}

// The XML Schema type of a scalar kind.
std::string SchemaType(Kind kind) {
  switch (kind) {
    case Kind::Int: return "int";
    case Kind::Long: return "long";
    case Kind::Short: return "short";
    case Kind::UnsignedByte: return "unsignedByte";
    case Kind::Boolean: return "boolean";
    case Kind::Double: return "double";
    case Kind::Decimal: return "decimal";
    case Kind::DateTime: return "dateTime";
    case Kind::Stream: return "base64Binary";
    default: return "string";
  }
}

// Gives the table entry the kind of a single item, so that CheckScalar can be applied item by
// item. A StringList keeps its kind.
MemberInfo AsScalar(const MemberInfo& list) {
  MemberInfo item = list;
  if (list.kind == Kind::IntList) item.kind = Kind::Int;
  if (list.kind == Kind::EnumList) item.kind = Kind::Enumeration;
  return item;
}

void ReadMember(const MemberInfo& member, const xmlNode* element, Contract::Slot& slot) {
  // Starting from a fresh slot makes a repeated element replace the earlier value instead of
  // adding to it.
  slot = Contract::Slot{};
  if (IsNilElement(element)) {
    slot.state = Contract::State::Nil;
    return;
  }
  slot.state = Contract::State::Set;
  switch (member.kind) {
    case Kind::Contract:
      slot.object = std::make_unique<Contract>(*member.contract);
      ReadContract(element, *slot.object);
      return;
    case Kind::ContractList:
    case Kind::EnumList:
    case Kind::IntList:
    case Kind::StringList:
    case Kind::AnyTypeList:
      for (const xmlNode* child = element->children; child; child = child->next) {
        // Whitespace between items shows up as text nodes, which must not become items. The item's
        // tag is not compared with member.item.
        if (child->type != XML_ELEMENT_NODE) continue;
        if (member.kind == Kind::ContractList) {
          slot.items.emplace_back(*member.contract);
          ReadContract(child, slot.items.back());
        } else if (member.kind == Kind::AnyTypeList) {
          // A nil item is kept as an AnyValue with an empty type, which Member writes as nil
          // again, so the positions in the list hold.
          slot.values.push_back(IsNilElement(child) ? AnyValue{} : AnyValue{AnyTypeOf(child), TextOf(child)});
        } else {
          std::string text = TextOf(child);
          CheckScalar(AsScalar(member), text);
          slot.values.push_back(AnyValue{"", std::move(text)});
        }
      }
      return;
    case Kind::Stream: slot.text = Base64Decode(TextOf(element)); return;
    case Kind::AnyType:
      slot.anyType = AnyTypeOf(element);
      slot.text = TextOf(element);
      return;
    default:
      slot.text = TextOf(element);
      // An enumeration element present but empty reads as the first value.
      if (member.kind == Kind::Enumeration && slot.text.empty()) slot.text = member.enumeration->values[0];
      // Comes after the replacement above, so an empty enumeration is checked as values[0].
      CheckScalar(member, slot.text);
      return;
  }
}

}  // namespace

// One pass over the source keeps the ampersands of inserted entities from being escaped again. The
// double quote is covered because results also go into attribute values.
std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // XML parsers turn a literal carriage return into a line feed; the character reference
      // survives reading.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out;
}

// The attributes are appended as they come, so the caller escapes their values and supplies the
// leading space.
void XmlWriter::Open(std::string_view tag, std::string_view ns, std::string_view attributes) {
  out_ += '<';
  out_ += tag;
  const std::string current = open_.empty() ? std::string() : open_.back().second;
  // With nothing open, the inherited namespace counts as empty. An unqualified child of a
  // qualified parent gets an empty xmlns, without which it would fall into the parent's namespace.
  if (ns != current) {
    out_ += " xmlns=\"";
    out_ += EscapeXml(ns);
    out_ += '"';
  }
  out_ += attributes;
  out_ += '>';
  open_.emplace_back(std::string(tag), std::string(ns));
}

// Needs an element still open: back() on an empty stack is undefined.
void XmlWriter::Close() {
  out_ += "</" + open_.back().first + ">";
  open_.pop_back();
}

void XmlWriter::Text(std::string_view text) { out_ += EscapeXml(text); }

void XmlWriter::Empty(std::string_view tag, std::string_view ns, std::string_view attributes) {
  Open(tag, ns, attributes);
  // Open has just ended the tag with its closing bracket, which is overwritten by the slash and
  // then added again.
  out_.back() = '/';
  out_ += '>';
  open_.pop_back();
}

// The slot's state is settled before its kind. An unset optional member leaves no trace, while Nil
// writes a nil element even for an optional one. A required unset member goes as nil if it is an
// object, list or anyType, and otherwise with a default.
void XmlWriter::Member(const MemberInfo& member, const Contract::Slot& slot, std::string_view ns) {
  const bool holdsObject = member.kind == Kind::Contract || member.kind == Kind::Decimal ||
                           member.kind == Kind::DateTime;
  const bool required = member.flags & kRequired;
  if (slot.state == Contract::State::Unset && !required) return;
  // A required member that holds no object goes as nil.
  if (slot.state == Contract::State::Nil || (slot.state == Contract::State::Unset && holdsObject)) {
    Empty(member.tag, ns, kNilAttribute);
    return;
  }
  const bool unset = slot.state == Contract::State::Unset;
  switch (member.kind) {
    case Kind::Contract:
      Open(member.tag, ns);
      Members(*slot.object);
      Close();
      return;
    case Kind::ContractList:
    case Kind::EnumList:
    case Kind::IntList:
    case Kind::StringList:
    case Kind::AnyTypeList: {
      if (unset) {
        Empty(member.tag, ns, kNilAttribute);
        return;
      }
      // An unwrapped list has no enclosing element: the member's tag repeats per item, and an
      // empty list writes nothing.
      if (member.flags & kUnwrapped) {
        for (const auto& item : slot.items) {
          Open(member.tag, ns);
          Members(item);
          Close();
        }
        return;
      }
      Open(member.tag, ns);
      const std::string_view itemNs = ItemNamespace(member);
      // ReadMember fills items for contract lists and values for the other kinds, so for what it
      // read only one of the two loops has work.
      for (const auto& item : slot.items) {
        Open(member.item, itemNs);
        Members(item);
        Close();
      }
      for (const auto& value : slot.values) {
        if (member.kind == Kind::AnyTypeList) {
          if (value.type.empty()) {
            Empty(member.item, itemNs, kNilAttribute);
            continue;
          }
          Open(member.item, itemNs, AnyTypeAttributes(value));
        } else {
          Open(member.item, itemNs);
        }
        Text(value.text);
        Close();
      }
      Close();
      return;
    }
    case Kind::AnyType:
      if (unset || slot.anyType.empty()) {
        Empty(member.tag, ns, kNilAttribute);
        return;
      }
      Open(member.tag, ns, AnyTypeAttributes(AnyValue{slot.anyType, slot.text}));
      Text(slot.text);
      Close();
      return;
    default: break;
  }
  // Scalars; a required one never assigned goes with its default value.
  std::string text = slot.text;
  if (unset) {
    switch (member.kind) {
      case Kind::Int:
      case Kind::Long:
      case Kind::Short:
      case Kind::UnsignedByte:
      case Kind::Double: text = "0"; break;
      case Kind::Boolean: text = "false"; break;
      case Kind::Enumeration: text = member.enumeration->values[0]; break;
      default: break;
    }
  }
  // A bare schema name leads AnyTypeAttributes to its x form: an Int gets the type x:int, an
  // enumeration x:string.
  Open(member.tag, ns, EncodedTypes ? AnyTypeAttributes(AnyValue{SchemaType(member.kind), ""}) : std::string());
  // Stream slots hold decoded bytes; ReadMember does the reverse step on reading.
  Text(member.kind == Kind::Stream ? Base64Encode(text) : text);
  Close();
}

void XmlWriter::Members(const Contract& contract) {
  const ContractType& type = contract.Type();
  // Elements follow the table's order, not the order of assignment. Only a null member namespace
  // falls back to the type's; an empty one is kept and makes the element unqualified.
  for (std::size_t i = 0; i < type.count; ++i)
    Member(type.members[i], contract.SlotAt(i), type.members[i].ns ? type.members[i].ns : type.ns);
}

std::string WriteElement(const Contract& contract, std::string_view tag, std::string_view ns) {
  XmlWriter writer;
  // The prefix i is declared here because nil and type attributes further down rely on it.
  writer.Open(tag, ns, std::string(" xmlns:i=\"") + kSchemaInstanceNamespace + "\"");
  writer.Members(contract);
  writer.Close();
  return writer.Xml();
}

bool IsNilElement(const xmlNode* element) {
  xmlChar* raw = xmlGetNsProp(element, BAD_CAST "nil", BAD_CAST kSchemaInstanceNamespace);
  if (!raw) return false;
  const std::string value(View(raw));
  xmlFree(raw);
  return value == "true" || value == "1";
}

// Children are matched by local name in whatever order they come, without comparing namespaces.
// The contract is not cleared first, so a member absent from the element keeps what its slot held.
void ReadContract(const xmlNode* element, Contract& into) {
  const ContractType& type = into.Type();
  for (const xmlNode* child = element->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    const int index = type.IndexOf(View(child->name));
    if (index < 0) continue;
    if (type.members[index].flags & kUnwrapped) {
      // Each occurrence adds one item to the same slot, which is why this path bypasses the reset
      // in ReadMember.
      Contract::Slot& slot = into.SlotAt(static_cast<std::size_t>(index));
      slot.state = Contract::State::Set;
      slot.items.emplace_back(*type.members[index].contract);
      ReadContract(child, slot.items.back());
      continue;
    }
    ReadMember(type.members[index], child, into.SlotAt(static_cast<std::size_t>(index)));
  }
}

Contract ReadElement(std::string_view xml, const ContractType& type) {
  auto document = platform::xml::TXMLDocument::Create();
  document->LoadFromXML(xml);
  Contract contract(type);
  ReadContract(document->DocumentElement()->GetDOMNode(), contract);
  return contract;
}

}  // namespace platform::net::soap
