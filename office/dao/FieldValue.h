// DAO's field types and how a value of each is kept: the definition of a field, the value of
// one field of a new record (already converted to the field's type, as it will be stored),
// and the conversions of an assigned Variant into that value with DAO's errors.
//
// How each type is stored, so that other SQLite tools read it naturally:
//   Boolean 1 (0 or 1), Byte 2, Integer 3, Long 4, BigInt 16  INTEGER
//   Currency 5   INTEGER when whole (the type's whole range), else the REAL whose shortest
//                text is the amount (every amount of up to 15 significant digits); an amount
//                with a fraction and more digits than a REAL keeps raises the overflow error
//   Single 6     REAL, the shortest decimal that reads back as the same single
//   Double 7     REAL
//   Date 8       TEXT in ISO 8601 (see DateTimeToIso)
//   Text 10, Memo 12, GUID 15 ("{XXXXXXXX-XXXX-...}")  TEXT, valid UTF-8
//   Binary 9, LongBinary 11                           BLOB, byte for byte
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

namespace office::dao {

inline constexpr int dbBoolean = 1;
inline constexpr int dbByte = 2;
inline constexpr int dbInteger = 3;
inline constexpr int dbLong = 4;
inline constexpr int dbCurrency = 5;
inline constexpr int dbSingle = 6;
inline constexpr int dbDouble = 7;
inline constexpr int dbDate = 8;
inline constexpr int dbBinary = 9;
inline constexpr int dbText = 10;
inline constexpr int dbLongBinary = 11;
inline constexpr int dbMemo = 12;
inline constexpr int dbGUID = 15;
inline constexpr int dbBigInt = 16;

// Field attributes.
inline constexpr int dbFixedField = 1;
inline constexpr int dbVariableField = 2;
inline constexpr int dbAutoIncrField = 16;

// Table attributes: the two bits of DAO's system objects.
inline constexpr std::int32_t dbSystemObject = static_cast<std::int32_t>(0x80000002u);

// The longest text and binary field, and the size a text field gets when none is given.
inline constexpr int MaxTextSize = 255;

bool IsFieldType(int type);
bool IsVariableType(int type);
// The size a new field of `type` reports: the byte size of a fixed type, the given size of a
// text or binary field (255 when 0), 0 for memo and long binary.
int FieldSize(int type, int size);
// The declared SQLite column type, which decides SQLite's affinity.
std::string DeclaredType(int type, int size);

struct TFieldDef {
    std::string Name;
    int Type = dbText;
    int Size = 0;
    int Attributes = 0;
    bool Required = false;

    bool IsAutoIncrement() const { return (Attributes & dbAutoIncrField) != 0; }
};

// One value on its way into a column: what is bound, and for currency and dates the value
// itself as well.
struct TCell {
    enum class TKind : std::uint8_t { Null, Integer, Real, Text, Blob };
    TKind Kind = TKind::Null;
    std::int64_t Integer = 0;  // Integer; a currency's scaled value
    double Real = 0.0;         // Real; a date's TDateTime
    std::string Bytes;         // Text (valid UTF-8) or Blob

    bool IsNull() const { return Kind == TKind::Null; }
    void SetNull() { Kind = TKind::Null; }
};

// Converts `value` into `cell` for the field `def`, by DAO's rules and the process-wide format
// settings: Null and Empty become Null; a text that does not read as the field's type raises
// the conversion error, one out of the type's range the overflow error, a text or binary value
// longer than the field's size the field-too-small error. Leaves `cell` as it was on an error.
void AssignCell(const TFieldDef& def, const platform::Variant& value, TCell& cell);

// The value of `cell` as DAO hands it out for the field's type.
platform::Variant CellValue(const TFieldDef& def, const TCell& cell);

// Makes `text` valid UTF-8 in place: each invalid byte becomes U+FFFD.
void MakeValidUtf8(std::string& text);
// The UTF-16 units of valid UTF-8 `text`, which a text field's size counts.
std::size_t Utf16Length(std::string_view text);

// DAO's rule for table and field names: 1 to 64 characters, no leading blank, none of . ! ` [ ]
// and no control character.
bool IsValidName(std::string_view name);

}  // namespace office::dao
