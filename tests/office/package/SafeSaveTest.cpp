// Saving safely: the temporary file beside the target is owner-only while written, and a
// failed save leaves the target as it was and no file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "office/package/SafeFile.h"
#include "office/package/ZipWriter.h"
#include "tests/office/package/PackageTestSupport.h"

using namespace packagetest;

namespace {

class SafeSaveTest : public testing::Test {
protected:
    void SetUp() override { FMask = ::umask(027); }
    void TearDown() override { ::umask(FMask); }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TScratch scratch;
    mode_t FMask = 0;
};

mode_t ModeOf(const std::string& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

}  // namespace

TEST_F(SafeSaveTest, FailedSaveLeavesTheTargetAsItWasAndNoFileBehind) {
    const std::string target = scratch / "report.docx";
    WriteFile(target, "the previous report");
    mode_t whileWriting = 0;
    int runs = 0;
    try {
        office::package::TSafeFile file(target);
        office::package::TZipWriter zip(file.Descriptor(), target);
        zip.AddSmall("first.xml", [](office::package::TXmlOut& out) { out.Raw("<a/>"); });
        // A part that fails on its second run, when the archive is being written.
        zip.AddStreamed("word/document.xml", [&](office::package::TXmlOut& out) -> office::package::TPartGenerator {
            ++runs;
            out.Raw("<w:document>");
            co_yield 0;
            if (runs == 2) {
                whileWriting = ModeOf(file.TemporaryName());
                throw std::runtime_error("sink full");
            }
            out.Raw("</w:document>");
        });
        zip.Close();
        file.Commit();
        ADD_FAILURE() << "the save did not fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "sink full");
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(whileWriting, 0600u);
    EXPECT_EQ(ReadFile(target), "the previous report");
    EXPECT_EQ(Files(), std::vector<std::string>{"report.docx"});
}
