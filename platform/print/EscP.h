#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/print/TextPage.h"

namespace platform::print {

// The ESC/P printer codes of a job: reset, then per page the line spacing, the page
// length, each line's texts at their absolute positions with their styles, and a form feed.
std::string EncodeEscP(const std::vector<TextPage>& pages);

// The printer's character for a glyph: ASCII as is, accented letters without accent,
// anything else "?".
char Transliterate(std::string_view glyph);

}
