#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// UTF-8 text routines. Positions, lengths and widths count characters, not bytes;
// bytes that are not valid UTF-8 count as one character each and pass through unchanged.

int Utf8Length(std::string_view text);

// The well-formed UTF-8 character at `at` (overlong forms, surrogates and code points past U+10FFFF are
// not): its length in bytes; or, where the bytes there are not one, how many come before the first byte
// out of place (at least one), which starts the next character.
struct Utf8Char {
    std::size_t length;
    bool wellFormed;
};
Utf8Char Utf8CharAt(std::string_view text, std::size_t at);

// Case mapping of ASCII and the accented Latin letters (á → Á, ç → Ç, ã → Ã).
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Case-insensitive comparison in the order of the Portuguese alphabet: letters
// compare by their base letter first, so "ação" sorts between "abc" and "acordo".
// Returns <0, 0 or >0.
int AnsiCompareText(std::string_view a, std::string_view b);
// Equal apart from letter case (accents still count).
bool AnsiSameText(std::string_view a, std::string_view b);

// À Á Â Ã Ä → A, Ç → C, È É Ê Ë → E, Ì Í Î Ï → I, Ñ → N, Ò Ó Ô Õ Ö → O, Ù Ú Û Ü → U
// and the same small letters; every other character stays ("Ação" → "Acao").
std::string RemoveAccents(std::string_view text);

// Fill on the left or right up to `width` characters; a longer text is kept whole.
std::string PadLeft(std::string_view text, int width, char fill = ' ');
std::string PadRight(std::string_view text, int width, char fill = ' ');
// The first or last `count` characters.
std::string LeftStr(std::string_view text, int count);
std::string RightStr(std::string_view text, int count);

// Removes blanks and control characters (codes up to 32) at the ends.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

std::string StringOfChar(char character, int count);
std::string DupeString(std::string_view text, int count);

// Every piece between delimiters, empty ones included; an empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, std::string_view delimiter);

// `count` characters from the 1-based character position `index` (as far as there are).
std::string Copy(std::string_view text, int index, int count);
// 1-based character position of `sub` in `text` from `offset` on, 0 when absent.
int Pos(std::string_view sub, std::string_view text, int offset = 1);

enum ReplaceFlags { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
std::string StringReplace(std::string_view text, std::string_view oldPattern, std::string_view newPattern,
                          int flags = rfNone);

// The text as an SQL string literal: in single quotes, each quote inside doubled.
std::string QuotedStr(std::string_view text);

}
