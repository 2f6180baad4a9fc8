#pragma once

#include <string_view>

namespace platform::web {

// The page's files, embedded at build time from platform/web/page.
extern const std::string_view kIndexHtml;
extern const std::string_view kAppJs;
extern const std::string_view kAppCss;

}
