/*
 * Exercises input masks from typing to storage and back. An edit text has one character per mask
 * position, with a blank character where nothing has been entered; Type and Format produce it, and
 * Value, Backspace, Valid and IsBlank work on it. A mask string holds up to three sections
 * separated by semicolons: the pattern, whether literals are stored, and the blank character.
 */
#include "platform/text/EditMask.h"

#include <gtest/gtest.h>

using platform::text::EditMask;
using platform::text::EditMaskError;

namespace {

// A 9 is a digit that may stay blank, a 0 one that must be filled. The middle section 0 strips the
// literals from the stored value, while 1 keeps them.
constexpr const char* kCnpj = "99.999.999/9999-99;0;_";
constexpr const char* kCpf = "999.999.999-99;0;_";
constexpr const char* kDate = "99/99/9999;1;_";
constexpr const char* kCep = "00000-000;0;_";

}

TEST(EditMask, TypedEntryShowsLiteralsAndStoresAsTheSaveSectionSays)
{
    struct Case {
        const char* mask;
        const char* typed;
        const char* edit_text;
        const char* value;
    };
    // Literals may be typed or left out, with the same result. When literals are saved, unfilled
    // positions are stored as spaces to keep the layout, so 01/02 becomes 01/02/ and four spaces.
    // The signs > and < force upper and lower case until the next sign, and <> ends the forcing:
    // abCDe under >LLL<ll gives ABCde. A backslash turns a mask character into a literal, and an
    // accented letter fills one position.
    const Case cases[] = {
        {kCnpj, "12345678000195", "12.345.678/0001-95", "12345678000195"},
        {kCnpj, "12.345.678/0001-95", "12.345.678/0001-95", "12345678000195"},
        {kCpf, "12345678901", "123.456.789-01", "12345678901"},
        {kCpf, "12345", "123.45_.___-__", "12345"},
        {kCpf, "", "___.___.___-__", ""},
        {kDate, "01022024", "01/02/2024", "01/02/2024"},
        {kDate, "01/02", "01/02/____", "01/02/    "},
        {kDate, "", "__/__/____", "  /  /    "},
        {kCep, "01310100", "01310-100", "01310100"},
        {"lll 9a99", "abc1d23", "abc 1d23", "abc 1d23"},
        {">LLL<ll", "abCDe", "ABCde", "ABCde"},
        {">L<>l", "ab", "Ab", "Ab"},
        {"\\A\\9-00;0;*", "12", "A9-12", "12"},
        {"99:99;1; ", "0930", "09:30", "09:30"},
        {"#99;0;_", "-12", "-12", "-12"},
        {"Cc;0;_", "çã", "çã", "çã"},
        {"LL;1;_", "ÁÉ", "ÁÉ", "ÁÉ"},
    };
    for (const auto& c : cases) {
        EditMask mask(c.mask);
        auto edit = mask.Type(mask.BlankText(), c.typed);
        // Type returns an empty optional on refusal, so this must stop the test before the
        // dereference below.
        ASSERT_TRUE(edit.has_value()) << c.mask << " " << c.typed;
        EXPECT_EQ(*edit, c.edit_text) << c.mask << " " << c.typed;
        EXPECT_EQ(mask.Value(*edit), c.value) << c.mask << " " << c.typed;
    }
}

TEST(EditMask, TypingRefusesWhatNoPositionTakes)
{
    struct Case {
        const char* mask;
        const char* typed;
    };
    const Case cases[] = {
        {kCpf, "123a"},            // a letter in a digit
        {kCep, "013101000"},       // past the last position
        {"LL", "a1"},              // a digit in a letter
        {"AA", "a-"},              // a sign in a letter or digit
        {kDate, "01-02"},          // another separator
    };
    for (const auto& c : cases) {
        EditMask mask(c.mask);
        // One unacceptable character refuses the whole entry: 123a yields nothing, although 123
        // alone would fit.
        EXPECT_FALSE(mask.Type(mask.BlankText(), c.typed).has_value()) << c.mask << " " << c.typed;
    }
}

TEST(EditMask, TypingContinuesAfterTheLastFilledPositionAndBackspaceClearsIt)
{
    EditMask mask(kCpf);
    std::string edit = *mask.Type(mask.BlankText(), "123");
    // The new digit goes after the last filled position and steps over the point.
    edit = *mask.Type(edit, "4");
    EXPECT_EQ(edit, "123.4__.___-__");
    // The first call clears the 4, the second skips the point and clears the 3. With nothing
    // filled, the text comes back unchanged.
    edit = mask.Backspace(mask.Backspace(edit));
    EXPECT_EQ(edit, "12_.___.___-__");
    EXPECT_EQ(mask.Backspace(mask.BlankText()), mask.BlankText());
}

TEST(EditMask, StoredValuesAreLaidIntoTheMask)
{
    struct Case {
        const char* mask;
        const char* value;
        const char* edit_text;
        const char* display;
    };
    // Stored values are accepted with or without their literals, whatever the save section says. A
    // leading ! aligns to the right, so 42 in five positions becomes ___42. The display text shows
    // spaces where the edit text shows the blank character.
    const Case cases[] = {
        {kCnpj, "12345678000195", "12.345.678/0001-95", "12.345.678/0001-95"},
        {kCpf, "123456", "123.456.___-__", "123.456.   -  "},
        {kCpf, "123.456.789-01", "123.456.789-01", "123.456.789-01"},  // literals kept by an older row
        {kDate, "01/02/2024", "01/02/2024", "01/02/2024"},
        {kDate, "01022024", "01/02/2024", "01/02/2024"},
        {kDate, "", "__/__/____", "  /  /    "},
        {kCep, "01310100", "01310-100", "01310-100"},
        {"!99999;0;_", "42", "___42", "   42"},
        {"lll 9a99", "abc1d23", "abc 1d23", "abc 1d23"},
    };
    for (const auto& c : cases) {
        EditMask mask(c.mask);
        EXPECT_EQ(mask.Format(c.value), c.edit_text) << c.mask << " " << c.value;
        EXPECT_EQ(platform::text::FormatMaskText(c.mask, c.value), c.display) << c.mask << " " << c.value;
    }
}

TEST(EditMask, LeadingBlanksAreDroppedFromTheStoredValue)
{
    EditMask mask("!99999;0;_");
    // The alignment decides which side the blanks are on, and both masks must store the same 42.
    EXPECT_EQ(mask.Value("___42"), "42");
    EXPECT_EQ(EditMask("99999;0;_").Value("42___"), "42");
}

TEST(EditMask, SectionsDefaultToSavedLiteralsAndUnderscore)
{
    struct Case {
        const char* mask;
        bool save;
        char blank;
        int length;
    };
    // Length counts positions, not mask characters: the ! takes none, and an escaped semicolon is
    // one literal instead of a section break, so \;00 has length 3.
    const Case cases[] = {
        {"00000-000", true, '_', 9},
        {kCep, false, '_', 9},
        {"99/99/9999;1;_", true, '_', 10},
        {"!99/99/9999;1; ", true, ' ', 10},
        {"\\;00;0;#", false, '#', 3},
        {"", true, '_', 0},
    };
    for (const auto& c : cases) {
        EditMask mask(c.mask);
        EXPECT_EQ(mask.SaveLiterals(), c.save) << c.mask;
        EXPECT_EQ(mask.Blank(), c.blank) << c.mask;
        EXPECT_EQ(mask.Length(), c.length) << c.mask;
    }
    EXPECT_TRUE(EditMask("!99").LeadingBlanks());
    EXPECT_TRUE(EditMask("").Empty());
}

TEST(EditMask, AnEntryIsCompleteWhenEveryRequiredPositionIsFilled)
{
    struct Case {
        const char* mask;
        const char* edit_text;
        bool valid;
    };
    // Optional positions may all stay blank, so an untouched date is valid. In the last case the
    // space is an entered character, since the default blank is the underscore.
    const Case cases[] = {
        {kCep, "01310-100", true},
        {kCep, "01310-1__", false},
        {kCep, "_____-___", false},
        {kCpf, "123.___.___-__", true},  // optional digits
        {kDate, "__/__/____", true},
        {"LLL", "AB_", false},
        {"LLL", "AB1", false},  // a filled position must hold what it accepts
        {"CC", "a ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditMask(c.mask).Valid(c.edit_text), c.valid) << c.mask << " " << c.edit_text;

    try {
        // Required digits are still blank here. The message is compared as well, so the exception
        // is caught by hand.
        EditMask(kCep).Validate("013__-___");
        FAIL() << "an incomplete postal code was accepted";
    } catch (const EditMaskError& e) {
        EXPECT_STREQ(e.what(), "Valor inválido para o formato do campo. Tecle Esc para desfazer a alteração");
    }
    EXPECT_NO_THROW(EditMask(kCep).Validate("01310-100"));
}

TEST(EditMask, BlankEntryIsRecognised)
{
    EditMask mask(kDate);
    EXPECT_TRUE(mask.IsBlank("__/__/____"));
    // Literals do not count as an entry, but a single digit does.
    EXPECT_FALSE(mask.IsBlank("0_/__/____"));
}
