// Helpers of the dBASE tests: a temporary folder, whole-file reads and writes, tables built
// byte by byte (so the reader is tested against bytes that our writer did not make), the
// two-record example table with its memo file, and a way to run the Perl XBase module as an
// independent reader and writer.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/rtl/TempFile.h"
#include "tests/support/Program.h"

namespace dbftest {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = platform::GetTempPath() + "tbn-dbf-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) FPath = pattern + "/";
    }
    ~TempFolder() {
        std::error_code ec;
        if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with its closing "/"; empty when it could not be made.
    const std::string& Path() const { return FPath; }
    std::string File(const std::string& name) const { return FPath + name; }

private:
    std::string FPath;
};

inline std::string ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& fileName, const std::string& bytes) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void PutLe(std::string& s, size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct RawField {
    std::string Name;
    char Type;
    int Length;
    int Decimals;
};

// A table file as its header says: version, date 2003-07-04, records (each with its deletion
// flag, exactly the record length), the descriptors and the end marker.
inline std::string BuildTable(const std::vector<RawField>& fields, const std::vector<std::string>& records,
                              std::uint8_t version = 0x03, std::uint8_t language = 0x58) {
    int recordLength = 1;
    for (const auto& f : fields) recordLength += f.Length;
    std::string out(32, '\0');
    out[0] = static_cast<char>(version);
    out[1] = 103;
    out[2] = 7;
    out[3] = 4;
    PutLe(out, 4, static_cast<std::uint32_t>(records.size()), 4);
    PutLe(out, 8, static_cast<std::uint32_t>(32 + 32 * fields.size() + 1), 2);
    PutLe(out, 10, static_cast<std::uint32_t>(recordLength), 2);
    out[29] = static_cast<char>(language);
    for (const auto& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.Name.size(), f.Name);
        d[11] = f.Type;
        d[16] = static_cast<char>(f.Length);
        d[17] = static_cast<char>(f.Decimals);
        out += d;
    }
    out += '\x0D';
    for (const auto& r : records) out += r;
    out += '\x1A';
    return out;
}

// 600 bytes that hold every troublesome byte: NUL, 0x1A, 0x1F, 0x0D, 0xFF.
inline std::string Binary600(std::string prefix) {
    std::string out = std::move(prefix);
    for (int i = 0; out.size() < 600; ++i) out += static_cast<char>((i * 37 + 11) & 0xFF);
    return out;
}

// The bitmap of the example's BMP field, and its PIC field: the same kind of bitmap behind the
// 8-byte header that graphic fields may write (1, 0x0100, size without the header).
inline std::string ExampleBitmap() { return Binary600("BM"); }
inline std::string ExamplePicture() { return Binary600(std::string("\x01\x00\x00\x01\x50\x02\x00\x00BM", 10)); }

struct TableFiles {
    std::string Dbf;
    std::string Dbt;
};

// The two-record example: NAME C10, SIZE N4, WEIGHT N18.8, BORN D, OK L, NOTES M, BMP M,
// PIC B; record 1 full (memo at block 1, the two binaries at blocks 2 and 4), record 2 only
// a NAME. Block numbers are zero-padded as one writer does, or blank-padded as another does.
inline TableFiles MeasuredExample(bool zeroPaddedBlocks = true) {
    const std::vector<RawField> fields = {{"NAME", 'C', 10, 0},  {"SIZE", 'N', 4, 0}, {"WEIGHT", 'N', 18, 8},
                                          {"BORN", 'D', 8, 0},   {"OK", 'L', 1, 0},   {"NOTES", 'M', 10, 0},
                                          {"BMP", 'M', 10, 0},   {"PIC", 'B', 10, 0}};
    const auto block = [&](int n) {
        const std::string digits = std::to_string(n);
        return std::string(10 - digits.size(), zeroPaddedBlocks ? '0' : ' ') + digits;
    };
    const std::string record1 =
        std::string(" Angel Fish   2        1.5000000020030704T") + block(1) + block(2) + block(4);
    const std::string record2 = " Blue Tang " + std::string(61, ' ');
    TableFiles t;
    t.Dbf = BuildTable(fields, {record1, record2}, 0x8B);

    t.Dbt.assign(6 * 512, '\0');
    PutLe(t.Dbt, 0, 6, 4);
    PutLe(t.Dbt, 20, 512, 2);
    const auto value = [&](int blockNo, const std::string& data) {
        const size_t at = static_cast<size_t>(blockNo) * 512;
        t.Dbt.replace(at, 4, "\xFF\xFF\x08\x00", 4);
        PutLe(t.Dbt, at + 4, static_cast<std::uint32_t>(data.size() + 8), 4);
        t.Dbt.replace(at + 8, data.size(), data);
    };
    value(1, "memo one");
    value(2, ExampleBitmap());
    value(4, ExamplePicture());
    return t;
}

// Runs a Perl script (with the XBase module loaded) on the table `table`, with Debian's own perl;
// what it printed, errors included.
inline std::string RunPerl(const TempFolder& folder, const std::string& script, const std::string& table) {
    const std::string file = folder.File("script.pl");
    WriteBytes(file, script);
    int status = 0;
    return testsupport::RunProgram({"/usr/bin/perl", "-MXBase", file, table}, status, true);
}

// A Perl script printing each record of the table named by its argument, deleted flag first,
// one line per record: the values in hexadecimal, "NULL" for no value.
inline const char* kPerlDump = R"(
my $t = XBase->new($ARGV[0]) or die XBase->errstr;
for my $i (0 .. $t->last_record) {
    my @v = $t->get_record($i);
    print join(",", map { defined $_ ? unpack("H*", $_) : "NULL" } @v), "\n";
}
)";

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace dbftest
