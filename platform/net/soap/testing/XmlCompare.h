#pragma once

#include <string>
#include <string_view>

namespace platform::net::soap::testing {

// The element tree as indented lines of "{namespace}name @{ns}attr=value = text",
// without prefixes, namespace declarations or blank text: two documents compare
// equal as XML when their canonical texts are equal.
std::string CanonicalXml(std::string_view xml);

// The same for the first element inside the Body of a SOAP envelope.
std::string CanonicalBody(std::string_view envelope);

// The same for the Header of a SOAP envelope (empty when there is none).
std::string CanonicalHeader(std::string_view envelope);

}  // namespace platform::net::soap::testing
