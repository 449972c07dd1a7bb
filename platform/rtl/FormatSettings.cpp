// Reads the user's locale into the platform's format settings. The locale is opened with
// newlocale() for the categories the environment names, so the process's C locale (which
// other code relies on for parsing) is never changed.
#include "platform/rtl/FormatSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <cstdlib>
#include <string_view>

namespace platform {

TFormatSettings FormatSettings = LocaleFormatSettings();

TFormatSettings USFormatSettings() { return TFormatSettings{}; }

namespace {

// The locale name that the environment gives a category: LC_ALL, then LC_<category>, then LANG.
std::string LocaleNameFor(const char* categoryVariable) {
    for (const char* name : {"LC_ALL", categoryVariable, "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

bool IsCLocale(const std::string& name) {
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// Opens the locale of one category, or returns nullptr when it is the C locale or not installed.
locale_t OpenCategory(int mask, const char* categoryVariable) {
    const std::string name = LocaleNameFor(categoryVariable);
    if (IsCLocale(name)) return nullptr;
    return newlocale(mask, name.c_str(), nullptr);
}

std::string Info(nl_item item, locale_t loc) {
    const char* value = nl_langinfo_l(item, loc);
    return value != nullptr ? value : "";
}

int InfoChar(nl_item item, locale_t loc) {
    const char* value = nl_langinfo_l(item, loc);
    return value != nullptr ? static_cast<unsigned char>(*value) : CHAR_MAX;
}

// A one-byte separator from a locale text; a non-ASCII blank (no-break or narrow no-break
// space) becomes an ordinary blank, anything else that does not fit one byte keeps `fallback`.
char SeparatorFrom(const std::string& text, char fallback) {
    if (text.size() == 1) return text[0];
    if (text == "\xC2\xA0" || text == "\xE2\x80\xAF" || text == "\xE2\x80\x89") return ' ';
    return fallback;
}

// Expands the composite strftime conversions that time formats use.
std::string ExpandComposite(std::string_view fmt) {
    std::string out;
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.size()) {
            switch (fmt[i + 1]) {
                case 'T': out += "%H:%M:%S"; ++i; continue;
                case 'R': out += "%H:%M"; ++i; continue;
                case 'r': out += "%I:%M:%S %p"; ++i; continue;
                case 'D': out += "%m/%d/%y"; ++i; continue;
                case 'F': out += "%Y-%m-%d"; ++i; continue;
                default: break;
            }
        }
        out += fmt[i];
    }
    return out;
}

// Turns a strftime pattern into the platform's date/time tokens. The first separator found is
// reported through `separator` and written as the placeholder ('/' or ':') so that a later
// change of DateSeparator or TimeSeparator applies to the format too.
std::string ConvertPattern(std::string_view fmt, char placeholder, char& separator) {
    std::string out;
    separator = '\0';
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '%' && i + 1 < fmt.size()) {
            char k = fmt[++i];
            while ((k == 'E' || k == 'O' || k == '-' || k == '_' || k == '0' || k == '^') &&
                   i + 1 < fmt.size())
                k = fmt[++i];
            switch (k) {
                case 'd': out += "dd"; break;
                case 'e': out += "d"; break;
                case 'm': out += "MM"; break;
                case 'b': case 'h': out += "MMM"; break;
                case 'B': out += "MMMM"; break;
                case 'a': out += "ddd"; break;
                case 'A': out += "dddd"; break;
                case 'Y': out += "yyyy"; break;
                case 'y': out += "yy"; break;
                case 'H': case 'I': out += "hh"; break;
                case 'k': case 'l': out += "h"; break;
                case 'M': out += "nn"; break;
                case 'S': out += "ss"; break;
                case 'p': case 'P': out += "AMPM"; break;
                case '%': out += "'%'"; break;
                default: break;  // conversions without a platform token are dropped
            }
        } else if (c == '.' || c == '/' || c == '-' || c == ':') {
            if (separator == '\0') separator = c;
            out += c == separator ? placeholder : c;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            out += '"';
            out += c;
            out += '"';
        } else {
            out += c;
        }
    }
    return out;
}

unsigned char PositiveCurrencyFormat(int precedes, int separated) {
    if (precedes == CHAR_MAX || separated == CHAR_MAX) return 0;
    if (precedes) return separated ? 2 : 0;
    return separated ? 3 : 1;
}

unsigned char NegativeCurrencyFormat(int precedes, int separated, int signPosition) {
    if (precedes == CHAR_MAX || separated == CHAR_MAX || signPosition == CHAR_MAX) return 0;
    const bool before = precedes != 0;
    const bool blank = separated != 0;
    switch (signPosition) {
        case 0: return before ? (blank ? 14 : 0) : (blank ? 15 : 4);
        case 1: return before ? (blank ? 9 : 1) : (blank ? 8 : 5);
        case 2: return before ? (blank ? 11 : 3) : (blank ? 10 : 7);
        case 3: return before ? (blank ? 9 : 1) : (blank ? 13 : 6);
        case 4: return before ? (blank ? 12 : 2) : (blank ? 10 : 7);
        default: return 0;
    }
}

void LoadNumeric(TFormatSettings& fs) {
    locale_t loc = OpenCategory(LC_NUMERIC_MASK, "LC_NUMERIC");
    if (loc == nullptr) return;
    fs.DecimalSeparator = SeparatorFrom(Info(RADIXCHAR, loc), '.');
    const char fallback = fs.DecimalSeparator == ',' ? '.' : ',';
    fs.ThousandSeparator = SeparatorFrom(Info(THOUSEP, loc), fallback);
    if (fs.ThousandSeparator == fs.DecimalSeparator) fs.ThousandSeparator = fallback;
    freelocale(loc);
}

void LoadMonetary(TFormatSettings& fs) {
    locale_t loc = OpenCategory(LC_MONETARY_MASK, "LC_MONETARY");
    if (loc == nullptr) return;
    const std::string symbol = Info(CURRENCY_SYMBOL, loc);
    if (!symbol.empty()) fs.CurrencyString = symbol;
    const int digits = InfoChar(FRAC_DIGITS, loc);
    if (digits != CHAR_MAX && digits <= 18) fs.CurrencyDecimals = static_cast<unsigned char>(digits);
    fs.CurrencyFormat = PositiveCurrencyFormat(InfoChar(P_CS_PRECEDES, loc), InfoChar(P_SEP_BY_SPACE, loc));
    fs.NegCurrFormat = NegativeCurrencyFormat(InfoChar(N_CS_PRECEDES, loc), InfoChar(N_SEP_BY_SPACE, loc),
                                              InfoChar(N_SIGN_POSN, loc));
    freelocale(loc);
}

void LoadTime(TFormatSettings& fs) {
    locale_t loc = OpenCategory(LC_TIME_MASK, "LC_TIME");
    if (loc == nullptr) return;
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = Info(static_cast<nl_item>(ABMON_1 + i), loc);
        fs.LongMonthNames[i] = Info(static_cast<nl_item>(MON_1 + i), loc);
    }
    for (int i = 0; i < 7; ++i) {
        fs.ShortDayNames[i] = Info(static_cast<nl_item>(ABDAY_1 + i), loc);
        fs.LongDayNames[i] = Info(static_cast<nl_item>(DAY_1 + i), loc);
    }
    char separator = '\0';
    const std::string date = ConvertPattern(ExpandComposite(Info(D_FMT, loc)), '/', separator);
    if (!date.empty()) {
        fs.ShortDateFormat = date;
        if (separator != '\0') fs.DateSeparator = separator;
    }
    const std::string time = ConvertPattern(ExpandComposite(Info(T_FMT, loc)), ':', separator);
    if (!time.empty()) {
        fs.LongTimeFormat = time;
        if (separator != '\0') fs.TimeSeparator = separator;
        std::string shortTime = time;
        if (auto pos = shortTime.find(":ss"); pos != std::string::npos) shortTime.erase(pos, 3);
        fs.ShortTimeFormat = shortTime;
    }
    fs.TimeAMString = Info(AM_STR, loc);
    fs.TimePMString = Info(PM_STR, loc);
    freelocale(loc);
}

}  // namespace

TFormatSettings LocaleFormatSettings() {
    TFormatSettings fs = USFormatSettings();
    LoadNumeric(fs);
    LoadMonetary(fs);
    LoadTime(fs);
    return fs;
}

}  // namespace platform
