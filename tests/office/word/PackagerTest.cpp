// Saving: a complete package whatever the name, file formats, and the usual rights once in
// place.
#include "office/word/Packager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "tests/office/word/OleRaisedText.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"

using namespace wordtest;

namespace {

class PackagerTest : public testing::Test {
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

    TServer server;
    TScratch scratch;
    mode_t FMask = 0;
};

mode_t ModeOf(const std::string& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_mode & 07777;
}

}  // namespace

TEST_F(PackagerTest, SaveAsWritesAPackageUnderAnyNameWithTheUsualRights) {
    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app);
    Line(doc, "text", 0);
    WriteFile(scratch / "old.txt", "the previous file");
    ::chmod((scratch / "old.txt").c_str(), 0600);
    doc.Call("SaveAs", {scratch / "old.txt"});
    doc.Call("SaveAs", {scratch / "new.DOC", 16});
    doc.Call("SaveAs", {scratch / "xml.docx", 12});
    EXPECT_EQ(Files(), (std::vector<std::string>{"new.DOC", "old.txt", "xml.docx"}));
    for (const char* name : {"new.DOC", "old.txt", "xml.docx"}) {
        EXPECT_EQ(ReadFile(scratch / name).substr(0, 2), "PK") << name;
        EXPECT_EQ(ModeOf(scratch / name), std::string(name) == "old.txt" ? 0600u : 0640u) << name;
    }
    EXPECT_NE(DumpWithPythonDocx(scratch / "old.txt").find("P|LEFT|text\n"), std::string::npos);
    EXPECT_EQ(OleRaisedText([&] {
                  doc.Call("SaveAs", {scratch / "a.doc", 0});
              }),
              "EOleException 800A1423 Word.Application: The file format 0 cannot be saved; 12 and 16 (document) can");
    EXPECT_EQ(OleRaisedText([&] { doc.Call("SaveAs", {scratch / "missing/a.docx"}); }),
              "EOleException 800A1421 Word.Application: The file '" + scratch.Path() +
                  "/missing/a.docx' could not be saved: No such file or directory");
}
