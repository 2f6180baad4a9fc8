#include "platform/text/Strings.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(Strings, CaseMappingCoversAccentedLetters)
{
    EXPECT_EQ(UpperCase("ação, não é? çÇ üñ àéíóú âêô"), "AÇÃO, NÃO É? ÇÇ ÜÑ ÀÉÍÓÚ ÂÊÔ");
    EXPECT_EQ(LowerCase("AÇÃO SÃO PAULO ÀÉÍÓÚ ÂÊÔ"), "ação são paulo àéíóú âêô");
    EXPECT_EQ(UpperCase("ß ÷ × €"), "ß ÷ × €");
    // Bytes that are not UTF-8 pass through untouched.
    EXPECT_EQ(UpperCase("a\xE7z"), "A\xE7Z");
}

TEST(Strings, ComparisonIgnoresCaseAndSortsAccentsWithTheirLetter)
{
    EXPECT_EQ(AnsiCompareText("AÇÃO", "ação"), 0);
    EXPECT_LT(AnsiCompareText("abc", "ação"), 0);
    EXPECT_LT(AnsiCompareText("ação", "acordo"), 0);
    EXPECT_GT(AnsiCompareText("Érica", "Eduardo"), 0);
    EXPECT_LT(AnsiCompareText("Zé", "zebra"), 0);
    EXPECT_NE(AnsiCompareText("acao", "ação"), 0);
    EXPECT_TRUE(AnsiSameText("São Paulo", "SÃO PAULO"));
    EXPECT_FALSE(AnsiSameText("Sao Paulo", "SÃO PAULO"));
}

TEST(Strings, AccentRemovalKeepsLettersOutsideThePortugueseSet)
{
    EXPECT_EQ(RemoveAccents("Ação"), "Acao");
    EXPECT_EQ(RemoveAccents("ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ"), "AAAAA C EEEE IIII N OOOOO UUUU");
    EXPECT_EQ(RemoveAccents("àáâãä ç èéêë ìíîï ñ òóôõö ùúûü"), "aaaaa c eeee iiii n ooooo uuuu");
    EXPECT_EQ(RemoveAccents("Å Æ Ø Ý ý ÿ ß"), "Å Æ Ø Ý ý ÿ ß");
}

TEST(Strings, WidthsCountCharactersNotBytes)
{
    EXPECT_EQ(Utf8Length("Ação"), 4);
    EXPECT_EQ(PadRight("Ação", 6), "Ação  ");
    EXPECT_EQ(PadLeft("Ação", 6), "  Ação");
    EXPECT_EQ(PadLeft("42", 6, '0'), "000042");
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
    EXPECT_EQ(Copy("São Paulo", 0, 3), "São");
    EXPECT_EQ(Copy("São Paulo", 20, 3), "");
    EXPECT_EQ(Copy("São Paulo", 2, 0), "");
    EXPECT_EQ(Pos("Paulo", "São Paulo"), 5);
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
    EXPECT_EQ(Split("", ";"), (std::vector<std::string>{""}));
    EXPECT_EQ(Split("x','y", "','"), (std::vector<std::string>{"x", "y"}));
}

TEST(Strings, ReplaceOnceAllOrIgnoringCase)
{
    EXPECT_EQ(StringReplace("1.234.567", ".", ","), "1,234.567");
    EXPECT_EQ(StringReplace("1.234.567", ".", ",", rfReplaceAll), "1,234,567");
    EXPECT_EQ(StringReplace("Ação e AÇÃO", "ação", "x", rfReplaceAll | rfIgnoreCase), "x e x");
    EXPECT_EQ(StringReplace("Ação e AÇÃO", "ação", "x", rfReplaceAll), "Ação e AÇÃO");
    EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
    EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}
