#pragma once

#include <compare>
#include <cstdint>

namespace platform::text {

// A moment as a day number: whole days since 30/12/1899, the time of day as the
// fraction. Before that day the number is negative and the fraction still counts
// forward from midnight (-1.25 is 29/12/1899 06:00).
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double days) : days_(days) {}

    constexpr double Value() const { return days_; }

    friend constexpr bool operator==(DateTime, DateTime) = default;
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

    friend constexpr DateTime operator+(DateTime a, double days) { return DateTime(a.days_ + days); }
    friend constexpr DateTime operator-(DateTime a, double days) { return DateTime(a.days_ - days); }
    friend constexpr double operator-(DateTime a, DateTime b) { return a.days_ - b.days_; }
    constexpr DateTime& operator+=(double days) { days_ += days; return *this; }
    constexpr DateTime& operator-=(double days) { days_ -= days; return *this; }

private:
    double days_ = 0.0;
};

inline constexpr double kHoursPerDay = 24.0;
inline constexpr double kMinutesPerDay = 24.0 * 60.0;
inline constexpr double kSecondsPerDay = 24.0 * 60.0 * 60.0;
inline constexpr std::int64_t kMSecsPerDay = 24LL * 60 * 60 * 1000;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int msec);

// Encoding fails with ConvertError on a date or time that does not exist (30/02).
DateTime EncodeDate(int year, int month, int day);
DateTime EncodeTime(int hour, int minute, int second, int msec = 0);
DateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec = 0);
bool TryEncodeDate(int year, int month, int day, DateTime& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, DateTime& result);

// Decoding fails with ConvertError outside 01/01/0001 to 31/12/9999.
void DecodeDate(DateTime value, int& year, int& month, int& day);
void DecodeTime(DateTime value, int& hour, int& minute, int& second, int& msec);

// A date joined with a time of day, honouring the rule for negative day numbers.
DateTime ComposeDateTime(DateTime date, DateTime time);
DateTime DateOf(DateTime value);
DateTime TimeOf(DateTime value);

int YearOf(DateTime value);
int MonthOf(DateTime value);
int DayOf(DateTime value);
int HourOf(DateTime value);
int MinuteOf(DateTime value);
int SecondOf(DateTime value);
int MilliSecondOf(DateTime value);

// Sunday = 1 ... Saturday = 7.
int DayOfWeek(DateTime value);
int DaysInMonth(DateTime value);

DateTime IncDay(DateTime value, int days = 1);
// Keeps the time of day; a day past the end of the target month becomes its last day.
DateTime IncMonth(DateTime value, int months = 1);
DateTime IncYear(DateTime value, int years = 1);

// First and last day of the value's month, at midnight.
DateTime FirstDayOfMonth(DateTime value);
DateTime LastDayOfMonth(DateTime value);
// Last moment of the value's month (23:59:59.999).
DateTime EndOfTheMonth(DateTime value);

// Whole days between two moments, in either order (the span truncated).
int DaysBetween(DateTime a, DateTime b);

// The source of the current moment. The system clock reads local time; tests
// install a SettableClock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

class SettableClock : public Clock {
public:
    explicit SettableClock(DateTime now) : now_(now) {}
    DateTime Now() const override { return now_; }
    void Set(DateTime now) { now_ = now; }
    void Advance(double days) { now_ += days; }

private:
    DateTime now_;
};

// Installs a clock for Now/Today/Time; nullptr restores the system clock.
void SetClock(const Clock* clock);
const Clock& CurrentClock();

// Installs a clock for the lifetime of the guard and restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) : previous_(&CurrentClock()) { SetClock(&clock); }
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* previous_;
};

DateTime Now();
DateTime Today();
DateTime Time();

}
