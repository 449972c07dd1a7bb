// Deflated entries: the part runs once, into zlib, and libzip copies the compressed bytes as
// they are. Read back by Python's zipfile and by our own reader, the entry is deflated once,
// has the part's bytes, checksum and sizes, and no large-archive field; a failing part leaves
// nothing behind; a failed write is said as for any other entry.
#include "office/package/ZipWriter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "office/package/PackageErrors.h"
#include "office/package/SafeFile.h"
#include "office/package/ZipReader.h"
#include "tests/office/package/PackageTestSupport.h"

using namespace office::package;
using namespace packagetest;

namespace {

// Per entry, as Python's zipfile reads it: name, method, extra field lengths (central and
// local), declared size, then the size and checksum of the bytes it unpacks.
constexpr const char* DescribeEntries = R"(import sys, zipfile, zlib, struct
path = sys.argv[1]
z = zipfile.ZipFile(path)
print('bad entry:', z.testzip())
for i in z.infolist():
    data = z.read(i)
    with open(path, 'rb') as f:
        f.seek(i.header_offset)
        local = f.read(30)
    print(i.filename, i.compress_type, len(i.extra), struct.unpack('<H', local[28:30])[0], i.file_size,
          len(data), '%08x' % zlib.crc32(data))
)";

std::string Described(const std::string& name, const std::string& data) {
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08lx",
                  crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    const std::string size = std::to_string(data.size());
    return name + " 8 0 0 " + size + " " + size + " " + crc + "\n";
}

// A pseudo-random printable text: deflate cannot shrink it much, so its output outgrows any
// first guess of the compressed size.
std::string Noise(std::size_t size) {
    std::string text(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : text) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>('!' + (x >> 16) % 90);
    }
    return text;
}

}  // namespace

TEST(ZipWriterTest, ADeflatedEntryRunsOnceAndReadsBackAsWritten) {
    const std::string noise = Noise(300000);  // more than one of the sink's blocks at once
    const struct {
        const char* Name;
        TZipWriter::TStreamedPart Part;
    } cases[] = {
        {"empty part", [](TXmlOut&) -> TPartGenerator { co_return; }},
        {"one fragment",
         [](TXmlOut& out) -> TPartGenerator {
             out.Declaration().Raw("<a/>");
             co_return;
         }},
        {"larger than one block",
         [&](TXmlOut& out) -> TPartGenerator {
             out.Declaration().Raw("<w:document><w:body>");
             for (int row = 0; row < 4000; ++row) {
                 out.Raw("<w:tr").Attr("w:id", static_cast<std::int64_t>(row)).Attr("w:note", "a \"b\"\t<c>");
                 out.Raw("><w:t>").Text("Customer & Sons <" + std::to_string(row) + ">").Raw("</w:t></w:tr>");
                 if (row == 2000) out.Raw(noise);
                 if (row % 500 == 0) out.Sink().Write(noise.data(), 5000);  // kept markup's way in
                 co_yield 0;
             }
             out.Raw("</w:body></w:document>");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TStringSink sink;
        {
            TXmlOut out(sink);
            c.Part(out).Run();
        }
        const std::string expected = sink.Data();

        const TScratch scratch;
        const std::string target = scratch / "part.docx";
        int runs = 0;
        {
            TSafeFile file(target);
            TZipWriter zip(file.Descriptor(), target);
            zip.AddSmall("[Content_Types].xml", [](TXmlOut& out) { out.Raw("<Types/>"); });
            zip.AddDeflated("word/document.xml", [&](TXmlOut& out) {
                ++runs;
                return c.Part(out);
            });
            zip.AddSmall("word/after.xml", [](TXmlOut& out) { out.Raw("<after/>"); });
            zip.Close();
            file.Commit();
        }
        EXPECT_EQ(runs, 1);

        int status = 0;
        const std::string described = RunProgram({SystemPython, "-c", DescribeEntries, target}, status, true);
        EXPECT_EQ(status, 0) << described;
        EXPECT_EQ(described, "bad entry: None\n" + Described("[Content_Types].xml", "<Types/>") +
                                 Described("word/document.xml", expected) + Described("word/after.xml", "<after/>"));

        const std::vector<TKeptPart> parts = ReadZipFile(target);
        ASSERT_EQ(parts.size(), 3u);
        EXPECT_EQ(parts[1].Name, "word/document.xml");
        EXPECT_TRUE(parts[1].Data == expected) << "the part's bytes differ";
    }
}

TEST(ZipWriterTest, ADeflatedPartThatFailsMidwayLeavesTheTargetAsItWas) {
    const TScratch scratch;
    const std::string target = scratch / "report.docx";
    WriteFile(target, "the previous report");
    const std::string row(1000, 'r');
    int runs = 0;
    try {
        TSafeFile file(target);
        TZipWriter zip(file.Descriptor(), target);
        zip.AddSmall("first.xml", [](TXmlOut& out) { out.Raw("<a/>"); });
        zip.AddDeflated("word/document.xml", [&](TXmlOut& out) -> TPartGenerator {
            ++runs;
            // Well past the first block, so that zlib holds part of it when the part fails.
            for (int i = 0; i < 1000; ++i) {
                out.Raw(row);
                co_yield 0;
            }
            throw std::runtime_error("sink full");
        });
        zip.Close();
        file.Commit();
        ADD_FAILURE() << "the save did not fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "sink full");
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ReadFile(target), "the previous report");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"report.docx"});
}

TEST(ZipWriterTest, AFullDiskIsSaidForADeflatedEntryAsForAnyOther) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    std::string failure = "no failure";
    try {
        TZipWriter zip(full, "report.docx");
        zip.AddDeflated("word/document.xml", [](TXmlOut& out) -> TPartGenerator {
            out.Raw(Noise(200000));
            co_return;
        });
        zip.Close();
    } catch (const EPackageError& e) {
        failure = e.Failure() == TPackageFailure::CannotSave ? e.Name() + ": " + e.Reason() : "another failure";
    }
    ::close(full);
    EXPECT_EQ(failure, "report.docx: No space left on device");
}
