// Automation's conversions between dates and text by a locale: how a date crosses to a server
// that reads texts (and how such a server reads them back). A locale is named by its id; the
// user's default locale is the one the environment names for LC_TIME (LC_ALL, LC_TIME, LANG),
// the US form in the C/POSIX locale. It is read from the environment, never from the
// process-wide FormatSettings, which an export run swaps for its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ole/OleError.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace platform {

using LCID = std::uint32_t;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
// English (United States).
inline constexpr LCID LOCALE_EN_US = 0x0409;

// Flags of the conversions: only the time, or only the date, of a value.
inline constexpr unsigned long VAR_TIMEVALUEONLY = 0x1;
inline constexpr unsigned long VAR_DATEVALUEONLY = 0x2;

// The settings of `lcid`: the user's (and the system's) default locale or English (United
// States). False for any other id.
bool LocaleSettings(LCID lcid, TFormatSettings& settings);

// The text of `dateIn` in the short date and the long time format of `lcid`: the date alone
// when the time is midnight, the time alone on day 0 (1899-12-30), else both joined by a
// blank; VAR_DATEVALUEONLY and VAR_TIMEVALUEONLY ask for the one part. E_INVALIDARG for an
// unknown locale or flag, DISP_E_OVERFLOW for a value outside the years 100 to 9999.
HRESULT VarBstrFromDate(TDateTime dateIn, LCID lcid, unsigned long flags, std::string& out);

// The date of a text in the order of `lcid`'s short date format (a first number of four
// digits starts a year-month-day date), with its own date separator or any of "/", "-", ".";
// a time of hours, minutes and optional seconds, with its own or the US am/pm strings. A date
// alone is at midnight, a time alone on day 0, a two-part date in the current year; two-digit
// years 00 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999. DISP_E_TYPEMISMATCH for a text
// that reads as no date (out unchanged), E_INVALIDARG for an unknown locale or flag.
HRESULT VarDateFromStr(std::string_view text, LCID lcid, unsigned long flags, TDateTime& out);

}  // namespace platform
