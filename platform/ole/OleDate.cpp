// Date to text and back by a locale. The user's settings are read from the environment once
// and again only when the locale it names changes, so a run of many dates pays for one read.
#include "platform/ole/OleDate.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

// Years 100 to 9999, as automation's dates allow.
constexpr double MinDate = -657434.0;
constexpr double MaxDate = 2958465.999999;

std::string EnvironmentLocaleKey() {
    std::string key;
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        key += value != nullptr ? value : "";
        key += '\n';
    }
    return key;
}

const TFormatSettings& UserSettings() {
    thread_local std::string cachedKey;
    thread_local TFormatSettings cached;
    thread_local bool loaded = false;
    std::string key = EnvironmentLocaleKey();
    if (!loaded || key != cachedKey) {
        cached = LocaleFormatSettings();
        cachedKey = std::move(key);
        loaded = true;
    }
    return cached;
}

bool FlagsAreKnown(unsigned long flags) {
    return (flags & ~(VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY)) == 0 &&
           flags != (VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY);
}

// One piece of a date text: a run of digits, a run of letters, or one other character.
struct TToken {
    enum Kind { Number, Word, Mark } kind;
    std::string text;
};

std::vector<TToken> Tokenize(std::string_view text) {
    std::vector<TToken> tokens;
    std::size_t i = 0;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
    };
    while (i < text.size()) {
        const char c = text[i];
        std::size_t j = i + 1;
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (isDigit(c)) {
            while (j < text.size() && isDigit(text[j])) ++j;
            tokens.push_back({TToken::Number, std::string(text.substr(i, j - i))});
        } else if (isLetter(c)) {
            while (j < text.size() && isLetter(text[j])) ++j;
            tokens.push_back({TToken::Word, std::string(text.substr(i, j - i))});
        } else {
            tokens.push_back({TToken::Mark, std::string(1, c)});
        }
        i = j;
    }
    return tokens;
}

// The order of day, month and year in a short date format, as the letters 'd', 'm', 'y'.
std::string DateOrder(const std::string& format) {
    std::string order;
    for (char c : format) {
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if ((lower == 'd' || lower == 'm' || lower == 'y') && order.find(lower) == std::string::npos)
            order += lower;
    }
    return order.size() == 3 ? order : "mdy";
}

int ToNumber(const std::string& digits) {
    if (digits.size() > 6) return -1;
    return std::atoi(digits.c_str());
}

bool IsDateMark(const std::string& mark, const TFormatSettings& fs) {
    return mark == "/" || mark == "-" || mark == "." || (fs.DateSeparator != '\0' && mark[0] == fs.DateSeparator);
}

bool IsTimeMark(const std::string& mark, const TFormatSettings& fs) {
    return mark == ":" || (fs.TimeSeparator != '\0' && mark[0] == fs.TimeSeparator);
}

// Reads a date of two or three numbers from tokens[pos]; false when none starts there.
bool ReadDate(const std::vector<TToken>& t, std::size_t& pos, const TFormatSettings& fs, TDateTime& date) {
    std::vector<std::string> parts;
    std::size_t i = pos;
    while (i < t.size() && t[i].kind == TToken::Number && parts.size() < 3) {
        parts.push_back(t[i].text);
        if (i + 1 < t.size() && t[i + 1].kind == TToken::Mark && IsDateMark(t[i + 1].text, fs) && parts.size() < 3 &&
            i + 2 < t.size() && t[i + 2].kind == TToken::Number) {
            i += 2;
        } else {
            ++i;
            break;
        }
    }
    // A number followed by a time separator begins the time, not a date.
    if (parts.size() < 2) return false;
    std::string order = DateOrder(fs.ShortDateFormat);
    if (parts[0].size() == 4) order = "ymd";
    int year = -1, month = -1, day = -1;
    if (parts.size() == 2) {
        order.erase(order.find('y'), 1);
        Word y, m, d;
        DecodeDate(Date(), y, m, d);
        year = y;
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const int value = ToNumber(parts[k]);
        switch (order[k]) {
            case 'd': day = value; break;
            case 'm': month = value; break;
            default:
                year = value;
                if (parts[k].size() <= 2) year += year < 30 ? 2000 : 1900;
                break;
        }
    }
    if (year < 100 || year > 9999 || month < 1 || day < 1) return false;
    if (!TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), date)) return false;
    pos = i;
    return true;
}

bool SameWord(const std::string& word, const std::string& name) {
    return !name.empty() && CompareText(word, name) == 0;
}

// Reads a time from tokens[pos]: h:mm[:ss] with an optional am/pm word, or h and am/pm.
bool ReadTime(const std::vector<TToken>& t, std::size_t& pos, const TFormatSettings& fs, TDateTime& time) {
    std::size_t i = pos;
    int parts[3] = {0, 0, 0};
    int count = 0;
    while (i < t.size() && t[i].kind == TToken::Number && count < 3) {
        parts[count++] = ToNumber(t[i].text);
        ++i;
        if (i < t.size() && t[i].kind == TToken::Mark && IsTimeMark(t[i].text, fs) && count < 3 && i + 1 < t.size() &&
            t[i + 1].kind == TToken::Number)
            ++i;
        else
            break;
    }
    if (count == 0) return false;
    int hour = parts[0];
    bool hasAmPm = false;
    if (i < t.size() && t[i].kind == TToken::Word) {
        const std::string& w = t[i].text;
        if (SameWord(w, fs.TimePMString) || SameWord(w, "PM")) {
            if (hour < 1 || hour > 12) return false;
            if (hour != 12) hour += 12;
            hasAmPm = true;
        } else if (SameWord(w, fs.TimeAMString) || SameWord(w, "AM")) {
            if (hour < 1 || hour > 12) return false;
            if (hour == 12) hour = 0;
            hasAmPm = true;
        }
        if (hasAmPm) ++i;
    }
    if (count == 1 && !hasAmPm) return false;
    if (hour < 0 || parts[1] < 0 || parts[2] < 0) return false;
    if (!TryEncodeTime(static_cast<Word>(hour), static_cast<Word>(parts[1]), static_cast<Word>(parts[2]), 0, time))
        return false;
    pos = i;
    return true;
}

// The settings of `lcid`, the user's without a copy; null for an unknown id.
const TFormatSettings* SettingsOf(LCID lcid, TFormatSettings& scratch) {
    if (lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT) return &UserSettings();
    if (lcid == LOCALE_EN_US) {
        scratch = USFormatSettings();
        return &scratch;
    }
    return nullptr;
}

}  // namespace

bool LocaleSettings(LCID lcid, TFormatSettings& settings) {
    TFormatSettings scratch;
    const TFormatSettings* fs = SettingsOf(lcid, scratch);
    if (fs == nullptr) return false;
    settings = *fs;
    return true;
}

HRESULT VarBstrFromDate(TDateTime dateIn, LCID lcid, unsigned long flags, std::string& out) {
    if (!FlagsAreKnown(flags)) return E_INVALIDARG;
    TFormatSettings scratch;
    const TFormatSettings* fs = SettingsOf(lcid, scratch);
    if (fs == nullptr) return E_INVALIDARG;
    if (!std::isfinite(dateIn) || dateIn < MinDate || dateIn > MaxDate) return DISP_E_OVERFLOW;
    Word hour, minute, second, msec;
    DecodeTime(dateIn, hour, minute, second, msec);
    const bool hasTime = hour != 0 || minute != 0 || second != 0;
    const bool onDayZero = std::trunc(dateIn) == 0;
    bool date = true;
    bool time = hasTime;
    if (flags & VAR_DATEVALUEONLY) {
        time = false;
    } else if (flags & VAR_TIMEVALUEONLY) {
        date = false;
        time = true;
    } else if (onDayZero) {
        date = false;
        time = true;
    }
    std::string text;
    if (date) text = FormatDateTime(fs->ShortDateFormat, dateIn, *fs);
    if (time) {
        if (!text.empty()) text += ' ';
        text += FormatDateTime(fs->LongTimeFormat, dateIn, *fs);
    }
    out = std::move(text);
    return S_OK;
}

HRESULT VarDateFromStr(std::string_view text, LCID lcid, unsigned long flags, TDateTime& out) {
    if (!FlagsAreKnown(flags)) return E_INVALIDARG;
    TFormatSettings scratch;
    const TFormatSettings* fs = SettingsOf(lcid, scratch);
    if (fs == nullptr) return E_INVALIDARG;
    const std::vector<TToken> tokens = Tokenize(text);
    std::size_t pos = 0;
    TDateTime date = 0;
    TDateTime time = 0;
    const bool hasDate = ReadDate(tokens, pos, *fs, date);
    const bool hasTime = ReadTime(tokens, pos, *fs, time);
    if ((!hasDate && !hasTime) || pos != tokens.size()) return DISP_E_TYPEMISMATCH;
    if (flags & VAR_DATEVALUEONLY) time = 0;
    if (flags & VAR_TIMEVALUEONLY) date = 0;
    out = date < 0 ? date - time : date + time;
    return S_OK;
}

}  // namespace platform
