// The directory search over a folder of the test's own: one name, wildcards, folders, and the
// searches that find nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/FindFile.h"

using namespace platform;

namespace {

struct FindFile : testing::Test {
    std::string Dir;
    FindFile() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabulon-find-XXXXXX";
        Dir = ::mkdtemp(pattern.data());
        std::ofstream(Dir + "/table.mdb") << "12345";
        std::ofstream(Dir + "/notes.txt") << "";
        std::filesystem::create_directory(Dir + "/sub");
    }
    ~FindFile() override { std::filesystem::remove_all(Dir); }
};

}  // namespace

TEST_F(FindFile, ANameOrAPatternFindsItsEntry) {
    struct Case {
        std::string pattern;
        std::string name;
        bool directory;
        std::uint64_t size;
    } cases[] = {
        {"/table.mdb", "table.mdb", false, 5},
        {"/*.mdb", "table.mdb", false, 5},
        {"/t?ble.*", "table.mdb", false, 5},
        {"/sub", "sub", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        TWin32FindData data;
        const TFindHandle handle = FindFirstFileA(Dir + c.pattern, data);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(data.cFileName, c.name);
        EXPECT_EQ(data.Directory, c.directory);
        EXPECT_EQ(data.nFileSize, c.size);
        EXPECT_TRUE(FindClose(handle));
    }
}

TEST_F(FindFile, NothingFoundGivesTheInvalidHandle) {
    for (const std::string pattern : {"/missing.mdb", "/*.xls", "/", "/..", "/nofolder/table.mdb", "/nofolder/*"}) {
        SCOPED_TRACE(pattern);
        TWin32FindData data;
        data.cFileName = "kept";
        EXPECT_EQ(FindFirstFileA(Dir + pattern, data), INVALID_HANDLE_VALUE);
        EXPECT_EQ(data.cFileName, "kept");
    }
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}
