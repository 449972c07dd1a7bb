// Texts read as numbers, dates, booleans and GUIDs by the rules of the process-wide format
// settings (the locale's decimal and thousand separators, currency string, date order and
// separator, AM and PM strings), as DAO reads a text assigned to a field of such a type. Every
// reader answers false for a text that is not one; none raises.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace office::dao {

// A number exactly as written: (Negative ? -1 : 1) * Digits * 10^Exponent, Digits without
// leading zeros (empty for zero).
struct TDecimalText {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Blanks around, a sign or parentheses, the currency string before or after, digits with
// thousand separators before the decimal separator, an exponent.
bool ParseDecimal(std::string_view text, const platform::TFormatSettings& settings, TDecimalText& number);
// The number times 10^scale rounded half to even; false when it does not fit 64 bits.
bool DecimalToInt64(const TDecimalText& number, int scale, std::int64_t& value);
// The nearest double; false when it is too large for one.
bool DecimalToDouble(const TDecimalText& number, double& value);

// A date, a time, or both: the date's parts in the order of the short date format (a four-digit
// first part reads as year, month, day), separated by the date separator, '/', '-' or '.', or
// with a month name; a time as h:mm[:ss[.fff]] with an optional AM or PM string. A date without
// year takes the current year; a two-digit year below 30 is 20xx, otherwise 19xx. A time alone
// falls on day 0 (1899-12-30).
bool ParseDateTime(std::string_view text, const platform::TFormatSettings& settings, platform::TDateTime& value);

// True, False, Yes, No, On, Off (any case), or a number: not zero is True.
bool ParseBoolean(std::string_view text, const platform::TFormatSettings& settings, bool& value);

// 32 hexadecimal digits grouped 8-4-4-4-12, with or without braces; answers the braced
// upper-case form.
bool ParseGuid(std::string_view text, std::string& guid);

// ISO 8601 as SQLite's date functions read it: "yyyy-mm-dd" for a date without time,
// "hh:mm:ss" for a time on day 0, else "yyyy-mm-dd hh:mm:ss"; ".zzz" when there are milliseconds.
std::string DateTimeToIso(platform::TDateTime value);

}  // namespace office::dao
