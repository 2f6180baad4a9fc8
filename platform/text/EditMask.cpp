/*
 * Parses a mask into a list of positions, then lays values into them, reads them back and edits
 * them. The constructor fixes the positions and options and the other methods only read them, so
 * an entry's state lives in the edit text that callers pass from call to call. Methods taking an
 * edit text first cut it with Cells into one string per position, so that cell i belongs to
 * position i. Format and Value are the two directions between stored value and edit text.
 */
#include "platform/text/EditMask.h"

#include "platform/text/FormatSettings.h"
#include "platform/text/Strings.h"

namespace platform::text {

namespace {

// One UTF-8 character from `at` (a stray byte counts as one).
size_t CharLength(std::string_view text, size_t at)
{
    size_t n = 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so "ç" (C3 A7) gives 2; starting n at
    // 1 keeps the callers' loops moving.
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

std::vector<std::string> SplitChars(std::string_view text)
{
    std::vector<std::string> chars;
    for (size_t at = 0; at < text.size();) {
        size_t n = CharLength(text, at);
        chars.emplace_back(text.substr(at, n));
        at += n;
    }
    return chars;
}

bool IsDigit(const std::string& c)
{
    return c.size() == 1 && c[0] >= '0' && c[0] <= '9';
}

// ASCII letters and the accented ones (any multi-byte character).
bool IsLetter(const std::string& c)
{
    if (c.size() > 1)
        return true;
    const char ch = c.empty() ? '\0' : c[0];
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

}

// Works in two passes: the text is cut at semicolons into mask, save flag and blank character,
// then the mask is read into positions. Absent or empty second and third sections leave the member
// defaults in place.
EditMask::EditMask(std::string_view mask_text)
{
    std::vector<std::string> sections(1);
    for (size_t at = 0; at < mask_text.size();) {
        size_t n = CharLength(mask_text, at);
        // Once the third section has begun a semicolon is plain content, so "99;0;;" makes the
        // blank character a semicolon.
        if (mask_text[at] == ';' && sections.size() < 3) {
            sections.emplace_back();
        } else if (mask_text[at] == '\\' && sections.size() == 1 && at + 1 < mask_text.size()) {
            // An escaped character is copied with its backslash, so "\;" does not end the section
            // and the second pass still sees the escape.
            sections.back() += mask_text.substr(at, 1 + CharLength(mask_text, at + 1));
            n = 1 + CharLength(mask_text, at + 1);
        } else {
            sections.back() += mask_text.substr(at, n);
        }
        at += n;
    }
    if (sections.size() > 1 && !sections[1].empty())
        save_literals_ = sections[1][0] != '0';
    if (sections.size() > 2 && !sections[2].empty())
        blank_ = sections[2][0];

    const FormatSettings& fs = BrazilianFormatSettings();
    const std::string& mask = sections[0];
    Case letter_case = Case::Keep;
    for (size_t at = 0; at < mask.size();) {
        const size_t n = CharLength(mask, at);
        const char ch = mask[at];
        // A position keeps the case in force when it is read, so > and < affect only what follows
        // them.
        auto input = [&](Kind kind, bool required) { positions_.push_back({kind, required, letter_case, {}}); };
        auto literal = [&](std::string text) { positions_.push_back({Kind::Literal, false, letter_case, std::move(text)}); };
        size_t next = at + n;
        switch (ch) {
        case '!': leading_blanks_ = true; break;
        case '>': letter_case = Case::Upper; break;
        case '<':
            if (next < mask.size() && mask[next] == '>') {
                letter_case = Case::Keep;
                ++next;
            } else {
                letter_case = Case::Lower;
            }
            break;
        case '\\':
            if (next < mask.size()) {
                const size_t m = CharLength(mask, next);
                literal(mask.substr(next, m));
                next += m;
            }
            break;
        case '0': input(Kind::Digit, true); break;
        case '9': input(Kind::Digit, false); break;
        case '#': input(Kind::DigitOrSign, false); break;
        case 'L': input(Kind::Letter, true); break;
        case 'l': input(Kind::Letter, false); break;
        case 'A': input(Kind::Alphanumeric, true); break;
        case 'a': input(Kind::Alphanumeric, false); break;
        case 'C': input(Kind::Any, true); break;
        case 'c': input(Kind::Any, false); break;
        case ':': literal(std::string(1, fs.TimeSeparator)); break;
        case '/': literal(std::string(1, fs.DateSeparator)); break;
        default: literal(mask.substr(at, n)); break;
        }
        at = next;
    }
}

bool EditMask::Accepts(const Position& p, const std::string& c)
{
    switch (p.kind) {
    case Kind::Literal: return c == p.literal;
    case Kind::Digit: return IsDigit(c);
    case Kind::DigitOrSign: return IsDigit(c) || c == "+" || c == "-";
    case Kind::Letter: return IsLetter(c);
    case Kind::Alphanumeric: return IsLetter(c) || IsDigit(c);
    case Kind::Any: return !c.empty() && static_cast<unsigned char>(c[0]) >= 32;
    }
    return false;
}

std::string EditMask::Join(const std::vector<std::string>& cells)
{
    std::string text;
    for (const auto& c : cells)
        text += c;
    return text;
}

// A text with the right number of characters is used as it stands, literals unchecked; any other
// length is treated as a value and formatted. Under 999.999.999-99, "12345678901" has 11
// characters against 14 positions and becomes "123.456.789-01".
std::vector<std::string> EditMask::Cells(std::string_view edit_text) const
{
    std::vector<std::string> cells = SplitChars(edit_text);
    if (cells.size() != positions_.size())
        return SplitChars(Format(edit_text));
    return cells;
}

std::string EditMask::BlankText() const
{
    return Format({}, blank_);
}

std::string EditMask::Format(std::string_view value, char blank) const
{
    std::vector<std::string> chars = SplitChars(value);
    // Aligns a short value to the right: under "!9999;0;_", "12" gains two spaces in front and
    // shows as "__12".
    if (leading_blanks_ && !save_literals_) {
        int inputs = 0;
        for (const auto& p : positions_)
            inputs += p.kind == Kind::Literal ? 0 : 1;
        // The test also guards the subtraction below, which is unsigned and would wrap for a
        // longer value.
        if (static_cast<int>(chars.size()) < inputs)
            chars.insert(chars.begin(), inputs - chars.size(), " ");
    }
    std::string text;
    size_t i = 0;
    for (const auto& p : positions_) {
        if (p.kind == Kind::Literal) {
            // A literal is consumed only when the value has it next, so "1203" and "12/03" both
            // give "12/03" under 99/99.
            if (i < chars.size() && chars[i] == p.literal)
                ++i;
            text += p.literal;
        } else if (i < chars.size()) {
            // A space means an unfilled position, matching what Value writes; the character's kind
            // is not checked here.
            const std::string& c = chars[i++];
            text += c == " " ? std::string(1, blank) : c;
        } else {
            text += blank;
        }
    }
    return text;
}

std::string EditMask::Value(std::string_view edit_text) const
{
    const std::vector<std::string> cells = Cells(edit_text);
    std::string value;
    for (size_t i = 0; i < positions_.size(); ++i) {
        if (positions_[i].kind == Kind::Literal)
            value += save_literals_ ? positions_[i].literal : std::string();
        else
            value += cells[i] == std::string(1, blank_) ? std::string(" ") : cells[i];
    }
    // A value with literals keeps its blanks, so its characters still line up with the mask.
    if (save_literals_)
        return value;
    const size_t first = value.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    // Trims the side that Format fills again, so "__12" under a leading-blank mask is stored as
    // "12"; gaps inside the value stay as spaces.
    return leading_blanks_ ? value.substr(first) : value.substr(0, value.find_last_not_of(' ') + 1);
}

bool EditMask::IsBlank(std::string_view edit_text) const
{
    const std::vector<std::string> cells = Cells(edit_text);
    for (size_t i = 0; i < positions_.size(); ++i)
        if (positions_[i].kind != Kind::Literal && cells[i] != std::string(1, blank_))
            return false;
    return true;
}

std::optional<std::string> EditMask::Type(std::string_view edit_text, std::string_view typed) const
{
    std::vector<std::string> cells = Cells(edit_text);
    const std::string blank(1, blank_);
    size_t cursor = 0;
    // Typing resumes after the last filled position; gaps before it are left alone.
    for (size_t i = 0; i < positions_.size(); ++i)
        if (positions_[i].kind != Kind::Literal && cells[i] != blank)
            cursor = i + 1;
    for (const std::string& typed_char : SplitChars(typed)) {
        bool taken = false;
        // With "12/__" under 99/99, typing "/3" consumes the literal and typing "3" passes over
        // it; both give "12/3_".
        while (cursor < positions_.size() && positions_[cursor].kind == Kind::Literal) {
            taken = typed_char == positions_[cursor].literal;
            ++cursor;
            if (taken)
                break;
        }
        if (taken)
            continue;
        if (cursor >= positions_.size())
            return std::nullopt;
        const Position& p = positions_[cursor];
        const std::string c = p.letter_case == Case::Upper   ? UpperCase(typed_char)
                              : p.letter_case == Case::Lower ? LowerCase(typed_char)
                                                             : typed_char;
        // Tested after the case change, since the changed character is what gets stored. One
        // refusal discards the whole typed text, as cells is a local copy.
        if (!Accepts(p, c))
            return std::nullopt;
        cells[cursor++] = c;
    }
    return Join(cells);
}

std::string EditMask::Backspace(std::string_view edit_text) const
{
    std::vector<std::string> cells = Cells(edit_text);
    for (size_t i = positions_.size(); i-- > 0;)
        if (positions_[i].kind != Kind::Literal && cells[i] != std::string(1, blank_)) {
            // The cell is blanked rather than removed, so the number of cells still matches the
            // positions.
            cells[i] = std::string(1, blank_);
            break;
        }
    return Join(cells);
}

bool EditMask::Valid(std::string_view edit_text) const
{
    const std::vector<std::string> cells = Cells(edit_text);
    for (size_t i = 0; i < positions_.size(); ++i) {
        const Position& p = positions_[i];
        if (p.kind == Kind::Literal)
            continue;
        // Blanks are sorted out before Accepts, which would refuse "_" for a digit; they fail only
        // where the position is required.
        if (cells[i] == std::string(1, blank_)) {
            if (p.required)
                return false;
        } else if (!Accepts(p, cells[i])) {
            return false;
        }
    }
    return true;
}

void EditMask::Validate(std::string_view edit_text) const
{
    if (!Valid(edit_text))
        throw EditMaskError(kInvalidMaskedInput);
}

// The space overrides the mask's own blank character.
std::string FormatMaskText(std::string_view mask_text, std::string_view value)
{
    return EditMask(mask_text).Format(value, ' ');
}

}
