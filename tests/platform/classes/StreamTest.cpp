// The streams: shared read/write/seek/size behaviour of memory, string and file streams, short
// reads and writes, open and create errors, share-mode locks, binary data and CopyFrom. File cases
// run in a temporary folder of their own.
#include "platform/classes/Stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "platform/rtl/Exception.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace testsupport;
using namespace std::string_literals;

namespace {

// Reads everything from the stream's position to its end.
std::string Rest(TStream& stream) {
    std::string bytes(static_cast<std::size_t>(stream.Size() - stream.Position()), '\0');
    stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

std::string ReadFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& fileName, const std::string& bytes) {
    std::ofstream(fileName, std::ios::binary) << bytes;
}


// A folder of the test's own under the temporary folder, removed afterwards.
class StreamFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulon-streams-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }
    std::string PathOf(const std::string& name) const { return (FFolder / name).string(); }

    std::filesystem::path FFolder;
};

}  // namespace

TEST_F(StreamFiles, EveryStreamReadsWritesSeeksAndResizesAlike) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<TStream>()> make;
    };
    const Case cases[] = {
        {"memory", [] { return std::make_unique<TMemoryStream>(); }},
        {"string", [] { return std::make_unique<TStringStream>(); }},
        {"file", [this] { return std::make_unique<TFileStream>(PathOf("seek.bin"), fmCreate); }},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<TStream> stream = row.make();
        char buffer[16] = {};
        stream->WriteBuffer("hello world", 11);
        EXPECT_EQ(stream->Position(), 11);
        EXPECT_EQ(stream->Size(), 11);

        EXPECT_EQ(stream->Seek(-5, soEnd), 6);
        EXPECT_EQ(stream->Read(buffer, 10), 5);  // only what is left
        EXPECT_EQ(std::string(buffer, 5), "world");
        EXPECT_EQ(stream->Read(buffer, 10), 0);
        EXPECT_EQ(stream->Seek(-1, soBeginning), -1);  // refused, position kept
        EXPECT_EQ(stream->Position(), 11);

        EXPECT_EQ(stream->Seek(3, soCurrent), 14);  // beyond the end: the gap reads as zeros
        stream->WriteBuffer("!", 1);
        EXPECT_EQ(stream->Size(), 15);
        stream->SetPosition(10);
        EXPECT_EQ(Rest(*stream), "d\0\0\0!"s);

        stream->SetSize(5);  // the position moves to the new end
        EXPECT_EQ(stream->Position(), 5);
        stream->SetSize(8);
        EXPECT_EQ(stream->Position(), 5);
        stream->SetPosition(0);
        EXPECT_EQ(Rest(*stream), "hello\0\0\0"s);
        EXPECT_EQ(ErrorOf([&] { stream->SetSize(-1); }), "EWriteError: Stream write error");
        EXPECT_EQ(stream->Size(), 8);
    }
}

TEST_F(StreamFiles, ShortReadsAndWritesRaiseTheStreamErrors) {
    const std::string fileName = PathOf("short.bin");
    WriteFile(fileName, "abc");
    char buffer[8];
    TStringStream text("abc");
    TFileStream reader(fileName, fmOpenRead);
    TFileStream writer(fileName, fmOpenWrite);
    EXPECT_EQ(ErrorOf([&] { text.ReadBuffer(buffer, 4); }), "EReadError: Stream read error");
    EXPECT_EQ(ErrorOf([&] { reader.ReadBuffer(buffer, 4); }), "EReadError: Stream read error");
    EXPECT_EQ(ErrorOf([&] { reader.WriteBuffer("x", 1); }),
              "EWriteError: Stream write error on file " + fileName + ": Bad file descriptor");
    EXPECT_EQ(ErrorOf([&] { writer.ReadBuffer(buffer, 1); }), "EReadError: Stream read error");
    EXPECT_EQ(ErrorOf([&] { text.ReadBuffer(buffer, 0); }), "");
}

TEST(Stream, AFullDiskIsAWriteErrorThatNamesTheFileAndTheReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TFileStream full("/dev/full", fmOpenWrite);
    EXPECT_EQ(full.Write("x", 1), 0);
    EXPECT_EQ(ErrorOf([&] { full.WriteBuffer("data", 4); }),
              "EWriteError: Stream write error on file /dev/full: No space left on device");
    // A stream over a bare descriptor has no name to give, only the reason.
    THandleStream handle(full.Handle());
    EXPECT_EQ(ErrorOf([&] { handle.WriteBuffer("data", 4); }), "EWriteError: Stream write error: No space left on device");
}

TEST_F(StreamFiles, OpenAndCreateErrorsNameTheFile) {
    WriteFile(PathOf("present.txt"), "x");
    struct Case {
        const char* name;
        std::string fileName;
        std::uint16_t mode;
        std::string error;  // the file name follows
        std::string reason = "";  // and after it, for a create, the system's reason
    };
    const Case cases[] = {
        {"create in a missing folder", PathOf("missing/new.txt"), fmCreate, "EFCreateError: Cannot create file ",
         ": No such file or directory"},
        {"create over a folder", PathOf(""), fmCreate, "EFCreateError: Cannot create file ", ": Is a directory"},
        {"create with too long a name", PathOf(std::string(256, 'n')), fmCreate, "EFCreateError: Cannot create file ",
         ": File name too long"},
        {"read a missing file", PathOf("missing.txt"), fmOpenRead, "EFOpenError: Cannot open file "},
        {"write a missing file", PathOf("missing.txt"), fmOpenWrite | fmShareDenyNone, "EFOpenError: Cannot open file "},
        {"open in a missing folder", PathOf("missing/a.txt"), fmOpenReadWrite, "EFOpenError: Cannot open file "},
        {"open a folder", FFolder.string(), fmOpenRead, "EFOpenError: Cannot open file "},
        {"unknown access mode", PathOf("present.txt"), 0x0003, "EFOpenError: Cannot open file "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorOf([&] { TFileStream file(row.fileName, row.mode); }), row.error + row.fileName + row.reason);
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.txt")));
}

TEST_F(StreamFiles, CreateTruncatesWithTheUsualRightsAndOpenReadsBack) {
    const std::string fileName = PathOf("data.txt");
    WriteFile(fileName, "old content");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    {
        TFileStream file(fileName, fmCreate);
        EXPECT_EQ(file.Size(), 0);
        file.WriteBuffer("new", 3);
        EXPECT_TRUE(file.FlushBuffers());
    }
    EXPECT_EQ(ReadFile(fileName), "new");
    {
        TFileStream file(fileName, fmOpenReadWrite);
        EXPECT_EQ(Rest(file), "new");
        file.WriteBuffer("er", 2);
    }
    EXPECT_EQ(ReadFile(fileName), "newer");

    const std::string created = PathOf("created.txt");
    { TFileStream file(created, fmCreate); }
    const auto rights = std::filesystem::status(created).permissions();
    EXPECT_EQ(static_cast<mode_t>(rights), 0666 & ~mask);
}

TEST_F(StreamFiles, ShareModesConflictThroughLocks) {
    const std::string fileName = PathOf("shared.txt");
    struct Case {
        const char* name;
        std::uint16_t held;
        std::uint16_t opened;
        std::string error;  // the file name follows; empty when the second open succeeds
    };
    const Case cases[] = {
        {"exclusive then exclusive", fmOpenRead | fmShareExclusive, fmOpenRead | fmShareExclusive, "EFOpenError: Cannot open file "},
        {"exclusive then deny write", fmOpenReadWrite | fmShareExclusive, fmOpenRead | fmShareDenyWrite, "EFOpenError: Cannot open file "},
        {"deny write then exclusive", fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareExclusive, "EFOpenError: Cannot open file "},
        {"deny write twice", fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, ""},
        {"unlocked then exclusive", fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareExclusive, ""},
        {"create exclusive then create", fmCreate | fmShareExclusive, fmCreate | fmShareDenyWrite, "EFCreateError: Cannot create file "},
        {"exclusive then create exclusive", fmOpenRead | fmShareExclusive, fmCreate | fmShareExclusive, "EFCreateError: Cannot create file "},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        WriteFile(fileName, "kept");
        {
            TFileStream held(fileName, row.held);
            if (row.held == (fmCreate | fmShareExclusive)) held.WriteBuffer("kept", 4);
            const std::string error = ErrorOf([&] { TFileStream file(fileName, row.opened); });
            const std::string reason = row.error.starts_with("EFCreateError") ? ": the file is in use" : "";
            EXPECT_EQ(error, row.error.empty() ? "" : row.error + fileName + reason);
            EXPECT_EQ(ReadFile(fileName), "kept");  // a refused create cuts nothing
        }
        // Closing the first stream releases its lock.
        EXPECT_EQ(ErrorOf([&] { TFileStream file(fileName, row.opened); }), "");
    }
}

TEST_F(StreamFiles, BinaryDataWithNulPassesThroughUnchanged) {
    const std::string data = "\0a\0\xFF\r\n\x80z\0"s;
    TStringStream text(data);
    EXPECT_EQ(text.Size(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(text.Position(), 0);
    EXPECT_EQ(Rest(text), data);
    text.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(text.DataString(), data + data);

    TMemoryStream memory;
    memory.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(std::string(static_cast<const char*>(memory.Memory()), data.size()), data);
    memory.SaveToFile(PathOf("binary.bin"));
    EXPECT_EQ(ReadFile(PathOf("binary.bin")), data);

    TMemoryStream loaded;
    loaded.LoadFromFile(PathOf("binary.bin"));
    EXPECT_EQ(loaded.Position(), 0);
    EXPECT_EQ(Rest(loaded), data);

    TStringStream copy;
    loaded.SaveToStream(copy);
    loaded.SaveToStream(loaded);  // onto itself: appended from a copy
    EXPECT_EQ(copy.DataString(), data);
    EXPECT_EQ(loaded.Size(), 2 * static_cast<std::int64_t>(data.size()));
    loaded.Clear();
    EXPECT_EQ(loaded.Size(), 0);
    EXPECT_EQ(loaded.Position(), 0);
    loaded.LoadFromStream(copy);
    EXPECT_EQ(Rest(loaded), data);
}

TEST_F(StreamFiles, CopyFromCopiesACountOrTheWholeSource) {
    TStringStream source("0123456789");
    source.SetPosition(7);
    TStringStream whole;
    EXPECT_EQ(whole.CopyFrom(source, 0), 10);  // from the start, whatever the position
    EXPECT_EQ(whole.DataString(), "0123456789");

    source.SetPosition(2);
    TStringStream part("|");
    part.Seek(0, soEnd);
    EXPECT_EQ(part.CopyFrom(source, 3), 3);
    EXPECT_EQ(part.DataString(), "|234");
    EXPECT_EQ(source.Position(), 5);
    EXPECT_EQ(ErrorOf([&] { part.CopyFrom(source, 6); }), "EReadError: Stream read error");

    // More than one buffer's worth, through a file and back.
    std::string big(200'003, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
    TStringStream bigSource(big);
    {
        TFileStream file(PathOf("big.bin"), fmCreate);
        EXPECT_EQ(file.CopyFrom(bigSource, 0), static_cast<std::int64_t>(big.size()));
    }
    TFileStream file(PathOf("big.bin"), fmOpenRead);
    TMemoryStream back;
    back.CopyFrom(file, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(back.Memory()), static_cast<std::size_t>(back.Size())), big);
}
