#pragma once

#include <string>
#include <string_view>

// Text routines of the boleto service client.
class TFMXUtils {
public:
    // Every JSON \u escape (surrogate pairs joined) as its character in UTF-8; escapes of control
    // characters, the quote and the backslash stay, so that JSON text remains JSON.
    static std::string ReplaceHexToString(std::string_view Texto);
    // The character of a code given in hexadecimal, in UTF-8; empty when the text is no code.
    static std::string HexToString(std::string_view Hex);
    // Accented letters as their plain letters, every other character outside ASCII as "?".
    static std::string RemoveAcento(std::string_view Texto);
};
