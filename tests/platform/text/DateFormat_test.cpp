/*
 * Checks conversion in both directions between DateTime values and text: masks that produce text,
 * and day-first texts that are read back. Tables pair each input with its expected result, and
 * refused texts must throw ConvertError, in some cases with an exact message. Reading a date
 * without a full year depends on the current date, so that test installs a fixed clock first.
 */
#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"

#include <gtest/gtest.h>

using namespace platform::text;

TEST(FormatDateTime, MasksGiveTheTextsOfThePlatform)
{
    const DateTime afternoon = EncodeDateTime(2011, 2, 5, 14, 7, 9, 45);
    const DateTime morning = EncodeDateTime(2024, 12, 1, 0, 5, 0, 0);
    struct Case { const char* mask; DateTime value; const char* text; };
    // The meaning of mm depends on what precedes it: after an hour it is minutes, otherwise the
    // month, so dd/mm/yyyy hh:mm:ss prints 02 and then 07. A quoted literal between them does not
    // break this, as hh'h'mm shows. Single letters drop the leading zero, so 45 milliseconds are
    // 45 with z and 045 with zzz. An am/pm marker switches to twelve hours, where 14 becomes 02
    // and midnight 12. The mask c leaves out the time when the value is a bare date.
    const Case cases[] = {
        {"dd/mm/yyyy hh:nn", afternoon, "05/02/2011 14:07"},
        {"dd/mm/yyyy", afternoon, "05/02/2011"},
        {"ddmmyyyy", afternoon, "05022011"},
        {"ddmmyy", afternoon, "050211"},
        {"ddmmyyyyhhmmss", afternoon, "05022011140709"},
        {"dd/mm/yyyy hh:mm:ss", afternoon, "05/02/2011 14:07:09"},
        {"yyyy-mm-dd hh:nn:ss", afternoon, "2011-02-05 14:07:09"},
        {"mm/dd/yyyy h:nn:ss", morning, "12/01/2024 0:05:00"},
        {"hh:nn:ss.zzz", afternoon, "14:07:09.045"},
        {"h:n:s.z", afternoon, "14:7:9.45"},
        {"d/m/yy", afternoon, "5/2/11"},
        {"DD/MM/YYYY", afternoon, "05/02/2011"},
        {"ddd dddd", afternoon, "sáb sábado"},
        {"mmm mmmm", afternoon, "fev fevereiro"},
        {"dddddd", afternoon, "sábado, 5 de fevereiro de 2011"},
        {"ddddd t", afternoon, "05/02/2011 14:07"},
        {"tt", afternoon, "14:07:09"},
        {"c", afternoon, "05/02/2011 14:07:09"},
        {"c", EncodeDate(2011, 2, 5), "05/02/2011"},
        {"hh:nn am/pm", afternoon, "02:07 pm"},
        {"h:nn AM/PM", morning, "12:05 AM"},
        {"h a/p", afternoon, "2 p"},
        {"hh ampm", morning, "12 AM"},
        {"'Data: 'dd/mm \"às\" hh", afternoon, "Data: 05/02 às 14"},
        {"hh'h'mm", afternoon, "14h07"},
        {"mm", afternoon, "02"},
        {"dd-mm-yyyy", EncodeDate(1899, 12, 30), "30-12-1899"},
        {"dd/mm/yyyy hh:nn", DateTime(-1.25), "29/12/1899 06:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.mask, c.value), c.text) << c.mask;
}

TEST(FormatDateTime, SeparatorsComeFromTheSettings)
{
    // The slash and colon in a mask stand for the configured separators and are not copied as they
    // are. The settings apply only to the call that receives them, so the calls below without them
    // still print the defaults.
    FormatSettings settings;
    settings.DateSeparator = '-';
    settings.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", EncodeDateTime(2011, 2, 5, 14, 7, 0), settings), "05-02-2011 14.07");
    EXPECT_EQ(DateToStr(EncodeDate(2011, 2, 5)), "05/02/2011");
    EXPECT_EQ(TimeToStr(EncodeTime(8, 3, 0)), "08:03:00");
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2011, 2, 5, 8, 3, 0)), "05/02/2011 08:03:00");
}

TEST(DateParsing, ReadsDayMonthYearTexts)
{
    // A missing year comes from this clock, so 05/02 is read as 2025. A two-digit year falls in a
    // window starting 50 years back: 75 gives 1975, while 74 gives 2074. Four digits are taken
    // literally, so 0011 is year 11.
    SettableClock clock(EncodeDate(2025, 6, 15));
    ScopedClock installed(clock);
    struct Case { const char* text; DateTime value; };
    const Case cases[] = {
        {"05/02/2011", EncodeDate(2011, 2, 5)},
        {" 5/2/2011 ", EncodeDate(2011, 2, 5)},
        {"29/02/2024", EncodeDate(2024, 2, 29)},
        {"05/02", EncodeDate(2025, 2, 5)},
        {"05/02/24", EncodeDate(2024, 2, 5)},
        {"05/02/80", EncodeDate(1980, 2, 5)},
        {"05/02/74", EncodeDate(2074, 2, 5)},
        {"05/02/75", EncodeDate(1975, 2, 5)},
        {"05/02/0011", EncodeDate(11, 2, 5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToDate(c.text), c.value) << c.text;

    // Spaces around a date are accepted above, but another separator, a trailing time or a
    // dangling slash is not.
    const char* bad[] = {"32/13/2020", "30/02/2024", "", "05-02-2011", "05/02/2011 10:00", "abc", "05/02/"};
    for (const char* text : bad)
        EXPECT_THROW(StrToDate(text), ConvertError) << text;
    // Caught by hand because the message matters too: it quotes the refused text. FAIL reports the
    // case where nothing is thrown.
    try {
        StrToDate("32/13/2020");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'32/13/2020' não é uma data válida");
    }
    EXPECT_EQ(StrToDateDef("x", DateTime(1)), DateTime(1));
}

TEST(DateParsing, ReadsTimesAndDateTimes)
{
    EXPECT_EQ(StrToTime("14:07"), EncodeTime(14, 7, 0));
    EXPECT_EQ(StrToTime("14:07:09"), EncodeTime(14, 7, 9));
    EXPECT_EQ(StrToTime("14:07:09.045"), EncodeTime(14, 7, 9, 45));
    EXPECT_EQ(StrToTime("2:07 PM"), EncodeTime(14, 7, 0));
    EXPECT_EQ(StrToTime("12:30 am"), EncodeTime(0, 30, 0));
    EXPECT_EQ(StrToDateTime("05/02/2011 14:07:09"), EncodeDateTime(2011, 2, 5, 14, 7, 9));
    // Either half may stand alone: a date means midnight, a time means that fraction of day zero.
    EXPECT_EQ(StrToDateTime("05/02/2011"), EncodeDate(2011, 2, 5));
    EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0));

    // Minutes are required, and an hour above 12 cannot carry a PM marker.
    const char* badTimes[] = {"25:00", "14", "14:60", "13:00 PM", "x"};
    for (const char* text : badTimes)
        EXPECT_THROW(StrToTime(text), ConvertError) << text;
    try {
        // The date half is valid here, yet the message quotes the whole text.
        StrToDateTime("05/02/2011 99:00");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'05/02/2011 99:00' não é uma data e hora válida");
    }
    try {
        StrToTime("x");
        FAIL();
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "'x' não é uma hora válida");
    }
}
