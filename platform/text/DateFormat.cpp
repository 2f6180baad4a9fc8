/*
 * Turns date values into text by walking a mask, and text back into date values by scanning it in
 * the order the settings give. Formatting runs through Format, which calls itself for specifiers
 * that stand for one of the settings' own formats. Parsing runs through a Scanner that only moves
 * forward; the Try functions demand that it reach the end of the text, and the throwing and
 * fallback variants are built on them. A missing or two-digit year is completed from the current
 * clock, so the same text can give different dates in different years.
 */
#include "platform/text/DateFormat.h"

#include "platform/text/ConvertError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform::text {

namespace {

struct Parts {
    int year, month, day, hour, minute, second, msec;
};

// ConvertError from the decoders passes through, so a value outside the supported range fails
// before Format appends anything for it.
Parts Split(DateTime value)
{
    Parts p{};
    DecodeDate(value, p.year, p.month, p.day);
    DecodeTime(value, p.hour, p.minute, p.second, p.msec);
    return p;
}

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// The position must not exceed the text size: the subtraction is unsigned and would wrap to a huge
// length. Both Format and Scanner keep their index within that bound.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word)
{
    if (text.size() - at < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Upper(text[at + i]) != Upper(word[i]))
            return false;
    return true;
}

// The width is a minimum filled with zeros: 7 becomes "07" with width 2 and "7" with width 1,
// while 12 stays "12" in both.
void AppendNumber(std::string& out, int value, int width)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    out += buf;
}

// An am/pm specifier anywhere after the hour switches it to the 12-hour clock.
bool TwelveHourClockFrom(std::string_view mask, std::size_t at)
{
    for (std::size_t i = at; i < mask.size(); ++i) {
        const char c = mask[i];
        // Quoted text is jumped over, so the letters of a literal such as 'a/p' do not switch the
        // clock. An unclosed quote swallows the rest of the mask, as it does in Format, so no
        // specifier can follow it.
        if (c == '\'' || c == '"') {
            const auto close = mask.find(c, i + 1);
            if (close == std::string_view::npos)
                return false;
            i = close;
        } else if (StartsWithNoCase(mask, i, "am/pm") || StartsWithNoCase(mask, i, "a/p")
                   || StartsWithNoCase(mask, i, "ampm")) {
            return true;
        }
    }
    return false;
}

// Each pass handles the specifier at i, leaves in count how many mask characters it used, and
// steps over them at the end of the loop. The starter keeps the character as written, for copying,
// while the token is its upper-case form and may be changed to mean something else.
void Format(std::string& out, std::string_view mask, DateTime value, const FormatSettings& settings, int depth)
{
    // The short and long formats come from the settings and may contain c, t or ddddd themselves.
    // The limit ends such a cycle after three nested levels instead of recursing without end.
    if (depth > 2)
        return;
    const Parts p = Split(value);
    char lastToken = 0;
    std::size_t i = 0;
    while (i < mask.size()) {
        const char starter = mask[i];
        char token = Upper(starter);
        if (token >= 'A' && token <= 'Z') {
            // In "hh:mm" the m follows an hour and means minutes. Separators and quoted text do
            // not touch lastToken, so the ":" between them does no harm. The token is stored after
            // the change, so in "hh:mm mm" the second group is a month again.
            if (token == 'M' && lastToken == 'H')
                token = 'N';
            lastToken = token;
        }
        std::size_t count = 1;
        auto takeRun = [&] {
            while (i + count < mask.size() && Upper(mask[i + count]) == Upper(starter))
                ++count;
        };
        switch (token) {
        case 'Y':
            takeRun();
            // The year 2005 prints as "05" for y or yy and as "2005" for three or more letters.
            if (count <= 2)
                AppendNumber(out, p.year % 100, 2);
            else
                AppendNumber(out, p.year, 4);
            break;
        case 'M':
            takeRun();
            if (count <= 2)
                AppendNumber(out, p.month, static_cast<int>(count));
            else if (count == 3)
                out += settings.ShortMonthNames[static_cast<std::size_t>(p.month - 1)];
            else
                out += settings.LongMonthNames[static_cast<std::size_t>(p.month - 1)];
            break;
        case 'D':
            takeRun();
            // DayOfWeek counts from Sunday = 1, so the name tables must start with Sunday at index
            // 0. Five letters stand for the whole short date format and six or more for the long
            // one.
            if (count <= 2)
                AppendNumber(out, p.day, static_cast<int>(count));
            else if (count == 3)
                out += settings.ShortDayNames[static_cast<std::size_t>(DayOfWeek(value) - 1)];
            else if (count == 4)
                out += settings.LongDayNames[static_cast<std::size_t>(DayOfWeek(value) - 1)];
            else if (count == 5)
                Format(out, settings.ShortDateFormat, value, settings, depth + 1);
            else
                Format(out, settings.LongDateFormat, value, settings, depth + 1);
            break;
        case 'H': {
            takeRun();
            int hour = p.hour;
            // Only the mask after this hour is searched, and only at this nesting level. On the
            // 12-hour clock 0 and 12 both print as 12, and 15 prints as 3.
            if (TwelveHourClockFrom(mask, i + count)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            AppendNumber(out, hour, std::min<int>(static_cast<int>(count), 2));
            break;
        }
        case 'N':
            takeRun();
            AppendNumber(out, p.minute, std::min<int>(static_cast<int>(count), 2));
            break;
        case 'S':
            takeRun();
            AppendNumber(out, p.second, std::min<int>(static_cast<int>(count), 2));
            break;
        case 'Z':
            takeRun();
            // With 7 milliseconds, z gives "7" and any longer run gives "007".
            AppendNumber(out, p.msec, count > 1 ? 3 : 1);
            break;
        case 'T':
            takeRun();
            Format(out, count == 1 ? settings.ShortTimeFormat : settings.LongTimeFormat, value, settings, depth + 1);
            break;
        case 'C':
            Format(out, settings.ShortDateFormat, value, settings, depth + 1);
            // A value at midnight counts as a plain date and prints without a time.
            if (p.hour != 0 || p.minute != 0 || p.second != 0) {
                out += ' ';
                Format(out, settings.LongTimeFormat, value, settings, depth + 1);
            }
            break;
        case 'A': {
            const bool pm = p.hour >= 12;
            if (StartsWithNoCase(mask, i, "am/pm")) {
                // The marker is copied from the mask, keeping its letter case: "AM/pm" gives "AM"
                // in the morning and "pm" from 12:00 on. The afternoon half starts three
                // characters in, past "am/".
                const std::string_view written = mask.substr(pm ? i + 3 : i, 2);
                out += written;
                count = 5;
            } else if (StartsWithNoCase(mask, i, "a/p")) {
                out += mask[pm ? i + 2 : i];
                count = 3;
            } else if (StartsWithNoCase(mask, i, "ampm")) {
                // This form takes the settings' strings, where the two above copy the mask's own
                // letters.
                out += pm ? settings.TimePMString : settings.TimeAMString;
                count = 4;
            } else {
                // An a that starts no marker is plain text; count stays 1, so the next character
                // is examined on its own.
                out += starter;
            }
            break;
        }
        case '/':
            out += settings.DateSeparator;
            break;
        case ':':
            out += settings.TimeSeparator;
            break;
        case '\'':
        case '"': {
            const auto close = mask.find(starter, i + 1);
            // Without a closing quote the literal runs to the end of the mask. For 'de' at index 0
            // the close is at 3, two characters are copied and count is 4, which includes both
            // quotes.
            const auto end = close == std::string_view::npos ? mask.size() : close;
            out.append(mask.substr(i + 1, end - i - 1));
            count = end - i + (close == std::string_view::npos ? 0 : 1);
            break;
        }
        default:
            out += starter;
            break;
        }
        i += count;
    }
}

// A cursor over the text. Reading skips blanks first, so "1 / 2 / 2020" parses like "1/2/2020". A
// failed Date or Time leaves the cursor where it stopped, so another attempt needs a new Scanner.
// The text and the settings are only referred to and must outlive it.
class Scanner {
public:
    Scanner(std::string_view text, const FormatSettings& settings) : text_(text), settings_(settings) {}

    void SkipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ')
            ++pos_;
    }

    bool AtEnd()
    {
        SkipBlanks();
        return pos_ == text_.size();
    }

    // Stops after nine digits, which keeps the value within an int; a tenth digit stays unread and
    // makes the next separator or end check fail. The digit count is returned because Date treats
    // "20" and "0020" differently.
    bool Number(int& value, int& digits)
    {
        SkipBlanks();
        value = 0;
        digits = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && digits < 9) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        return digits > 0;
    }

    bool Char(char c)
    {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool Word(std::string_view word)
    {
        SkipBlanks();
        // An empty word would match anywhere, so a blank AM string in the settings would turn
        // every time into a morning one.
        if (!word.empty() && StartsWithNoCase(text_, pos_, word)) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    // Reads two or three numbers and assigns them by the order of the short date format. The
    // result is set only when the numbers form an existing date.
    bool Date(DateTime& result)
    {
        int numbers[3] = {0, 0, 0};
        int digits[3] = {0, 0, 0};
        if (!Number(numbers[0], digits[0]) || !Char(settings_.DateSeparator) || !Number(numbers[1], digits[1]))
            return false;
        int count = 2;
        // The third number is optional, but once its separator is there it must follow: "1/2" is
        // accepted and "1/2/" is not.
        if (Char(settings_.DateSeparator)) {
            if (!Number(numbers[2], digits[2]))
                return false;
            count = 3;
        }
        int year = 0, month = 0, day = 0, yearDigits = 0;
        switch (DateOrder()) {
        case 'M':
            month = numbers[0];
            day = numbers[1];
            year = numbers[2];
            yearDigits = digits[2];
            break;
        case 'Y':
            // With the year first, two numbers can only be month and day, so the positions shift.
            if (count == 3) {
                year = numbers[0];
                yearDigits = digits[0];
                month = numbers[1];
                day = numbers[2];
            } else {
                month = numbers[0];
                day = numbers[1];
            }
            break;
        default:
            day = numbers[0];
            month = numbers[1];
            year = numbers[2];
            yearDigits = digits[2];
            break;
        }
        const int currentYear = YearOf(Today());
        if (count == 2) {
            year = currentYear;
        } else if (yearDigits <= 2) {
            // The window is the hundred years starting at windowStart. In 2024 with a window of 50
            // it starts at 1974: "80" becomes 1980, while "30" becomes 1930, falls before the
            // start and moves to 2030. A window of 0 keeps years in the current century.
            const int windowStart = currentYear - settings_.TwoDigitYearCenturyWindow;
            year += windowStart / 100 * 100;
            if (settings_.TwoDigitYearCenturyWindow > 0 && year < windowStart)
                year += 100;
        }
        return TryEncodeDate(year, month, day, result);
    }

    // Hour and minute are required, seconds and milliseconds optional. Range checks are left to
    // TryEncodeTime, after any AM or PM mark has been applied.
    bool Time(DateTime& result)
    {
        int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
        if (!Number(hour, digits) || !Char(settings_.TimeSeparator) || !Number(minute, digits))
            return false;
        if (Char(settings_.TimeSeparator)) {
            if (!Number(second, digits))
                return false;
            if (Char('.') || Char(settings_.DecimalSeparator)) {
                if (!Number(msec, digits))
                    return false;
            }
        }
        // A marked hour must be 1 to 12, so "13:00 PM" fails. 12 AM becomes 0, 12 PM stays 12 and
        // 1 PM becomes 13. The English marks work whatever the settings hold.
        if (Word(settings_.TimeAMString) || Word("AM")) {
            if (hour == 0 || hour > 12)
                return false;
            if (hour == 12)
                hour = 0;
        } else if (Word(settings_.TimePMString) || Word("PM")) {
            if (hour == 0 || hour > 12)
                return false;
            if (hour < 12)
                hour += 12;
        }
        return TryEncodeTime(hour, minute, second, msec, result);
    }

private:
    // First of d, m, y in the short date format.
    char DateOrder() const
    {
        // The first letter alone decides the whole order: "mm/dd/yyyy" gives M, which Date reads
        // as month, day, year.
        for (const char c : settings_.ShortDateFormat) {
            const char u = Upper(c);
            if (u == 'D' || u == 'M' || u == 'Y')
                return u;
        }
        return 'D';
    }

    std::string_view text_;
    const FormatSettings& settings_;
    std::size_t pos_ = 0;
};

// The caller's phrase carries its article, so the message agrees in gender with "válida".
[[noreturn]] void Fail(std::string_view text, const char* what)
{
    throw ConvertError("'" + std::string(text) + "' não é " + what + " válida");
}

}

std::string FormatDateTime(std::string_view mask, DateTime value, const FormatSettings& settings)
{
    std::string out;
    // An empty mask means the general format, short date plus time.
    Format(out, mask.empty() ? std::string_view("c") : mask, value, settings, 0);
    return out;
}

std::string DateToStr(DateTime value, const FormatSettings& settings)
{
    return FormatDateTime(settings.ShortDateFormat, value, settings);
}

std::string TimeToStr(DateTime value, const FormatSettings& settings)
{
    return FormatDateTime(settings.LongTimeFormat, value, settings);
}

std::string DateTimeToStr(DateTime value, const FormatSettings& settings)
{
    return FormatDateTime("c", value, settings);
}

// Leftover text after the date, other than blanks, is a failure. The caller's value is written
// only on success.
bool TryStrToDate(std::string_view text, DateTime& value, const FormatSettings& settings)
{
    Scanner scanner(text, settings);
    DateTime date;
    if (!scanner.Date(date) || !scanner.AtEnd())
        return false;
    value = date;
    return true;
}

DateTime StrToDate(std::string_view text, const FormatSettings& settings)
{
    DateTime value;
    if (!TryStrToDate(text, value, settings))
        Fail(text, "uma data");
    return value;
}

DateTime StrToDateDef(std::string_view text, DateTime fallback, const FormatSettings& settings)
{
    DateTime value;
    return TryStrToDate(text, value, settings) ? value : fallback;
}

bool TryStrToTime(std::string_view text, DateTime& value, const FormatSettings& settings)
{
    Scanner scanner(text, settings);
    DateTime time;
    if (!scanner.Time(time) || !scanner.AtEnd())
        return false;
    value = time;
    return true;
}

DateTime StrToTime(std::string_view text, const FormatSettings& settings)
{
    DateTime value;
    if (!TryStrToTime(text, value, settings))
        Fail(text, "uma hora");
    return value;
}

// The date and the time share one Scanner, so the time is read from where the date ended. Once a
// date has been read, a bad time fails the whole text.
bool TryStrToDateTime(std::string_view text, DateTime& value, const FormatSettings& settings)
{
    Scanner scanner(text, settings);
    DateTime date;
    if (scanner.Date(date)) {
        DateTime time;
        if (scanner.AtEnd()) {
            value = date;
            return true;
        }
        if (!scanner.Time(time) || !scanner.AtEnd())
            return false;
        value = ComposeDateTime(date, time);
        return true;
    }
    // The failed date attempt has moved its cursor, so the time alone is parsed from the start by
    // a fresh Scanner. "10:30" gets here because its first number is not followed by the date
    // separator.
    return TryStrToTime(text, value, settings);
}

DateTime StrToDateTime(std::string_view text, const FormatSettings& settings)
{
    DateTime value;
    if (!TryStrToDateTime(text, value, settings))
        Fail(text, "uma data e hora");
    return value;
}

DateTime StrToDateTimeDef(std::string_view text, DateTime fallback, const FormatSettings& settings)
{
    DateTime value;
    return TryStrToDateTime(text, value, settings) ? value : fallback;
}

}
