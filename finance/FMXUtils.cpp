#include "finance/FMXUtils.h"

#include "platform/text/Strings.h"

#include <optional>

namespace {

// Takes exactly four digits in either case, so "00e1" gives 0xE1; a shorter text, as at the end of
// a cut string, gives nullopt.
std::optional<unsigned> Codigo(std::string_view Hex)
{
    if (Hex.size() != 4)
        return std::nullopt;
    unsigned codigo = 0;
    for (const char c : Hex) {
        codigo <<= 4;
        if (c >= '0' && c <= '9')
            codigo |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            codigo |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            codigo |= static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return codigo;
}

// Picks the length by range: 0xE1 is under 0x800 and becomes the bytes 0xC3 0xA1.
std::string Utf8(unsigned c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

bool Alto(unsigned c) { return c >= 0xD800 && c <= 0xDBFF; }
bool Baixo(unsigned c) { return c >= 0xDC00 && c <= 0xDFFF; }

}

std::string TFMXUtils::HexToString(std::string_view Hex)
{
    const auto codigo = Codigo(Hex);
    return codigo && !Alto(*codigo) && !Baixo(*codigo) ? Utf8(*codigo) : std::string();
}

std::string TFMXUtils::ReplaceHexToString(std::string_view Texto)
{
    std::string out;
    std::size_t i = 0;
    while (i < Texto.size()) {
        if (Texto[i] != '\\' || i + 1 >= Texto.size()) {
            out += Texto[i++];
            continue;
        }
        // Here i + 2 is at most the size, so substr cannot throw; a cut escape just yields fewer
        // than four digits.
        const auto codigo = Texto[i + 1] == 'u' ? Codigo(Texto.substr(i + 2, 4)) : std::nullopt;
        if (!codigo || *codigo < 0x20 || *codigo == '"' || *codigo == '\\' || Baixo(*codigo)) {
            // another escape, or one that must stay: both characters as they are
            out += Texto.substr(i, 2);
            i += 2;
            continue;
        }
        if (!Alto(*codigo)) {
            out += Utf8(*codigo);
            i += 6;
            continue;
        }
        const auto segundo = Texto.substr(i + 6, 2) == "\\u" ? Codigo(Texto.substr(i + 8, 4)) : std::nullopt;
        // A high half without its low half stays escaped; six characters are consumed, so whatever
        // follows is examined afresh.
        if (!segundo || !Baixo(*segundo)) {
            out += Texto.substr(i, 6);
            i += 6;
            continue;
        }
        // For D83D and DE00: 0x10000 + 0xF400 + 0x200 = 0x1F600.
        out += Utf8(0x10000 + ((*codigo - 0xD800) << 10) + (*segundo - 0xDC00));
        i += 12;
    }
    return out;
}

std::string TFMXUtils::RemoveAcento(std::string_view Texto)
{
    const std::string plano = platform::text::RemoveAccents(Texto);
    std::string out;
    for (std::size_t i = 0; i < plano.size();) {
        const unsigned char c = static_cast<unsigned char>(plano[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // The lead byte gives the sequence length, so a three-byte character yields one "?", not
        // three.
        const std::size_t tamanho = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        out += '?';
        i += tamanho;
    }
    return out;
}
