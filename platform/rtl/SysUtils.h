// The platform's string and number routines: Format and its argument record, integer and
// floating-point conversions, FormatFloat, and the ASCII-only case and trim routines. Every
// routine that prints or parses numbers reads the process-wide FormatSettings at the call.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/Currency.h"

namespace platform {

class Variant;

// One argument of Format, as the platform's "array of const" carries it.
class TVarRec {
public:
    enum class Kind { Integer, Int64, Extended, Currency, String, Char, Boolean, Pointer, Variant };

    TVarRec(int v) : FKind(Kind::Integer), FInt(v) {}
    TVarRec(unsigned v) : FKind(Kind::Int64), FInt(v) {}
    TVarRec(long v) : FKind(Kind::Int64), FInt(v) {}
    TVarRec(long long v) : FKind(Kind::Int64), FInt(v) {}
    TVarRec(unsigned long v) : FKind(Kind::Int64), FInt(static_cast<std::int64_t>(v)) {}
    TVarRec(unsigned long long v) : FKind(Kind::Int64), FInt(static_cast<std::int64_t>(v)) {}
    TVarRec(double v) : FKind(Kind::Extended), FFloat(v) {}
    TVarRec(float v) : FKind(Kind::Extended), FFloat(v) {}
    TVarRec(platform::Currency v) : FKind(Kind::Currency), FInt(v.Scaled()) {}
    TVarRec(const char* v) : FKind(Kind::String), FString(v != nullptr ? v : "") {}
    TVarRec(std::string_view v) : FKind(Kind::String), FString(v) {}
    TVarRec(const std::string& v) : FKind(Kind::String), FString(v) {}
    TVarRec(char v) : FKind(Kind::Char), FString(1, v) {}
    TVarRec(bool v) : FKind(Kind::Boolean), FInt(v ? 1 : 0) {}
    TVarRec(const void* v) : FKind(Kind::Pointer), FPointer(v) {}
    TVarRec(const platform::Variant& v) : FKind(Kind::Variant), FPointer(&v) {}

    Kind VType() const { return FKind; }
    std::int64_t AsInt64() const { return FInt; }
    double AsExtended() const { return FFloat; }
    platform::Currency AsCurrency() const { return platform::Currency::FromScaled(FInt); }
    const std::string& AsString() const { return FString; }
    const void* AsPointer() const { return FPointer; }
    const platform::Variant& AsVariant() const { return *static_cast<const platform::Variant*>(FPointer); }

private:
    Kind FKind;
    std::int64_t FInt = 0;
    double FFloat = 0;
    std::string FString;
    const void* FPointer = nullptr;
};

using TVarRecs = std::initializer_list<TVarRec>;

// Format(fmt, args): "%" [index ":"] ["-"] [width] ["." prec] type, type one of d u x e f g n
// m p s (either case); index, width and prec may be "*". "%%" gives "%". A wrong argument type
// or an unknown type raises EConvertError "Format '%d' invalid or incompatible with argument"
// naming the specifier; a missing argument raises "No argument for format '%d'".
std::string Format(std::string_view fmt, TVarRecs args);

// The text of a Variant argument under "%s"; defined with Variant.
std::string VariantToFormatString(const Variant& v);

std::string IntToStr(std::int64_t value);
// Upper-case hexadecimal, at least `digits` digits, never truncated; a negative value within
// the 32-bit range prints as its 32-bit two's complement.
std::string IntToHex(std::int64_t value, int digits);
// Optional leading blanks and sign, decimal digits, or "$" and hexadecimal digits. Raises
// EConvertError "'%s' is not a valid integer value" for anything else or a value outside 32 bits.
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
bool TryStrToInt(std::string_view text, int& value);
std::int64_t StrToInt64(std::string_view text);
bool TryStrToInt64(std::string_view text, std::int64_t& value);

// Text to number with FormatSettings.DecimalSeparator; leading and trailing blanks allowed.
// Raises EConvertError "'%s' is not a valid floating point value".
double StrToFloat(std::string_view text);
double StrToFloatDef(std::string_view text, double fallback);
bool TryStrToFloat(std::string_view text, double& value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
using enum TFloatFormat;

// General format with 15 significant digits, no thousands separator.
std::string FloatToStr(double value);
// `precision` significant digits (clamped to 1..18); `digits` is the minimum number of exponent
// digits for ffGeneral and ffExponent (0..4), the number of decimals for the others (0..18).
// Rounds half away from zero; NaN and infinities give "NAN", "INF" and "-INF".
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// Shortest form with up to four decimals, no symbol, no grouping.
std::string CurrToStr(Currency value);
// The platform's picture format ("0", "#", ".", ",", "E+", quoted literals, ";" sections),
// rounding half away from zero; an empty format behaves like FloatToStr. Sections are
// positive;negative;zero, an empty one uses the first, a value that rounds to zero uses the zero
// section when there is one, and the first section shows a negative value with a leading "-".
std::string FormatFloat(std::string_view format, double value);

// Removes every leading and trailing character up to and including the blank (control
// characters included); nothing inside.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// ASCII-only case mapping; other bytes (and so every non-ASCII character) stay as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Compares after folding a-z to A-Z only; the result's sign is what counts.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
int CompareStr(std::string_view a, std::string_view b);

}  // namespace platform
