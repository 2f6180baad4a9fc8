/*
 * Handles UTF-8 text by character for case and accent mapping, comparison, padding, copying,
 * searching and replacing. These functions rest on a decoder that takes an unreadable byte as a
 * character of its own and an encoder that gives the same byte back, so malformed text survives
 * the round trip. Mapping functions decode, change code by code and encode; positional ones step
 * through the bytes with the decoder and count characters from 1. Trimming, splitting and quoting
 * work on the bytes directly.
 */
#include "platform/text/Strings.h"

#include <algorithm>

namespace platform::text {

namespace {

// Invalid bytes decode to 0xDC80..0xDCFF and encode back to the same byte.
constexpr char32_t kRawByteBase = 0xDC00;

// length is the number of bytes taken, at least 1, so loops that step by it come to an end.
struct Decoded {
    char32_t code;
    std::size_t length;
};

// Needs i below the size. The lead byte gives the length and the first bits, and each following
// byte adds six: C3 A3 gives 3, then 3 * 64 + 35 = 227, which is ã. When a check fails, just the
// lead byte is taken and decoding resumes at the byte after it.
Decoded DecodeAt(std::string_view text, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        code = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        code = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        code = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return {kRawByteBase + b0, 1};
    }
    if (i + length > text.size())
        return {kRawByteBase + b0, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return {kRawByteBase + b0, 1};
        code = (code << 6) | (b & 0x3F);
    }
    // Refuses forms longer than needed, such as C0 80 for 0, and surrogates. The raw byte markers
    // are surrogate values, so no real character can be mistaken for one.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {kRawByteBase + b0, 1};
    return {code, length};
}

std::u32string Decode(std::string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = DecodeAt(text, i);
        result += d.code;
        i += d.length;
    }
    return result;
}

void Encode(std::string& out, char32_t code)
{
    // Must come before the size tests, or a raw byte marker would be written as a three-byte
    // sequence.
    if (code >= kRawByteBase + 0x80 && code <= kRawByteBase + 0xFF) {
        out += static_cast<char>(code - kRawByteBase);
    } else if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Encode(std::u32string_view codes)
{
    std::string out;
    out.reserve(codes.size());
    for (const char32_t c : codes)
        Encode(out, c);
    return out;
}

// Latin-1 letters: 0xC0..0xDE upper (but ×), 0xE0..0xFE lower (but ÷), and ÿ/Ÿ.
char32_t ToUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 32;
    // The capital of ÿ lies outside Latin-1, so the distance of 32 does not hold for it.
    if (c == 0xFF)
        return 0x178;
    return c;
}

char32_t ToLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    return c;
}

// Base letter of the accented letters the system strips; 0 for every other character.
char32_t BaseLetter(char32_t c)
{
    // Both cases share one table: ã, 0xE3, moves to 0xC3, finds A and is moved back to a. Letters
    // outside the ranges, such as Å and Ø, give 0.
    const bool lower = c >= 0xE0;
    const char32_t u = lower ? c - 32 : c;
    char32_t base = 0;
    if (u >= 0xC0 && u <= 0xC4)
        base = 'A';
    else if (u == 0xC7)
        base = 'C';
    else if (u >= 0xC8 && u <= 0xCB)
        base = 'E';
    else if (u >= 0xCC && u <= 0xCF)
        base = 'I';
    else if (u == 0xD1)
        base = 'N';
    else if (u >= 0xD2 && u <= 0xD6)
        base = 'O';
    else if (u >= 0xD9 && u <= 0xDC)
        base = 'U';
    if (base == 0 || c > 0xFF)
        return 0;
    return lower ? base + 32 : base;
}

char32_t StripAccent(char32_t c)
{
    const char32_t base = BaseLetter(c);
    return base ? base : c;
}

// Maps one code to one code, so a position in the result is the same position in the decoded text;
// StringReplace depends on it.
std::u32string Mapped(std::string_view text, char32_t (*map)(char32_t))
{
    std::u32string codes = Decode(text);
    std::transform(codes.begin(), codes.end(), codes.begin(), map);
    return codes;
}

int Compare(const std::u32string& a, const std::u32string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Takes an unsigned byte, as the bytes of accented letters would be negative in a signed char and
// pass for blanks.
bool IsTrimmed(unsigned char c)
{
    return c <= ' ';
}

// A count of zero or below gives an empty text, which is how the padding functions leave a text
// that is already wide enough.
std::string Repeat(std::string_view piece, int count)
{
    std::string result;
    if (count <= 0)
        return result;
    result.reserve(piece.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        result.append(piece);
    return result;
}

}

// Needs at inside the text. For a broken sequence it returns the bytes that still fitted: E2 82 at
// the end of the text gives 2 and false, where DecodeAt takes the two bytes one at a time.
Utf8Char Utf8CharAt(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return {1, true};
    // The bytes that follow the lead, and the range the first of them must be in.
    const int more = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
    if (more == 0)
        return {1, false};
    // The narrower ranges shut out overlong forms (E0, F0), surrogates (ED) and codes above
    // 0x10FFFF (F4). They hold for the first following byte; the loop then goes back to 80..BF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    std::size_t next = at + 1;
    for (int n = 0; n < more; ++n, ++next, low = 0x80, high = 0xBF) {
        // Past the end the byte counts as 0, which is below the range and ends the sequence as
        // invalid.
        const auto c = next < text.size() ? static_cast<unsigned char>(text[next]) : 0;
        if (c < low || c > high)
            return {next - at, false};
    }
    return {next - at, true};
}

// An undecodable byte counts as one character, the same measure Copy and Pos use.
int Utf8Length(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); i += DecodeAt(text, i).length)
        ++count;
    return count;
}

std::string UpperCase(std::string_view text)
{
    return Encode(Mapped(text, ToUpper));
}

std::string LowerCase(std::string_view text)
{
    return Encode(Mapped(text, ToLower));
}

// Accents matter just between texts with equal base letters: ágil sorts before agora because i
// comes before o, and cafe before café in the second comparison. The result is 0 exactly when
// AnsiSameText is true.
int AnsiCompareText(std::string_view a, std::string_view b)
{
    const auto strip = [](char32_t c) { return StripAccent(ToLower(c)); };
    const int byBase = Compare(Mapped(a, strip), Mapped(b, strip));
    return byBase != 0 ? byBase : Compare(Mapped(a, ToLower), Mapped(b, ToLower));
}

bool AnsiSameText(std::string_view a, std::string_view b)
{
    return Mapped(a, ToLower) == Mapped(b, ToLower);
}

std::string RemoveAccents(std::string_view text)
{
    return Encode(Mapped(text, StripAccent));
}

// The width counts characters: ação has six bytes but four characters, so a width of 6 adds two
// fills. A longer text is not cut.
std::string PadLeft(std::string_view text, int width, char fill)
{
    return Repeat(std::string_view(&fill, 1), width - Utf8Length(text)) + std::string(text);
}

std::string PadRight(std::string_view text, int width, char fill)
{
    return std::string(text) + Repeat(std::string_view(&fill, 1), width - Utf8Length(text));
}

std::string LeftStr(std::string_view text, int count)
{
    return Copy(text, 1, count);
}

// Turns a count from the right into a start from the left: the last 2 of 5 characters start at 5 -
// 2 + 1 = 4.
std::string RightStr(std::string_view text, int count)
{
    const int length = Utf8Length(text);
    return count >= length ? std::string(text) : Copy(text, length - count + 1, count);
}

std::string Trim(std::string_view text)
{
    return TrimLeft(TrimRight(text));
}

// Can go byte by byte, since the bytes of a multi-byte UTF-8 character are 0x80 or above and none
// is taken for a blank.
std::string TrimLeft(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsTrimmed(static_cast<unsigned char>(text[i])))
        ++i;
    return std::string(text.substr(i));
}

std::string TrimRight(std::string_view text)
{
    std::size_t n = text.size();
    while (n > 0 && IsTrimmed(static_cast<unsigned char>(text[n - 1])))
        --n;
    return std::string(text.substr(0, n));
}

std::string StringOfChar(char character, int count)
{
    return Repeat(std::string_view(&character, 1), count);
}

std::string DupeString(std::string_view text, int count)
{
    return Repeat(text, count);
}

// Empty pieces are kept: a;;b; cut at ; gives a, an empty piece, b and an empty piece, and an
// empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter)
{
    std::vector<std::string> pieces;
    // An empty delimiter would be found at the same place again and again, so the whole text is
    // returned as one piece.
    if (delimiter.empty()) {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const auto found = text.find(delimiter, start);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + delimiter.size();
    }
}

// An index below 1 is raised to 1, one past the end gives an empty text, and a count past the end
// stops there: ação from 2 for 2 gives çã.
std::string Copy(std::string_view text, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0)
        return {};
    std::size_t i = 0;
    for (int skipped = 1; skipped < index && i < text.size(); ++skipped)
        i += DecodeAt(text, i).length;
    std::size_t end = i;
    for (int taken = 0; taken < count && end < text.size(); ++taken)
        end += DecodeAt(text, end).length;
    return std::string(text.substr(i, end - i));
}

int Pos(std::string_view sub, std::string_view text, int offset)
{
    if (sub.empty() || offset < 1)
        return 0;
    std::size_t i = 0;
    int position = 1;
    for (; position < offset && i < text.size(); ++position)
        i += DecodeAt(text, i).length;
    // The text ended before the offset was reached.
    if (position < offset)
        return 0;
    // The search runs on bytes, so the match is turned back into characters: in ação the o is at
    // byte 5, behind the three characters açã, which gives 1 + 3 = 4.
    const auto found = text.find(sub, i);
    if (found == std::string_view::npos)
        return 0;
    return position + Utf8Length(text.substr(i, found - i));
}

std::string StringReplace(std::string_view text, std::string_view oldPattern, std::string_view newPattern, int flags)
{
    if (oldPattern.empty())
        return std::string(text);
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    const std::u32string codes = Decode(text);
    // Matches are found in the mapped copy while the output is cut from codes, so the text around
    // them keeps its case.
    const std::u32string haystack = ignoreCase ? Mapped(text, ToUpper) : codes;
    const std::u32string needle = ignoreCase ? Mapped(oldPattern, ToUpper) : Decode(oldPattern);
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const auto found = haystack.find(needle, start);
        if (found == std::u32string::npos)
            break;
        out += Encode(std::u32string_view(codes).substr(start, found - start));
        out.append(newPattern);
        // Goes on behind the match in the source, so a replacement that contains the pattern is
        // not replaced again.
        start = found + needle.size();
        if ((flags & rfReplaceAll) == 0)
            break;
    }
    out += Encode(std::u32string_view(codes).substr(start));
    return out;
}

// Doubles the quotes inside: d'água becomes 'd''água'.
std::string QuotedStr(std::string_view text)
{
    std::string quoted = "'";
    for (char c : text) {
        quoted += c;
        if (c == '\'')
            quoted += c;
    }
    return quoted + "'";
}

}
