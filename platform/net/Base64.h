#pragma once

#include <string>
#include <string_view>

namespace platform::net {

// Standard base64 with "=" padding (MIME, HTTP basic authentication, SMTP AUTH).
std::string Base64Encode(std::string_view bytes);
// Line breaks and blanks are skipped; any other character outside the alphabet raises std::invalid_argument.
std::string Base64Decode(std::string_view text);

}  // namespace platform::net
