#include "platform/rtl/FileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {
struct NameCase {
    const char* label;
    const char* name;
    const char* path;
    const char* file;
    const char* ext;
};

const NameCase kNames[] = {
    {"dot in a folder is no extension", "/a.b/c", "/a.b/", "c", ""},
    {"last dot wins", "x.tar.gz", "", "x.tar.gz", ".gz"},
    {"bare trailing dot", "a.", "", "a.", "."},
    {"folder only", "/tmp/", "/tmp/", "", ""},
    {"root file", "/x.doc", "/", "x.doc", ".doc"},
    {"leading dot counts", "/home/u/.profile", "/home/u/", ".profile", ".profile"},
    {"empty", "", "", "", ""},
};
}  // namespace

TEST(FileName, ExtractParts) {
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
        EXPECT_EQ(ExtractFileName(c.name), c.file);
        EXPECT_EQ(ExtractFileExt(c.name), c.ext);
    }
}

TEST(FileName, ChangeFileExt) {
    EXPECT_EQ(ChangeFileExt("/a.b/c", ".doc"), "/a.b/c.doc");
    EXPECT_EQ(ChangeFileExt("x.tar.gz", ".doc"), "x.tar.doc");
    EXPECT_EQ(ChangeFileExt("a.txt", ""), "a");
    EXPECT_EQ(ChangeFileExt("a", "doc"), "adoc");
}

TEST(FileName, TrailingDelimiterAndDir) {
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/tmp/"), "/tmp");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExtractFileDir("/a/b.txt"), "/a");
    EXPECT_EQ(ExtractFileDir("/b.txt"), "/");
}

TEST(FileName, ExistsAndDelete) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tbn-filename-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "f.txt").string();
    std::ofstream(file) << "x";

    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.string()));  // a folder is no file
    EXPECT_TRUE(DirectoryExists(dir.string()));
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_FALSE(DeleteFile(dir.string()));
    fs::remove_all(dir);
}

TEST(FileName, ExecutableNameIsThisTestProgram) {
    const std::string exe = ExecutableName();
    EXPECT_EQ(ExtractFileName(exe), "test_platform_rtl");
    EXPECT_TRUE(FileExists(exe));
}
