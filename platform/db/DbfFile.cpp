// Reading and writing dBASE tables and their dBASE IV memo files. Integers in the headers are
// little-endian; field values are text. The reader trusts no number in a file: every count,
// length and block number is checked against the size of the data before anything is read
// or allocated for it.
#include "platform/db/DbfFile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr char kDescriptorEnd = 0x0D;
constexpr char kEndOfFile = 0x1A;
constexpr std::uint32_t kBlockSize = 512;
constexpr int kMemoHeaderRead = 22;  // up to the block size at bytes 20-21
constexpr std::uint8_t kLanguageAnsi = 0x58;
constexpr char kMemoSignature[4] = {'\xFF', '\xFF', '\x08', '\x00'};

std::uint32_t Le16(std::string_view s, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8;
}

std::uint32_t Le32(std::string_view s, size_t at) { return Le16(s, at) | Le16(s, at + 2) << 16; }

void PutLe16(std::string& s, size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutLe32(std::string& s, size_t at, std::uint32_t v) {
    PutLe16(s, at, v & 0xFFFF);
    PutLe16(s, at + 2, v >> 16);
}

// Writers pad with blanks; some pad with NULs. Both mean "nothing here".
bool IsPad(char c) { return c == ' ' || c == '\0'; }

std::string_view TrimPad(std::string_view s) {
    while (!s.empty() && IsPad(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsPad(s.back())) s.remove_suffix(1);
    return s;
}

unsigned CodePageOfDriver(std::uint8_t driver) { return driver == 0x01 ? CP_OEM_US : CP_ANSI_WESTERN; }

// The type letter as it may appear in a message.
std::string TypeText(char type) {
    const auto b = static_cast<unsigned char>(type);
    if (b > 0x20 && b < 0x7F) return std::string(1, type);
    return "#" + std::to_string(b);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as dBASE stores it: optional sign, digits with an optional point, an optional
// exponent. Returns false for anything else (std::from_chars alone would take "inf" or "nan").
bool ParseNumber(std::string_view text, double& value) {
    std::string_view t = text;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    size_t i = !t.empty() && t.front() == '-' ? 1 : 0;
    bool digits = false;
    while (i < t.size() && IsDigit(t[i])) { ++i; digits = true; }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) { ++i; digits = true; }
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (i == t.size()) return false;
        while (i < t.size() && IsDigit(t[i])) ++i;
    }
    if (i != t.size()) return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ParseInteger(std::string_view text, std::int64_t& value) {
    std::string_view t = text;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && !t.empty();
}

Variant IntegerVariant(std::int64_t v) {
    if (v >= INT_MIN && v <= INT_MAX) return Variant(static_cast<int>(v));
    return Variant(static_cast<long long>(v));
}

bool IsIntegerType(const Variant& v) {
    switch (VarType(v) & varTypeMask) {
        case varSmallint: case varInteger: case varShortInt: case varByte:
        case varWord: case varLongWord: case varInt64:
            return true;
        default:
            return false;
    }
}

// `value` with `decimals` digits after the point, rounded half away from zero. The exact
// expansion is taken far enough that a double which is not itself a tie cannot look like one.
std::string FixedText(double value, int decimals) {
    char buffer[512];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                 decimals + 40);
    std::string s(buffer, r.ptr);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.erase(0, 1);
    const size_t point = s.find('.');
    std::string digits = s.substr(0, point) + s.substr(point + 1, decimals);
    if (s[point + 1 + decimals] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0) digits.insert(0, 1, '1');
        else ++digits[i - 1];
    }
    std::string out = digits.substr(0, digits.size() - decimals);
    if (decimals > 0) out += "." + digits.substr(digits.size() - decimals);
    if (negative && digits.find_first_not_of('0') != std::string::npos) out.insert(0, 1, '-');
    return out;
}

bool IsValidFieldName(std::string_view name) {
    if (name.empty() || name.size() > 10) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (!letter(name.front())) return false;
    for (const char c : name)
        if (!letter(c) && !IsDigit(c) && c != '_') return false;
    return true;
}

}  // namespace

bool DbfIsMemoType(char type) { return type == 'M' || type == 'B' || type == 'G'; }

std::string DbfMemoFileName(std::string_view tableFileName) {
    const std::string ext = ExtractFileExt(tableFileName);
    const bool upper = !ext.empty() && ext == UpperCase(ext) && ext != LowerCase(ext);
    return ChangeFileExt(tableFileName, upper ? ".DBT" : ".dbt");
}

// ---- TDbfReader ----

TDbfReader::TDbfReader(const std::string& fileName)
    : FFileName(fileName), FMemoFileName(DbfMemoFileName(fileName)) {
    if (!FileExists(fileName)) throw EDatabaseError("Table '" + fileName + "' does not exist");
    try {
        FOwnedTable = std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyWrite);
    } catch (const EStreamError& e) {
        throw EDatabaseError(e.Message());
    }
    FTable = FOwnedTable.get();
    ReadHeader();
    if (!HasMemoFields()) return;
    if (!FileExists(FMemoFileName))
        throw EDatabaseError("Memo file '" + FMemoFileName + "' does not exist");
    try {
        FOwnedMemo = std::make_unique<TFileStream>(FMemoFileName, fmOpenRead | fmShareDenyWrite);
    } catch (const EStreamError& e) {
        throw EDatabaseError(e.Message());
    }
    FMemo = FOwnedMemo.get();
    ReadMemoHeader();
}

TDbfReader::TDbfReader(std::string fileName, TStream& table, TStream* memo)
    : FFileName(std::move(fileName)), FMemoFileName(DbfMemoFileName(FFileName)), FTable(&table), FMemo(memo) {
    ReadHeader();
    if (!HasMemoFields()) return;
    if (FMemo == nullptr) throw EDatabaseError("Memo file '" + FMemoFileName + "' does not exist");
    ReadMemoHeader();
}

TDbfReader::~TDbfReader() = default;

bool TDbfReader::HasMemoFields() const {
    return std::any_of(FFields.begin(), FFields.end(), [](const TDbfFieldDef& f) { return DbfIsMemoType(f.Type); });
}

void TDbfReader::Corrupt(const std::string& what) const {
    throw EDatabaseError("Table '" + FFileName + "' is corrupt: " + what);
}

void TDbfReader::MemoCorrupt(const std::string& what) const {
    throw EDatabaseError("Memo file '" + FMemoFileName + "' is corrupt: " + what);
}

void TDbfReader::InvalidValue(const TDbfFieldDef& field, std::string_view raw) const {
    Corrupt("field '" + field.Name + "' holds the invalid value '" +
            CodePageToUtf8(TrimPad(raw), FCodePage) + "'");
}

// Reads header, descriptors and the record area.
void TDbfReader::ReadHeader() {
    const std::int64_t size = FTable->Size();
    if (size < kHeaderSize) Corrupt("the header is truncated");
    std::string head(kHeaderSize, '\0');
    FTable->SetPosition(0);
    FTable->ReadBuffer(head.data(), kHeaderSize);

    FVersion = static_cast<std::uint8_t>(head[0]);
    // Levels III to V share this layout; level 7 and the other families do not.
    if ((FVersion & 0x07) != 0x03) throw EDatabaseError("Table '" + FFileName + "' is not a dBASE table");
    const std::uint32_t count = Le32(head, 4);
    const std::uint32_t headerLength = Le16(head, 8);
    FRecordLength = static_cast<int>(Le16(head, 10));
    FLanguageDriver = static_cast<std::uint8_t>(head[29]);
    FCodePage = CodePageOfDriver(FLanguageDriver);

    if (headerLength < kHeaderSize + 1 || headerLength > size)
        Corrupt("the header length " + std::to_string(headerLength) + " does not fit the file");
    std::string header(headerLength, '\0');
    FTable->SetPosition(0);
    FTable->ReadBuffer(header.data(), headerLength);

    int offset = 1;  // after the deletion flag
    size_t pos = kHeaderSize;
    while (pos < headerLength && header[pos] != kDescriptorEnd) {
        if (pos + kDescriptorSize > headerLength) Corrupt("the field descriptors overrun the header");
        const std::string_view d(header.data() + pos, kDescriptorSize);
        TDbfFieldDef field;
        const size_t nameEnd = std::min(d.substr(0, 11).find('\0'), size_t{11});
        field.Name = CodePageToUtf8(TrimPad(d.substr(0, nameEnd)), FCodePage);
        field.Type = d[11];
        field.Length = static_cast<unsigned char>(d[16]);
        field.Decimals = static_cast<unsigned char>(d[17]);
        if (std::string_view("CNFDLMBG").find(field.Type) == std::string_view::npos)
            Corrupt("field '" + field.Name + "' has the unsupported type '" + TypeText(field.Type) + "'");
        if (field.Length == 0) Corrupt("field '" + field.Name + "' has length 0");
        FOffsets.push_back(offset);
        offset += field.Length;
        FFields.push_back(std::move(field));
        pos += kDescriptorSize;
    }
    if (FFields.empty()) Corrupt("it has no fields");
    if (FRecordLength < offset)
        Corrupt("the record length " + std::to_string(FRecordLength) + " does not fit its fields (" +
                std::to_string(offset) + " bytes)");
    const std::int64_t area = std::int64_t{count} * FRecordLength;
    if (headerLength + area > size)
        Corrupt("the record count " + std::to_string(count) + " goes beyond the end of the file");
    if (count > static_cast<std::uint32_t>(INT_MAX))
        Corrupt("the record count " + std::to_string(count) + " is too large");

    FHeaderLength = headerLength;
    FCount = count;
    // The deletion flags, read a window at a time.
    for (std::uint32_t first = 0; first < count; first += FWindowCount) {
        LoadWindow(first);
        for (std::uint32_t i = 0; i < FWindowCount; ++i)
            if (FWindow[static_cast<size_t>(i) * FRecordLength] == '*') FDeleted.push_back(first + i);
    }
}

// Reads the records from position `first` on, as many as fit the window (at least one).
void TDbfReader::LoadWindow(std::uint32_t first) const {
    constexpr std::int64_t kWindowBytes = 256 * 1024;
    const std::int64_t fit = std::max<std::int64_t>(1, kWindowBytes / FRecordLength);
    FWindowCount = static_cast<std::uint32_t>(std::min<std::int64_t>(fit, FCount - first));
    FWindowFirst = first;
    FWindow.resize(static_cast<size_t>(FWindowCount) * FRecordLength);
    FTable->SetPosition(FHeaderLength + std::int64_t{first} * FRecordLength);
    FTable->ReadBuffer(FWindow.data(), static_cast<std::int64_t>(FWindow.size()));
}

void TDbfReader::ReadMemoHeader() {
    FMemoSize = FMemo->Size();
    if (FMemoSize < kMemoHeaderRead) MemoCorrupt("the header is truncated");
    std::string head(kMemoHeaderRead, '\0');
    FMemo->SetPosition(0);
    FMemo->ReadBuffer(head.data(), kMemoHeaderRead);
    FBlockSize = Le16(head, 20);
    if (FBlockSize == 0) FBlockSize = kBlockSize;
}

const TDbfFieldDef& TDbfReader::Field(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError("Field index out of range (" + std::to_string(index) + ")");
    return FFields[static_cast<size_t>(index)];
}

int TDbfReader::FieldIndex(std::string_view name) const {
    for (int i = 0; i < FieldCount(); ++i)
        if (SameText(FFields[static_cast<size_t>(i)].Name, name)) return i;
    return -1;
}

std::string_view TDbfReader::RawValue(int record, int field) const {
    if (record < 0 || record >= RecordCount())
        throw EDatabaseError("Record index out of range (" + std::to_string(record) + ")");
    const TDbfFieldDef& def = Field(field);
    // The live record's position: every deleted one at or before it moves it on by one. The
    // j-th deleted record has FDeleted[j] - j live records before it, a count that never falls.
    std::size_t low = 0;
    std::size_t high = FDeleted.size();
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        if (FDeleted[mid] - mid <= static_cast<std::uint32_t>(record))
            low = mid + 1;
        else
            high = mid;
    }
    const std::uint32_t position = static_cast<std::uint32_t>(record) + static_cast<std::uint32_t>(low);
    if (position < FWindowFirst || position - FWindowFirst >= FWindowCount) LoadWindow(position);
    const size_t at = static_cast<size_t>(position - FWindowFirst) * FRecordLength +
                      static_cast<size_t>(FOffsets[static_cast<size_t>(field)]);
    return std::string_view(FWindow).substr(at, static_cast<size_t>(def.Length));
}

// The value whose first block `raw` names; `raw` is not blank and not zero.
std::string TDbfReader::ReadMemo(const TDbfFieldDef& field, std::string_view raw) {
    const std::string_view text = TrimPad(raw);
    std::uint64_t block = 0;
    for (const char c : text) {
        if (!IsDigit(c)) InvalidValue(field, raw);
        // Past 2^40 any block lies beyond any memo file; stop before the number overflows.
        if (block < (std::uint64_t{1} << 40)) block = block * 10 + static_cast<std::uint64_t>(c - '0');
    }
    const std::string where = "block " + std::string(text.substr(text.find_first_not_of('0')));
    const std::uint64_t at = block * FBlockSize;
    if (at + 8 > static_cast<std::uint64_t>(FMemoSize)) MemoCorrupt(where + " lies beyond its end");
    std::string head(8, '\0');
    FMemo->SetPosition(static_cast<std::int64_t>(at));
    FMemo->ReadBuffer(head.data(), 8);
    if (std::memcmp(head.data(), kMemoSignature, 4) != 0) MemoCorrupt(where + " does not begin a value");
    // The length counts the eight bytes of this block header.
    const std::uint32_t length = Le32(head, 4);
    if (length < 8)
        MemoCorrupt("the value at " + where + " has the invalid length " + std::to_string(length));
    if (at + length > static_cast<std::uint64_t>(FMemoSize))
        MemoCorrupt("the value at " + where + " runs beyond its end");
    std::string data(length - 8, '\0');
    FMemo->ReadBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    return data;
}

Variant TDbfReader::Value(int record, int field) {
    const std::string_view raw = RawValue(record, field);
    const TDbfFieldDef& def = FFields[static_cast<size_t>(field)];
    const std::string_view text = TrimPad(raw);
    if (text.empty()) return Null();
    switch (def.Type) {
        case 'C': {
            std::string_view kept = raw;
            while (!kept.empty() && IsPad(kept.back())) kept.remove_suffix(1);
            return Variant(CodePageToUtf8(kept, FCodePage));
        }
        case 'N':
        case 'F': {
            if (def.Type == 'N' && def.Decimals == 0) {
                std::int64_t i = 0;
                if (ParseInteger(text, i)) return IntegerVariant(i);
            }
            double d = 0;
            if (!ParseNumber(text, d)) InvalidValue(def, raw);
            return Variant(d);
        }
        case 'D': {
            if (text == "00000000") return Null();
            TDateTime date = 0;
            const auto digits = [&](size_t from, size_t n) {
                int v = 0;
                for (size_t i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
                return static_cast<Word>(v);
            };
            if (text.size() != 8 || !std::all_of(text.begin(), text.end(), IsDigit) ||
                !TryEncodeDate(digits(0, 4), digits(4, 2), digits(6, 2), date))
                InvalidValue(def, raw);
            return VarFromDateTime(date);
        }
        case 'L': {
            if (text.size() == 1) {
                switch (text.front()) {
                    case 'T': case 't': case 'Y': case 'y': return Variant(true);
                    case 'F': case 'f': case 'N': case 'n': return Variant(false);
                    case '?': return Null();
                    default: break;
                }
            }
            InvalidValue(def, raw);
        }
        default: {  // M, B, G
            if (text.find_first_not_of('0') == std::string_view::npos) return Null();
            return Variant(ReadMemo(def, raw));
        }
    }
}

// ---- TDbfWriter ----

TDbfWriter::TDbfWriter(const std::string& fileName, std::vector<TDbfFieldDef> fields)
    : FFileName(fileName), FFields(std::move(fields)) {
    CheckFields();
    const std::string memoName = DbfMemoFileName(fileName);
    try {
        FOwnedTable = std::make_unique<TFileStream>(fileName, fmCreate);
        if (FHasMemo) FOwnedMemo = std::make_unique<TFileStream>(memoName, fmCreate);
    } catch (const EStreamError& e) {
        const bool made = FOwnedTable != nullptr;
        FOwnedTable.reset();
        if (made) DeleteFile(fileName);
        throw EDatabaseError("Cannot create table '" + fileName + "': " + e.Message());
    }
    FTable = FOwnedTable.get();
    FMemo = FOwnedMemo.get();
    try {
        WriteHeader();
        WriteMemoHeader();
    } catch (...) {
        FOwnedTable.reset();
        FOwnedMemo.reset();
        DeleteFile(fileName);
        if (FHasMemo) DeleteFile(memoName);
        throw;
    }
}

TDbfWriter::TDbfWriter(std::string fileName, std::vector<TDbfFieldDef> fields, TStream& table,
                       TStream* memo)
    : FFileName(std::move(fileName)), FFields(std::move(fields)), FTable(&table), FMemo(memo) {
    CheckFields();
    if (FHasMemo && FMemo == nullptr)
        throw EDatabaseError("Cannot create table '" + FFileName + "': its memo fields need a memo file");
    WriteHeader();
    WriteMemoHeader();
}

TDbfWriter::~TDbfWriter() = default;

// Checks the definitions, gives the fixed-length types their length, and lays out the record.
void TDbfWriter::CheckFields() {
    const auto fail = [&](const std::string& what) {
        throw EDatabaseError("Cannot create table '" + FFileName + "': " + what);
    };
    if (FFields.empty()) fail("it has no fields");
    if (FFields.size() > 255) fail("it has more than 255 fields");
    int offset = 1;
    for (size_t i = 0; i < FFields.size(); ++i) {
        TDbfFieldDef& f = FFields[i];
        const std::string field = "field '" + f.Name + "'";
        if (!IsValidFieldName(f.Name)) fail(field + " has an invalid name");
        for (size_t j = 0; j < i; ++j)
            if (SameText(FFields[j].Name, f.Name)) fail(field + " is defined twice");
        int fixed = 0;
        switch (f.Type) {
            case 'C':
                if (f.Length < 1 || f.Length > 254) fail(field + " has the invalid length " + std::to_string(f.Length));
                break;
            case 'N':
            case 'F':
                if (f.Length < 1 || f.Length > 20) fail(field + " has the invalid length " + std::to_string(f.Length));
                // A value with decimals needs room for a digit and the point before them.
                if (f.Decimals < 0 || f.Decimals > 15 || (f.Decimals > 0 && f.Decimals > f.Length - 2))
                    fail(field + " has the invalid decimal count " + std::to_string(f.Decimals));
                break;
            case 'D': fixed = 8; break;
            case 'L': fixed = 1; break;
            case 'M': case 'B': case 'G': fixed = 10; FHasMemo = true; break;
            default: fail(field + " has the unknown type '" + TypeText(f.Type) + "'");
        }
        if (fixed != 0) {
            if (f.Length != 0 && f.Length != fixed) fail(field + " has the invalid length " + std::to_string(f.Length));
            if (f.Decimals != 0) fail(field + " has the invalid decimal count " + std::to_string(f.Decimals));
            f.Length = fixed;
        }
        FOffsets.push_back(offset);
        offset += f.Length;
    }
    FRecordLength = offset;
    FHeaderLength = kHeaderSize + kDescriptorSize * static_cast<int>(FFields.size()) + 1;
    FRecord.assign(static_cast<size_t>(FRecordLength), ' ');
    FBlobs.assign(FFields.size(), std::nullopt);
}

// The header with the current record count and today's date; the descriptors and the end
// marker follow on the first call only.
void TDbfWriter::WriteHeader() {
    std::string head(kHeaderSize, '\0');
    head[0] = static_cast<char>(FHasMemo ? 0x8B : 0x03);
    Word year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    head[1] = static_cast<char>(std::clamp(year - 1900, 0, 255));
    head[2] = static_cast<char>(month);
    head[3] = static_cast<char>(day);
    PutLe32(head, 4, static_cast<std::uint32_t>(FRecordCount));
    PutLe16(head, 8, static_cast<std::uint32_t>(FHeaderLength));
    PutLe16(head, 10, static_cast<std::uint32_t>(FRecordLength));
    head[29] = static_cast<char>(kLanguageAnsi);
    if (FRecordCount == 0) {
        for (const TDbfFieldDef& f : FFields) {
            std::string d(kDescriptorSize, '\0');
            d.replace(0, f.Name.size(), f.Name);
            d[11] = f.Type;
            d[16] = static_cast<char>(f.Length);
            d[17] = static_cast<char>(f.Decimals);
            head += d;
        }
        head += kDescriptorEnd;
        head += kEndOfFile;
    }
    FTable->SetPosition(0);
    FTable->WriteBuffer(head.data(), static_cast<std::int64_t>(head.size()));
}

// Block 0 of the memo file: the next free block and the block size.
void TDbfWriter::WriteMemoHeader() {
    if (!FHasMemo) return;
    std::string head(kBlockSize, '\0');
    PutLe32(head, 0, FNextBlock);
    PutLe16(head, 20, kBlockSize);
    FMemo->SetPosition(0);
    // After the first time only the next free block changes.
    FMemo->WriteBuffer(head.data(), FNextBlock == 1 ? kBlockSize : 4);
}

// Appends `bytes` as one value at the next free block and returns that block.
std::uint32_t TDbfWriter::WriteMemo(const std::string& bytes) {
    const std::uint64_t length = bytes.size() + 8;
    const std::uint64_t blocks = (length + kBlockSize - 1) / kBlockSize;
    if (length > 0xFFFFFFFFu || FNextBlock + blocks > 0xFFFFFFFFu)
        throw EDatabaseError("Memo file '" + DbfMemoFileName(FFileName) + "' is full");
    std::string head(8, '\0');
    std::memcpy(head.data(), kMemoSignature, 4);
    PutLe32(head, 4, static_cast<std::uint32_t>(length));
    const std::string pad(static_cast<size_t>(blocks * kBlockSize - length), '\0');
    FMemo->SetPosition(static_cast<std::int64_t>(FNextBlock) * kBlockSize);
    FMemo->WriteBuffer(head.data(), 8);
    FMemo->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    FMemo->WriteBuffer(pad.data(), static_cast<std::int64_t>(pad.size()));
    const std::uint32_t block = FNextBlock;
    FNextBlock += static_cast<std::uint32_t>(blocks);
    return block;
}

const TDbfFieldDef& TDbfWriter::FieldAt(int field) const {
    if (field < 0 || field >= static_cast<int>(FFields.size()))
        throw EDatabaseError("Field index out of range (" + std::to_string(field) + ")");
    return FFields[static_cast<size_t>(field)];
}

// `text` is exactly the field's length.
void TDbfWriter::StoreText(int field, const std::string& text) {
    FRecord.replace(static_cast<size_t>(FOffsets[static_cast<size_t>(field)]), text.size(), text);
}

void TDbfWriter::SetNull(int field) {
    const TDbfFieldDef& f = FieldAt(field);
    StoreText(field, std::string(static_cast<size_t>(f.Length), ' '));
    FBlobs[static_cast<size_t>(field)].reset();
}

void TDbfWriter::SetValue(int field, const Variant& value) {
    const TDbfFieldDef& f = FieldAt(field);
    if (VarIsNull(value) || VarIsEmpty(value)) {
        SetNull(field);
        return;
    }
    const size_t length = static_cast<size_t>(f.Length);
    const auto invalid = [&] {
        throw EDatabaseError("Invalid value for field '" + f.Name + "' of table '" + FFileName + "'");
    };
    switch (f.Type) {
        case 'C': {
            std::string text = Utf8ToCodePage(value.AsString(), CP_ANSI_WESTERN);
            text.resize(length, ' ');
            StoreText(field, text);
            return;
        }
        case 'N':
        case 'F': {
            std::string text;
            if (IsIntegerType(value)) {
                text = IntToStr(value.AsInt64());
                if (f.Decimals > 0) text += "." + std::string(static_cast<size_t>(f.Decimals), '0');
            } else {
                const double d = value.AsDouble();
                if (!std::isfinite(d)) invalid();
                text = FixedText(d, f.Decimals);
            }
            if (text.size() > length)
                throw EDatabaseError("Value " + text + " does not fit field '" + f.Name + "' of table '" +
                                     FFileName + "'");
            StoreText(field, std::string(length - text.size(), ' ') + text);
            return;
        }
        case 'D': {
            Word year = 0, month = 0, day = 0;
            DecodeDate(value.AsDateTime(), year, month, day);
            if (year == 0) invalid();
            char text[16];
            std::snprintf(text, sizeof text, "%04u%02u%02u", unsigned{year}, unsigned{month}, unsigned{day});
            StoreText(field, text);
            return;
        }
        case 'L':
            StoreText(field, value.AsBoolean() ? "T" : "F");
            return;
        default: {  // M, B, G: written to the memo file by Post
            std::string bytes = value.AsString();
            if (bytes.empty()) {
                SetNull(field);
                return;
            }
            StoreText(field, std::string(length, ' '));
            FBlobs[static_cast<size_t>(field)] = std::move(bytes);
            return;
        }
    }
}

void TDbfWriter::SetString(int field, std::string_view text) { SetValue(field, Variant(text)); }
void TDbfWriter::SetInteger(int field, std::int64_t value) { SetValue(field, Variant(static_cast<long long>(value))); }
void TDbfWriter::SetFloat(int field, double value) { SetValue(field, Variant(value)); }
void TDbfWriter::SetDate(int field, TDateTime date) { SetValue(field, VarFromDateTime(date)); }
void TDbfWriter::SetBoolean(int field, bool value) { SetValue(field, Variant(value)); }
void TDbfWriter::SetBlob(int field, std::string_view bytes) { SetValue(field, Variant(bytes)); }

void TDbfWriter::Post() {
    if (FRecordCount == INT_MAX) throw EDatabaseError("Table '" + FFileName + "' is full");
    for (size_t i = 0; i < FFields.size(); ++i) {
        if (!FBlobs[i]) continue;
        const std::string block = std::to_string(WriteMemo(*FBlobs[i]));
        StoreText(static_cast<int>(i), std::string(static_cast<size_t>(FFields[i].Length) - block.size(), ' ') + block);
    }
    WriteMemoHeader();
    FTable->SetPosition(FHeaderLength + std::int64_t{FRecordCount} * FRecordLength);
    FTable->WriteBuffer(FRecord.data(), FRecordLength);
    FTable->WriteBuffer(&kEndOfFile, 1);
    ++FRecordCount;
    WriteHeader();
    FRecord.assign(static_cast<size_t>(FRecordLength), ' ');
    FBlobs.assign(FFields.size(), std::nullopt);
}

void TDbfWriter::Append(const std::vector<Variant>& values) {
    if (values.size() > FFields.size()) throw EDatabaseError("Too many values for table '" + FFileName + "'");
    try {
        for (size_t i = 0; i < values.size(); ++i) SetValue(static_cast<int>(i), values[i]);
    } catch (...) {
        FRecord.assign(static_cast<size_t>(FRecordLength), ' ');
        FBlobs.assign(FFields.size(), std::nullopt);
        throw;
    }
    Post();
}

}  // namespace platform
