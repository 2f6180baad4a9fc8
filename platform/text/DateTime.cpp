/*
 * Converts between day-number values and calendar fields, and supplies the current moment.
 * Decoding goes through ToStamp, which rounds to whole milliseconds and splits off the day, so the
 * date and time parts of one value agree with each other. Encoding validates the fields first, and
 * the calendar arithmetic decodes, adjusts and encodes again. The current clock is one pointer
 * shared by the whole program and read without locking.
 */
#include "platform/text/DateTime.h"

#include "platform/text/ConvertError.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace platform::text {

namespace {

// Day number of 30/12/1899 counted from 01/01/0001 as day 1.
constexpr std::int64_t kDateDelta = 693594;

// The two parts are kept apart because the time counts forward from midnight even when the day is
// negative.
struct Stamp {
    std::int64_t day;  // days since 30/12/1899, sign kept
    std::int64_t msec; // milliseconds since midnight
};

// Day numbers of 01/01/0001 and of the day after 31/12/9999.
constexpr double kFirstDay = -693593.0;
constexpr double kPastLastDay = 2958466.0;

// Rounds the whole value to milliseconds first, so 23:59:59.9996 becomes the next day.
Stamp ToStamp(DateTime value)
{
    // The lower bound lies one day below the first day because a negative value's fraction points
    // away from zero: 06:00 on 01/01/0001 is -693593.25. The negated test also rejects NaN, which
    // fails both comparisons.
    if (!(value.Value() > kFirstDay - 1.0 && value.Value() < kPastLastDay))
        throw ConvertError("Data fora do limite");
    const auto total = static_cast<std::int64_t>(std::llround(value.Value() * static_cast<double>(kMSecsPerDay)));
    // Division truncates toward zero, which suits this encoding: -1.25 gives day -1 and 21600000
    // ms, that is 06:00. The sign is dropped before the remainder so that the time is not
    // negative.
    return {total / kMSecsPerDay, (total < 0 ? -total : total) % kMSecsPerDay};
}

// Counts the days of the years 1 to year - 1, with one leap day per fourth year except centuries
// not divisible by 400. Year 1 gives 0 and year 5 gives 1461.
std::int64_t DaysBeforeYear(std::int64_t year)
{
    const std::int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

void DayToDate(std::int64_t day, int& year, int& month, int& dayOfMonth)
{
    // Days since 01/01/0001 (0-based).
    std::int64_t n = day + kDateDelta - 1;
    // Dividing by 365 ignores leap days and can land on a later year, which the loops correct. For
    // day 0, n is 693593 and the guess 1901; it steps back to 1899, which starts at 693230. The
    // remaining 363 days lead to 30 December.
    std::int64_t y = n / 365 + 1;
    while (DaysBeforeYear(y) > n)
        --y;
    while (DaysBeforeYear(y + 1) <= n)
        ++y;
    n -= DaysBeforeYear(y);
    int m = 1;
    while (n >= DaysInAMonth(static_cast<int>(y), m)) {
        n -= DaysInAMonth(static_cast<int>(y), m);
        ++m;
    }
    year = static_cast<int>(y);
    month = m;
    dayOfMonth = static_cast<int>(n) + 1;
}

class SystemClock : public Clock {
public:
    DateTime Now() const override
    {
        const auto now = std::chrono::system_clock::now();
        const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
        // The time_t holds whole seconds, so the milliseconds are taken from the clock reading
        // itself.
        const auto msec = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
        std::tm local{};
        localtime_r(&seconds, &local);
        // A leap second may be reported as 60, which EncodeTime would refuse, so it is held at 59.
        return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(msec));
    }
};

const SystemClock systemClock;
// Not owned: an installed clock must live until it is replaced.
const Clock* currentClock = &systemClock;

}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returning 0 keeps the table index in range and leaves no valid day for such a month.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInAMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second, int msec)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && msec >= 0
        && msec < 1000;
}

// The sum counts 01/01/0001 as day 1 and is then shifted to the 1899 origin: 01/01/1900 gives
// 693595 + 1 - 693594 = 2. On failure the result is left untouched.
bool TryEncodeDate(int year, int month, int day, DateTime& result)
{
    if (!IsValidDate(year, month, day))
        return false;
    std::int64_t n = DaysBeforeYear(year);
    for (int m = 1; m < month; ++m)
        n += DaysInAMonth(year, m);
    n += day;
    result = DateTime(static_cast<double>(n - kDateDelta));
    return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, DateTime& result)
{
    if (!IsValidTime(hour, minute, second, msec))
        return false;
    // The long long factor makes the sum 64-bit. 06:00 is 21600000 ms, a quarter of a day, so the
    // result is 0.25.
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + msec;
    result = DateTime(static_cast<double>(ms) / static_cast<double>(kMSecsPerDay));
    return true;
}

DateTime EncodeDate(int year, int month, int day)
{
    DateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw ConvertError("Dia, mês ou ano inválido para uma data");
    return result;
}

DateTime EncodeTime(int hour, int minute, int second, int msec)
{
    DateTime result;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        throw ConvertError("Hora, minuto ou segundo inválido para um horário");
    return result;
}

DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, msec));
}

void DecodeDate(DateTime value, int& year, int& month, int& day)
{
    DayToDate(ToStamp(value).day, year, month, day);
}

void DecodeTime(DateTime value, int& hour, int& minute, int& second, int& msec)
{
    std::int64_t ms = ToStamp(value).msec;
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    second = static_cast<int>(ms % 60);
    ms /= 60;
    minute = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

DateTime ComposeDateTime(DateTime date, DateTime time)
{
    const double day = DateOf(date).Value();
    const double fraction = std::fabs(TimeOf(time).Value());
    return DateTime(day < 0 ? day - fraction : day + fraction);
}

DateTime DateOf(DateTime value)
{
    return DateTime(static_cast<double>(ToStamp(value).day));
}

DateTime TimeOf(DateTime value)
{
    return DateTime(static_cast<double>(ToStamp(value).msec) / static_cast<double>(kMSecsPerDay));
}

int YearOf(DateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(DateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(DateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

int HourOf(DateTime value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return h;
}

int MinuteOf(DateTime value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return n;
}

int SecondOf(DateTime value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return s;
}

int MilliSecondOf(DateTime value)
{
    int h, n, s, ms;
    DecodeTime(value, h, n, s, ms);
    return ms;
}

// Day 0, 30/12/1899, gives 693594, whose remainder by 7 is 6, so the result is 7, a Saturday.
int DayOfWeek(DateTime value)
{
    const std::int64_t n = ToStamp(value).day + kDateDelta;
    return static_cast<int>(((n % 7) + 7) % 7) + 1;
}

int DaysInMonth(DateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return DaysInAMonth(y, m);
}

DateTime IncDay(DateTime value, int days)
{
    return value + days;
}

DateTime IncMonth(DateTime value, int months)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    // Months are counted from 0 so that division and remainder carry across years. 31/01/2023 plus
    // one month gives 24277, which is month 2 of 2023, and the day drops to 28.
    const int total = y * 12 + (m - 1) + months;
    y = total / 12;
    m = total % 12 + 1;
    if (d > DaysInAMonth(y, m))
        d = DaysInAMonth(y, m);
    return ComposeDateTime(EncodeDate(y, m, d), value);
}

// Going through IncMonth brings its end-of-month rule along: 29/02/2024 plus one year is
// 28/02/2025.
DateTime IncYear(DateTime value, int years)
{
    return IncMonth(value, years * 12);
}

DateTime FirstDayOfMonth(DateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, m, 1);
}

DateTime LastDayOfMonth(DateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, m, DaysInAMonth(y, m));
}

DateTime EndOfTheMonth(DateTime value)
{
    return ComposeDateTime(LastDayOfMonth(value), EncodeTime(23, 59, 59, 999));
}

// The tolerance is under a tenth of a millisecond, too small to complete a day that is a full
// millisecond short.
int DaysBetween(DateTime a, DateTime b)
{
    // A hair of tolerance so that a span of exactly n days stored inexactly still counts n.
    return static_cast<int>(std::trunc(std::fabs(a - b) + 1e-9));
}

void SetClock(const Clock* clock)
{
    currentClock = clock ? clock : &systemClock;
}

const Clock& CurrentClock()
{
    return *currentClock;
}

DateTime Now()
{
    return currentClock->Now();
}

DateTime Today()
{
    return DateOf(Now());
}

// Today and Time each read the clock, so calling both around midnight can mix two days. Take Now
// once and split it when the parts must match.
DateTime Time()
{
    return TimeOf(Now());
}

}
