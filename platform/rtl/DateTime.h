// The platform's TDateTime: a double whose integer part counts days since 1899-12-30 and whose
// fraction is the part of the day (for negative values the fraction's absolute value is the
// time). Conversions to text read the process-wide FormatSettings at the call.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct TFormatSettings;

using TDateTime = double;
using Word = unsigned short;

inline constexpr double HoursPerDay = 24;
inline constexpr double MinsPerDay = 24 * 60;
inline constexpr double SecsPerDay = 24 * 60 * 60;
inline constexpr double MSecsPerDay = SecsPerDay * 1000;
// The day number of 1899-12-30 when 0001-01-01 is day 1.
inline constexpr int DateDelta = 693594;

bool IsLeapYear(Word year);
// Raises EConvertError "Invalid argument to date encode" / "Invalid argument to time encode".
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
// Decoding rounds the value to the nearest millisecond; a time that rounds up to a full day
// reads as 0:00:00.000 of the next day. A date outside the years 1..9999 (or NaN) decodes to
// 0/0/0 and has day of week 0.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime date);

// The current local date and time; Date() without, Time() only the time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

std::string DateToStr(TDateTime date);
std::string TimeToStr(TDateTime time);
// Format "c": the short date, then a blank and the long time unless hour, minute and second
// are all zero.
std::string DateTimeToStr(TDateTime value);
// Every token of the platform's date-time picture format; an empty format means "c". Tokens
// that stand for a format (c, ddddd, dddddd, t, tt) nest at most two levels below `format`;
// deeper ones print nothing, so a setting that names itself cannot recurse without end.
std::string FormatDateTime(std::string_view format, TDateTime value);
// The same with the names, separators and formats of `settings` instead of the process-wide ones.
std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings);

}  // namespace platform
