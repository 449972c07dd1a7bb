// The process-wide format settings that every formatting routine reads at the moment of the
// call. One global object, filled from the user's locale at start-up (the US defaults in the
// C/POSIX locale); the export run swaps some of its fields for the length of a run.
#pragma once

#include <array>
#include <string>

namespace platform {

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string CurrencyString = "$";
    std::string ShortDateFormat = "M/d/yyyy";
    std::string LongDateFormat = "dddd, MMMM dd, yyyy";
    std::string ShortTimeFormat = "h:mm AMPM";
    std::string LongTimeFormat = "h:mm:ss AMPM";
    // Positive money: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    unsigned char CurrencyFormat = 0;
    // Negative money, 0 "($1)" to 15 "(1 $)".
    unsigned char NegCurrFormat = 0;
    unsigned char CurrencyDecimals = 2;
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",
                                               "May",     "June",     "July",      "August",
                                               "September", "October", "November", "December"};
    // Index 0 is Sunday.
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
};

// The process-wide settings.
extern TFormatSettings FormatSettings;

// The platform's US defaults (what the C/POSIX locale gives).
TFormatSettings USFormatSettings();

// Settings read from the locale that LC_NUMERIC, LC_MONETARY and LC_TIME of the environment
// name; a category in the C/POSIX locale (or one that cannot be loaded) keeps the US defaults.
TFormatSettings LocaleFormatSettings();

}  // namespace platform
