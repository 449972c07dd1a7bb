// The platform's string and number routines. Every number is printed from a decimal digit
// string: a double gives its first 18 significant digits (exactly rounded by the C++ library,
// independent of the C locale), a Currency its exact scaled digits; each format then rounds that
// string half away from zero, as the platform does. FormatSettings is read at every call and
// never cached, because the export run swaps its fields.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlConsts.h"

namespace platform {

namespace {

// ---------------------------------------------------------------------------------------------
// Decimal digit strings

// Significant digits a double is read with; the most any format can ask for.
constexpr int DoubleDigits = 18;
// Digits of the largest Currency (922337203685477.5807).
constexpr int CurrencyDigits = 19;

// A finite number as +-0.D1D2...Dn x 10^Exponent, without leading or trailing zero digits.
// Zero has no digits, exponent 0 and is never negative.
struct Decimal {
    std::array<char, 24> Digits{};
    int Count = 0;
    int Exponent = 0;
    bool Negative = false;

    bool IsZero() const { return Count == 0; }
    // The digit at `index` (0 is the first significant one); '0' outside the digits.
    char At(int index) const { return index >= 0 && index < Count ? Digits[index] : '0'; }

    void StripTrailingZeros() {
        while (Count > 0 && Digits[Count - 1] == '0') --Count;
        if (Count == 0) {
            Exponent = 0;
            Negative = false;
        }
    }
};

// The first 18 significant digits of a finite double.
Decimal DecimalFromDouble(double value) {
    std::array<char, 40> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                         std::chars_format::scientific, DoubleDigits - 1);
    (void)ec;  // 40 characters always hold "d.<17 digits>e-308"
    Decimal d;
    const char* p = buffer.data();
    while (p < end && *p != 'e') {
        if (*p != '.') d.Digits[d.Count++] = *p;
        ++p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    d.Exponent = exponent + 1;
    d.Negative = std::signbit(value);
    d.StripTrailingZeros();
    return d;
}

// The exact digits of a Currency's scaled value (the value times 10000).
Decimal DecimalFromScaled(std::int64_t scaled) {
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::array<char, 24> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    (void)ec;
    Decimal d;
    for (const char* p = buffer.data(); p < end; ++p) d.Digits[d.Count++] = *p;
    d.Exponent = d.Count - 4;
    d.Negative = scaled < 0;
    d.StripTrailingZeros();
    return d;
}

// Keeps at most `keep` significant digits, rounding half away from zero; a negative `keep`
// (the value lies below the last place kept) gives zero.
void RoundTo(Decimal& d, int keep) {
    if (keep >= d.Count) return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.Digits[keep] >= '5';
    d.Count = keep;
    if (up) {
        while (d.Count > 0 && d.Digits[d.Count - 1] == '9') --d.Count;
        if (d.Count == 0) {
            d.Digits[0] = '1';
            d.Count = 1;
            ++d.Exponent;
        } else {
            ++d.Digits[d.Count - 1];
        }
    }
    d.StripTrailingZeros();
}

// Rounds to `decimals` places after the point, and to at most `precision` significant digits.
void RoundToPlaces(Decimal& d, int decimals, int precision) {
    RoundTo(d, std::min(precision, d.Exponent + decimals));
}

// The digits before the decimal point; empty when the value is below one.
std::string IntegerDigits(const Decimal& d) {
    std::string digits;
    for (int i = 0; i < d.Exponent; ++i) digits += d.At(i);
    return digits;
}

void AppendFraction(std::string& out, const Decimal& d, int places) {
    for (int j = 0; j < places; ++j) out += d.At(d.Exponent + j);
}

// Appends `digits` with `separator` between groups of three from the right; a NUL separator
// means none.
void AppendGrouped(std::string& out, std::string_view digits, char separator) {
    const size_t length = digits.size();
    for (size_t i = 0; i < length; ++i) {
        out += digits[i];
        const size_t remaining = length - 1 - i;
        if (separator != '\0' && remaining > 0 && remaining % 3 == 0) out += separator;
    }
}

// "E" already written; the exponent with its sign rule and at least `minDigits` digits.
void AppendExponent(std::string& out, int exponent, bool alwaysSign, int minDigits) {
    if (exponent < 0) {
        out += '-';
    } else if (alwaysSign) {
        out += '+';
    }
    const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

// The platform's text for a value without digits, or nullptr for a finite one.
const char* SpecialText(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The five float formats, on an unrounded digit string

// Shortest of fixed and scientific within `precision` digits; scientific when the integer part
// needs more than `precision` digits or the value is below 1E-4.
std::string GeneralText(Decimal d, int precision, int exponentDigits) {
    RoundTo(d, precision);
    if (d.IsZero()) return "0";
    const char separator = FormatSettings.DecimalSeparator;
    std::string out = d.Negative ? "-" : "";
    if (d.Exponent > precision || d.Exponent < -3) {
        out += d.Digits[0];
        if (d.Count > 1) {
            out += separator;
            out.append(d.Digits.data() + 1, d.Count - 1);
        }
        out += 'E';
        AppendExponent(out, d.Exponent - 1, false, exponentDigits);
    } else if (d.Exponent <= 0) {
        out += '0';
        out += separator;
        out.append(-d.Exponent, '0');
        out.append(d.Digits.data(), d.Count);
    } else {
        out += IntegerDigits(d);
        if (d.Count > d.Exponent) {
            out += separator;
            out.append(d.Digits.data() + d.Exponent, d.Count - d.Exponent);
        }
    }
    return out;
}

// "-d.dddE+ddd" with exactly `precision` significant digits.
std::string ExponentText(Decimal d, int precision, int exponentDigits) {
    RoundTo(d, precision);
    std::string out = d.Negative ? "-" : "";
    out += d.At(0);
    if (precision > 1) {
        out += FormatSettings.DecimalSeparator;
        for (int i = 1; i < precision; ++i) out += d.At(i);
    }
    out += 'E';
    AppendExponent(out, d.IsZero() ? 0 : d.Exponent - 1, true, exponentDigits);
    return out;
}

// Puts the currency symbol around an unsigned amount as CurrencyFormat or NegCurrFormat say.
std::string PlaceCurrency(std::string_view amount, bool negative) {
    static constexpr std::array<const char*, 4> positive{"$1", "1$", "$ 1", "1 $"};
    static constexpr std::array<const char*, 16> negativeForms{
        "($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
        "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    const TFormatSettings& fs = FormatSettings;
    const char* pattern = negative ? negativeForms[fs.NegCurrFormat < negativeForms.size() ? fs.NegCurrFormat : 0]
                                   : positive[fs.CurrencyFormat < positive.size() ? fs.CurrencyFormat : 0];
    std::string out;
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (*p == '$') {
            out += fs.CurrencyString;
        } else if (*p == '1') {
            out += amount;
        } else {
            out += *p;
        }
    }
    return out;
}

// ffFixed, ffNumber and ffCurrency: `decimals` places, scientific (general format) when the
// integer part has more than `precision` digits.
std::string FixedText(const Decimal& source, TFloatFormat format, int precision, int decimals) {
    Decimal check = source;
    RoundTo(check, precision);
    if (check.Exponent > precision) return GeneralText(source, precision, 0);

    Decimal d = source;
    RoundToPlaces(d, decimals, precision);
    std::string amount;
    const std::string integer = IntegerDigits(d);
    if (integer.empty()) {
        amount += '0';
    } else if (format == ffFixed) {
        amount = integer;
    } else {
        AppendGrouped(amount, integer, FormatSettings.ThousandSeparator);
    }
    if (decimals > 0) {
        amount += FormatSettings.DecimalSeparator;
        AppendFraction(amount, d, decimals);
    }
    if (format == ffCurrency) return PlaceCurrency(amount, d.Negative);
    return d.Negative ? "-" + amount : amount;
}

// FloatToStrF on a digit string; `precision` and `digits` already within their ranges.
std::string DecimalText(const Decimal& d, TFloatFormat format, int precision, int digits) {
    switch (format) {
        case ffGeneral: return GeneralText(d, precision, digits);
        case ffExponent: return ExponentText(d, precision, digits);
        case ffFixed:
        case ffNumber:
        case ffCurrency: return FixedText(d, format, precision, digits);
    }
    return GeneralText(d, precision, digits);
}

int ClampPrecision(int precision) { return std::clamp(precision, 1, DoubleDigits); }
int ClampDecimals(int decimals) { return std::clamp(decimals, 0, DoubleDigits); }

// ---------------------------------------------------------------------------------------------
// Integers

// The bits that %u, %x and IntToHex print: a negative value within 32 bits as its 32-bit two's
// complement, any other as its 64-bit one.
std::uint64_t UnsignedBits(std::int64_t value) {
    if (value < 0 && value >= INT32_MIN) return static_cast<std::uint32_t>(value);
    return static_cast<std::uint64_t>(value);
}

// Digits of `value` in `base` (upper-case), left-padded with zeros to `minDigits`.
std::string UnsignedText(std::uint64_t value, int base, int minDigits) {
    std::array<char, 24> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, base);
    (void)ec;
    std::string digits(buffer.data(), end);
    if (base == 16) std::transform(digits.begin(), digits.end(), digits.begin(), [](char c) {
            return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
        });
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    return digits;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The platform's integer syntax: leading blanks, an optional sign, then decimal digits or "$"
// and hexadecimal digits, nothing after. Decimal values must fit the type (32 or 64 bits);
// hexadecimal ones its width in bits, read as two's complement. False on any fault.
bool ParseInteger(std::string_view text, bool wide, std::int64_t& value) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= n) return false;
    std::uint64_t magnitude = 0;
    if (text[i] == '$') {
        if (++i >= n) return false;
        const std::uint64_t limit = wide ? UINT64_MAX : UINT32_MAX;
        for (; i < n; ++i) {
            const int digit = HexValue(text[i]);
            if (digit < 0 || magnitude > (limit >> 4)) return false;
            magnitude = magnitude * 16 + static_cast<unsigned>(digit);
        }
        const std::uint64_t bits = negative ? 0 - magnitude : magnitude;
        value = wide ? static_cast<std::int64_t>(bits)
                     : static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
        return true;
    }
    const std::uint64_t limit = wide ? (negative ? std::uint64_t{1} << 63 : INT64_MAX)
                                     : (negative ? std::uint64_t{1} << 31 : INT32_MAX);
    for (; i < n; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (magnitude > (limit - digit) / 10) return false;
        magnitude = magnitude * 10 + digit;
    }
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Floating-point text

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks around, a sign, digits with DecimalSeparator, an optional exponent; nothing else. A
// value too large for a double is a fault; one too small becomes zero.
bool ParseFloat(std::string_view text, double& value) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && text[begin] == ' ') ++begin;
    while (end > begin && text[end - 1] == ' ') --end;
    const char decimalSeparator = FormatSettings.DecimalSeparator;

    std::string normal;  // the same number in from_chars syntax
    size_t i = begin;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        if (negative) normal += '-';  // from_chars takes no '+'
        ++i;
    }
    size_t digits = 0;
    int magnitude = 0;  // power of ten of the first nonzero digit, roughly
    bool nonzero = false;
    for (; i < end && IsDigit(text[i]); ++i, ++digits) {
        normal += text[i];
        if (nonzero) ++magnitude;
        if (text[i] != '0') nonzero = true;
    }
    if (i < end && text[i] == decimalSeparator) {
        normal += '.';
        for (++i; i < end && IsDigit(text[i]); ++i, ++digits) {
            normal += text[i];
            if (!nonzero) --magnitude;
            if (text[i] != '0') nonzero = true;
        }
    }
    if (digits == 0) return false;
    long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        normal += 'e';
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            normal += text[i];
            ++i;
        }
        const size_t first = i;
        for (; i < end && IsDigit(text[i]); ++i) {
            normal += text[i];
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == first) return false;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != end) return false;

    double result = 0;
    const auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), result);
    (void)ptr;
    if (ec == std::errc::result_out_of_range) {
        if (magnitude + exponent > 0) return false;
        result = negative ? -0.0 : 0.0;
    } else if (ec != std::errc{}) {
        return false;
    }
    value = result;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Format

constexpr int Absent = -1;
constexpr int Star = -2;

// One parsed "%" [index ":"] ["-"] [width] ["." prec] type; numbers are Absent or Star.
struct Specifier {
    std::string_view Text;
    int Index = Absent;
    int Width = Absent;
    int Precision = Absent;
    bool LeftAlign = false;
    char Type = 0;  // lower case
};

[[noreturn]] void ThrowInvalidFormat(std::string_view specifier) {
    throw EConvertError(Format(rtlconsts::SInvalidFormat, {specifier}));
}

[[noreturn]] void ThrowArgumentMissing(std::string_view specifier) {
    throw EConvertError(Format(rtlconsts::SArgumentMissing, {specifier}));
}

// Reads digits or "*" at `pos` into `value` (Absent when neither is there); false when the
// number does not fit an int.
bool ReadNumber(std::string_view fmt, size_t& pos, int& value) {
    value = Absent;
    if (pos < fmt.size() && fmt[pos] == '*') {
        ++pos;
        value = Star;
        return true;
    }
    if (pos >= fmt.size() || !IsDigit(fmt[pos])) return true;
    long long number = 0;
    for (; pos < fmt.size() && IsDigit(fmt[pos]); ++pos) {
        number = number * 10 + (fmt[pos] - '0');
        if (number > INT_MAX) return false;
    }
    value = static_cast<int>(number);
    return true;
}

// Parses the specifier whose "%" is at `start`; `end` receives the position after it (after the
// type letter, or after the character that broke it). False for a malformed specifier.
bool ParseSpecifier(std::string_view fmt, size_t start, Specifier& spec, size_t& end) {
    size_t pos = start + 1;
    auto fail = [&] {
        end = std::min(pos + 1, fmt.size());
        // Keep a multi-byte character whole in the message.
        while (end < fmt.size() && (static_cast<unsigned char>(fmt[end]) & 0xC0) == 0x80) ++end;
        return false;
    };
    int number = Absent;
    if (!ReadNumber(fmt, pos, number)) return fail();
    if (number != Absent && pos < fmt.size() && fmt[pos] == ':') {
        spec.Index = number;
        number = Absent;
        ++pos;
    }
    if (number == Absent) {
        if (pos < fmt.size() && fmt[pos] == '-') {
            spec.LeftAlign = true;
            ++pos;
        }
        if (!ReadNumber(fmt, pos, number)) return fail();
    }
    spec.Width = number;
    if (pos < fmt.size() && fmt[pos] == '.') {
        ++pos;
        if (!ReadNumber(fmt, pos, spec.Precision)) return fail();
        if (spec.Precision == Absent) spec.Precision = 0;
    }
    if (pos >= fmt.size()) return fail();
    const char type = static_cast<char>(fmt[pos] >= 'A' && fmt[pos] <= 'Z' ? fmt[pos] - 'A' + 'a' : fmt[pos]);
    if (std::string_view("duxefgnmps").find(type) == std::string_view::npos) return fail();
    spec.Type = type;
    end = pos + 1;
    return true;
}

bool IsIntegerKind(const TVarRec& arg) {
    return arg.VType() == TVarRec::Kind::Integer || arg.VType() == TVarRec::Kind::Int64;
}

// Characters of UTF-8 text (bytes that do not continue a sequence).
size_t CodePoints(std::string_view text) {
    size_t count = 0;
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// Cuts UTF-8 text after `limit` characters.
void TruncateCodePoints(std::string& text, size_t limit) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == limit) {
            text.resize(i);
            return;
        }
    }
}

// The text of one argument under its type letter; `precision` is Absent or >= 0.
std::string ConvertArgument(const Specifier& spec, const TVarRec& arg, int precision) {
    using Kind = TVarRec::Kind;
    switch (spec.Type) {
        case 'd': {
            if (!IsIntegerKind(arg)) ThrowInvalidFormat(spec.Text);
            const std::int64_t value = arg.AsInt64();
            const std::uint64_t magnitude =
                value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
            const std::string digits = UnsignedText(magnitude, 10, precision);
            return value < 0 ? "-" + digits : digits;
        }
        case 'u':
        case 'x':
            if (!IsIntegerKind(arg)) ThrowInvalidFormat(spec.Text);
            return UnsignedText(UnsignedBits(arg.AsInt64()), spec.Type == 'u' ? 10 : 16, precision);
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            Decimal d;
            int fixedPrecision = CurrencyDigits;
            if (arg.VType() == Kind::Extended) {
                if (const char* special = SpecialText(arg.AsExtended())) return special;
                d = DecimalFromDouble(arg.AsExtended());
                fixedPrecision = DoubleDigits;
            } else if (arg.VType() == Kind::Currency) {
                d = DecimalFromScaled(arg.AsCurrency().Scaled());
            } else {
                ThrowInvalidFormat(spec.Text);
            }
            switch (spec.Type) {
                case 'e': return ExponentText(d, ClampPrecision(precision == Absent ? 15 : precision), 3);
                case 'g': return GeneralText(d, ClampPrecision(precision == Absent ? 15 : precision), 0);
                case 'f': return FixedText(d, ffFixed, fixedPrecision, ClampDecimals(precision == Absent ? 2 : precision));
                case 'n': return FixedText(d, ffNumber, fixedPrecision, ClampDecimals(precision == Absent ? 2 : precision));
                default:
                    return FixedText(d, ffCurrency, fixedPrecision,
                                     ClampDecimals(precision == Absent ? FormatSettings.CurrencyDecimals : precision));
            }
        }
        case 'p':
            if (arg.VType() != Kind::Pointer) ThrowInvalidFormat(spec.Text);
            return UnsignedText(reinterpret_cast<std::uintptr_t>(arg.AsPointer()), 16, 8);
        default: {  // 's'
            std::string text;
            if (arg.VType() == Kind::String || arg.VType() == Kind::Char) {
                text = arg.AsString();
            } else if (arg.VType() == Kind::Variant) {
                text = VariantToFormatString(arg.AsVariant());
            } else {
                ThrowInvalidFormat(spec.Text);
            }
            if (precision != Absent) TruncateCodePoints(text, static_cast<size_t>(precision));
            return text;
        }
    }
}

// Takes the arguments one specifier needs (index, "*" values, the value), then appends its
// text padded to the width.
void AppendArgument(std::string& out, const Specifier& spec, TVarRecs args, size_t& next) {
    auto take = [&]() -> const TVarRec& {
        if (next >= args.size()) ThrowArgumentMissing(spec.Text);
        return args.begin()[next++];
    };
    auto takeInt = [&]() {
        const TVarRec& arg = take();
        if (!IsIntegerKind(arg)) ThrowInvalidFormat(spec.Text);
        return static_cast<int>(std::clamp<std::int64_t>(arg.AsInt64(), INT_MIN, INT_MAX));
    };
    if (spec.Index != Absent) {
        const int index = spec.Index == Star ? takeInt() : spec.Index;
        if (index < 0) ThrowArgumentMissing(spec.Text);
        next = static_cast<size_t>(index);
    }
    const int width = spec.Width == Star ? takeInt() : spec.Width;
    int precision = spec.Precision == Star ? takeInt() : spec.Precision;
    if (precision < 0) precision = Absent;
    const std::string text = ConvertArgument(spec, take(), precision);
    const size_t length = CodePoints(text);
    const size_t padding = width > 0 && static_cast<size_t>(width) > length ? width - length : 0;
    if (!spec.LeftAlign) out.append(padding, ' ');
    out += text;
    if (spec.LeftAlign) out.append(padding, ' ');
}

// ---------------------------------------------------------------------------------------------
// FormatFloat pictures

// One section of a picture, scanned into tokens and the digit counts that drive rounding.
struct Picture {
    enum class Kind { Literal, IntDigit, Point, FracDigit, Exponent };
    struct Token {
        Kind TokenKind;
        std::string_view Text;  // Literal
        char Letter = 'E';      // Exponent: "E" or "e" as written
        bool AlwaysSign = false;
        int MinDigits = 0;
    };
    std::vector<Token> Tokens;
    int IntCount = 0;   // placeholders before the point
    int IntMin = 0;     // integer digits always shown (from the first '0' to the point)
    int FracCount = 0;  // placeholders after the point
    int FracMin = 0;    // fraction digits always shown (up to the last '0')
    bool Grouping = false;
    bool Scientific = false;

    bool HasDigits() const { return IntCount + FracCount > 0; }
};

// Scans one section: 0 # . , E+ E- e+ e- and quoted literals; every other character is literal.
Picture ScanPicture(std::string_view section) {
    using Kind = Picture::Kind;
    Picture pic;
    bool point = false;
    bool exponent = false;
    int firstIntZero = -1;
    int lastFracZero = -1;
    auto literal = [&](std::string_view text) {
        if (!text.empty()) pic.Tokens.push_back({Kind::Literal, text});
    };
    size_t i = 0;
    while (i < section.size()) {
        const char c = section[i];
        if (c == '"' || c == '\'') {
            size_t close = section.find(c, i + 1);
            if (close == std::string_view::npos) close = section.size();
            literal(section.substr(i + 1, close - i - 1));
            i = std::min(close + 1, section.size());
            continue;
        }
        if (exponent) {  // after the exponent digits the picture is text
            literal(section.substr(i, 1));
        } else if (c == '0' || c == '#') {
            if (!point) {
                if (c == '0' && firstIntZero < 0) firstIntZero = pic.IntCount;
                ++pic.IntCount;
                pic.Tokens.push_back({Kind::IntDigit, {}});
            } else {
                if (c == '0') lastFracZero = pic.FracCount;
                ++pic.FracCount;
                pic.Tokens.push_back({Kind::FracDigit, {}});
            }
        } else if (c == '.') {
            if (!point) pic.Tokens.push_back({Kind::Point, {}});
            point = true;
        } else if (c == ',') {
            pic.Grouping = true;
        } else if ((c == 'E' || c == 'e') && i + 1 < section.size() &&
                   (section[i + 1] == '+' || section[i + 1] == '-') && pic.HasDigits()) {
            Picture::Token token{Kind::Exponent, {}, c, section[i + 1] == '+'};
            i += 2;
            int zeros = 0;
            for (; i < section.size() && section[i] == '0'; ++i) ++zeros;
            token.MinDigits = std::min(zeros, 4);
            pic.Tokens.push_back(token);
            pic.Scientific = exponent = true;
            continue;
        } else {
            literal(section.substr(i, 1));
        }
        ++i;
    }
    pic.IntMin = firstIntZero < 0 ? 0 : pic.IntCount - firstIntZero;
    pic.FracMin = lastFracZero + 1;
    return pic;
}

// The value rounded to what the picture shows: its decimals, or its significant digits when
// scientific.
Decimal RoundForPicture(const Picture& pic, Decimal d) {
    if (pic.Scientific) {
        RoundTo(d, pic.IntCount + pic.FracCount);
    } else {
        RoundToPlaces(d, pic.FracCount, DoubleDigits);
    }
    return d;
}

// Writes a rounded value through a picture. Integer digits beyond the placeholders all go to
// the first one; `minus` puts a '-' in front.
std::string RenderPicture(const Picture& pic, const Decimal& d, bool minus) {
    using Kind = Picture::Kind;
    std::string integer;
    std::string fraction;
    int exponent = 0;
    if (pic.Scientific) {
        for (int i = 0; i < pic.IntCount; ++i) integer += d.At(i);
        const size_t keep = static_cast<size_t>(std::max(pic.IntMin, 1));
        while (integer.size() > keep && integer[0] == '0') integer.erase(0, 1);
        for (int j = 0; j < pic.FracCount; ++j) fraction += d.At(pic.IntCount + j);
        exponent = d.IsZero() ? 0 : d.Exponent - pic.IntCount;
    } else {
        integer = IntegerDigits(d);
        if (static_cast<int>(integer.size()) < pic.IntMin) integer.insert(0, pic.IntMin - integer.size(), '0');
        AppendFraction(fraction, d, pic.FracCount);
    }
    while (static_cast<int>(fraction.size()) > pic.FracMin && fraction.back() == '0') fraction.pop_back();

    const TFormatSettings& fs = FormatSettings;
    const int length = static_cast<int>(integer.size());
    const int leading = length - pic.IntCount;  // digits with no placeholder of their own
    auto emitInteger = [&](std::string& out, int p) {
        out += integer[p];
        const int remaining = length - 1 - p;
        if (pic.Grouping && fs.ThousandSeparator != '\0' && remaining > 0 && remaining % 3 == 0)
            out += fs.ThousandSeparator;
    };
    std::string out = minus ? "-" : "";
    int intIndex = 0;
    size_t fracIndex = 0;
    for (const Picture::Token& token : pic.Tokens) {
        switch (token.TokenKind) {
            case Kind::Literal: out += token.Text; break;
            case Kind::IntDigit: {
                const int last = leading + intIndex;
                for (int p = intIndex == 0 ? 0 : last; p <= last; ++p)
                    if (p >= 0 && p < length) emitInteger(out, p);
                ++intIndex;
                break;
            }
            case Kind::Point:
                if (pic.IntCount == 0)
                    for (int p = 0; p < length; ++p) emitInteger(out, p);
                if (!fraction.empty()) out += fs.DecimalSeparator;
                break;
            case Kind::FracDigit:
                if (fracIndex < fraction.size()) out += fraction[fracIndex];
                ++fracIndex;
                break;
            case Kind::Exponent:
                out += token.Letter;
                AppendExponent(out, exponent, token.AlwaysSign, token.MinDigits);
                break;
        }
    }
    return out;
}

// Splits a picture at the ';' outside quotes into at most three sections; returns their count.
int SplitSections(std::string_view format, std::array<std::string_view, 3>& sections) {
    int count = 0;
    size_t start = 0;
    char quote = 0;
    for (size_t i = 0; i <= format.size(); ++i) {
        if (i == format.size() || (quote == 0 && format[i] == ';')) {
            sections[count++] = format.substr(start, i - start);
            start = i + 1;
            if (count == 3) break;
            continue;
        }
        const char c = format[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        }
    }
    return count;
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Byte-wise comparison after mapping each byte through `fold`; only the sign is meaningful.
template <typename Fold>
int CompareBytes(std::string_view a, std::string_view b, Fold fold) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = static_cast<unsigned char>(fold(a[i]));
        const int cb = static_cast<unsigned char>(fold(b[i]));
        if (ca != cb) return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public routines

std::string Format(std::string_view fmt, TVarRecs args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;  // the argument an unindexed specifier takes
    size_t pos = 0;
    while (pos < fmt.size()) {
        const size_t percent = fmt.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(fmt.substr(pos));
            break;
        }
        out.append(fmt.substr(pos, percent - pos));
        if (percent + 1 < fmt.size() && fmt[percent + 1] == '%') {
            out += '%';
            pos = percent + 2;
            continue;
        }
        Specifier spec;
        size_t end = 0;
        const bool valid = ParseSpecifier(fmt, percent, spec, end);
        spec.Text = fmt.substr(percent, end - percent);
        if (!valid) ThrowInvalidFormat(spec.Text);
        AppendArgument(out, spec, args, next);
        pos = end;
    }
    return out;
}

std::string IntToStr(std::int64_t value) {
    std::array<char, 24> buffer;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    (void)ec;
    return std::string(buffer.data(), end);
}

std::string IntToHex(std::int64_t value, int digits) { return UnsignedText(UnsignedBits(value), 16, digits); }

int StrToInt(std::string_view text) {
    int value = 0;
    if (!TryStrToInt(text, value)) throw EConvertError(Format(rtlconsts::SInvalidInteger, {text}));
    return value;
}

int StrToIntDef(std::string_view text, int fallback) {
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

bool TryStrToInt(std::string_view text, int& value) {
    std::int64_t wide = 0;
    if (!ParseInteger(text, false, wide)) return false;
    value = static_cast<int>(wide);
    return true;
}

std::int64_t StrToInt64(std::string_view text) {
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value)) throw EConvertError(Format(rtlconsts::SInvalidInteger, {text}));
    return value;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) { return ParseInteger(text, true, value); }

double StrToFloat(std::string_view text) {
    double value = 0;
    if (!ParseFloat(text, value)) throw EConvertError(Format(rtlconsts::SInvalidFloat, {text}));
    return value;
}

double StrToFloatDef(std::string_view text, double fallback) {
    double value = 0;
    return ParseFloat(text, value) ? value : fallback;
}

bool TryStrToFloat(std::string_view text, double& value) { return ParseFloat(text, value); }

std::string FloatToStr(double value) { return FloatToStrF(value, ffGeneral, 15, 0); }

// Precision is clamped to 1..18; digits to 0..4 (exponent digits) or 0..18 (decimals).
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    if (const char* special = SpecialText(value)) return special;
    const bool exponential = format == ffGeneral || format == ffExponent;
    return DecimalText(DecimalFromDouble(value), format, ClampPrecision(precision),
                       exponential ? std::clamp(digits, 0, 4) : ClampDecimals(digits));
}

std::string CurrToStr(Currency value) {
    const Decimal d = DecimalFromScaled(value.Scaled());
    return GeneralText(d, CurrencyDigits, 0);
}

// Picks the section by sign (an empty or missing one falls back to the first), rounds, and
// moves to the zero section when a nonzero value rounds to zero there.
std::string FormatFloat(std::string_view format, double value) {
    if (format.empty()) return FloatToStr(value);
    if (const char* special = SpecialText(value)) return special;
    std::array<std::string_view, 3> sections;
    const int count = SplitSections(format, sections);
    auto present = [&](int index) { return index < count && !sections[index].empty(); };

    const Decimal d = DecimalFromDouble(value);
    const int index = d.IsZero() ? (present(2) ? 2 : 0) : d.Negative ? (present(1) ? 1 : 0) : 0;
    if (sections[index].empty()) return FloatToStr(value);
    const Picture pic = ScanPicture(sections[index]);
    const Decimal rounded = RoundForPicture(pic, d);
    if (rounded.IsZero() && !d.IsZero() && present(2)) return RenderPicture(ScanPicture(sections[2]), Decimal{}, false);
    // The first section shows a negative value with a minus sign, unless it prints as zero.
    const bool minus = index == 0 && d.Negative && !rounded.IsZero() && pic.HasDigits();
    return RenderPicture(pic, rounded, minus);
}

std::string Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlankOrControl(text[begin])) ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string TrimLeft(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && IsBlankOrControl(text[begin])) ++begin;
    return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && IsBlankOrControl(text[end - 1])) --end;
    return std::string(text.substr(0, end));
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

int CompareText(std::string_view a, std::string_view b) { return CompareBytes(a, b, UpperAscii); }

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(std::string_view a, std::string_view b) {
    return CompareBytes(a, b, [](char c) { return c; });
}

}  // namespace platform
