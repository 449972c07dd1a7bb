// Conversions, comparisons and arrays of the platform's Variant. Every conversion goes through
// one function per target kind (integral, floating, currency, boolean, string, date), so that
// the errors and their texts are decided in one place. Arrays keep their elements in one block,
// the first index running fastest, as the raw data handed out by VarArrayLock expects.
#include "platform/rtl/Variant.h"

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace detail {

struct VarArrayData {
    struct Bound {
        int Low;
        int High;
        std::int64_t Count() const { return std::int64_t{High} - Low + 1; }
    };

    TVarType ElementType = varVariant;
    std::vector<Bound> Bounds;
    std::vector<std::uint8_t> Bytes;  // varByte elements
    std::vector<Variant> Items;       // varVariant elements
    int LockCount = 0;
};

VarArrayHandle::VarArrayHandle(std::unique_ptr<VarArrayData> data) : FData(std::move(data)) {}

// A copy is never locked: the lock belongs to whoever holds the original's data pointer.
VarArrayHandle::VarArrayHandle(const VarArrayHandle& other)
    : FData(std::make_unique<VarArrayData>(*other.FData)) {
    FData->LockCount = 0;
}

VarArrayHandle::VarArrayHandle(VarArrayHandle&& other) noexcept = default;

VarArrayHandle& VarArrayHandle::operator=(const VarArrayHandle& other) {
    if (this != &other) *this = VarArrayHandle(other);
    return *this;
}

VarArrayHandle& VarArrayHandle::operator=(VarArrayHandle&& other) noexcept = default;

VarArrayHandle::~VarArrayHandle() = default;

}  // namespace detail

using detail::VarArrayData;

// The storage behind each type code, for the routines of this file.
struct VariantAccess {
    static std::int64_t Int(const Variant& v) { return v.FBits; }
    static double Float(const Variant& v) { return std::bit_cast<double>(v.FBits); }
    static const std::string& Str(const Variant& v) { return v.FString; }
    // nullptr unless `v` is an array.
    static VarArrayData* Array(const Variant& v) {
        return v.FHeld == Variant::Held::Array ? &v.FArray.Data() : nullptr;
    }
    template <class T>
    static Variant Make(TVarType type, T value) {
        return Variant(type, std::move(value));
    }
    static Variant MakeArray(std::unique_ptr<VarArrayData> data) {
        const TVarType type = varArray | data->ElementType;
        return Variant(type, detail::VarArrayHandle(std::move(data)));
    }
};

namespace {

using VA = VariantAccess;

constexpr const char* SInvalidVarCast = "Invalid variant type conversion";
constexpr const char* SVarTypeCouldNotConvert = "Could not convert variant of type (%s) into type (%s)";
constexpr const char* SVarTypeConvertOverflow =
    "Overflow while converting variant of type (%s) into type (%s)";
constexpr const char* SInvalidVarOp = "Invalid variant operation";
constexpr const char* SVarBadType = "Invalid variant type";
constexpr const char* SVarArrayBounds = "Variant or safe array index out of bounds";
constexpr const char* SVarArrayLocked = "Variant or safe array is locked";
constexpr const char* SVarArrayCreate = "Error creating variant or safe array";
constexpr const char* SVarNotArray = "Variant is not an array";

// The largest block an array may occupy; larger requests fail as the platform's would, before
// any memory is taken.
constexpr std::int64_t MaxArrayBytes = std::numeric_limits<std::int32_t>::max();

// The name of a type code in error texts: "Integer", "Array Byte", "$0015".
std::string VarTypeAsText(TVarType type) {
    static constexpr const char* Names[] = {
        "Empty",   "Null",   "Smallint", "Integer", "Single",  "Double",   "Currency",
        "Date",    "OleStr", "Dispatch", "Error",   "Boolean", "Variant",  "Unknown",
        "Decimal", "$000F",  "ShortInt", "Byte",    "Word",    "LongWord", "Int64"};
    const TVarType base = type & varTypeMask;
    std::string name;
    if (base < std::size(Names))
        name = Names[base];
    else if (base == varString)
        name = "String";
    else {
        static constexpr char Digits[] = "0123456789ABCDEF";
        name = "$";
        for (int shift = 12; shift >= 0; shift -= 4) name += Digits[(base >> shift) & 0xF];
    }
    if ((type & varArray) != 0) name = "Array " + name;
    if ((type & varByRef) != 0) name = "ByRef " + name;
    return name;
}

// Raises the conversion error for `v` into `target`; arrays get the platform's plain text.
[[noreturn]] void CastError(const Variant& v, TVarType target) {
    if (VarIsArray(v)) throw EVariantTypeCastError(SInvalidVarCast);
    throw EVariantTypeCastError(
        Format(SVarTypeCouldNotConvert, {VarTypeAsText(v.VType()), VarTypeAsText(target)}));
}

[[noreturn]] void OverflowError(TVarType from, TVarType target) {
    throw EVariantOverflowError(
        Format(SVarTypeConvertOverflow, {VarTypeAsText(from), VarTypeAsText(target)}));
}

bool IsIntegral(TVarType t) {
    return t == varSmallint || t == varInteger || t == varByte || t == varInt64;
}
bool IsFloating(TVarType t) { return t == varSingle || t == varDouble || t == varDate; }
// The types that take part in arithmetic comparison.
bool IsNumeric(TVarType t) {
    return IsIntegral(t) || IsFloating(t) || t == varCurrency || t == varBoolean;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// An integer in text: blanks around, an optional sign, decimal digits or "$" and hex digits.
bool TryParseInteger(std::string_view text, std::int64_t& value) {
    std::string_view s = TrimBlanks(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    constexpr std::uint64_t limit = std::uint64_t{1} << 63;
    if (magnitude > (negative ? limit : limit - 1)) return false;
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// Rounds to the nearest integer, ties to even as the platform's floating-point unit does.
std::int64_t RoundFloat(double x, TVarType from, TVarType target) {
    const double r = std::nearbyint(x);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) OverflowError(from, target);
    return static_cast<std::int64_t>(r);
}

// A Currency's scaled value rounded to whole units, ties to even.
std::int64_t RoundCurrency(std::int64_t scaled) {
    std::int64_t q = scaled / 10000;
    const std::int64_t r = scaled % 10000;
    const std::int64_t rest = r < 0 ? -r : r;
    if (rest > 5000 || (rest == 5000 && q % 2 != 0)) q += scaled < 0 ? -1 : 1;
    return q;
}

// Currency::FromDouble refuses NaN, infinities and values outside Currency's range; here that
// is an overflow of the conversion.
Currency FloatToCurrency(double x, TVarType from) {
    try {
        return Currency::FromDouble(x);
    } catch (const EConvertError&) {
        OverflowError(from, varCurrency);
    }
}

// "date", "date time" or "time": numbers in ShortDateFormat's order of day, month and year
// joined by DateSeparator; hours, minutes and seconds joined by TimeSeparator, optionally
// followed by TimeAMString/TimePMString (or "AM"/"PM"). A two-digit year below 50 is 20xx.
bool TryParseDateTime(std::string_view text, TDateTime& value) {
    const TFormatSettings& fs = FormatSettings;
    std::string_view s = TrimBlanks(text);
    size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < s.size() && IsBlank(s[pos])) ++pos;
    };
    auto number = [&](int& n) {
        const size_t start = pos;
        while (pos < s.size() && pos - start < 6 && s[pos] >= '0' && s[pos] <= '9') ++pos;
        if (pos == start) return false;
        n = 0;
        std::from_chars(s.data() + start, s.data() + pos, n);
        return true;
    };
    auto separator = [&](char c) {
        if (pos >= s.size() || s[pos] != c) return false;
        ++pos;
        return true;
    };

    // Date part, if the first number is followed by the date separator.
    TDateTime date = 0;
    int first = 0;
    if (!number(first)) return false;
    bool haveTime = true;
    if (separator(fs.DateSeparator)) {
        int parts[3] = {first, 0, 0};
        if (!number(parts[1]) || !separator(fs.DateSeparator) || !number(parts[2])) return false;
        int order[3] = {-1, -1, -1};  // positions of day, month and year
        int found = 0;
        for (char c : fs.ShortDateFormat) {
            const int which = (c == 'd' || c == 'D')   ? 0
                              : (c == 'm' || c == 'M') ? 1
                              : (c == 'y' || c == 'Y') ? 2
                                                       : -1;
            if (which >= 0 && order[which] < 0) order[which] = found++;
        }
        if (found != 3) {  // a format without all three: month, day, year
            order[0] = 1;
            order[1] = 0;
            order[2] = 2;
        }
        int year = parts[order[2]];
        if (year < 100) year += year < 50 ? 2000 : 1900;
        if (year > 9999 || parts[order[0]] > 31 || parts[order[1]] > 12 ||
            !TryEncodeDate(static_cast<Word>(year), static_cast<Word>(parts[order[1]]),
                           static_cast<Word>(parts[order[0]]), date))
            return false;
        skipBlanks();
        haveTime = pos < s.size() && number(first);
        if (pos < s.size() && !haveTime) return false;
    }

    double time = 0;
    if (haveTime) {
        int hour = first;
        int minute = 0;
        int second = 0;
        bool hasMinutes = false;
        if (separator(fs.TimeSeparator)) {
            if (!number(minute)) return false;
            hasMinutes = true;
            if (separator(fs.TimeSeparator) && !number(second)) return false;
        }
        skipBlanks();
        int half = -1;  // 0 AM, 1 PM
        const std::string_view rest = s.substr(pos);
        if (!rest.empty()) {
            if (SameAscii(rest, fs.TimeAMString) || SameAscii(rest, "AM"))
                half = 0;
            else if (SameAscii(rest, fs.TimePMString) || SameAscii(rest, "PM"))
                half = 1;
            else
                return false;
        }
        if (!hasMinutes && half < 0) return false;
        if (half >= 0) {
            if (hour < 1 || hour > 12) return false;
            hour = hour % 12 + 12 * half;
        }
        if (hour > 23 || minute > 59 || second > 59) return false;
        time = (hour * 3600.0 + minute * 60.0 + second) / SecsPerDay;
    }
    value = date < 0 ? date - time : date + time;
    return true;
}

// The value of `v` as a whole number of `target`'s range.
std::int64_t ToIntegral(const Variant& v, TVarType target, std::int64_t low, std::int64_t high) {
    const TVarType from = v.VType();
    std::int64_t result = 0;
    switch (from) {
        case varEmpty:
            return 0;
        case varSmallint:
        case varInteger:
        case varByte:
        case varInt64:
            result = VA::Int(v);
            break;
        case varBoolean:
            result = VA::Int(v) != 0 ? -1 : 0;
            break;
        case varSingle:
        case varDouble:
        case varDate:
            result = RoundFloat(VA::Float(v), from, target);
            break;
        case varCurrency:
            result = RoundCurrency(VA::Int(v));
            break;
        case varString: {
            double d = 0;
            if (TryParseInteger(VA::Str(v), result)) break;
            if (!TryStrToFloat(VA::Str(v), d)) CastError(v, target);
            result = RoundFloat(d, from, target);
            break;
        }
        default:
            CastError(v, target);
    }
    if (result < low || result > high) OverflowError(from, target);
    return result;
}

// The value of `v` as a floating-point number for `target` (Single, Double or Date).
double ToFloating(const Variant& v, TVarType target) {
    switch (v.VType()) {
        case varEmpty:
            return 0;
        case varSmallint:
        case varInteger:
        case varByte:
        case varInt64:
            return static_cast<double>(VA::Int(v));
        case varBoolean:
            return VA::Int(v) != 0 ? -1 : 0;
        case varSingle:
        case varDouble:
        case varDate:
            return VA::Float(v);
        case varCurrency:
            return Currency::FromScaled(VA::Int(v)).ToDouble();
        case varString: {
            double d = 0;
            const bool ok =
                target == varDate ? TryParseDateTime(VA::Str(v), d) : TryStrToFloat(VA::Str(v), d);
            if (!ok) CastError(v, target);
            return d;
        }
        default:
            CastError(v, target);
    }
}

float ToSingle(const Variant& v) {
    const double d = ToFloating(v, varSingle);
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) OverflowError(v.VType(), varSingle);
    return static_cast<float>(d);
}

Currency ToCurrency(const Variant& v) {
    constexpr std::int64_t maxUnits = std::numeric_limits<std::int64_t>::max() / 10000;
    switch (v.VType()) {
        case varEmpty:
            return {};
        case varCurrency:
            return Currency::FromScaled(VA::Int(v));
        case varSmallint:
        case varInteger:
        case varByte:
        case varInt64:
        case varBoolean: {
            const std::int64_t units = ToIntegral(v, varCurrency, -maxUnits, maxUnits);
            return Currency::FromScaled(units * 10000);
        }
        case varSingle:
        case varDouble:
        case varDate:
            return FloatToCurrency(VA::Float(v), v.VType());
        case varString:
            return FloatToCurrency(ToFloating(v, varCurrency), varString);
        default:
            CastError(v, varCurrency);
    }
}

bool ToBoolean(const Variant& v) {
    switch (v.VType()) {
        case varEmpty:
            return false;
        case varSmallint:
        case varInteger:
        case varByte:
        case varInt64:
        case varBoolean:
        case varCurrency:
            return VA::Int(v) != 0;
        case varSingle:
        case varDouble:
        case varDate:
            return VA::Float(v) != 0;
        case varString: {
            const std::string& s = VA::Str(v);
            if (SameAscii(s, "True")) return true;
            if (SameAscii(s, "False")) return false;
            double d = 0;
            if (!TryStrToFloat(s, d)) CastError(v, varBoolean);
            return d != 0;
        }
        default:
            CastError(v, varBoolean);
    }
}

std::string ToString(const Variant& v) {
    switch (v.VType()) {
        case varEmpty:
            return {};
        case varSmallint:
        case varInteger:
        case varByte:
        case varInt64:
            return IntToStr(VA::Int(v));
        case varSingle:
        case varDouble:
            return FloatToStr(VA::Float(v));
        case varCurrency:
            return CurrToStr(Currency::FromScaled(VA::Int(v)));
        case varDate:
            return DateTimeToStr(VA::Float(v));
        case varString:
            return VA::Str(v);
        case varBoolean:
            return VA::Int(v) != 0 ? "True" : "False";
        default:
            CastError(v, varString);
    }
}

VarArrayData& ArrayOf(const Variant& a) {
    VarArrayData* data = VA::Array(a);
    if (data == nullptr) throw EVariantNotAnArrayError(SVarNotArray);
    return *data;
}

void CheckUnlocked(const Variant& v) {
    const VarArrayData* data = VA::Array(v);
    if (data != nullptr && data->LockCount > 0) throw EVariantArrayLockedError(SVarArrayLocked);
}

// The element's position in the block; raises EVariantBadIndexError for a wrong count or an
// index outside its bounds.
size_t ElementOffset(const VarArrayData& data, std::initializer_list<int> indices) {
    if (indices.size() != data.Bounds.size()) throw EVariantBadIndexError(SVarArrayBounds);
    size_t offset = 0;
    size_t stride = 1;
    auto index = indices.begin();
    for (const VarArrayData::Bound& bound : data.Bounds) {
        if (*index < bound.Low || *index > bound.High) throw EVariantBadIndexError(SVarArrayBounds);
        offset += static_cast<size_t>(std::int64_t{*index} - bound.Low) * stride;
        stride *= static_cast<size_t>(bound.Count());
        ++index;
    }
    return offset;
}

// Element count of the bounds, or -1 when the block would exceed MaxArrayBytes.
std::int64_t ElementCount(const std::vector<VarArrayData::Bound>& bounds, TVarType elementType) {
    const std::int64_t elementSize =
        elementType == varByte ? 1 : static_cast<std::int64_t>(sizeof(Variant));
    std::int64_t count = 1;
    for (const VarArrayData::Bound& bound : bounds) {
        const std::int64_t n = bound.Count();
        if (n < 0) return -1;
        if (n > 0 && count > MaxArrayBytes / elementSize / n) return -1;
        count *= n;
    }
    return count;
}

void ResizeElements(VarArrayData& data, std::int64_t count) {
    if (data.ElementType == varByte)
        data.Bytes.resize(static_cast<size_t>(count));
    else
        data.Items.resize(static_cast<size_t>(count));
}

// Three-way comparison of two numeric (or Empty-converted) variants.
int CompareNumbers(const Variant& a, const Variant& b) {
    const TVarType ta = a.VType();
    const TVarType tb = b.VType();
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    const bool intA = IsIntegral(ta) || ta == varBoolean;
    const bool intB = IsIntegral(tb) || tb == varBoolean;
    if (intA && intB) return sign(a.AsInt64(), b.AsInt64());
    if ((intA || ta == varCurrency) && (intB || tb == varCurrency)) {
        // Currency against a whole number: compare the scaled values exactly.
        auto scaled = [](const Variant& v) {
            return v.VType() == varCurrency ? static_cast<__int128>(VA::Int(v))
                                            : static_cast<__int128>(v.AsInt64()) * 10000;
        };
        return sign(scaled(a), scaled(b));
    }
    return sign(ToFloating(a, varDouble), ToFloating(b, varDouble));
}

// A string against a number: a whole-number text against a whole number compares exactly,
// anything else as Double.
int CompareStringToNumber(const Variant& text, const Variant& number, bool textFirst) {
    std::int64_t i = 0;
    Variant converted;
    if ((IsIntegral(number.VType()) || number.VType() == varBoolean) &&
        TryParseInteger(VA::Str(text), i))
        converted = Variant(static_cast<std::int64_t>(i));
    else
        converted = Variant(ToFloating(text, varDouble));
    return textFirst ? CompareNumbers(converted, number) : CompareNumbers(number, converted);
}

// Three-way comparison by the platform's rules (see operator== in the header).
int Compare(const Variant& a, const Variant& b) {
    const TVarType ta = a.VType();
    const TVarType tb = b.VType();
    if (ta == varNull || tb == varNull) return (ta == varNull ? 0 : 1) - (tb == varNull ? 0 : 1);
    auto comparable = [](TVarType t) { return (t & varArray) == 0 && t != varDispatch; };
    if (!comparable(ta) || !comparable(tb)) throw EVariantInvalidOpError(SInvalidVarOp);
    if (ta == varEmpty && tb == varEmpty) return 0;
    if (ta == varEmpty) return Compare(VarAsType(a, tb), b);
    if (tb == varEmpty) return Compare(a, VarAsType(b, ta));

    if (ta == varString && tb == varString) {
        const int c = VA::Str(a).compare(VA::Str(b));
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if ((ta == varBoolean && (tb == varBoolean || tb == varString)) ||
        (tb == varBoolean && ta == varString)) {
        return static_cast<int>(a.AsBoolean()) - static_cast<int>(b.AsBoolean());
    }
    if (ta == varString) {
        if (tb == varDate) return CompareNumbers(VarFromDateTime(a.AsDateTime()), b);
        return CompareStringToNumber(a, b, true);
    }
    if (tb == varString) {
        if (ta == varDate) return CompareNumbers(a, VarFromDateTime(b.AsDateTime()));
        return CompareStringToNumber(b, a, false);
    }
    if (IsNumeric(ta) && IsNumeric(tb)) return CompareNumbers(a, b);
    throw EVariantInvalidOpError(SInvalidVarOp);
}

}  // namespace

void Variant::CopyHeld(const Variant& other) {
    if (FHeld == Held::String)
        new (&FString) std::string(other.FString);
    else
        new (&FArray) detail::VarArrayHandle(other.FArray);
}

void Variant::TakeHeld(Variant& other) noexcept {
    if (FHeld == Held::String) {
        new (&FString) std::string(std::move(other.FString));
        other.FString.~basic_string();
    } else {
        new (&FArray) detail::VarArrayHandle(std::move(other.FArray));
        other.FArray.~VarArrayHandle();
    }
}

void Variant::ReleaseHeld() noexcept {
    if (FHeld == Held::String)
        FString.~basic_string();
    else
        FArray.~VarArrayHandle();
}

// The value is copied (or taken) before this variant releases what it holds: a failed copy
// leaves it as it was, and the value may belong to an object that only this variant keeps.
Variant& Variant::AssignCopy(const Variant& other) {
    if (this == &other) return *this;
    CheckUnlocked(*this);
    Variant copy(other);
    Release();
    Take(copy);
    return *this;
}

Variant& Variant::AssignMoved(Variant& other) {
    if (this == &other) return *this;
    CheckUnlocked(*this);
    Variant taken(std::move(other));
    Release();
    Take(taken);
    return *this;
}

std::string Variant::AsString() const { return ToString(*this); }

int Variant::ConvertToInteger() const {
    return static_cast<int>(ToIntegral(*this, varInteger, std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max()));
}

std::int64_t Variant::AsInt64() const {
    return ToIntegral(*this, varInt64, std::numeric_limits<std::int64_t>::min(),
                      std::numeric_limits<std::int64_t>::max());
}

double Variant::ConvertToDouble() const { return ToFloating(*this, varDouble); }

bool Variant::AsBoolean() const { return ToBoolean(*this); }

Currency Variant::AsCurrency() const { return ToCurrency(*this); }

TDateTime Variant::AsDateTime() const { return ToFloating(*this, varDate); }

std::shared_ptr<IDispatch> Variant::ConvertToDispatch() const {
    if (FType == varEmpty) return nullptr;
    CastError(*this, varDispatch);
}

Variant VarFromSmallint(std::int16_t value) { return Variant(varSmallint, std::int64_t{value}); }
Variant VarFromByte(std::uint8_t value) { return Variant(varByte, std::int64_t{value}); }
Variant VarFromSingle(float value) { return Variant(varSingle, double{value}); }
Variant VarFromDateTime(TDateTime value) { return Variant(varDate, value); }
Variant Null() { return Variant(varNull, std::int64_t{0}); }
Variant Unassigned() { return Variant(); }

TVarType VarType(const Variant& v) { return v.VType(); }
bool VarIsNull(const Variant& v) { return v.VType() == varNull; }
bool VarIsEmpty(const Variant& v) { return v.VType() == varEmpty; }
bool VarIsArray(const Variant& v) { return (v.VType() & varArray) != 0; }

std::string VarToStr(const Variant& v) { return VarIsNull(v) ? std::string() : v.AsString(); }

std::string VariantToFormatString(const Variant& v) { return VarToStr(v); }

Variant VarAsType(const Variant& v, TVarType type) {
    if ((type & (varArray | varByRef)) != 0) {
        if (type == v.VType()) return v;
        throw EVariantBadVarTypeError(SVarBadType);
    }
    switch (type) {
        case varEmpty:
            return Unassigned();
        case varNull:
            return Null();
        case varSmallint:
            return VA::Make(type, ToIntegral(v, type, std::numeric_limits<std::int16_t>::min(),
                                             std::numeric_limits<std::int16_t>::max()));
        case varInteger:
            return VA::Make(type, std::int64_t{v.AsInteger()});
        case varByte:
            return VA::Make(type, ToIntegral(v, type, 0, 255));
        case varInt64:
            return VA::Make(type, v.AsInt64());
        case varSingle:
            return VA::Make(type, double{ToSingle(v)});
        case varDouble:
        case varDate:
            return VA::Make(type, ToFloating(v, type));
        case varCurrency:
            return VA::Make(type, ToCurrency(v).Scaled());
        case varBoolean:
            return VA::Make(type, std::int64_t{ToBoolean(v) ? 1 : 0});
        case varString:
            return VA::Make(type, ToString(v));
        case varDispatch:
            return VA::Make(type, v.AsDispatch());
        default:
            throw EVariantBadVarTypeError(SVarBadType);
    }
}

bool operator==(const Variant& a, const Variant& b) { return Compare(a, b) == 0; }
bool operator!=(const Variant& a, const Variant& b) { return Compare(a, b) != 0; }
bool operator<(const Variant& a, const Variant& b) { return Compare(a, b) < 0; }
bool operator<=(const Variant& a, const Variant& b) { return Compare(a, b) <= 0; }
bool operator>(const Variant& a, const Variant& b) { return Compare(a, b) > 0; }
bool operator>=(const Variant& a, const Variant& b) { return Compare(a, b) >= 0; }

Variant VarArrayCreate(std::initializer_list<int> bounds, TVarType elementType) {
    if (bounds.size() == 0 || bounds.size() % 2 != 0 ||
        (elementType != varByte && elementType != varVariant))
        throw EVariantArrayCreateError(SVarArrayCreate);
    auto data = std::make_unique<VarArrayData>();
    data->ElementType = elementType;
    for (auto it = bounds.begin(); it != bounds.end(); it += 2) data->Bounds.push_back({it[0], it[1]});
    const std::int64_t count = ElementCount(data->Bounds, elementType);
    if (count < 0) throw EVariantArrayCreateError(SVarArrayCreate);
    ResizeElements(*data, count);
    return VA::MakeArray(std::move(data));
}

int VarArrayDimCount(const Variant& a) {
    const VarArrayData* data = VA::Array(a);
    return data != nullptr ? static_cast<int>(data->Bounds.size()) : 0;
}

int VarArrayLowBound(const Variant& a, int dim) {
    const VarArrayData& data = ArrayOf(a);
    if (dim < 1 || dim > static_cast<int>(data.Bounds.size()))
        throw EVariantBadIndexError(SVarArrayBounds);
    return data.Bounds[dim - 1].Low;
}

int VarArrayHighBound(const Variant& a, int dim) {
    const VarArrayData& data = ArrayOf(a);
    if (dim < 1 || dim > static_cast<int>(data.Bounds.size()))
        throw EVariantBadIndexError(SVarArrayBounds);
    return data.Bounds[dim - 1].High;
}

Variant VarArrayGet(const Variant& a, std::initializer_list<int> indices) {
    const VarArrayData& data = ArrayOf(a);
    const size_t offset = ElementOffset(data, indices);
    if (data.ElementType == varByte) return VarFromByte(data.Bytes[offset]);
    return data.Items[offset];
}

void VarArrayPut(Variant& a, const Variant& value, std::initializer_list<int> indices) {
    VarArrayData& data = ArrayOf(a);
    const size_t offset = ElementOffset(data, indices);
    if (data.ElementType == varByte)
        data.Bytes[offset] = static_cast<std::uint8_t>(ToIntegral(value, varByte, 0, 255));
    else
        data.Items[offset] = value;
}

void VarArrayRedim(Variant& a, int highBound) {
    VarArrayData& data = ArrayOf(a);
    if (data.LockCount > 0) throw EVariantArrayLockedError(SVarArrayLocked);
    std::vector<VarArrayData::Bound> bounds = data.Bounds;
    bounds.back().High = highBound;
    const std::int64_t count = ElementCount(bounds, data.ElementType);
    if (count < 0) throw EVariantArrayCreateError(SVarArrayCreate);
    ResizeElements(data, count);
    data.Bounds = std::move(bounds);
}

void* VarArrayLock(Variant& a) {
    VarArrayData& data = ArrayOf(a);
    ++data.LockCount;
    if (data.ElementType == varByte) return data.Bytes.data();
    return data.Items.data();
}

void VarArrayUnlock(Variant& a) {
    VarArrayData& data = ArrayOf(a);
    if (data.LockCount == 0) throw EVariantInvalidOpError(SInvalidVarOp);
    --data.LockCount;
}

}  // namespace platform
