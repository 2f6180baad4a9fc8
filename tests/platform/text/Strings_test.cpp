/*
 * Exercises text functions on UTF-8 strings: case, comparison, accents, padding, slicing,
 * searching, splitting, replacing and quoting. Widths, counts and positions are in characters, and
 * positions start at one with zero for "not found". Only Utf8CharAt deals in bytes, for its offset
 * and its length. Edge cases such as negative counts, empty patterns and positions past the end
 * have results of their own rather than errors.
 */
#include "platform/text/Strings.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(Strings, CaseMappingCoversAccentedLetters)
{
    EXPECT_EQ(UpperCase("ação, não é? çÇ üñ àéíóú âêô"), "AÇÃO, NÃO É? ÇÇ ÜÑ ÀÉÍÓÚ ÂÊÔ");
    EXPECT_EQ(LowerCase("AÇÃO SÃO PAULO ÀÉÍÓÚ ÂÊÔ"), "ação são paulo àéíóú âêô");
    // In Latin-1 the codes of ÷ and × lie as far apart as a small letter and its capital, so a
    // mapping by plain offset would turn ÷ into ×.
    EXPECT_EQ(UpperCase("ß ÷ × €"), "ß ÷ × €");
    // Bytes that are not UTF-8 pass through untouched.
    EXPECT_EQ(UpperCase("a\xE7z"), "A\xE7Z");
}

TEST(Strings, ComparisonIgnoresCaseAndSortsAccentsWithTheirLetter)
{
    EXPECT_EQ(AnsiCompareText("AÇÃO", "ação"), 0);
    EXPECT_LT(AnsiCompareText("abc", "ação"), 0);
    // By bytes ç would sort after every ASCII letter and put "ação" behind "acordo". Here ç counts
    // as c and ã as a, so "aca" comes before "aco".
    EXPECT_LT(AnsiCompareText("ação", "acordo"), 0);
    EXPECT_GT(AnsiCompareText("Érica", "Eduardo"), 0);
    EXPECT_LT(AnsiCompareText("Zé", "zebra"), 0);
    // An accent still makes a difference between texts that are otherwise equal, so zero means the
    // same text apart from case.
    EXPECT_NE(AnsiCompareText("acao", "ação"), 0);
    EXPECT_TRUE(AnsiSameText("São Paulo", "SÃO PAULO"));
    EXPECT_FALSE(AnsiSameText("Sao Paulo", "SÃO PAULO"));
}

TEST(Strings, AccentRemovalKeepsLettersOutsideThePortugueseSet)
{
    EXPECT_EQ(RemoveAccents("Ação"), "Acao");
    EXPECT_EQ(RemoveAccents("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ"), "AAAAA C EEEE IIII N OOOOO UUUU");
    EXPECT_EQ(RemoveAccents("àáâãä ç èéêë ìíîï ñ òóôõö ùúûü"), "aaaaa c eeee iiii n ooooo uuuu");
    // These letters lie outside the mapped set and must come back whole, neither dropped nor cut
    // to a byte.
    EXPECT_EQ(RemoveAccents("Å Æ Ø Ý ý ÿ ß"), "Å Æ Ø Ý ý ÿ ß");
}

// Each case: the text, then the length and well-formedness of the character at its start.
TEST(Strings, AUtf8CharacterIsWellFormedOnlyInItsShortestFormBelowU110000)
{
    struct Case {
        const char* text;
        std::size_t length;
        bool wellFormed;
    };
    // A malformed character is as long as its bytes that could still begin a valid one: E2 82
    // gives 2 and F0 9F 98 gives 3. E0 80, ED A0 and F4 90 give 1, because after those leads the
    // second byte is already out of range. No length is 0, so a scan that steps by it moves on.
    const Case cases[] = {
        {"a", 1, true},
        {"\xC3\xA7x", 2, true},          // ç
        {"\xE2\x82\xAC", 3, true},      // €
        {"\xF0\x9F\x98\x80", 4, true},  // U+1F600
        {"\xF4\x8F\xBF\xBF", 4, true},  // U+10FFFF
        {"\x80", 1, false},               // a continuation byte alone
        {"\xC3", 1, false},               // a lead cut at the end
        {"\xE2\x82", 2, false},          // cut after its first continuation
        {"\xC3x", 1, false},              // the next byte starts the next character
        {"\xC0\xAF", 1, false},          // overlong
        {"\xE0\x80\xAF", 1, false},      // overlong
        {"\xED\xA0\x80", 1, false},      // a surrogate
        {"\xF4\x90\x80\x80", 1, false},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 1, false},
        {"\xF0\x9F\x98x", 3, false},
    };
    for (const Case& c : cases) {
        const Utf8Char got = Utf8CharAt(c.text, 0);
        EXPECT_EQ(got.length, c.length) << c.text;
        EXPECT_EQ(got.wellFormed, c.wellFormed) << c.text;
    }
}

TEST(Strings, WidthsCountCharactersNotBytes)
{
    // "Ação" has six bytes; padding by bytes would add nothing at width 6.
    EXPECT_EQ(Utf8Length("Ação"), 4);
    EXPECT_EQ(PadRight("Ação", 6), "Ação  ");
    EXPECT_EQ(PadLeft("Ação", 6), "  Ação");
    EXPECT_EQ(PadLeft("42", 6, '0'), "000042");
    // Padding does not cut a text that is already wider.
    EXPECT_EQ(PadRight("Ação longa", 4), "Ação longa");
    EXPECT_EQ(LeftStr("Ação longa", 4), "Ação");
    EXPECT_EQ(RightStr("pão de açúcar", 6), "açúcar");
    EXPECT_EQ(RightStr("pão", 10), "pão");
    EXPECT_EQ(LeftStr("pão", -1), "");
}

TEST(Strings, CopyAndPosUseCharacterPositionsFromOne)
{
    EXPECT_EQ(Copy("São Paulo", 1, 3), "São");
    EXPECT_EQ(Copy("São Paulo", 5, 100), "Paulo");
    // A start of 0 counts as 1 and does not shorten the copy.
    EXPECT_EQ(Copy("São Paulo", 0, 3), "São");
    EXPECT_EQ(Copy("São Paulo", 20, 3), "");
    EXPECT_EQ(Copy("São Paulo", 2, 0), "");
    EXPECT_EQ(Pos("Paulo", "São Paulo"), 5);
    // The search starts at character 3, past the first ã at 2, but the position is still counted
    // from the start of the text.
    EXPECT_EQ(Pos("ã", "São São", 3), 6);
    EXPECT_EQ(Pos("x", "São"), 0);
    EXPECT_EQ(Pos("", "São"), 0);
    EXPECT_EQ(Pos("o", "São", 10), 0);
}

TEST(Strings, TrimRepeatAndSplit)
{
    EXPECT_EQ(Trim(" \t ação \r\n"), "ação");
    EXPECT_EQ(TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(TrimRight("  a b  "), "  a b");
    EXPECT_EQ(StringOfChar('*', 5), "*****");
    EXPECT_EQ(StringOfChar('*', -1), "");
    EXPECT_EQ(DupeString("ão", 3), "ãoãoão");

    EXPECT_EQ(Split("a;b;;c", ";"), (std::vector<std::string>{"a", "b", "", "c"}));
    // Empty text gives one empty field, not an empty list, just as ";;" keeps the empty field
    // between its separators.
    EXPECT_EQ(Split("", ";"), (std::vector<std::string>{""}));
    EXPECT_EQ(Split("x','y", "','"), (std::vector<std::string>{"x", "y"}));
}

TEST(Strings, ReplaceOnceAllOrIgnoringCase)
{
    EXPECT_EQ(StringReplace("1.234.567", ".", ","), "1,234.567");
    EXPECT_EQ(StringReplace("1.234.567", ".", ",", rfReplaceAll), "1,234,567");
    EXPECT_EQ(StringReplace("Ação e AÇÃO", "ação", "x", rfReplaceAll | rfIgnoreCase), "x e x");
    EXPECT_EQ(StringReplace("Ação e AÇÃO", "ação", "x", rfReplaceAll), "Ação e AÇÃO");
    // Replaced text is not searched again; if it were, "a" to "aa" would never end.
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    // An empty pattern matches nothing and leaves the text as it is.
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST(Strings, QuotedStrDoublesEveryQuoteInside)
{
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("D'Ávila"), "'D''Ávila'");
    // The two quotes inside become four and follow the opening one, hence five in a row.
    EXPECT_EQ(QuotedStr("'' OR 1=1 --"), "''''' OR 1=1 --'");
}
