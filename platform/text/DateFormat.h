#pragma once

#include "platform/text/DateTime.h"
#include "platform/text/FormatSettings.h"

#include <string>
#include <string_view>

namespace platform::text {

// Formats with a mask of the platform, letters in any case: d dd ddd dddd ddddd dddddd,
// m mm mmm mmmm (m or mm right after an hour specifier are minutes), yy yyyy, h hh,
// n nn, s ss, z zzz, am/pm a/p ampm (12-hour clock), c t tt, "/" and ":" for the
// settings' separators, 'quoted' and "quoted" literals; other characters are copied.
std::string FormatDateTime(std::string_view mask, DateTime value, const FormatSettings& settings = BrazilianFormatSettings());

std::string DateToStr(DateTime value, const FormatSettings& settings = BrazilianFormatSettings());
std::string TimeToStr(DateTime value, const FormatSettings& settings = BrazilianFormatSettings());
// The short date, followed by the long time when the time of day is not midnight.
std::string DateTimeToStr(DateTime value, const FormatSettings& settings = BrazilianFormatSettings());

// Parsing follows the order of the short date format (day, month, year); a missing
// year is the current one and a two-digit year falls in the settings' century window.
// Failures raise ConvertError ("'32/13/2020' não é uma data válida").
DateTime StrToDate(std::string_view text, const FormatSettings& settings = BrazilianFormatSettings());
DateTime StrToDateDef(std::string_view text, DateTime fallback, const FormatSettings& settings = BrazilianFormatSettings());
bool TryStrToDate(std::string_view text, DateTime& value, const FormatSettings& settings = BrazilianFormatSettings());

DateTime StrToTime(std::string_view text, const FormatSettings& settings = BrazilianFormatSettings());
bool TryStrToTime(std::string_view text, DateTime& value, const FormatSettings& settings = BrazilianFormatSettings());

// A date with an optional time, or a time alone.
DateTime StrToDateTime(std::string_view text, const FormatSettings& settings = BrazilianFormatSettings());
DateTime StrToDateTimeDef(std::string_view text, DateTime fallback, const FormatSettings& settings = BrazilianFormatSettings());
bool TryStrToDateTime(std::string_view text, DateTime& value, const FormatSettings& settings = BrazilianFormatSettings());

}
