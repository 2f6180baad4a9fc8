#pragma once

#include <string>
#include <string_view>

namespace platform::db::engine {

// Oracle's conversions under the Brazilian NLS settings (decimal comma, group
// point, dates 'DD/MM/YYYY', Portuguese month and day names). Dates are day numbers.

// Numbers are exact to 15 significant digits, as Oracle's NUMBER holds a double's
// decimal value: 0.1 + 0.2 is 0,3.
double CanonicalNumber(double value);
// Oracle's NUMBER arithmetic on the doubles that hold its values: the decimal result to 15
// significant digits, as the nearest double (1.1 * 3 is 3.3). A sum of decimals that 15 digits of
// the larger hold is exact (2000 - 1999.99 is 0.01); other sums (a date's time plus days) stay binary.
double DecimalSum(double a, double b);
double DecimalProduct(double a, double b);
double DecimalQuotient(double a, double b);
// value to the 15 significant digits of magnitude: a sum of terms up to magnitude, computed in binary.
double DecimalAtScaleOf(double value, double magnitude);
// MOD(m, n): m - n * TRUNC(m / n) in decimals, m when n is 0 (MOD(10000.22, 0.01) is 0).
double DecimalMod(double m, double n);
// A number Oracle's NUMBER can hold (below 1e126 in magnitude); ORA-01426 otherwise.
double CheckedNumber(double value);
// A date of the years 1 to 9999; ORA-01841 otherwise.
double CheckedDate(double day);

// TO_CHAR of a number without a format: "1234,5", ",5", "-3", ",3" for 0.1 + 0.2.
std::string NumberToText(double value);
// TO_CHAR(number, model): 9 0 G D , . FM S MI $ L; too few digits give '#'s.
std::string FormatNumber(double value, std::string_view model);
// TO_NUMBER(text [, model]); ORA-01722 when it is not a number.
double TextToNumber(std::string_view text, std::string_view model = {});

// TO_CHAR(date, format): YYYY YYY YY Y RRRR RR MM MON MONTH DD DDD D DY DAY HH HH12 HH24 MI SS
// AM PM Q WW J FM "text" and punctuation.
std::string FormatDate(double day, std::string_view format);
// TO_DATE(text [, format]); the default is 'DD/MM/YYYY' with an optional time 'HH24:MI:SS'.
double ParseDate(std::string_view text, std::string_view format = {});
// DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI[:SS[.FF]]' (to the second); other text raises ORA-01861.
double ParseDateLiteral(std::string_view text, bool timestamp);

// A number format model (has 9 or 0) rather than a date format.
bool IsNumberModel(std::string_view format);

// Rounding of decimal values half away from zero: RoundDecimal(2.675, 2) = 2.68.
double RoundDecimal(double value, int digits);
double TruncDecimal(double value, int digits);
// TRUNC / ROUND of a date to a unit ('DD', 'MM', 'YYYY', 'HH24', 'MI', ...).
double TruncDate(double day, std::string_view unit);
double RoundDate(double day, std::string_view unit);

}
