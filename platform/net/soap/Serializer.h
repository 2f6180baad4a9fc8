#pragma once

// The one engine that writes contracts as XML and reads them back.

#include <string>
#include <string_view>
#include <vector>

#include "platform/net/soap/Contract.h"

typedef struct _xmlNode xmlNode;

namespace platform::net::soap {

// XML text with default-namespace declarations where an element's namespace
// changes; the prefix "i" (schema instance) is declared by the caller's root.
class XmlWriter {
 public:
  void Open(std::string_view tag, std::string_view ns, std::string_view attributes = {});
  void Close();
  void Text(std::string_view text);
  void Empty(std::string_view tag, std::string_view ns, std::string_view attributes = {});
  // A member's value (or the item) and the members of a contract.
  void Member(const MemberInfo& member, const Contract::Slot& slot, std::string_view ns);
  void Members(const Contract& contract);
  const std::string& Xml() const { return out_; }
  // Scalars carry their XML Schema type (xsi:type), as the SOAP encoding writes them.
  bool EncodedTypes = false;

 private:
  std::string out_;
  std::vector<std::pair<std::string, std::string>> open_;  // tag, default namespace
};

std::string EscapeXml(std::string_view text);

// <tag xmlns="ns"> with the contract's members, as a standalone element.
std::string WriteElement(const Contract& contract, std::string_view tag, std::string_view ns);

// Fills the contract from the element's children: each member present is stored,
// an absent one stays unset, xsi:nil="true" stores nil. Unknown children are skipped.
void ReadContract(const xmlNode* element, Contract& into);

// Reads a standalone element (as WriteElement gives it) into a contract of the type.
Contract ReadElement(std::string_view xml, const ContractType& type);

// The element's xsi:nil is "true" or "1".
bool IsNilElement(const xmlNode* element);

}  // namespace platform::net::soap
