/*
 * Percent-encodes text as in a URL query: letters, digits and a few marks stay, a space becomes a
 * plus sign, and any other byte becomes % with two hex digits.
 */
#include "core/U_CodificaTextoBase64.h"

namespace U_CodificaTextoBase64 {

std::string CodificaTextoBase64(std::string_view Texto)
{
    static const std::string_view mantidos = "!$'()*-.@_";
    static const char hexa[] = "0123456789ABCDEF";
    std::string codificado;
    for (char c : Texto) {
        // Unsigned, so that bytes above 127 give table indexes from 0 to 15: 0xE7 splits into 14
        // and 7 and yields %E7.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
            || mantidos.find(c) != std::string_view::npos)
            codificado += c;
        else if (c == ' ')
            codificado += '+';
        else {
            codificado += '%';
            codificado += hexa[byte >> 4];
            codificado += hexa[byte & 0x0F];
        }
    }
    return codificado;
}

}
