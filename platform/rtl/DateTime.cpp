// Date and time routines on TDateTime: encoding and decoding in the proleptic Gregorian calendar
// for the years 1 to 9999, the local clock, and the picture format of FormatDateTime. A value is
// decoded once into a millisecond time stamp (rounded to the nearest millisecond, a day that
// rounds up carrying into the date); the formatter then reads the settings it is given (the
// process-wide FormatSettings unless a caller names others) at every token.
#include "platform/rtl/DateTime.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"

namespace platform {

namespace {

constexpr std::int64_t MSecsPerDayInt = 86'400'000;
constexpr std::int64_t DaysPer400Years = 146'097;
constexpr std::int64_t DaysPer100Years = 36'524;
constexpr std::int64_t DaysPer4Years = 1'461;
// Day numbers (0001-01-01 is day 1) of the first and the last day that decode.
constexpr std::int64_t FirstDayNumber = 1;
constexpr std::int64_t LastDayNumber = 3'652'059;  // 9999-12-31
// Nested format expansions allowed below the caller's format ("c" -> ShortDateFormat -> ...);
// deeper ones print nothing, so a setting that names itself cannot recurse without end.
constexpr int MaxExpansionDepth = 2;

constexpr std::array<std::array<Word, 12>, 2> DaysInMonth{{
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
}};

// A value split into whole days since 1899-12-30 and the milliseconds of that day.
struct TimeStamp {
    bool valid = false;  // false for NaN, infinity and magnitudes far beyond the year 9999
    std::int64_t days = 0;
    std::int64_t msecs = 0;
};

// Rounds the time to the nearest millisecond; a time that rounds to a full day moves to 0:00 of
// the next day, so no field ever reads hour 24.
TimeStamp ToTimeStamp(TDateTime value) {
    TimeStamp stamp;
    if (!std::isfinite(value) || std::fabs(value) > 1e9) return stamp;
    const double whole = std::trunc(value);
    stamp.valid = true;
    stamp.days = static_cast<std::int64_t>(whole);
    stamp.msecs = std::llround(std::fabs(value - whole) * MSecsPerDay);
    if (stamp.msecs >= MSecsPerDayInt) {
        stamp.msecs -= MSecsPerDayInt;
        ++stamp.days;
    }
    return stamp;
}

struct CivilDate {
    Word year = 0;
    Word month = 0;
    Word day = 0;
};

// The calendar date of a day number (0001-01-01 is day 1); zeros outside the years 1..9999.
CivilDate CivilFromDayNumber(std::int64_t dayNumber) {
    if (dayNumber < FirstDayNumber || dayNumber > LastDayNumber) return {};
    std::int64_t t = dayNumber - 1;
    std::int64_t year = 1 + 400 * (t / DaysPer400Years);
    t %= DaysPer400Years;
    // The last day of a 400-year (or 4-year) cycle belongs to its last century (or year).
    const std::int64_t centuries = std::min<std::int64_t>(t / DaysPer100Years, 3);
    t -= centuries * DaysPer100Years;
    year += 100 * centuries + 4 * (t / DaysPer4Years);
    t %= DaysPer4Years;
    const std::int64_t years = std::min<std::int64_t>(t / 365, 3);
    t -= years * 365;
    year += years;

    CivilDate date;
    date.year = static_cast<Word>(year);
    const auto& lengths = DaysInMonth[IsLeapYear(date.year) ? 1 : 0];
    Word month = 0;
    while (t >= lengths[month]) t -= lengths[month++];
    date.month = static_cast<Word>(month + 1);
    date.day = static_cast<Word>(t + 1);
    return date;
}

// 1 (Sunday) to 7 (Saturday); 0 outside the years 1..9999.
int DayOfWeekOf(std::int64_t dayNumber) {
    if (dayNumber < FirstDayNumber || dayNumber > LastDayNumber) return 0;
    // Day 1 (0001-01-01) was a Monday.
    return static_cast<int>(dayNumber % 7) + 1;
}

void AppendNumber(std::string& out, unsigned value, int minDigits) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto length = static_cast<int>(result.ptr - buffer);
    if (length < minDigits) out.append(static_cast<size_t>(minDigits - length), '0');
    out.append(buffer, result.ptr);
}

char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (size_t k = 0; k < prefix.size(); ++k) {
        if (ToUpperAscii(text[at + k]) != ToUpperAscii(prefix[k])) return false;
    }
    return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Position just past the literal that opens at `at`; an unclosed literal runs to the end.
size_t EndOfLiteral(std::string_view format, size_t at) {
    const size_t close = format.find(format[at], at + 1);
    return close == std::string_view::npos ? format.size() : close + 1;
}

// True when an am/pm, a/p or ampm token follows `from` outside quoted literals.
bool HasAmPmAfter(std::string_view format, size_t from) {
    size_t i = from;
    while (i < format.size()) {
        if (IsQuote(format[i])) {
            i = EndOfLiteral(format, i);
        } else if (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
                   StartsWithNoCase(format, i, "ampm")) {
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

// Formats one decoded value; Append may call itself for the tokens that stand for a format.
class DateTimeFormatter {
public:
    DateTimeFormatter(TDateTime value, const TFormatSettings& settings) : FSettings(settings) {
        const TimeStamp stamp = ToTimeStamp(value);
        if (!stamp.valid) return;
        const CivilDate date = CivilFromDayNumber(DateDelta + stamp.days);
        FYear = date.year;
        FMonth = date.month;
        FDay = date.day;
        FDayOfWeek = DayOfWeekOf(DateDelta + stamp.days);
        FHour = static_cast<unsigned>(stamp.msecs / 3'600'000);
        FMinute = static_cast<unsigned>(stamp.msecs / 60'000 % 60);
        FSecond = static_cast<unsigned>(stamp.msecs / 1000 % 60);
        FMSec = static_cast<unsigned>(stamp.msecs % 1000);
    }

    std::string Take() { return std::move(FOut); }

    // Appends `format` at nesting `depth` (0 for the caller's own format).
    void Append(std::string_view format, int depth) {
        const TFormatSettings& fs = FSettings;
        // Minutes are written "m"/"mm" right after an hour token; time separators and quoted
        // literals in between keep that link, anything else breaks it ("h mm" is the month).
        bool afterHour = false;
        size_t i = 0;
        while (i < format.size()) {
            const char c = format[i];
            const char upper = ToUpperAscii(c);

            if (upper == 'A' && AppendAmPm(format, i)) {
                afterHour = false;
                continue;
            }
            if (IsQuote(c)) {
                const size_t close = format.find(c, i + 1);
                if (close == std::string_view::npos) {
                    FOut.append(format.substr(i + 1));
                    i = format.size();
                } else {
                    FOut.append(format.substr(i + 1, close - i - 1));
                    i = close + 1;
                }
                continue;
            }
            if (c == ':') {
                FOut += fs.TimeSeparator;
                ++i;
                continue;
            }
            if (c == '/') {
                FOut += fs.DateSeparator;
                ++i;
                afterHour = false;
                continue;
            }

            const size_t limit = MaxRun(upper);
            if (limit == 0) {
                FOut += c;
                ++i;
                afterHour = false;
                continue;
            }
            size_t count = 1;
            while (count < limit && i + count < format.size() &&
                   ToUpperAscii(format[i + count]) == upper) {
                ++count;
            }
            const bool wasAfterHour = afterHour;
            afterHour = false;
            switch (upper) {
                case 'C':
                    AppendDateAndTime(depth);
                    break;
                case 'D':
                    AppendDay(count, depth);
                    break;
                case 'M':
                    if (count <= 2 && wasAfterHour) {
                        AppendNumber(FOut, FMinute, static_cast<int>(count));
                    } else {
                        AppendMonth(count);
                    }
                    break;
                case 'Y':
                    if (count <= 2) {
                        AppendNumber(FOut, FYear % 100u, 2);
                    } else {
                        AppendNumber(FOut, FYear, 4);
                    }
                    break;
                case 'H': {
                    unsigned hour = FHour;
                    if (HasAmPmAfter(format, i + count)) {
                        hour %= 12;
                        if (hour == 0) hour = 12;
                    }
                    AppendNumber(FOut, hour, static_cast<int>(count));
                    afterHour = true;
                    break;
                }
                case 'N':
                    AppendNumber(FOut, FMinute, static_cast<int>(count));
                    break;
                case 'S':
                    AppendNumber(FOut, FSecond, static_cast<int>(count));
                    break;
                case 'Z':
                    AppendNumber(FOut, FMSec, count == 3 ? 3 : 1);
                    break;
                case 'T':
                    Expand(count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, depth);
                    break;
                default:
                    break;
            }
            i += count;
        }
    }

private:
    // The longest run of one token letter; 0 for a character that is copied as it stands.
    static size_t MaxRun(char upper) {
        switch (upper) {
            case 'C': return 1;
            case 'D': return 6;
            case 'M':
            case 'Y': return 4;
            case 'Z': return 3;
            case 'H':
            case 'N':
            case 'S':
            case 'T': return 2;
            default: return 0;
        }
    }

    void Expand(std::string_view format, int depth) {
        if (depth < MaxExpansionDepth) Append(format, depth + 1);
    }

    // "c": the short date, then the long time unless the value falls on the full second of
    // midnight (milliseconds alone print no time).
    void AppendDateAndTime(int depth) {
        if (depth >= MaxExpansionDepth) return;
        Expand(FSettings.ShortDateFormat, depth);
        if (FHour != 0 || FMinute != 0 || FSecond != 0) {
            FOut += ' ';
            Expand(FSettings.LongTimeFormat, depth);
        }
    }

    void AppendDay(size_t count, int depth) {
        const TFormatSettings& fs = FSettings;
        switch (count) {
            case 1:
            case 2: AppendNumber(FOut, FDay, static_cast<int>(count)); break;
            case 3: if (FDayOfWeek != 0) FOut += fs.ShortDayNames[FDayOfWeek - 1]; break;
            case 4: if (FDayOfWeek != 0) FOut += fs.LongDayNames[FDayOfWeek - 1]; break;
            case 5: Expand(fs.ShortDateFormat, depth); break;
            default: Expand(fs.LongDateFormat, depth); break;
        }
    }

    void AppendMonth(size_t count) {
        const TFormatSettings& fs = FSettings;
        if (count <= 2) {
            AppendNumber(FOut, FMonth, static_cast<int>(count));
        } else if (FMonth != 0) {
            FOut += (count == 3 ? fs.ShortMonthNames : fs.LongMonthNames)[FMonth - 1];
        }
    }

    // Writes the am/pm, a/p or ampm token at `i` and moves past it; false when none starts there.
    bool AppendAmPm(std::string_view format, size_t& i) {
        const bool pm = FHour >= 12;
        if (StartsWithNoCase(format, i, "am/pm")) {
            FOut.append(format.substr(pm ? i + 3 : i, 2));
            i += 5;
        } else if (StartsWithNoCase(format, i, "a/p")) {
            FOut += format[pm ? i + 2 : i];
            i += 3;
        } else if (StartsWithNoCase(format, i, "ampm")) {
            FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            i += 4;
        } else {
            return false;
        }
        return true;
    }

    const TFormatSettings& FSettings;
    Word FYear = 0;
    Word FMonth = 0;
    Word FDay = 0;
    int FDayOfWeek = 0;
    unsigned FHour = 0;
    unsigned FMinute = 0;
    unsigned FSecond = 0;
    unsigned FMSec = 0;
    std::string FOut;
};

struct LocalClock {
    TDateTime date = 0;
    TDateTime time = 0;
};

LocalClock ReadLocalClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    LocalClock clock;
    clock.date = EncodeDate(static_cast<Word>(local.tm_year + 1900),
                            static_cast<Word>(local.tm_mon + 1), static_cast<Word>(local.tm_mday));
    // A leap second reads as the last second of its minute.
    clock.time = EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                            static_cast<Word>(std::min(local.tm_sec, 59)),
                            static_cast<Word>(now.tv_nsec / 1'000'000));
    return clock;
}

}  // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    const auto& lengths = DaysInMonth[IsLeapYear(year) ? 1 : 0];
    if (day < 1 || day > lengths[month - 1]) return false;
    const std::int64_t before = year - 1;
    std::int64_t dayNumber = before * 365 + before / 4 - before / 100 + before / 400 + day;
    for (Word m = 1; m < month; ++m) dayNumber += lengths[m - 1];
    date = static_cast<TDateTime>(dayNumber - DateDelta);
    return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
    if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
    const std::int64_t msecs = ((hour * 60 + min) * 60 + sec) * std::int64_t{1000} + msec;
    time = static_cast<double>(msecs) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date)) throw EConvertError(rtlconsts::SDateEncodeError);
    return date;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime time = 0;
    if (!TryEncodeTime(hour, min, sec, msec, time))
        throw EConvertError(rtlconsts::STimeEncodeError);
    return time;
}

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
    const TimeStamp stamp = ToTimeStamp(date);
    const CivilDate civil = stamp.valid ? CivilFromDayNumber(DateDelta + stamp.days) : CivilDate{};
    year = civil.year;
    month = civil.month;
    day = civil.day;
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
    const std::int64_t msecs = ToTimeStamp(time).msecs;
    hour = static_cast<Word>(msecs / 3'600'000);
    min = static_cast<Word>(msecs / 60'000 % 60);
    sec = static_cast<Word>(msecs / 1000 % 60);
    msec = static_cast<Word>(msecs % 1000);
}

int DayOfWeek(TDateTime date) {
    const TimeStamp stamp = ToTimeStamp(date);
    if (!stamp.valid) return 0;
    return DayOfWeekOf(DateDelta + stamp.days);
}

TDateTime Now() {
    const LocalClock clock = ReadLocalClock();
    return clock.date + clock.time;
}

TDateTime Date() { return ReadLocalClock().date; }

TDateTime Time() { return ReadLocalClock().time; }

std::string DateToStr(TDateTime date) {
    return FormatDateTime(FormatSettings.ShortDateFormat, date);
}

std::string TimeToStr(TDateTime time) {
    return FormatDateTime(FormatSettings.LongTimeFormat, time);
}

std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

std::string FormatDateTime(std::string_view format, TDateTime value) {
    return FormatDateTime(format, value, FormatSettings);
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& settings) {
    DateTimeFormatter formatter(value, settings);
    formatter.Append(format.empty() ? std::string_view("c") : format, 0);
    return formatter.Take();
}

}  // namespace platform
