/*
 * Converts between calendar fields, instants and UTC offsets through the C library, using the
 * machine's time zone.
 */
#include "platform/text/LocalTime.h"

#include <cstdio>
#include <cstdlib>

namespace platform::text {

std::tm CalendarTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving applies.
    parts.tm_isdst = -1;
    return parts;
}

std::time_t LocalInstant(DateTime moment)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    DecodeDate(moment, year, month, day);
    DecodeTime(moment, hour, minute, second, msec);
    std::tm parts = CalendarTime(year, month, day, hour, minute, second);
    return std::mktime(&parts);
}

long UtcOffsetMinutes(std::time_t instant)
{
    std::tm local{};
    localtime_r(&instant, &local);
    return local.tm_gmtoff / 60;
}

std::string UtcOffsetText(long minutes)
{
    char text[8];
    // The sign is written apart from the absolute value, so -210 gives "-03:30".
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', std::labs(minutes) / 60 % 100,
                  std::labs(minutes) % 60);
    return text;
}

}
