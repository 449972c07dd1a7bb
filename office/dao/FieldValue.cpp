// Conversions of assigned values. The writer hands every value over as text (binary data as a
// byte array), so the text paths are the hot ones: no allocation beyond the cell's own buffer.
#include "office/dao/FieldValue.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "office/dao/DaoErrors.h"
#include "office/dao/LocaleText.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

namespace office::dao {

using platform::Variant;

bool IsFieldType(int type) {
    return (type >= dbBoolean && type <= dbMemo) || type == dbGUID || type == dbBigInt;
}

bool IsVariableType(int type) {
    return type == dbText || type == dbMemo || type == dbBinary || type == dbLongBinary;
}

// Bytes per value: fixed for numbers, dates and GUIDs. Text and binary take their declared size,
// or MaxTextSize when it is zero or negative. Memo, long binary and unknown types give 0.
int FieldSize(int type, int size) {
    switch (type) {
        case dbBoolean:
        case dbByte:
            return 1;
        case dbInteger:
            return 2;
        case dbLong:
        case dbSingle:
            return 4;
        case dbCurrency:
        case dbDouble:
        case dbDate:
        case dbBigInt:
            return 8;
        case dbGUID:
            return 16;
        case dbText:
        case dbBinary:
            return size > 0 ? size : MaxTextSize;
        default:
            return 0;
    }
}

// The column type written for a field: dbText of size 50 gives "VARCHAR(50)", of size 0 VARCHAR
// with MaxTextSize. An unknown type becomes BLOB.
std::string DeclaredType(int type, int size) {
    switch (type) {
        case dbBoolean: return "BOOLEAN";
        case dbByte: return "TINYINT";
        case dbInteger: return "SMALLINT";
        case dbLong: return "INTEGER";
        case dbCurrency: return "CURRENCY";
        case dbSingle: return "FLOAT";
        case dbDouble: return "DOUBLE";
        case dbDate: return "DATETIME";
        case dbBinary: return "VARBINARY(" + std::to_string(FieldSize(type, size)) + ")";
        case dbText: return "VARCHAR(" + std::to_string(FieldSize(type, size)) + ")";
        case dbLongBinary: return "BLOB";
        case dbMemo: return "TEXT";
        case dbGUID: return "GUID";
        case dbBigInt: return "BIGINT";
        default: return "BLOB";
    }
}

// Replaces each byte that does not start a well-formed sequence with one fixed three-byte sequence
// and moves on by one byte, so in "A\xFFB" both A and B stay. `fixed` is filled only from the
// first bad byte on, with the valid prefix copied once, so valid text is never copied.
void MakeValidUtf8(std::string& text) {
    // Fast path: plain ASCII, or UTF-8 that checks out, is left untouched.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::string fixed;
    bool changed = false;
    while (i < n) {
        const unsigned char c = p[i];
        std::size_t length = 0;
        std::uint32_t min = 0;
        std::uint32_t cp = 0;
        // Bytes 80 to C1 and F5 to FF match no branch, so `length` stays 0 and they are replaced.
        if (c < 0x80) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4, min = 0x10000, cp = c & 0x07;
        }
        // A sequence cut off by the end of the text is invalid too.
        bool valid = length != 0 && i + length <= n;
        for (std::size_t k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms (E0 80 80 decodes to 0, below the 0x800 minimum), surrogates D800
        // to DFFF, and values past 0x10FFFF, such as F4 90 80 80.
        if (valid && length > 1 && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
        if (!valid) {
            if (!changed) fixed.assign(text, 0, i);
            changed = true;
            fixed += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (changed) fixed.append(text, i, length);
        i += length;
    }
    if (changed) text = std::move(fixed);
}

// Counts UTF-16 units from UTF-8 bytes without decoding: one per non-continuation byte, plus one
// more for each four-byte lead. "aé" followed by one character beyond the basic plane gives 1 + 1
// + 2 = 4. The count holds for valid UTF-8.
std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) ++units;  // a lead byte or ASCII starts a character
        if (c >= 0xF0) ++units;           // beyond the basic plane: a surrogate pair
    }
    return units;
}

// A name is 1 to 64 UTF-16 units, with no leading space, no control character and none of . ! ` [
// ]. Bytes 0x80 and above pass the unsigned test, so non-ASCII letters are allowed.
bool IsValidName(std::string_view name) {
    if (name.empty() || name.front() == ' ' || Utf16Length(name) > 64) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '.' || c == '!' || c == '`' || c == '[' || c == ']')
            return false;
    return true;
}

namespace {

// Both raise with SourceField and never return, so the switches below may end in them without a
// value.
[[noreturn]] void ConversionError() { RaiseDaoError(TDaoError::ConversionError, SourceField); }
[[noreturn]] void Overflow() { RaiseDaoError(TDaoError::NumericOverflow, SourceField); }

bool IsText(const Variant& v) { return v.VType() == platform::varString || v.VType() == platform::varOleStr; }
bool IsByteArray(const Variant& v) { return v.VType() == (platform::varArray | platform::varByte); }

// Only one-dimensional arrays are read. The bounds are inclusive, so low 0 and high 3 give 4
// bytes, and high below low gives none. The lock and unlock act on `copy`, not on the const
// `value`.
std::string ByteArrayBytes(const Variant& value) {
    if (platform::VarArrayDimCount(value) != 1) ConversionError();
    Variant copy = value;
    const int low = platform::VarArrayLowBound(copy, 1);
    const int high = platform::VarArrayHighBound(copy, 1);
    const std::size_t size = high >= low ? static_cast<std::size_t>(high - low + 1) : 0;
    const void* data = platform::VarArrayLock(copy);
    std::string bytes(static_cast<const char*>(data), size);
    platform::VarArrayUnlock(copy);
    return bytes;
}

// The whole number that `value` stands for, rounded half to even; raises for what is none.
std::int64_t WholeNumber(const Variant& value) {
    using namespace platform;
    // A text that ParseDecimal rejects under FormatSettings is a conversion error; one that
    // DecimalToInt64 cannot hold is an overflow.
    if (IsText(value)) {
        TDecimalText number;
        std::int64_t whole = 0;
        if (!ParseDecimal(value.AsString(), FormatSettings, number)) ConversionError();
        if (!DecimalToInt64(number, 0, whole)) Overflow();
        return whole;
    }
    switch (value.VType()) {
        case varBoolean:
            // True counts as -1, as automation booleans do.
            return value.AsBoolean() ? -1 : 0;
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
            return value.AsInt64();
        case varCurrency: {
            const std::int64_t scaled = value.AsCurrency().Scaled();
            std::int64_t whole = scaled / 10000;
            const std::int64_t rest = scaled % 10000;
            // Rounds half to even. 2.5 (25000) gives 2, 3.5 gives 4, -2.5 gives -2 and -3.5 gives
            // -4. Division truncates toward zero, so a negative remainder is handled on the next
            // line.
            if (rest > 5000 || (rest == 5000 && (whole & 1) != 0)) ++whole;
            if (rest < -5000 || (rest == -5000 && (whole & 1) != 0)) --whole;
            return whole;
        }
        case varSingle:
        case varDouble:
        case varDate: {
            const double d = std::nearbyint(value.AsDouble());  // the default rounding: half to even
            // Checked before the cast, since converting a double outside the int64 range is
            // undefined. 2^63 itself is out; -2^63 is in.
            if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) Overflow();
            return static_cast<std::int64_t>(d);
        }
        default:
            ConversionError();
    }
}

// Like WholeNumber but to a double: every numeric type, currency and date included, goes through
// AsDouble.
double RealNumber(const Variant& value) {
    using namespace platform;
    if (IsText(value)) {
        TDecimalText number;
        double d = 0.0;
        if (!ParseDecimal(value.AsString(), FormatSettings, number)) ConversionError();
        if (!DecimalToDouble(number, d)) Overflow();
        return d;
    }
    switch (value.VType()) {
        case varBoolean:
            return value.AsBoolean() ? -1.0 : 0.0;
        case varSmallint:
        case varInteger:
        case varShortInt:
        case varByte:
        case varWord:
        case varLongWord:
        case varInt64:
        case varCurrency:
        case varSingle:
        case varDouble:
        case varDate:
            return value.AsDouble();
        default:
            ConversionError();
    }
}

// The REAL whose shortest text is the amount `scaled` / 10,000 exactly, or NaN when there is
// none (more significant digits than a REAL keeps).
double ExactReal(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // The magnitude is taken in unsigned arithmetic so that INT64_MIN does not overflow on
    // negation.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string fraction = std::to_string(magnitude % 10000);
    // The fraction is padded to four digits, then its trailing zeros are dropped: 15000 gives
    // "1.5" and 120 gives "0.012".
    fraction.insert(0, 4 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    const std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
    double d = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    // to_chars in fixed form without a precision writes the shortest text that reads back as d. So
    // 12345 matches "1.2345", while scaled 1234567890123456789 ("123456789012345.6789") has more
    // digits than a double keeps and gives NaN.
    return std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)) == text ? d : std::nan("");
}

std::int64_t CurrencyScaled(const Variant& value) {
    using namespace platform;
    if (IsText(value)) {
        TDecimalText number;
        std::int64_t scaled = 0;
        if (!ParseDecimal(value.AsString(), FormatSettings, number)) ConversionError();
        // Text is scaled by 10,000 through DecimalToInt64 with four places.
        if (!DecimalToInt64(number, 4, scaled)) Overflow();
        return scaled;
    }
    switch (value.VType()) {
        case varCurrency:
            return value.AsCurrency().Scaled();
        case varBoolean:
            return value.AsBoolean() ? -10000 : 0;
        case varSingle:
        case varDouble:
        case varDate: {
            // The product is formed in long double and rounded to nearest. A NaN fails the negated
            // range test below and so overflows.
            const long double scaled = std::nearbyint(static_cast<long double>(value.AsDouble()) * 10000.0L);
            if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L)) Overflow();
            return static_cast<std::int64_t>(scaled);
        }
        default: {
            const std::int64_t whole = WholeNumber(value);
            // The largest whole number accepted is INT64_MAX / 10000 = 922337203685477; anything
            // beyond overflows rather than wrapping.
            if (whole > INT64_MAX / 10000 || whole < INT64_MIN / 10000) Overflow();
            return whole * 10000;
        }
    }
}

// Byte arrays become their raw bytes; every result then has its invalid UTF-8 replaced. Objects
// and error values are refused.
void Text(const Variant& value, std::string& out) {
    if (IsText(value))
        out = value.AsString();
    else if (IsByteArray(value))
        out = ByteArrayBytes(value);
    else if (value.VType() == platform::varDispatch || value.VType() == platform::varError)
        ConversionError();
    else
        out = platform::VarToStr(value);
    MakeValidUtf8(out);
}

}  // namespace

void AssignCell(const TFieldDef& def, const Variant& value, TCell& cell) {
    using namespace platform;
    // Null and Empty clear the cell for every field type, before any type check.
    if (value.VType() == varNull || value.VType() == varEmpty) {
        cell.SetNull();
        return;
    }
    switch (def.Type) {
        case dbText:
        case dbMemo: {
            std::string text;
            Text(value, text);
            // The limit counts UTF-16 units, not bytes: a dbText of size 10 takes ten "é" (20
            // bytes) but not eleven. Memo text has no limit here.
            if (def.Type == dbText && Utf16Length(text) > static_cast<std::size_t>(FieldSize(dbText, def.Size)))
                RaiseDaoError(TDaoError::FieldTooSmall, SourceField);
            cell.Bytes = std::move(text);
            cell.Kind = TCell::TKind::Text;
            return;
        }
        case dbGUID: {
            std::string guid;
            // Only text that ParseGuid accepts is taken, and its parsed form, not the caller's
            // text, is stored.
            if (!IsText(value) || !ParseGuid(value.AsString(), guid)) ConversionError();
            cell.Bytes = std::move(guid);
            cell.Kind = TCell::TKind::Text;
            return;
        }
        case dbBinary:
        case dbLongBinary: {
            std::string bytes;
            // Text given to a binary field is stored as its bytes unchanged, with no UTF-8 repair;
            // the dbBinary limit counts bytes.
            if (IsByteArray(value))
                bytes = ByteArrayBytes(value);
            else if (IsText(value))
                bytes = value.AsString();
            else
                ConversionError();
            if (def.Type == dbBinary && bytes.size() > static_cast<std::size_t>(FieldSize(dbBinary, def.Size)))
                RaiseDaoError(TDaoError::FieldTooSmall, SourceField);
            cell.Bytes = std::move(bytes);
            cell.Kind = TCell::TKind::Blob;
            return;
        }
        case dbBoolean: {
            bool b = false;
            if (IsText(value)) {
                if (!ParseBoolean(value.AsString(), FormatSettings, b)) ConversionError();
            } else {
                b = RealNumber(value) != 0.0;
            }
            // Stored as 1 or 0, even though a numeric true arrives as -1; CellValue reads any
            // nonzero value as true.
            cell.Integer = b ? 1 : 0;
            cell.Kind = TCell::TKind::Integer;
            return;
        }
        case dbByte:
        case dbInteger:
        case dbLong:
        case dbBigInt: {
            const std::int64_t whole = WholeNumber(value);
            // dbBigInt takes any int64; the others keep their ranges, so 256 and -1 both overflow
            // a dbByte.
            const bool fits = def.Type == dbByte      ? whole >= 0 && whole <= 255
                              : def.Type == dbInteger ? whole >= -32768 && whole <= 32767
                              : def.Type == dbLong    ? whole >= INT32_MIN && whole <= INT32_MAX
                                                      : true;
            if (!fits) Overflow();
            cell.Integer = whole;
            cell.Kind = TCell::TKind::Integer;
            return;
        }
        case dbCurrency: {
            const std::int64_t scaled = CurrencyScaled(value);
            // Both paths keep the scaled amount in Integer for CellValue. 3 gives Integer 30000,
            // Real 3.0 and kind Integer; 1.25 gives Integer 12500, Real 1.25 and kind Real.
            if (scaled % 10000 == 0) {
                cell.Integer = scaled;
                cell.Real = static_cast<double>(scaled / 10000);
                cell.Kind = TCell::TKind::Integer;
                return;
            }
            // An amount with a fraction is a REAL, whose shortest text must be the amount:
            // refused rather than rounded where it has more digits than a REAL keeps.
            const double d = ExactReal(scaled);
            if (std::isnan(d)) Overflow();
            cell.Integer = scaled;
            cell.Real = d;
            cell.Kind = TCell::TKind::Real;
            return;
        }
        case dbSingle: {
            const double d = RealNumber(value);
            // Checked before narrowing, since a double beyond FLT_MAX has no float value.
            if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) Overflow();
            // The shortest text of the single, read as a double: 1.1 stays 1.1 for other readers.
            char buffer[32];
            const auto written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(d));
            double shortest = 0.0;
            std::from_chars(buffer, written.ptr, shortest);
            cell.Real = shortest;
            cell.Kind = TCell::TKind::Real;
            return;
        }
        case dbDouble: {
            const double d = RealNumber(value);
            if (!std::isfinite(d)) Overflow();
            cell.Real = d;
            cell.Kind = TCell::TKind::Real;
            return;
        }
        case dbDate: {
            TDateTime date = 0.0;
            if (IsText(value)) {
                if (!ParseDateTime(value.AsString(), FormatSettings, date)) ConversionError();
            } else {
                date = RealNumber(value);
            }
            // Years 100 to 9999, as DAO keeps dates.
            if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) ConversionError();
            cell.Real = date;
            // Real keeps the serial that CellValue returns; Bytes keeps the ISO text, and the kind
            // marks the cell as text.
            cell.Bytes = DateTimeToIso(date);
            cell.Kind = TCell::TKind::Text;
            return;
        }
        default:
            ConversionError();
    }
}

// Integer types are narrowed by cast, which relies on the range checks AssignCell made.
Variant CellValue(const TFieldDef& def, const TCell& cell) {
    using namespace platform;
    if (cell.IsNull()) return Null();
    switch (def.Type) {
        case dbBoolean: return Variant(cell.Integer != 0);
        case dbByte: return VarFromByte(static_cast<std::uint8_t>(cell.Integer));
        case dbInteger: return VarFromSmallint(static_cast<std::int16_t>(cell.Integer));
        case dbLong: return Variant(static_cast<int>(cell.Integer));
        case dbBigInt: return Variant(static_cast<long long>(cell.Integer));
        case dbCurrency: return Variant(Currency::FromScaled(cell.Integer));
        case dbSingle: return VarFromSingle(static_cast<float>(cell.Real));
        case dbDouble: return Variant(cell.Real);
        case dbDate: return VarFromDateTime(cell.Real);
        case dbBinary:
        case dbLongBinary: {
            // An empty value gets bounds 0 to -1, an array with no elements, and is not locked.
            Variant bytes = VarArrayCreate({0, static_cast<int>(cell.Bytes.size()) - 1}, varByte);
            if (!cell.Bytes.empty()) {
                void* data = VarArrayLock(bytes);
                std::memcpy(data, cell.Bytes.data(), cell.Bytes.size());
                VarArrayUnlock(bytes);
            }
            return bytes;
        }
        // Text, memo and GUID fields come back as their stored bytes in a string Variant.
        default: return Variant(cell.Bytes);
    }
}

}  // namespace office::dao
