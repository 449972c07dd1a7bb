// Opened packages bounded by their directory: the total unpacked size, each part's size and
// compression ratio, names stored twice, and a directory that lies about a part's size. The
// hostile packages are built here byte by byte, as no zip tool writes them.
#include "office/package/ZipReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "office/package/PackageErrors.h"
#include "office/package/PictureFile.h"
#include "tests/office/package/PackageTestSupport.h"

using namespace office::package;
using packagetest::PutU16;
using packagetest::PutU32;

namespace {

// One entry of a zip made by hand: its bytes as stored, and what the directory says of them.
struct TRawEntry {
    std::string Name;
    std::string Stored;  // deflated (or plain, when Method is 0)
    std::uint32_t Crc;
    std::uint32_t Size;  // the unpacked size the directory declares
    unsigned Method = 8;
};

// Raw deflate of `size` zero bytes, made a megabyte at a time so that no large block is held.
std::string DeflatedZeros(std::uint64_t size, std::uint32_t& crc) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    const std::string chunk(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    for (std::uint64_t left = size;;) {
        const auto n = static_cast<uInt>(std::min<std::uint64_t>(left, chunk.size()));
        left -= n;
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), n));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
        z.avail_in = n;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            result = deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (result == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    return out;
}

TRawEntry Zeros(const std::string& name, std::uint32_t size) {
    TRawEntry entry{name, "", 0, size};
    entry.Stored = DeflatedZeros(size, entry.Crc);
    return entry;
}

TRawEntry Plain(const std::string& name, const std::string& data) {
    return TRawEntry{name, data,
                     static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                      static_cast<uInt>(data.size()))),
                     static_cast<std::uint32_t>(data.size()), 0};
}

std::string Zip(const std::vector<TRawEntry>& entries) {
    std::string out;
    std::string directory;
    for (const TRawEntry& e : entries) {
        const auto offset = static_cast<unsigned>(out.size());
        const auto header = [&](std::string& to, bool central) {
            PutU32(to, central ? 0x02014b50 : 0x04034b50);
            if (central) PutU16(to, 20);
            PutU16(to, 20);
            PutU16(to, 0);
            PutU16(to, e.Method);
            PutU16(to, 0);
            PutU16(to, 0x21);  // 1980-01-01
            PutU32(to, e.Crc);
            PutU32(to, static_cast<unsigned>(e.Stored.size()));
            PutU32(to, e.Size);
            PutU16(to, static_cast<unsigned>(e.Name.size()));
            PutU16(to, 0);
            if (central) {
                for (int i = 0; i < 3; ++i) PutU16(to, 0);  // comment, disk, internal attributes
                PutU32(to, 0);
                PutU32(to, offset);
            }
            to += e.Name;
        };
        header(out, false);
        out += e.Stored;
        header(directory, true);
    }
    const auto directoryAt = static_cast<unsigned>(out.size());
    out += directory;
    PutU32(out, 0x06054b50);
    PutU32(out, 0);
    PutU16(out, static_cast<unsigned>(entries.size()));
    PutU16(out, static_cast<unsigned>(entries.size()));
    PutU32(out, static_cast<unsigned>(directory.size()));
    PutU32(out, directoryAt);
    PutU16(out, 0);
    return out;
}

// "ok" when the package opens, else the reason it is refused for.
std::string Outcome(const std::string& zip, const TZipLimits& limits = DefaultZipLimits) {
    try {
        ReadZipMemory(zip, "test.zip", {}, limits);
    } catch (const EPackageError& e) {
        return e.Reason();
    }
    return "ok";
}

constexpr long MemoryBoundKb = 100 * 1024;
using packagetest::MeasurePeak;
using packagetest::TMeasured;

}  // namespace

TEST(ZipReaderTest, SixLargePartsAreRefusedFromTheDirectoryWithLittleMemory) {
    // Six parts of 200 MB of zeros: 1.2 MB on disk, 1.2 GB unpacked. Each part alone is within
    // the part limit; together they are over the package's.
    TRawEntry part = Zeros("", 200u << 20);
    std::vector<TRawEntry> entries;
    for (int i = 1; i <= 6; ++i) {
        part.Name = "word/part" + std::to_string(i) + ".xml";
        entries.push_back(part);
    }
    const packagetest::TScratch scratch;
    const std::string file = scratch / "six.docx";
    packagetest::WriteFile(file, Zip(entries));
    entries.clear();
    part.Stored.clear();
    part.Stored.shrink_to_fit();
    ASSERT_LT(packagetest::ReadFile(file).size(), 1500000u);

    const TMeasured measured = MeasurePeak([&] { ReadZipFile(file); });
    EXPECT_EQ(measured.Failure, file + ": its parts would take more than 1024 MB when unpacked");
    RecordProperty("PeakGrowthKb", std::to_string(measured.PeakGrowthKb));
    EXPECT_GE(measured.PeakGrowthKb, 0);
    EXPECT_LT(measured.PeakGrowthKb, MemoryBoundKb);
}

TEST(ZipReaderTest, AHugeBitmapHeaderIsRefusedWithLittleMemory) {
    // 118 bytes that declare 16000 x 16000 pixels of 24 bits: 768 MB if decoded.
    std::string huge = packagetest::Bmp(10, 5, 1).substr(0, 118);
    huge.replace(18, 8, std::string("\x80\x3e\x00\x00\x80\x3e\x00\x00", 8));
    const TMeasured measured = MeasurePeak([&] { ReadPicture(huge, "huge.bmp"); });
    EXPECT_EQ(measured.Failure, "huge.bmp: it declares 16000 x 16000 pixels, more than 25000000 allowed");
    RecordProperty("PeakGrowthKb", std::to_string(measured.PeakGrowthKb));
    EXPECT_GE(measured.PeakGrowthKb, 0);
    EXPECT_LT(measured.PeakGrowthKb, MemoryBoundKb);
}

TEST(ZipReaderTest, SizesAndRatiosAreCheckedAtTheirEdges) {
    const std::string a1500 = Zip({Zeros("a.xml", 1500), Zeros("b.xml", 1500)});
    const std::string a1501 = Zip({Zeros("a.xml", 1500), Zeros("b.xml", 1501)});
    TZipLimits total;
    total.MaxPackageSize = 3000;
    TZipLimits part;
    part.MaxPartSize = 1500;

    // The ratio of 100000 zeros as deflate packs them, rounded up: allowed at it, refused below.
    const TRawEntry zeros = Zeros("z.xml", 100000);
    const std::string dense = Zip({zeros});
    const std::uint64_t ratio = (zeros.Size + zeros.Stored.size() - 1) / zeros.Stored.size();
    ASSERT_GT(ratio, 100u);
    TZipLimits atRatio;
    atRatio.MaxRatio = ratio;
    atRatio.RatioCheckedFrom = 0;
    TZipLimits belowRatio = atRatio;
    belowRatio.MaxRatio = ratio - 1;
    TZipLimits smallExempt = belowRatio;
    smallExempt.RatioCheckedFrom = zeros.Size;
    TZipLimits smallChecked = belowRatio;
    smallChecked.RatioCheckedFrom = zeros.Size - 1;
    const std::string below = "the part 'z.xml' is compressed more than " + std::to_string(ratio - 1) + ":1";

    const struct {
        const char* Name;
        std::string Zip;
        TZipLimits Limits;
        std::string Expected;
    } rows[] = {
        {"total at the limit", a1500, total, "ok"},
        {"total one byte over", a1501, total, "its parts would take more than 3000 bytes when unpacked"},
        {"part at the limit", a1500, part, "ok"},
        {"part one byte over", a1501, part, "the part 'b.xml' is too large"},
        {"ratio at the limit", dense, atRatio, "ok"},
        {"ratio over the limit", dense, belowRatio, below},
        {"small part exempt", dense, smallExempt, "ok"},
        {"one byte past exempt", dense, smallChecked, below},
        // The defaults: a megabyte of zeros is let through, one byte more is not.
        {"1 MB of zeros", Zip({Zeros("m.xml", 1u << 20)}), DefaultZipLimits, "ok"},
        {"1 MB and a byte of zeros", Zip({Zeros("m.xml", (1u << 20) + 1)}), DefaultZipLimits,
         "the part 'm.xml' is compressed more than 100:1"},
        {"stored parts of any size", Zip({Plain("big.bin", std::string(3u << 20, 'x'))}), DefaultZipLimits, "ok"},
    };
    for (const auto& row : rows) EXPECT_EQ(Outcome(row.Zip, row.Limits), row.Expected) << row.Name;
}

TEST(ZipReaderTest, DamagedDirectoriesAreRefusedInThisLayersWords) {
    TRawEntry lying = Zeros("word/document.xml", 100000);
    lying.Size = 100;  // far less than the part unpacks to
    TRawEntry badCrc = Plain("a.xml", "<a/>");
    badCrc.Crc ^= 1;
    const struct {
        const char* Name;
        std::string Zip;
        std::string Expected;
    } rows[] = {
        {"same name twice", Zip({Plain("word/document.xml", "<a/>"), Plain("word/document.xml", "<b/>")}),
         "the part 'word/document.xml' is stored twice"},
        {"same name but case", Zip({Plain("word/document.xml", "<a/>"), Plain("Word/Document.XML", "<b/>")}),
         "the part 'Word/Document.XML' is stored twice"},
        {"a folder beside a part", Zip({Plain("word/", ""), Plain("word/a.xml", "<a/>")}), "ok"},
        {"a part longer than declared", Zip({lying}),
         "the part 'word/document.xml' is damaged (it is longer than its directory entry says)"},
        {"a wrong checksum", Zip({badCrc}), "the part 'a.xml' is damaged (a part's checksum does not match)"},
    };
    for (const auto& row : rows) EXPECT_EQ(Outcome(row.Zip), row.Expected) << row.Name;
}
