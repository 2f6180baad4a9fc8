#pragma once

#include <array>
#include <string>

namespace platform::text {

// Separators, date and time formats and names used by formatting and parsing.
struct FormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::string CurrencyString = "R$";
    int CurrencyDecimals = 2;
    // Two-digit years within this many years after the current one belong to this century.
    int TwoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> ShortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                   "jul", "ago", "set", "out", "nov", "dez"};
    std::array<std::string, 12> LongMonthNames = {"janeiro", "fevereiro", "março",    "abril",
                                                  "maio",    "junho",     "julho",    "agosto",
                                                  "setembro", "outubro",  "novembro", "dezembro"};
    // Sunday first.
    std::array<std::string, 7> ShortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
    std::array<std::string, 7> LongDayNames = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                               "quinta-feira", "sexta-feira",   "sábado"};
};

// The Brazilian settings every formatting and parsing routine uses by default.
const FormatSettings& BrazilianFormatSettings();

}
