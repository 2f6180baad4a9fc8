/*
 * Checks a value that carries its kind with it: which kind each constructor gives, how one kind
 * reads as another, and how two values compare. Conversions go through the Brazilian number and
 * date formats, and what cannot be read throws a ConvertError. Empty and Null are kept apart:
 * Empty reads as 0 or as empty text, while the conversions tried on Null throw.
 */
#include "platform/text/ConvertError.h"
#include "platform/text/Variant.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform::text;

namespace {

// Returns the text of the ConvertError, or "no error", so that a missing throw shows up as a plain
// text difference. Exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ConvertError& e) {
        return e.what();
    }
    return "no error";
}

}

TEST(Variant, KeepsItsKind)
{
    EXPECT_EQ(Variant().Type(), VarType::Empty);
    EXPECT_EQ(Variant::Null().Type(), VarType::Null);
    EXPECT_EQ(Variant::SmallInt(7).Type(), VarType::SmallInt);
    EXPECT_EQ(Variant(7).Type(), VarType::Integer);
    EXPECT_EQ(Variant(std::int64_t{7}).Type(), VarType::Int64);
    // Where std::int64_t is long, long long is a separate type, so 7LL needs to be accepted in its
    // own right.
    EXPECT_EQ(Variant(7LL).AsInt64(), 7);
    EXPECT_EQ(Variant(7.5).Type(), VarType::Double);
    EXPECT_EQ(Variant(Currency::FromScaled(75000)).Type(), VarType::Currency);
    EXPECT_EQ(Variant(EncodeDate(2020, 1, 1)).Type(), VarType::DateTime);
    // A pointer converts to bool more readily than to std::string, so without a constructor to
    // catch it a literal would become a Boolean.
    EXPECT_EQ(Variant("x").Type(), VarType::String);
    EXPECT_EQ(Variant(true).Type(), VarType::Boolean);
}

TEST(Variant, ConvertsBetweenKindsWithTheBrazilianSettings)
{
    EXPECT_EQ(Variant(1234.5).AsString(), "1234,5");
    EXPECT_EQ(Variant(Currency::FromDouble(10.25)).AsString(), "10,25");
    // A date at midnight is written without its time; the next one has a time and shows it.
    EXPECT_EQ(Variant(EncodeDate(2011, 2, 5)).AsString(), "05/02/2011");
    EXPECT_EQ(Variant(EncodeDateTime(2011, 2, 5, 14, 7, 9)).AsString(), "05/02/2011 14:07:09");
    EXPECT_EQ(Variant(true).AsString(), "True");
    EXPECT_EQ(Variant(42).AsString(), "42");
    EXPECT_EQ(Variant().AsString(), "");

    EXPECT_DOUBLE_EQ(Variant("1234,5").AsFloat(), 1234.5);
    EXPECT_EQ(Variant(" 42").AsInteger(), 42);
    EXPECT_EQ(Variant("2,5").AsInteger(), 2);  // ties to even
    // Together with "2,5" giving 2, this shows ties going to even: 3.5 gives 4.
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    // True is -1 as a number, though its text is "True".
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    // Currency keeps four decimals, so 12,34567 becomes 12,3457.
    EXPECT_EQ(Variant("12,34567").AsCurrency(), Currency::FromScaled(123457));
    EXPECT_EQ(Variant("05/02/2011 14:07").AsDateTime(), EncodeDateTime(2011, 2, 5, 14, 7, 0));
    // A date as a number counts days from 30 December 1899, which makes 1 January 1900 day 2.
    EXPECT_DOUBLE_EQ(Variant(EncodeDate(1900, 1, 1)).AsFloat(), 2.0);
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_TRUE(Variant(2).AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
}

TEST(Variant, ReadsEveryKindAsA64BitIntegerAndAsANumber)
{
    struct Case {
        const char* kind;
        Variant value;
        std::int64_t integer;
        double number;
    };
    // The fractions here are halves and exact in binary, so plain equality is enough. 3.5 gives 4
    // both as currency and as text, so the tie rule does not depend on the kind.
    const Case cases[] = {
        {"empty", Variant(), 0, 0.0},
        {"small integer", Variant::SmallInt(-7), -7, -7.0},
        {"integer", Variant(7), 7, 7.0},
        {"64-bit integer", Variant(std::int64_t{5000000000}), 5000000000, 5e9},
        {"double, a tie", Variant(2.5), 2, 2.5},
        {"currency", Variant(Currency::FromScaled(35000)), 4, 3.5},
        {"date", Variant(EncodeDate(1900, 1, 1)), 2, 2.0},
        {"text", Variant("3,5"), 4, 3.5},
        {"true", Variant(true), -1, -1.0},
        {"false", Variant(false), 0, 0.0},
    };
    // The kind's name goes into the failure output, as the numbers alone would not tell which row
    // failed.
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.AsInt64(), c.integer) << c.kind;
        EXPECT_EQ(c.value.AsFloat(), c.number) << c.kind;
    }
    EXPECT_EQ(ErrorOf([] { Variant::Null().AsInt64(); }), "Não foi possível converter um valor nulo em número inteiro");
}

TEST(Variant, FailedConversionsNameTheValue)
{
    EXPECT_EQ(ErrorOf([] { Variant("abc").AsFloat(); }), "'abc' não é um número válido");
    EXPECT_EQ(ErrorOf([] { Variant("x").AsInteger(); }), "'x' não é um número inteiro válido");
    EXPECT_EQ(ErrorOf([] { Variant("32/13/2020").AsDateTime(); }), "'32/13/2020' não é uma data e hora válida");
    EXPECT_EQ(ErrorOf([] { Variant("talvez").AsBoolean(); }), "'talvez' não é um valor lógico válido");
    EXPECT_EQ(ErrorOf([] { Variant::Null().AsString(); }), "Não foi possível converter um valor nulo em texto");
    EXPECT_EQ(ErrorOf([] { Variant::Null().AsFloat(); }), "Não foi possível converter um valor nulo em número");
    // 5000000000 does not fit in 32 bits; it is refused, not cut down.
    EXPECT_THROW(Variant(std::int64_t{5000000000}).AsInteger(), ConvertError);
    // VarToStr accepts Null and gives empty text, where AsString just above throws.
    EXPECT_EQ(VarToStr(Variant::Null()), "");
}

TEST(Variant, EqualityAndOrderAcrossKinds)
{
    // Unlike in SQL, Null equals Null; it differs from 0 on whichever side it stands.
    EXPECT_TRUE(Variant::Null() == Variant::Null());
    EXPECT_FALSE(Variant::Null() == Variant(0));
    EXPECT_FALSE(Variant(0) == Variant::Null());
    EXPECT_TRUE(Variant(2) == Variant(2.0));
    EXPECT_TRUE(Variant(Currency::FromDouble(1.5)) == Variant(1.5));
    // Text against a number is compared as a number, but two texts are compared as they stand,
    // case included.
    EXPECT_TRUE(Variant("10") == Variant(10));
    EXPECT_FALSE(Variant("abc") == Variant("ABC"));
    EXPECT_TRUE(Variant(EncodeDate(2011, 2, 5)) == Variant("05/02/2011"));

    EXPECT_LT(CompareVariants(Variant::Null(), Variant(-5)), 0);
    // Different integer kinds compare by value; as texts "9" would come after "10".
    EXPECT_LT(CompareVariants(Variant(std::int64_t{9}), Variant(10)), 0);
    EXPECT_GT(CompareVariants(Variant("b"), Variant("a")), 0);
    EXPECT_EQ(CompareVariants(Variant(true), Variant(-1)), 0);
    // Ordering text against a number needs the text to be one, so this throws instead of picking
    // an order.
    EXPECT_THROW(CompareVariants(Variant("abc"), Variant(1)), ConvertError);
}
