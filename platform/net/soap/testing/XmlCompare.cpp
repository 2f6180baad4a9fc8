/*
 * Turns XML into a canonical text so that tests can compare documents with a plain string
 * comparison. The three public functions share one path: parse the document, pick the root, the
 * first element in Body or the Header, then write that subtree recursively. Attribute order and
 * prefix choice do not affect the text, but the order of child elements does.
 */
#include "platform/net/soap/testing/XmlCompare.h"

#include <libxml/tree.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/xml/XMLDoc.h"
#include "platform/xml/XMLDom.h"

namespace platform::net::soap::testing {

namespace {

using platform::xml::dom::NamespaceOf;
using platform::xml::dom::View;

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

// Writes one line for the element and then recurses with two more spaces of indent, so
// <a><b>5</b></a> in urn:x gives "{urn:x}a" and below it "  {urn:x}b = 5". Namespace declarations
// do not show up because libxml2 keeps them apart from the properties list.
void Canonical(const xmlNode* element, int depth, std::string& out) {
  out.append(depth * 2, ' ').append("{").append(NamespaceOf(element)).append("}").append(View(element->name));
  std::vector<std::string> attributes;
  for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
    // libxml2 returns an allocated copy, which must be released with xmlFree once the text has
    // been taken from it.
    xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
    std::string text(View(value));
    xmlFree(value);
    const std::string ns = attribute->ns ? std::string(View(attribute->ns->href)) : std::string();
    std::string name = std::string(View(attribute->name));
    if (name == "type" && ns == "http://www.w3.org/2001/XMLSchema-instance") {
      // The type's prefix is resolved: the comparison is on its namespace.
      const auto colon = text.find(':');
      // A null prefix asks for the default namespace, which is what an unprefixed type name refers
      // to. With p bound to urn:a, "p:Item" becomes "{urn:a}Item"; a prefix that is bound nowhere
      // gives "{}Item".
      xmlNs* typeNs = xmlSearchNs(element->doc, const_cast<xmlNode*>(element),
                                  colon == std::string::npos ? nullptr : BAD_CAST text.substr(0, colon).c_str());
      std::string resolved = "{";
      resolved.append(typeNs ? View(typeNs->href) : std::string_view()).append("}");
      resolved.append(colon == std::string::npos ? text : text.substr(colon + 1));
      text = resolved;
    }
    std::string line = " @{";
    line.append(ns).append("}").append(name).append("=").append(text);
    attributes.push_back(line);
  }
  // XML gives attribute order no meaning, so the finished lines are sorted before they are
  // written.
  std::sort(attributes.begin(), attributes.end());
  for (const auto& attribute : attributes) out += attribute;
  std::string text;
  bool hasElements = false;
  for (const xmlNode* child = element->children; child; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) hasElements = true;
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) text += View(child->content);
  }
  // Blank text is dropped only beside child elements, where it is indentation. In an element
  // without child elements it is kept as its value, so <a> </a> and <a/> differ.
  if (!(hasElements && IsBlank(text)) && !text.empty()) out += " = " + text;
  out += "\n";
  for (const xmlNode* child = element->children; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE) Canonical(child, depth + 1, out);
}

// Matches the local name alone, so SOAP 1.1 and 1.2 envelopes are both understood. An empty name
// takes the first element, and a null parent gives null, which lets calls be nested.
const xmlNode* Child(const xmlNode* parent, std::string_view local) {
  for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && (local.empty() || View(child->name) == local)) return child;
  return nullptr;
}

std::string CanonicalOf(std::string_view xml, std::string_view part) {
  auto document = platform::xml::TXMLDocument::Create();
  document->LoadFromXML(xml);
  // The node belongs to the document, so document has to stay in scope until Canonical has
  // finished.
  const xmlNode* node = document->DocumentElement()->GetDOMNode();
  if (part == "Body") node = Child(Child(node, "Body"), "");
  else if (part == "Header") node = Child(node, "Header");
  if (!node) {
    // A header is optional and yields an empty text, while a missing or empty Body throws, so that
    // two empty bodies cannot pass as equal.
    if (part == "Header") return {};
    throw std::invalid_argument("No element in the SOAP body");
  }
  std::string out;
  Canonical(node, 0, out);
  return out;
}

}  // namespace

std::string CanonicalXml(std::string_view xml) { return CanonicalOf(xml, ""); }
std::string CanonicalBody(std::string_view envelope) { return CanonicalOf(envelope, "Body"); }
std::string CanonicalHeader(std::string_view envelope) { return CanonicalOf(envelope, "Header"); }

}  // namespace platform::net::soap::testing
