// The spreadsheet's own reading of a text typed or assigned into a cell, by the system's
// regional settings: numbers (sign, decimals, thousands separators, exponent, percent), dates
// and times, and TRUE/FALSE become values, with the number format that shows them as typed
// when the cell has none; everything else stays text. And the other way: the text a value
// shows in a number format, as far as fitting a column's width needs it.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/FormatSettings.h"

namespace office::excel {

struct TCellReading {
    enum class TKind { Blank, Number, String, Boolean } Kind = TKind::Blank;
    double Number = 0;      // a serial number for dates and times; 1 or 0 for TRUE/FALSE
    std::string Format;     // the number format the reading implies; "" for none
};

// A caller's text as valid UTF-8: invalid bytes become U+FFFD.
std::string ValidUtf8(std::string_view text);

// The length of `text` (valid UTF-8) as the application counts characters: in UTF-16 units.
std::size_t Utf16Length(std::string_view text);

// How `text` reads in a cell whose number format is text ("@") when `asText`.
TCellReading ReadCellText(std::string_view text, bool asText, const platform::TFormatSettings& settings);

// The serial number of a platform date-time (days since 1899-12-30, as the 1900 date system
// counts from March 1900 on; earlier days shift by the system's fictitious 29 February).
double SerialOf(double dateTime);
double DateTimeOfSerial(double serial);

// The short date, time and date-time formats of the regional settings ("m/d/yyyy").
std::string DateFormatOf(const platform::TFormatSettings& settings);

// The text `number` shows in `format` (General, fixed decimals, thousands, percent, exponent,
// dates and times); close enough for measuring, exact for the common formats.
std::string DisplayText(double number, std::string_view format);

}  // namespace office::excel
