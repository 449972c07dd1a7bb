// A small hand-written scanner: a text is tried as a number, then as a date and/or time; the
// first reading that takes the whole text wins.
#include "office/excel/CellText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/rtl/DateTime.h"

namespace office::excel {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ASCII only; other bytes, UTF-8 ones included, are left as they are, so SameText ignores case
// only for ASCII letters.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// A number: [sign] digits with optional thousands groups, [decimals], [exponent], [%];
// "(n)" is negative. The format implied goes to `format`.
std::optional<double> ReadNumber(std::string_view text, const platform::TFormatSettings& settings,
                                 std::string& format) {
    // A leading '+', '-' or '(' sets the sign. A sign and a parenthesis together, as in "-(5)",
    // find no digits and fail.
    bool negative = false;
    bool parenthesized = false;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    else if (i < text.size() && text[i] == '(') {
        parenthesized = negative = true;
        ++i;
    }
    std::string plain;  // digits with '.' and 'e', for from_chars
    bool grouped = false;
    std::size_t groupDigits = 0;
    std::size_t intDigits = 0;
    // Thousands separators count only after a digit. "1,234,567" keeps "1234567" and sets grouped.
    // "1234,567" fails at the separator because its first group has four digits. "12,34" fails
    // after the loop because its last group has two.
    while (i < text.size()) {
        const char c = text[i];
        if (IsDigit(c)) {
            plain += c;
            ++intDigits;
            ++groupDigits;
            ++i;
        } else if (c == settings.ThousandSeparator && intDigits > 0) {
            // Groups after the first have exactly three digits.
            if (grouped ? groupDigits != 3 : groupDigits > 3) return std::nullopt;
            if (i + 1 >= text.size() || !IsDigit(text[i + 1])) return std::nullopt;
            grouped = true;
            groupDigits = 0;
            ++i;
        } else {
            break;
        }
    }
    if (grouped && groupDigits != 3) return std::nullopt;
    std::size_t decimals = 0;
    // Decimals are written with '.' whatever the regional separator, since from_chars reads only
    // '.'.
    if (i < text.size() && text[i] == settings.DecimalSeparator) {
        ++i;
        plain += '.';
        while (i < text.size() && IsDigit(text[i])) {
            plain += text[i++];
            ++decimals;
        }
    }
    if (intDigits + decimals == 0) return std::nullopt;
    bool exponent = false;
    // An exponent is read only for ungrouped numbers, so "1,234e5" leaves the 'e' unread and fails
    // at the end check; an 'e' with no digits after it fails at once.
    if (i < text.size() && Lower(text[i]) == 'e' && !grouped) {
        std::size_t j = i + 1;
        std::string digits = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) digits += text[j++];
        const std::size_t start = j;
        while (j < text.size() && IsDigit(text[j])) digits += text[j++];
        if (j == start) return std::nullopt;
        plain += digits;
        exponent = true;
        i = j;
    }
    bool percent = false;
    if (i < text.size() && text[i] == '%') {
        percent = true;
        ++i;
    }
    if (parenthesized) {
        if (i >= text.size() || text[i] != ')') return std::nullopt;
        ++i;
    }
    if (i != text.size()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // Overflowing input such as "1e400" fails here, through from_chars's error or the finiteness
    // test.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
    if (negative) value = -value;
    // The format follows the first of percent, exponent and grouping that is present. "12.5%"
    // gives 0.125 in "0.00%", while a plain "42" leaves `format` untouched.
    if (percent) {
        value /= 100;
        format = decimals > 0 ? "0.00%" : "0%";
    } else if (exponent) {
        format = "0.00E+00";
    } else if (grouped) {
        format = decimals > 0 ? "#,##0.00" : "#,##0";
    }
    return value;
}

// Reads up to `max` digits; false when there are none.
bool ReadInt(std::string_view text, std::size_t& i, int max, int& value) {
    const std::size_t start = i;
    value = 0;
    while (i < text.size() && IsDigit(text[i]) && static_cast<int>(i - start) < max) value = value * 10 + (text[i++] - '0');
    return i > start;
}

// The order of day, month and year in the short date format: "MDY", "DMY" or "YMD".
std::string DateOrder(const platform::TFormatSettings& settings) {
    std::string order;
    // Each of m, d and y counts at its first appearance, so "dd.MM.yyyy" gives "DMY"; a format
    // lacking any of them falls back to "MDY".
    for (const char c : settings.ShortDateFormat) {
        const char l = Lower(c);
        const char key = l == 'm' ? 'M' : l == 'd' ? 'D' : l == 'y' ? 'Y' : 0;
        if (key != 0 && order.find(key) == std::string::npos) order += key;
    }
    return order.size() == 3 ? order : "MDY";
}

// A date of three numbers in the regional order, separated by the date separator (or '/' or
// '-'); `i` moves past it.
std::optional<double> ReadDate(std::string_view text, std::size_t& i, const platform::TFormatSettings& settings) {
    // Reads from `i` and stops after the third number; callers decide what may follow.
    const std::string order = DateOrder(settings);
    int parts[3];
    char separator = 0;
    // Each part has at most two digits, except the year, which has four. The first separator found
    // fixes the one the rest must use, so "1/2-2020" fails.
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            if (i >= text.size()) return std::nullopt;
            const char c = text[i];
            if (separator == 0 && (c == settings.DateSeparator || c == '/' || c == '-' || c == '.'))
                separator = c;
            if (c != separator) return std::nullopt;
            ++i;
        }
        if (!ReadInt(text, i, order[static_cast<std::size_t>(k)] == 'Y' ? 4 : 2, parts[k])) return std::nullopt;
    }
    int day = 0, month = 0, year = 0;
    for (int k = 0; k < 3; ++k) {
        const char key = order[static_cast<std::size_t>(k)];
        (key == 'D' ? day : key == 'M' ? month : year) = parts[k];
    }
    // Two-digit years pivot at 30: "29" gives 2029 and "30" gives 1930. Years from 100 to 1899 are
    // refused, and TryEncodeDate decides whether the month and day exist.
    if (year < 100) year += year < 30 ? 2000 : 1900;
    double date = 0;
    if (year < 1900 || year > 9999 ||
        !platform::TryEncodeDate(static_cast<platform::Word>(year), static_cast<platform::Word>(month),
                                 static_cast<platform::Word>(day), date))
        return std::nullopt;
    return date;
}

// h:mm[:ss] with an optional AM/PM marker; `seconds` tells whether seconds were given.
std::optional<double> ReadTime(std::string_view text, std::size_t& i, const platform::TFormatSettings& settings,
                               bool& seconds, bool& twelveHour) {
    int hour = 0, minute = 0, second = 0;
    if (!ReadInt(text, i, 2, hour)) return std::nullopt;
    if (i >= text.size() || (text[i] != settings.TimeSeparator && text[i] != ':')) return std::nullopt;
    ++i;
    if (!ReadInt(text, i, 2, minute)) return std::nullopt;
    seconds = false;
    if (i < text.size() && (text[i] == settings.TimeSeparator || text[i] == ':')) {
        ++i;
        if (!ReadInt(text, i, 2, second)) return std::nullopt;
        seconds = true;
    }
    twelveHour = false;
    std::size_t j = i;
    while (j < text.size() && text[j] == ' ') ++j;
    // Regional markers are tried before the plain "AM" and "PM", each ignoring case and coming
    // after any spaces. The spaces are consumed only when a marker follows.
    for (const auto& [marker, pm] : {std::pair{settings.TimeAMString, false}, std::pair{settings.TimePMString, true},
                                     std::pair{std::string("AM"), false}, std::pair{std::string("PM"), true}}) {
        if (!marker.empty() && SameText(text.substr(j, marker.size()), marker)) {
            // A marker needs hours from 1 to 12: 12 AM gives 0, 12 PM gives 12, and 3 PM gives 3 %
            // 12 + 12 = 15.
            if (hour < 1 || hour > 12) return std::nullopt;
            hour = hour % 12 + (pm ? 12 : 0);
            twelveHour = true;
            i = j + marker.size();
            break;
        }
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

std::string TimeFormat(bool seconds, bool twelveHour) {
    return std::string(seconds ? "h:mm:ss" : "h:mm") + (twelveHour ? " AM/PM" : "");
}

}  // namespace

// Platform days below 61 lie before March 1900, where serials run one behind: SerialOf(2) is 1 and
// SerialOf(61) is 61.
double SerialOf(double dateTime) { return dateTime < 61 ? dateTime - 1 : dateTime; }

// Inverts SerialOf for serials below 60. Serial 60, the fictitious day, stays platform day 60, the
// same day serial 59 gives.
double DateTimeOfSerial(double serial) { return serial < 60 ? serial + 1 : serial; }

std::string DateFormatOf(const platform::TFormatSettings& settings) {
    std::string format;
    // Letters are lowercased and each '/' becomes the regional separator, so "M/d/yyyy" with '.'
    // gives "m.d.yyyy"; an empty short format gives "m/d/yyyy".
    for (const char c : settings.ShortDateFormat) format += c == '/' ? settings.DateSeparator : Lower(c);
    return format.empty() ? "m/d/yyyy" : format;
}

TCellReading ReadCellText(std::string_view text, bool asText, const platform::TFormatSettings& settings) {
    TCellReading reading;
    // Empty text stays blank even when `asText` is set. Text of only spaces is not empty here,
    // trims to nothing and ends as a string.
    if (text.empty()) return reading;
    if (asText) {
        reading.Kind = TCellReading::TKind::String;
        return reading;
    }
    const std::string_view core = Trimmed(text);
    if (SameText(core, "TRUE") || SameText(core, "FALSE")) {
        reading.Kind = TCellReading::TKind::Boolean;
        reading.Number = SameText(core, "TRUE") ? 1 : 0;
        return reading;
    }
    // Only a text that starts like a number can read as a number, date or time; text such as "abc"
    // goes straight to string.
    if (!core.empty() && (IsDigit(core.front()) || core.front() == '-' || core.front() == '+' || core.front() == '(' ||
                          core.front() == settings.DecimalSeparator)) {
        if (const auto number = ReadNumber(core, settings, reading.Format)) {
            reading.Kind = TCellReading::TKind::Number;
            reading.Number = *number;
            return reading;
        }
        reading.Format.clear();
        std::size_t i = 0;
        bool seconds = false, twelveHour = false;
        // A date followed by spaces must be followed by a valid time, or the whole text is a
        // string. A date followed by anything else falls through to the time-only attempt.
        if (const auto date = ReadDate(core, i, settings)) {
            double value = *date;
            std::string format = DateFormatOf(settings);
            if (i < core.size() && core[i] == ' ') {
                std::size_t j = i;
                while (j < core.size() && core[j] == ' ') ++j;
                const auto time = ReadTime(core, j, settings, seconds, twelveHour);
                if (!time) return TCellReading{TCellReading::TKind::String, 0, ""};
                value += *time;
                format += " " + TimeFormat(seconds, twelveHour);
                i = j;
            }
            // Date and time are added as platform values before SerialOf. Under a "M/d/yyyy"
            // regional format, "1/2/2020 6:00" gives the date's serial plus 0.25, shown in
            // "m/d/yyyy h:mm".
            if (i == core.size()) return TCellReading{TCellReading::TKind::Number, SerialOf(value), format};
        }
        i = 0;
        // A time alone keeps its day fraction as it is, since SerialOf would shift any value below
        // 61 back by one day.
        if (const auto time = ReadTime(core, i, settings, seconds, twelveHour); time && i == core.size())
            return TCellReading{TCellReading::TKind::Number, *time, TimeFormat(seconds, twelveHour)};
    }
    reading.Kind = TCellReading::TKind::String;
    return reading;
}

namespace {

// Inserts a comma every three digits left of the point, never before the sign. 1234567.5 with 2
// decimals gives "1234567.50", then "1234,567.50", then "1,234,567.50".
std::string Fixed(double value, int decimals, bool grouped) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (!grouped) return text;
    const std::size_t start = text[0] == '-' ? 1 : 0;
    std::size_t end = text.find('.');
    if (end == std::string::npos) end = text.size();
    for (std::size_t at = end; at > start + 3; at -= 3) text.insert(at - 3, ",");
    return text;
}

// Ten significant digits with trailing zeros dropped; very large or very small magnitudes switch
// to exponent form, as %G does.
std::string General(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10G", value);
    return buffer;
}

}  // namespace

std::string DisplayText(double number, std::string_view format) {
    if (format.empty() || format == "General" || format == "@") return General(number);
    // Any 'y' or 'h' marks a date or time format, which the platform formats after the serial is
    // turned back into a platform date-time.
    if (format.find('y') != std::string_view::npos || format.find('h') != std::string_view::npos) {
        // The platform's patterns read "m" after "h" as minutes, as number formats do.
        return platform::FormatDateTime(format, DateTimeOfSerial(number));
    }
    // Percent, grouping and decimals are read loosely: the format ends in '%', holds a ','
    // anywhere, and the '0's right after the first '.' are counted, so "#,##0.00" gives two
    // decimals.
    const bool percent = format.back() == '%';
    const bool grouped = format.find(',') != std::string_view::npos;
    const std::size_t dot = format.find('.');
    int decimals = 0;
    if (dot != std::string_view::npos)
        while (dot + 1 + static_cast<std::size_t>(decimals) < format.size() &&
               format[dot + 1 + static_cast<std::size_t>(decimals)] == '0')
            ++decimals;
    // Scientific formats use the counted decimals: 12345 in "0.00E+00" gives "1.23E+04".
    if (format.find('E') != std::string_view::npos) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*E", decimals, number);
        return buffer;
    }
    return Fixed(percent ? number * 100 : number, decimals, grouped) + (percent ? "%" : "");
}

}  // namespace office::excel

namespace office::excel {

// Counts lead bytes and adds one more for each four-byte lead, so "a€" followed by one emoji is 1
// + 1 + 2 = 4 units.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // a lead byte starts a character
        if (byte >= 0xF0) ++units;           // beyond the basic plane: a surrogate pair
    }
    return units;
}

std::string ValidUtf8(std::string_view text) {
    // Plain ASCII, the usual case, needs no look at sequences.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Lead bytes C2–DF, E0–EF and F0–F4 open sequences of 2, 3 and 4 bytes. Continuation
        // bytes, C0, C1 and F5–FF get length 0 and count as invalid.
        std::size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) valid = (bytes[i + k] & 0xC0) == 0x80;
        if (valid && length == 3) {
            const unsigned second = bytes[i + 1];
            valid = !(b == 0xE0 && second < 0xA0) && !(b == 0xED && second >= 0xA0);  // overlong, surrogates
        }
        if (valid && length == 4) {
            const unsigned second = bytes[i + 1];
            // F0 with a second byte below 90 is overlong, and F4 with 90 or above lies beyond
            // U+10FFFF.
            valid = !(b == 0xF0 && second < 0x90) && !(b == 0xF4 && second >= 0x90);
        }
        // A bad byte is replaced on its own and the scan moves on one byte, so the bytes after it
        // are tried again as leads: a C3 byte followed by '(' gives U+FFFD, then '('.
        if (!valid) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace office::excel
