#pragma once

#include <ctime>
#include <string>

#include "platform/text/DateTime.h"

namespace platform::text {

// A calendar date and time of day as the C library's broken-down time; daylight saving is
// left for the library to find.
std::tm CalendarTime(int year, int month, int day, int hour, int minute, int second);

// The instant (seconds since 1970) of a moment read on the machine's clock.
std::time_t LocalInstant(DateTime moment);

// Minutes east of UTC of the machine's zone at an instant.
long UtcOffsetMinutes(std::time_t instant);

// An offset from UTC written "+hh:mm" or "-hh:mm".
std::string UtcOffsetText(long minutes);

}
