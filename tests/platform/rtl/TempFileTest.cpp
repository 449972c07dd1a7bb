#include "platform/rtl/TempFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "platform/rtl/FileName.h"

using namespace platform;

namespace {
class TempFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        FDir = std::filesystem::temp_directory_path() / ("tbn-temp-" + std::to_string(::getpid()));
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    std::string Dir() const { return FDir.string(); }

    std::filesystem::path FDir;
};
}  // namespace

TEST_F(TempFileTest, NumberZeroCreatesDistinctOwnerOnlyFiles) {
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        std::string name;
        const unsigned number = GetTempFileName(Dir(), "TBNX", 0, name);
        ASSERT_NE(number, 0u);
        EXPECT_EQ(ExtractFilePath(name), Dir() + "/");
        EXPECT_EQ(ExtractFileName(name).substr(0, 3), "TBN");
        EXPECT_EQ(ExtractFileExt(name), ".tmp");
        struct stat st {};
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(TempFileTest, GivenNumberOnlyBuildsTheName) {
    std::string name;
    EXPECT_EQ(GetTempFileName(Dir(), "TBN", 0x1A, name), 0x1Au);
    EXPECT_EQ(name, Dir() + "/TBN1A.tmp");
    EXPECT_FALSE(FileExists(name));
}

TEST_F(TempFileTest, MissingFolderFails) {
    std::string name = "stale";
    EXPECT_EQ(GetTempFileName(Dir() + "/missing", "TBN", 0, name), 0u);
    EXPECT_TRUE(name.empty());
}

TEST(TempPath, EndsWithDelimiter) {
    const std::string path = GetTempPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    EXPECT_TRUE(DirectoryExists(path));
}
