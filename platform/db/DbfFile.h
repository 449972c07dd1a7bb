// dBASE tables (levels III to V: a 32-byte header, 32-byte field descriptors, fixed-length
// text records) and their memo files in the dBASE IV layout (length-prefixed values, so binary
// data is safe). TDbfReader opens a table and gives its fields and its live records, as the
// stored bytes or as typed values; TDbfWriter creates a table and appends records to it.
//
// Both work on streams, so a table may live in files or in memory. The reader is built for
// tables of any size a file may hold: it reads records from the table file as they are asked
// for, a window of them at a time, and memo values from the memo file; what it keeps is in
// proportion to the deleted records, never to the count a header declares. Every length, count and block
// number read from a file is checked against the size of that file before it is used; a fault
// raises EDatabaseError naming the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Stream.h"
#include "platform/db/DBError.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace platform {

// One field of a table, as its descriptor holds it.
struct TDbfFieldDef {
    std::string Name;  // at most 10 ASCII characters
    char Type = 'C';   // C text, N and F numbers, D date, L logical, M memo, B binary, G general
    int Length = 0;    // bytes in the record
    int Decimals = 0;  // digits after the point (N and F)
};

// True for the types whose values live in the memo file (M, B, G).
bool DbfIsMemoType(char type);

// The memo file beside a table: the extension replaced by ".dbt", or by ".DBT" when the
// table's extension is in upper case.
std::string DbfMemoFileName(std::string_view tableFileName);

class TDbfReader {
public:
    // Opens `fileName` and, when the table has memo fields, its memo file. A missing table
    // raises EDatabaseError "Table '<fileName>' does not exist", a missing memo file "Memo file
    // '<name>' does not exist"; a table that is no dBASE table or is corrupt raises as below.
    explicit TDbfReader(const std::string& fileName);
    // Reads the table from `table` and memo values from `memo` (null: there is none); neither
    // is owned, both must outlive the reader. `fileName` names the table in errors. Raises
    // EDatabaseError "Table '<fileName>' is corrupt: <what>" for a header, a descriptor or a
    // record count that does not fit the data, and "Table '<fileName>' is not a dBASE table"
    // for a version byte of another family.
    TDbfReader(std::string fileName, TStream& table, TStream* memo);
    ~TDbfReader();
    TDbfReader(const TDbfReader&) = delete;
    TDbfReader& operator=(const TDbfReader&) = delete;

    const std::string& FileName() const { return FFileName; }
    std::uint8_t Version() const { return FVersion; }
    // Byte 29 of the header, and the code page that it stands for (437 for the DOS driver,
    // 1252 for the Windows drivers, for none and for any other).
    std::uint8_t LanguageDriver() const { return FLanguageDriver; }
    unsigned CodePage() const { return FCodePage; }

    int FieldCount() const { return static_cast<int>(FFields.size()); }
    const std::vector<TDbfFieldDef>& Fields() const { return FFields; }
    // Raises EDatabaseError "Field index out of range (<index>)" for a bad index.
    const TDbfFieldDef& Field(int index) const;
    // The index of the field named `name` (case aside), or -1.
    int FieldIndex(std::string_view name) const;

    // The live records; deleted records are skipped and not counted.
    int RecordCount() const { return static_cast<int>(FCount - FDeleted.size()); }
    // The bytes that live record `record` stores for field `field` (for a memo field, its
    // block number), valid until the next call of the reader. Raises EDatabaseError "Record
    // index out of range (<index>)" or the field index error for a bad index.
    std::string_view RawValue(int record, int field) const;
    // The typed value: C text without trailing blanks, in UTF-8; N with no decimals an integer,
    // N with decimals and F a double; D a date; L a boolean (T t Y y and F f N n); M, B and G
    // the bytes of the memo value, exactly as stored. A field of blanks (or "?" for L, zeros
    // for D and the memo types) is Null. A value that cannot be read raises EDatabaseError
    // "Table '<fileName>' is corrupt: field '<name>' holds the invalid value '<text>'"; a memo
    // value outside the memo file "Memo file '<name>' is corrupt: <what>".
    Variant Value(int record, int field);

private:
    bool HasMemoFields() const;
    void ReadHeader();
    void ReadMemoHeader();
    void LoadWindow(std::uint32_t first) const;
    std::string ReadMemo(const TDbfFieldDef& field, std::string_view raw);
    [[noreturn]] void Corrupt(const std::string& what) const;
    [[noreturn]] void MemoCorrupt(const std::string& what) const;
    [[noreturn]] void InvalidValue(const TDbfFieldDef& field, std::string_view raw) const;

    std::string FFileName;
    std::string FMemoFileName;
    std::unique_ptr<TStream> FOwnedTable;
    std::unique_ptr<TStream> FOwnedMemo;
    TStream* FTable = nullptr;
    TStream* FMemo = nullptr;
    std::int64_t FMemoSize = 0;
    std::uint32_t FBlockSize = 512;
    std::uint8_t FVersion = 0;
    std::uint8_t FLanguageDriver = 0;
    unsigned FCodePage = 1252;
    int FRecordLength = 0;
    std::vector<TDbfFieldDef> FFields;
    std::vector<int> FOffsets;          // of each field inside a record
    std::uint32_t FHeaderLength = 0;
    std::uint32_t FCount = 0;               // records in the file, deleted ones included
    std::vector<std::uint32_t> FDeleted;    // positions of the deleted records, ascending
    // The records read last: FWindowCount of them from position FWindowFirst.
    mutable std::string FWindow;
    mutable std::uint32_t FWindowFirst = 0;
    mutable std::uint32_t FWindowCount = 0;
};

class TDbfWriter {
public:
    // Checks `fields`, then creates `fileName` and, when a field is M, B or G, its memo file,
    // replacing files of those names. Fields of types D, L, M, B and G may give length 0 for
    // their fixed length (8, 1, 10). An invalid definition raises EDatabaseError "Cannot create
    // table '<fileName>': <what>" before any file is made; a file that cannot be made raises
    // it with the system's reason, and no table file is left behind.
    TDbfWriter(const std::string& fileName, std::vector<TDbfFieldDef> fields);
    // Writes into `table` and `memo` (null when no field needs it) from their position 0;
    // neither is owned, both must outlive the writer.
    TDbfWriter(std::string fileName, std::vector<TDbfFieldDef> fields, TStream& table,
               TStream* memo);
    ~TDbfWriter();
    TDbfWriter(const TDbfWriter&) = delete;
    TDbfWriter& operator=(const TDbfWriter&) = delete;

    const std::vector<TDbfFieldDef>& Fields() const { return FFields; }
    int RecordCount() const { return FRecordCount; }

    // Setters fill the record that Post appends; a field left alone stays blank (no value).
    // A value converts by the field's type: C takes text (in code page 1252; a character it
    // lacks becomes "?"; cut at the field's length), N and F numbers (integers exactly, others
    // rounded half away from zero to the decimals), D dates, L booleans, M B G bytes (empty
    // bytes store no value). Null and Unassigned store no value. A number too wide for its
    // field raises EDatabaseError "Value <text> does not fit field '<name>' of table
    // '<fileName>'", a date outside the years 1..9999 or an infinite number "Invalid value for
    // field '<name>' of table '<fileName>'"; a Variant that does not convert raises its own
    // error. A failed set leaves the field as it was.
    void SetValue(int field, const Variant& value);
    void SetNull(int field);
    void SetString(int field, std::string_view text);
    void SetInteger(int field, std::int64_t value);
    void SetFloat(int field, double value);
    void SetDate(int field, TDateTime date);
    void SetBoolean(int field, bool value);
    void SetBlob(int field, std::string_view bytes);

    // Appends the record built by the setters (memo values first, then the record, then the
    // counts in both headers), so the files form a complete table after every Post; then
    // starts a blank record. A failing write raises the stream's error.
    void Post();
    // SetValue for `values` in field order (fewer values leave the rest blank), then Post.
    // More values than fields raise EDatabaseError "Too many values for table '<fileName>'".
    void Append(const std::vector<Variant>& values);

private:
    void CheckFields();
    void WriteHeader();
    void WriteMemoHeader();
    void StoreText(int field, const std::string& text);
    std::uint32_t WriteMemo(const std::string& bytes);
    const TDbfFieldDef& FieldAt(int field) const;

    std::string FFileName;
    std::vector<TDbfFieldDef> FFields;
    std::unique_ptr<TStream> FOwnedTable;
    std::unique_ptr<TStream> FOwnedMemo;
    TStream* FTable = nullptr;
    TStream* FMemo = nullptr;
    bool FHasMemo = false;
    int FHeaderLength = 0;
    int FRecordLength = 0;
    int FRecordCount = 0;
    std::uint32_t FNextBlock = 1;
    std::vector<int> FOffsets;
    std::string FRecord;
    std::vector<std::optional<std::string>> FBlobs;  // memo values waiting for Post
};

}  // namespace platform
