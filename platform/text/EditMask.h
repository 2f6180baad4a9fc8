#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// An entry that does not fill its edit mask (the platform's EDBEditError).
class EditMaskError : public std::runtime_error {
public:
    explicit EditMaskError(const std::string& message) : std::runtime_error(message) {}
};

// The platform's message for an incomplete masked entry.
inline constexpr const char* kInvalidMaskedInput = "Valor inválido para o formato do campo. Tecle Esc para desfazer a alteração";

// An input mask "mask;save-literals;blank-char" ("999.999.999-99;0;_").
// In the mask: 0 digit, 9 optional digit, # optional digit or sign, L/l letter,
// A/a letter or digit, C/c any character (capital: required), > upper case,
// < lower case, <> no case change, \ takes the next character as a literal,
// ! leading blanks, : and / the time and date separators; anything else is a literal.
// The save section "0" keeps the literals out of the stored value; the blank
// character (default "_") marks the unfilled positions of the edit text.
// The edit text holds one character per position; characters count as UTF-8.
class EditMask {
public:
    explicit EditMask(std::string_view mask_text);

    bool Empty() const { return positions_.empty(); }
    bool SaveLiterals() const { return save_literals_; }
    char Blank() const { return blank_; }
    bool LeadingBlanks() const { return leading_blanks_; }
    int Length() const { return static_cast<int>(positions_.size()); }

    // Every position unfilled: "___.___.___-__".
    std::string BlankText() const;
    // A stored value laid into the positions, unfilled ones shown as `blank`.
    // A value with literals is accepted for any save section.
    std::string Format(std::string_view value, char blank) const;
    std::string Format(std::string_view value) const { return Format(value, blank_); }
    // What to store from an edit text: unfilled positions as blanks, literals
    // only when the mask saves them; without literals, the unfilled end is dropped.
    std::string Value(std::string_view edit_text) const;
    // No input position filled.
    bool IsBlank(std::string_view edit_text) const;

    // The user types `typed` after the last filled position: literals are skipped,
    // or taken when typed; case follows > and <. nullopt when a character fits
    // no position or the mask is full.
    std::optional<std::string> Type(std::string_view edit_text, std::string_view typed) const;
    // Clears the last filled input position.
    std::string Backspace(std::string_view edit_text) const;

    // Every required position filled and every filled one holding what it accepts;
    // raises EditMaskError with kInvalidMaskedInput otherwise.
    void Validate(std::string_view edit_text) const;
    bool Valid(std::string_view edit_text) const;

private:
    enum class Kind { Literal, Digit, DigitOrSign, Letter, Alphanumeric, Any };
    enum class Case { Keep, Upper, Lower };
    struct Position {
        Kind kind;
        bool required;
        Case letter_case;
        std::string literal;
    };

    static bool Accepts(const Position& p, const std::string& c);
    std::vector<std::string> Cells(std::string_view edit_text) const;
    static std::string Join(const std::vector<std::string>& cells);

    std::vector<Position> positions_;
    bool save_literals_ = true;
    char blank_ = '_';
    bool leading_blanks_ = false;
};

// A stored value shown through a mask, unfilled positions as spaces.
std::string FormatMaskText(std::string_view mask_text, std::string_view value);

}
