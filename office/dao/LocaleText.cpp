// Hand-written readers: the platform's StrToFloat knows no thousand separators, currency
// strings or dates, and a locale-dependent C library reader could change with setlocale.
#include "office/dao/LocaleText.h"

#include <array>
#include <charconv>
#include <cmath>

#include "platform/rtl/SysUtils.h"

namespace office::dao {

namespace {

// Only space and tab count as blanks. A newline or other white space is not trimmed, so it makes
// the reader fail.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// An empty prefix never matches, so an empty CurrencyString strips nothing. The comparison ignores
// case through SameText.
bool StartsWithText(std::string_view s, std::string_view prefix) {
    return !prefix.empty() && s.size() >= prefix.size() && platform::SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view s, std::string_view suffix) {
    return !suffix.empty() && s.size() >= suffix.size() &&
           platform::SameText(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

// Example with decimal '.', thousand ',' and currency "$": "(1,234.50 $)" becomes Negative, Digits
// "123450" and Exponent -2. Trailing zeros stay in Digits; only leading zeros are dropped.
bool ParseDecimal(std::string_view text, const platform::TFormatSettings& settings, TDecimalText& number) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    // Parentheses mark a negative amount. A sign inside them as well is rejected further down.
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        negative = true;
        s = TrimBlanks(s.substr(1, s.size() - 2));
    }
    const std::string_view currency = settings.CurrencyString;
    // The currency string may stand before or after the number. It is looked for again after a
    // sign, so "-$5" reads as well as "$-5".
    if (StartsWithText(s, currency)) s = TrimBlanks(s.substr(currency.size()));
    if (EndsWithText(s, currency)) s = TrimBlanks(s.substr(0, s.size() - currency.size()));
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        if (negative) return false;
        negative = s.front() == '-';
        s = TrimBlanks(s.substr(1));
        if (StartsWithText(s, currency)) s = TrimBlanks(s.substr(currency.size()));
    }
    const char decimal = settings.DecimalSeparator;
    const char thousand = settings.ThousandSeparator;
    std::string digits;
    int fractionDigits = 0;
    bool inFraction = false;
    bool anyDigit = false;
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDigit(c)) {
            anyDigit = true;
            // Leading zeros are not stored, but in the fraction they still count as fraction
            // digits so the exponent stays right: "0.05" gives Digits "5" and Exponent -2.
            if (digits.empty() && c == '0') {
                if (inFraction) ++fractionDigits;
                continue;
            }
            digits += c;
            if (inFraction) ++fractionDigits;
        } else if (c == decimal && !inFraction) {
            inFraction = true;
        } else if (c == thousand && thousand != decimal && !inFraction && anyDigit) {
            continue;
        } else {
            break;
        }
    }
    // Text without any digit fails, such as "." or a currency string alone.
    if (!anyDigit) return false;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        if (i >= s.size() || !IsDigit(s[i])) return false;
        for (; i < s.size() && IsDigit(s[i]); ++i)
            if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    // Anything left over fails, such as a second decimal separator or a letter.
    if (i != s.size()) return false;
    // Zero is never negative, so "-0" reads as plain zero.
    number.Negative = negative && !digits.empty();
    number.Digits = std::move(digits);
    // The written exponent minus the fraction digits: "1.5e3" gives Digits "15" and Exponent 3 - 1
    // = 2, that is 1500.
    number.Exponent = static_cast<int>(exponent) - fractionDigits;
    return true;
}

// Example with scale 2: "12.345" has Digits "12345" and Exponent -3, so e = -1 and the whole part
// is 1234. The dropped 5 with nothing after it meets an even 1234, which stays. "12.355" instead
// rounds 1235 up to 1236.
bool DecimalToInt64(const TDecimalText& number, int scale, std::int64_t& value) {
    const std::string& d = number.Digits;
    const long length = static_cast<long>(d.size());
    const long e = static_cast<long>(number.Exponent) + scale;
    // The digits in front of the point; those after it only round.
    const long whole = e >= 0 ? length : length + e;
    // More than 19 digits before the point cannot fit an int64. A 19-digit value may still be too
    // large, which the limit below catches. Zero skips the check whatever its exponent.
    if (length > 0 && whole + (e > 0 ? e : 0) > 19) return false;
    unsigned __int128 magnitude = 0;
    for (long k = 0; k < whole && k < length; ++k) magnitude = magnitude * 10 + static_cast<unsigned>(d[k] - '0');
    for (long k = 0; k < e; ++k) magnitude *= 10;
    // Rounds only when digits were dropped. The first dropped digit decides, and the remaining
    // dropped digits and the parity of the result break a tie.
    if (e < 0 && whole >= 0 && whole < length) {
        const int dropped = d[static_cast<std::size_t>(whole)] - '0';
        bool restNonZero = false;
        for (long k = whole + 1; k < length; ++k) restNonZero = restNonZero || d[static_cast<std::size_t>(k)] != '0';
        if (dropped > 5 || (dropped == 5 && (restNonZero || (magnitude & 1) != 0))) ++magnitude;
    }
    // A negative value may reach INT64_MAX + 1, so INT64_MIN is accepted.
    const unsigned __int128 limit = static_cast<unsigned __int128>(INT64_MAX) + (number.Negative ? 1 : 0);
    if (magnitude > limit) return false;
    // The negation is done in 128 bits, so INT64_MIN does not overflow.
    value = number.Negative ? static_cast<std::int64_t>(-static_cast<__int128>(magnitude))
                            : static_cast<std::int64_t>(magnitude);
    return true;
}

bool DecimalToDouble(const TDecimalText& number, double& value) {
    if (number.Digits.empty()) {
        value = 0.0;
        return true;
    }
    // Far beyond the range of a double either way: no need to build the text.
    const long magnitude = static_cast<long>(number.Exponent) + static_cast<long>(number.Digits.size());
    // `magnitude` counts the digits before the point. Above 310 the value is surely beyond the
    // largest double; below -330 it is surely below the smallest, and it becomes a zero that keeps
    // the sign.
    if (magnitude > 310) return false;
    if (magnitude < -330) {
        value = number.Negative ? -0.0 : 0.0;
        return true;
    }
    // Builds "digits e exponent", which std::from_chars reads independently of the C locale,
    // rounding to nearest.
    std::string text = number.Digits;
    text += 'e';
    text += std::to_string(number.Exponent);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    (void)end;
    // Out of range means too large when digits stand before the point, otherwise too small, which
    // becomes zero.
    if (error == std::errc::result_out_of_range) {
        if (magnitude > 0) return false;
        parsed = 0.0;
    } else if (error != std::errc()) {
        return false;
    }
    if (!std::isfinite(parsed)) return false;
    value = number.Negative ? -parsed : parsed;
    return true;
}

namespace {

// One part of a date: a number (with its digit count) or a month from its name.
struct TDatePart {
    // Number and Digits are set when the part is numeric. Digits tells a year written in full
    // apart from a two-digit one.
    int Number = 0;
    int Digits = 0;
    int Month = 0;  // 1..12 when the part is a month name
};

// Accepts 1 to 9 digits, so `value` cannot overflow an int. `value` may be overwritten even when
// the answer is false.
bool ReadNumber(std::string_view s, int& value, int& digits) {
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (const char c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    digits = static_cast<int>(s.size());
    return true;
}

// Looks at both the long and the short month names and answers 1 to 12, or 0 when neither matches.
int MonthByName(std::string_view s, const platform::TFormatSettings& settings) {
    for (int m = 0; m < 12; ++m)
        if (platform::SameText(s, settings.LongMonthNames[m]) || platform::SameText(s, settings.ShortMonthNames[m]))
            return m + 1;
    return 0;
}

// The number is tried first, so a month name is looked up only for a part that is not all digits.
bool ReadDatePart(std::string_view s, const platform::TFormatSettings& settings, TDatePart& part) {
    if (ReadNumber(s, part.Number, part.Digits)) return true;
    part.Month = MonthByName(s, settings);
    return part.Month != 0;
}

// Besides the locale's own separator, '/', '-' and '.' are always accepted.
bool IsDateSeparator(char c, const platform::TFormatSettings& settings) {
    return c == settings.DateSeparator || c == '/' || c == '-' || c == '.';
}

// The order of year, month and day in the short date format: "ymd", "mdy", "dmy" and so on.
std::string DateOrder(const platform::TFormatSettings& settings) {
    // Example: "dd.MM.yyyy" gives "dmy". Letters missing from the format are appended in m, d, y
    // order, so the result always has all three letters; an empty format gives "mdy".
    std::string order;
    for (const char c : settings.ShortDateFormat) {
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if ((lower == 'y' || lower == 'm' || lower == 'd') && order.find(lower) == std::string::npos) order += lower;
    }
    for (const char c : std::string_view("mdy"))
        if (order.find(c) == std::string::npos) order += c;
    return order;
}

bool IsAmPm(std::string_view s, const platform::TFormatSettings& settings, bool& pm) {
    if (platform::SameText(s, settings.TimeAMString) || platform::SameText(s, "AM")) {
        pm = false;
        return true;
    }
    if (platform::SameText(s, settings.TimePMString) || platform::SameText(s, "PM")) {
        pm = true;
        return true;
    }
    return false;
}

// `ampm` is -1 when no AM or PM token was given, 0 for AM and 1 for PM.
bool ParseTime(std::string_view s, int ampm, const platform::TFormatSettings& settings, platform::TDateTime& time) {
    // An AM or PM string written onto the time ("2:30PM").
    for (const std::string_view mark : {std::string_view(settings.TimeAMString), std::string_view(settings.TimePMString),
                                        std::string_view("AM"), std::string_view("PM")}) {
        bool pm = false;
        // A mark is stripped only when no separate AM or PM token was given. An empty locale
        // string never matches, because EndsWithText rejects an empty suffix.
        if (ampm < 0 && EndsWithText(s, mark) && IsAmPm(mark, settings, pm)) {
            s = TrimBlanks(s.substr(0, s.size() - mark.size()));
            ampm = pm ? 1 : 0;
            break;
        }
    }
    std::array<int, 3> parts{0, 0, 0};
    int count = 0;
    int msec = 0;
    std::size_t start = 0;
    // Fields end at the time separator or ':'. Once hours and minutes are read, '.' or the decimal
    // separator also ends the seconds.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        const bool end = i == s.size();
        const char c = end ? '\0' : s[i];
        if (!end && c != settings.TimeSeparator && c != ':' && !(count == 2 && (c == '.' || c == settings.DecimalSeparator)))
            continue;
        // A fourth field fails.
        if (count >= 3) return false;
        int digits = 0;
        // Each field must have one or two digits, so an empty field such as in "12::30" fails.
        if (!ReadNumber(s.substr(start, i - start), parts[count], digits) || digits > 2) return false;
        ++count;
        start = i + 1;
        // Example: "12:30:15.25" reads 12, 30 and 15. The fraction "25" is padded to "250", giving
        // 250 ms. Digits past the third are cut off, not rounded.
        if (!end && count == 3) {
            // Fractions of a second: up to three digits count.
            const std::string_view fraction = s.substr(start);
            int value = 0;
            int fractionDigits = 0;
            if (!ReadNumber(fraction, value, fractionDigits)) return false;
            const std::string padded = (std::string(fraction) + "000").substr(0, 3);
            msec = std::stoi(padded);
            break;
        }
    }
    // Hours and minutes are both required; a lone number is not a time.
    if (count < 2) return false;
    int hour = parts[0];
    if (ampm >= 0) {
        // With AM or PM the hour must be 1 to 12. 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes
        // 15.
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + (ampm == 1 ? 12 : 0);
    }
    return platform::TryEncodeTime(static_cast<platform::Word>(hour), static_cast<platform::Word>(parts[1]),
                                   static_cast<platform::Word>(parts[2]), static_cast<platform::Word>(msec), time);
}

// Up to two digits: "29" gives 2029, "30" gives 1930 and "5" gives 2005. With three or more digits
// the number is taken as written, so "0099" is year 99.
int FullYear(const TDatePart& part) {
    if (part.Digits <= 2) return part.Number < 30 ? 2000 + part.Number : 1900 + part.Number;
    return part.Number;
}

// A short list on the stack: a date has at most three parts, a text at most a few tokens.
template <class T, std::size_t N>
struct TShortList {
    std::array<T, N> Items{};
    std::size_t Count = 0;
    // Answers false instead of growing once N items are held.
    bool Add(const T& item) {
        if (Count == N) return false;
        Items[Count++] = item;
        return true;
    }
    std::size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    T& operator[](std::size_t k) { return Items[k]; }
    const T* begin() const { return Items.data(); }
    const T* end() const { return Items.data() + Count; }
};

using TTokens = TShortList<std::string_view, 8>;

// Parts are collected across all tokens: "16 Dec 2026" gives one part per token, and "2026-12-16"
// gives three parts from one token.
bool ParseDate(const TTokens& tokens, const platform::TFormatSettings& settings, platform::TDateTime& date) {
    TShortList<TDatePart, 3> parts;
    for (const std::string_view token : tokens) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= token.size(); ++i) {
            if (i < token.size() && !IsDateSeparator(token[i], settings)) continue;
            TDatePart part;
            const std::string_view text = token.substr(start, i - start);
            // "1. Mär 2021": a separator that ends a token leaves nothing behind it.
            if (text.empty() && i == token.size() && start > 0) break;
            if (!ReadDatePart(text, settings, part) || !parts.Add(part)) return false;
            start = i + 1;
        }
    }
    // Only two or three parts make a date.
    if (parts.size() < 2 || parts.size() > 3) return false;
    int named = -1;
    for (std::size_t k = 0; k < parts.size(); ++k)
        if (parts[k].Month != 0) {
            // A second month name fails.
            if (named >= 0) return false;
            named = static_cast<int>(k);
        }
    std::string order = DateOrder(settings);
    // Three numbers led by one of three or more digits read as year, month, day whatever the
    // locale, as in "2026-12-16".
    if (parts.size() == 3 && parts[0].Digits >= 3 && named < 0) order = "ymd";
    // With two numbers there is no year, so "12/16" under "mdy" is December 16 of the current
    // year.
    if (parts.size() == 2) order.erase(order.find('y'), 1);
    int year = 0;
    int month = 0;
    int day = 0;
    bool haveYear = false;
    if (named >= 0) {
        // The name fixes the month; the numbers fill day and year in the locale's order.
        month = parts[static_cast<std::size_t>(named)].Month;
        order.erase(order.find('m'), 1);
        std::size_t next = 0;
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (static_cast<int>(k) == named) continue;
            // After the month is removed, `order` holds the remaining roles in locale order. Under
            // "dmy", "16 Dec 2026" gives 16 as the day and 2026 as the year.
            char role = order[next++];
            // "Dec 2026": a four-digit number beside a month name is the year.
            if (parts.size() == 2 && parts[k].Digits >= 3) role = 'y';
            if (role == 'y') {
                year = FullYear(parts[k]);
                haveYear = true;
            } else {
                day = parts[k].Number;
            }
        }
        // A month and year alone, as in "Dec 2026", fall on the first of the month.
        if (parts.size() == 2 && haveYear) day = 1;
    } else {
        for (std::size_t k = 0; k < parts.size(); ++k) {
            switch (order[k]) {
                case 'y':
                    year = FullYear(parts[k]);
                    haveYear = true;
                    break;
                case 'm':
                    month = parts[k].Number;
                    break;
                default:
                    day = parts[k].Number;
                    break;
            }
        }
    }
    // A date without a year takes the year of platform::Date().
    if (!haveYear) {
        platform::Word y = 0, m = 0, d = 0;
        platform::DecodeDate(platform::Date(), y, m, d);
        year = y;
    }
    // The day is only checked against 31 here; the final result is TryEncodeDate's answer.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return false;
    return platform::TryEncodeDate(static_cast<platform::Word>(year), static_cast<platform::Word>(month),
                                   static_cast<platform::Word>(day), date);
}

}  // namespace

bool ParseDateTime(std::string_view text, const platform::TFormatSettings& settings, platform::TDateTime& value) {
    const std::string_view s = TrimBlanks(text);
    if (s.empty()) return false;
    // Tokens at blanks and commas; "yyyy-mm-ddThh:mm" splits at the T.
    TTokens tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        // A comma splits only before a blank ("Dec 16, 2026"), so "59,5" stays a decimal second.
        const bool comma = i < s.size() && s[i] == ',' && (i + 1 == s.size() || IsBlank(s[i + 1]));
        const bool split = i == s.size() || IsBlank(s[i]) || comma ||
                           (s[i] == 'T' && i > 0 && i + 1 < s.size() && IsDigit(s[i - 1]) && IsDigit(s[i + 1]));
        if (!split) continue;
        // Runs of blanks leave no empty tokens, because a token is taken only when i > start.
        if (i > start && !tokens.Add(s.substr(start, i - start))) return false;
        start = i + 1;
    }
    TTokens dateTokens;
    std::string_view timeToken;
    int ampm = -1;
    for (const std::string_view token : tokens) {
        bool pm = false;
        // An AM or PM token must follow the time, and only one may be given.
        if (IsAmPm(token, settings, pm)) {
            if (ampm >= 0 || timeToken.empty()) return false;
            ampm = pm ? 1 : 0;
        } else if (token.find(':') != std::string_view::npos ||
                   token.find(settings.TimeSeparator) != std::string_view::npos) {
            if (!timeToken.empty()) return false;
            timeToken = token;
        } else {
            if (!timeToken.empty()) return false;  // the date comes first
            // Cannot fail to add, since `tokens` itself holds at most 8.
            dateTokens.Add(token);
        }
    }
    platform::TDateTime date = 0.0;
    platform::TDateTime time = 0.0;
    if (!dateTokens.empty() && !ParseDate(dateTokens, settings, date)) return false;
    if (!timeToken.empty() && !ParseTime(timeToken, ampm, settings, time)) return false;
    // Reached with no tokens at all, for example for the text ",".
    if (dateTokens.empty() && timeToken.empty()) return false;
    // A date before day 0 is negative, so its time is subtracted to keep the fraction's size as
    // the time of day.
    value = date >= 0 ? date + time : date - time;
    return true;
}

bool ParseBoolean(std::string_view text, const platform::TFormatSettings& settings, bool& value) {
    const std::string_view s = TrimBlanks(text);
    for (const std::string_view yes : {"True", "Yes", "On"})
        if (platform::SameText(s, yes)) {
            value = true;
            return true;
        }
    for (const std::string_view no : {"False", "No", "Off"})
        if (platform::SameText(s, no)) {
            value = false;
            return true;
        }
    TDecimalText number;
    if (!ParseDecimal(s, settings, number)) return false;
    // Any nonzero number is True. "0.00" and "-0" leave Digits empty and are False.
    value = !number.Digits.empty();
    return true;
}

bool ParseGuid(std::string_view text, std::string& guid) {
    std::string_view s = TrimBlanks(text);
    // Braces are removed only when both are present; a text with one brace keeps 37 characters and
    // fails.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36) return false;
    std::string out = "{";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Hyphens must stand at offsets 8, 13, 18 and 23, as in the 8-4-4-4-12 grouping.
        // Lower-case hex digits are raised to upper case.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
            out += c;
            continue;
        }
        if (IsDigit(c) || (c >= 'A' && c <= 'F'))
            out += c;
        else if (c >= 'a' && c <= 'f')
            out += static_cast<char>(c - 32);
        else
            return false;
    }
    out += '}';
    guid = std::move(out);
    return true;
}

std::string DateTimeToIso(platform::TDateTime value) {
    platform::Word year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    platform::DecodeDate(value, year, month, day);
    platform::DecodeTime(value, hour, minute, second, msec);
    const bool hasTime = hour != 0 || minute != 0 || second != 0 || msec != 0;
    // Day 0 is 1899-12-30, the date of TDateTime 0.
    const bool dayZero = year == 1899 && month == 12 && day == 30;
    std::string iso;
    iso.reserve(23);
    // Writes `v` with leading zeros to exactly `width` digits. The buffer holds four, so width may
    // not exceed 4.
    const auto digits = [&](unsigned v, int width) {
        char buffer[4];
        for (int k = width - 1; k >= 0; --k, v /= 10) buffer[k] = static_cast<char>('0' + v % 10);
        iso.append(buffer, static_cast<std::size_t>(width));
    };
    // The date is left out only for a time on day 0. Example: 0.5 gives "12:00:00", 1.5 gives
    // "1899-12-31 12:00:00", and 0 gives "1899-12-30".
    if (!hasTime || !dayZero) {
        digits(year, 4);
        iso += '-';
        digits(month, 2);
        iso += '-';
        digits(day, 2);
        if (hasTime) iso += ' ';
    }
    if (hasTime) {
        digits(hour, 2);
        iso += ':';
        digits(minute, 2);
        iso += ':';
        digits(second, 2);
        if (msec != 0) {
            iso += '.';
            digits(msec, 3);
        }
    }
    return iso;
}

}  // namespace office::dao
