#pragma once

#include "platform/text/Currency.h"
#include "platform/text/FormatSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

// Formats with a mask of the platform: sections "positive;negative;zero", digit
// placeholders 0 and #, "." for the decimal separator, "," anywhere for thousands
// separators, 'quoted' and "quoted" literals, E+ / E- exponents; other characters
// are copied. Ties round away from zero on the value's 15 significant digits.
std::string FormatFloat(std::string_view mask, double value, const FormatSettings& settings = BrazilianFormatSettings());
std::string FormatCurr(std::string_view mask, Currency value, const FormatSettings& settings = BrazilianFormatSettings());

// Shortest text of up to 15 significant digits; scientific ("1,5E20") beyond that range.
std::string FloatToStr(double value, const FormatSettings& settings = BrazilianFormatSettings());
// Up to four decimals, trailing zeros dropped.
std::string CurrToStr(Currency value, const FormatSettings& settings = BrazilianFormatSettings());
std::string IntToStr(std::int64_t value);

// Parsing trims blanks around the text; failures raise ConvertError with the platform's
// message ("'abc' não é um número válido").
double StrToFloat(std::string_view text, const FormatSettings& settings = BrazilianFormatSettings());
double StrToFloatDef(std::string_view text, double fallback, const FormatSettings& settings = BrazilianFormatSettings());
bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& settings = BrazilianFormatSettings());
Currency StrToCurr(std::string_view text, const FormatSettings& settings = BrazilianFormatSettings());

int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
bool TryStrToInt(std::string_view text, int& value);
std::int64_t StrToInt64(std::string_view text);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t fallback);
bool TryStrToInt64(std::string_view text, std::int64_t& value);

// A decimal number with the settings' decimal separator, or, with acceptBoth, with
// either "," or "." as the separator. Thousands separators are not accepted.
double ParseDecimal(std::string_view text, bool acceptBoth, const FormatSettings& settings = BrazilianFormatSettings());

}
