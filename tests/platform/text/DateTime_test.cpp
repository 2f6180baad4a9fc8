/*
 * Checks the date arithmetic behind DateTime, a count of days whose fraction is the time of day.
 * Values are encoded from calendar parts, decoded again, shifted by days or months and compared
 * with known day numbers. Impossible dates and values outside the supported range must throw
 * ConvertError. The last test swaps the clock that Now, Today and Time read, for the length of a
 * scope.
 */
#include "platform/text/ConvertError.h"
#include "platform/text/DateTime.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(DateTime, DayNumbersCountFromTheLastDaysOf1899)
{
    struct Case { int y, m, d; double days; };
    // Day 61 for 1 March 1900 proves that 1900 has no leap day: 1 January is 2, and 31 plus 28
    // days follow.
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1899, 12, 29, -1},
        {1900, 3, 1, 61}, {2000, 1, 1, 36526}, {2024, 2, 29, 45351}, {1, 1, 1, -693593},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d).Value(), c.days) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        DecodeDate(DateTime(c.days), y, m, d);
        // Packs the three parts into one number, such as 20240229, so one comparison covers them
        // all.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.days;
    }
}

TEST(DateTime, TimeIsTheFractionAndCountsForwardBeforeDayZero)
{
    const DateTime afternoon = EncodeDateTime(2011, 2, 5, 14, 7, 30, 250);
    int h, n, s, ms;
    DecodeTime(afternoon, h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 140730250);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0).Value(), 0.25);

    // 29/12/1899 06:00 is -1.25: the day is -1, the time still 06:00.
    const DateTime before = EncodeDateTime(1899, 12, 29, 6, 0, 0);
    // The time adds to the magnitude of a negative day: day -1 with 0.25 is -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(before.Value(), -1.25);
    EXPECT_EQ(DayOf(before), 29);
    EXPECT_EQ(HourOf(before), 6);
    EXPECT_DOUBLE_EQ(DateOf(before).Value(), -1.0);
    EXPECT_DOUBLE_EQ(TimeOf(before).Value(), 0.25);

    // A value a hair below midnight rounds to the next day, not to 24:00.
    const DateTime almost = EncodeDate(2020, 1, 1) + (1.0 - 1e-10);
    // The missing 1e-10 of a day is under a hundredth of a millisecond, so rounding to
    // milliseconds has to carry into the date as well.
    EXPECT_EQ(DayOf(almost), 2);
    EXPECT_EQ(HourOf(almost), 0);
}

TEST(DateTime, DatesAndTimesThatDoNotExistAreErrors)
{
    EXPECT_THROW(EncodeDate(2023, 2, 29), ConvertError);
    EXPECT_THROW(EncodeDate(2024, 2, 30), ConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), ConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), ConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0), ConvertError);
    EXPECT_THROW(EncodeTime(10, 60, 0), ConvertError);
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    // Centuries are leap years only when divisible by 400, hence 2000 but not 1900.
    EXPECT_FALSE(IsValidDate(1900, 2, 29));
    EXPECT_THROW(YearOf(DateTime(1e300)), ConvertError);
    // One day before 1 January of year 1, which is -693593 and the earliest date.
    EXPECT_THROW(DayOf(DateTime(-693594.0)), ConvertError);
    try {
        EncodeDate(2024, 2, 30);
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "Dia, mês ou ano inválido para uma data");
    }
}

TEST(DateTime, IncMonthClampsToTheEndOfShorterMonthsAndKeepsTheTime)
{
    struct Case { int y, m, d, months, ey, em, ed; };
    // The day is cut only when the target month is too short: 31 May 2024 plus 13 months lands in
    // June 2025 and becomes the 30th. Negative steps cross the year in the same way.
    const Case cases[] = {
        {2024, 1, 31, 1, 2024, 2, 29}, {2023, 1, 31, 1, 2023, 2, 28}, {2024, 3, 31, -1, 2024, 2, 29},
        {2024, 12, 15, 1, 2025, 1, 15}, {2024, 1, 15, -1, 2023, 12, 15}, {2024, 5, 31, 13, 2025, 6, 30},
        {2024, 2, 29, 12, 2025, 2, 28},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncMonth(EncodeDate(c.y, c.m, c.d), c.months), EncodeDate(c.ey, c.em, c.ed)) << c.y << "-" << c.m << "-" << c.d << " + " << c.months;

    const DateTime withTime = EncodeDateTime(2024, 1, 31, 10, 30, 0);
    EXPECT_EQ(IncMonth(withTime), EncodeDateTime(2024, 2, 29, 10, 30, 0));
    EXPECT_EQ(IncDay(EncodeDate(2024, 2, 28), 2), EncodeDate(2024, 3, 1));
}

TEST(DateTime, WeekDaysAndMonthBounds)
{
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7); // a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 6, 2)), 1);   // a Sunday
    EXPECT_EQ(DayOfWeek(EncodeDateTime(2024, 6, 3, 23, 0, 0)), 2);
    // This day number is -6, so the weekday calculation must also stay within 1 to 7 for negative
    // days.
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);

    const DateTime mid = EncodeDateTime(2024, 2, 10, 15, 0, 0);
    EXPECT_EQ(FirstDayOfMonth(mid), EncodeDate(2024, 2, 1));
    EXPECT_EQ(LastDayOfMonth(mid), EncodeDate(2024, 2, 29));
    EXPECT_EQ(EndOfTheMonth(mid), EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
    EXPECT_EQ(DaysInMonth(EncodeDate(2023, 2, 1)), 28);
    // The later date comes first and the count is still positive.
    EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
    EXPECT_EQ(YearOf(mid) * 10000 + MonthOf(mid) * 100 + DayOf(mid), 20240210);
}

TEST(DateTime, NowAndTodayComeFromTheInstalledClock)
{
    // Declared outside the block so that it outlives the guard that installs it.
    SettableClock clock(EncodeDateTime(2011, 2, 5, 14, 7, 0));
    {
        ScopedClock installed(clock);
        EXPECT_EQ(Now(), EncodeDateTime(2011, 2, 5, 14, 7, 0));
        EXPECT_EQ(Today(), EncodeDate(2011, 2, 5));
        EXPECT_EQ(Time(), EncodeTime(14, 7, 0));
        // The change is seen without installing again, so the guard refers to this clock and holds
        // no copy.
        clock.Advance(1.0);
        EXPECT_EQ(Today(), EncodeDate(2011, 2, 6));
    }
    // The guard is gone and the date is no longer the 2011 one. The real day is unknown, so only a
    // lower bound can be checked.
    EXPECT_GT(Today(), EncodeDate(2020, 1, 1));
}
