#pragma once

// Helpers over libxml2 nodes shared by the document and node sources.

#include <libxml/tree.h>

#include <string>
#include <string_view>

namespace platform::xml::dom {

inline std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

inline std::string_view NamespaceOf(const xmlNode* node)
{
    return node->ns ? View(node->ns->href) : std::string_view();
}

inline std::string_view PrefixOf(const xmlNode* node)
{
    return node->ns ? View(node->ns->prefix) : std::string_view();
}

// The qualified name equals name, when "prefix:local".
inline bool QualifiedNameIs(const xmlNode* node, std::string_view name)
{
    const std::string_view prefix = PrefixOf(node);
    const std::string_view local = View(node->name);
    if (prefix.empty())
        return local == name;
    return name.size() == prefix.size() + 1 + local.size() && name.substr(0, prefix.size()) == prefix &&
           name[prefix.size()] == ':' && name.substr(prefix.size() + 1) == local;
}

// The name match of look-ups and registrations: namespace (if any) without regard
// to ASCII case, then the qualified or the local name, exactly.
bool Matches(const xmlNode* node, std::string_view tag, std::string_view namespaceURI);

}
