#pragma once

#include <string>
#include <string_view>

namespace platform::report {

// The bars of an Interleaved 2 of 5 code: "n" narrow and "w" wide elements, alternately
// bar and space, start and stop patterns included. The digits must be an even number;
// anything else fails.
std::string Interleaved2of5(std::string_view digits);

// The bars of a Code 128 code in set C (pairs of digits): module widths "1" to "4",
// alternately bar and space, start C, check symbol and stop included. The digits must be an
// even number; anything else fails.
std::string Code128C(std::string_view digits);

}
