#pragma once

#include "platform/net/Url.h"

#include <string>
#include <string_view>

namespace U_CodificaTextoURL {

// The text percent-encoded by the platform's URL encoder; its line breaks are encoded too, so the
// result is one line.
inline std::string CodificaTextoURL(std::string_view Texto)
{
    return platform::net::UrlEncode(Texto);
}

}
