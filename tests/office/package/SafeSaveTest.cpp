// Saving safely: the temporary file beside the target is owner-only while written, a failed
// save leaves the target as it was and no file behind, and what a killed save left is removed
// by the next save of its target.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "office/package/PackageErrors.h"
#include "office/package/SafeFile.h"
#include "office/package/ZipWriter.h"
#include "platform/rtl/NameLock.h"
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

namespace {

// Writes `data` in place of `target` through a safe file.
void Replace(const std::string& target, const std::string& data) {
    office::package::TSafeFile file(target);
    ASSERT_EQ(::write(file.Descriptor(), data.data(), data.size()), static_cast<ssize_t>(data.size()));
    file.Commit();
}

gid_t GroupOf(const std::string& file) {
    struct stat info {};
    ::stat(file.c_str(), &info);
    return info.st_gid;
}

}  // namespace

// A replaced file keeps its permission bits and its group; a new one gets 0666 less the umask.
TEST_F(SafeSaveTest, AReplacedFileKeepsItsRightsAndGroup) {
    const std::string target = scratch / "private.docx";
    WriteFile(target, "old");
    ::chmod(target.c_str(), 0600);
    // A group other than our own primary one: any group for root, else a supplementary one.
    gid_t group = ::getegid();
    if (::geteuid() == 0) {
        group = 65534;
    } else {
        gid_t groups[64];
        const int count = ::getgroups(64, groups);
        for (int i = 0; i < count; ++i)
            if (groups[i] != ::getegid()) group = groups[i];
    }
    ASSERT_EQ(::chown(target.c_str(), static_cast<uid_t>(-1), group), 0);
    Replace(target, "new");
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ModeOf(target), 0600u);
    EXPECT_EQ(GroupOf(target), group);

    ::chmod(target.c_str(), 0664);
    Replace(target, "newer");
    EXPECT_EQ(ModeOf(target), 0664u);

    Replace(scratch / "fresh.docx", "x");
    EXPECT_EQ(ModeOf(scratch / "fresh.docx"), 0640u);
}

// A read-only target is refused before a temporary file is made, also for root.
TEST_F(SafeSaveTest, AReadOnlyTargetIsRefusedBeforeAnyWork) {
    const std::string target = scratch / "kept.docx";
    WriteFile(target, "keep me");
    ::chmod(target.c_str(), 0444);
    try {
        office::package::TSafeFile file(target);
        ADD_FAILURE() << "a read-only file was accepted";
    } catch (const office::package::EPackageError& e) {
        EXPECT_EQ(e.Failure(), office::package::TPackageFailure::CannotSave);
        EXPECT_EQ(e.Name(), target);
        EXPECT_EQ(e.Reason(), "the file is read-only");
    }
    EXPECT_EQ(ReadFile(target), "keep me");
    EXPECT_EQ(Files(), std::vector<std::string>{"kept.docx"});
}

// A link is followed, also through a second link and a relative one: the file it names is
// replaced and keeps its rights, the links stay links.
TEST_F(SafeSaveTest, ALinkIsFollowedAndStaysALink) {
    std::filesystem::create_directory(scratch / "real");
    const std::string real = scratch / "real/report.docx";
    WriteFile(real, "old");
    ::chmod(real.c_str(), 0600);
    std::filesystem::create_symlink("real/report.docx", scratch / "first");
    std::filesystem::create_symlink(scratch / "first", scratch / "second");
    Replace(scratch / "second", "new");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "first"));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "second"));
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_EQ(ModeOf(real), 0600u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"first", "real", "second"}));
}

// Names up to the file system's limit can be replaced; the temporary name is shortened.
TEST_F(SafeSaveTest, TheTemporaryNameFitsTheNameLimit) {
    for (std::size_t length : {200u, 241u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 5, 'a') + ".docx";
        Replace(scratch / name, "content");
        EXPECT_EQ(ReadFile(scratch / name), "content");
        std::filesystem::remove(scratch / name);
    }
    // A name of multi-byte characters is cut between characters.
    std::string wide;
    while (wide.size() + 2 <= 250) wide += "\xC3\xA9";
    const std::string shortened = platform::HiddenNameFor("/d/" + wide, "0123abcd.tmp", 255);
    const std::string base = shortened.substr(3);
    EXPECT_LE(base.size(), 255u);
    EXPECT_EQ(base.rfind(".~", 0), 0u);
    EXPECT_EQ((base.size() - 2 - 13) % 2, 0u) << "a character was cut in half";
}

namespace {

// Runs `save` in a child process and answers how the child ended: its exit code, or 128 and
// the signal that ended it.
int InChild(const std::function<void()>& save) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        try {
            save();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// The hidden temporary files in `folder`.
std::vector<std::string> TemporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".~", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0)
            names.push_back(name);
    }
    return names;
}

}  // namespace

// A save killed just before its file replaces the target keeps the old file and leaves its
// temporary file; the next save of that target removes it, but not a file of the same pattern
// beside another target, nor one whose name says nothing of its run.
TEST_F(SafeSaveTest, ALeftOverOfAKilledSaveIsRemovedByTheNextSave) {
    const std::string target = scratch / "report.docx";
    WriteFile(target, "the previous report");
    const int ended = InChild([&] {
        office::package::SetBeforeReplaceHook([](const std::string&) { ::raise(SIGKILL); });
        office::package::TSafeFile file(target);
        if (!office::package::WriteAll(file.Descriptor(), "half", 4)) throw std::runtime_error("write");
        file.Commit();
    });
    ASSERT_EQ(ended, 128 + SIGKILL);
    EXPECT_EQ(ReadFile(target), "the previous report");
    const std::vector<std::string> left = TemporaryFiles(scratch.Path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".~report.docx.", 0), 0u) << left[0];
    // Beside another target, and without a run in its name: not this save's to remove.
    const std::string other = ".~other.docx" + left[0].substr(std::string(".~report.docx").size());
    WriteFile(scratch / other, "x");
    WriteFile(scratch / ".~report.docx.0123abcd.tmp", "x");

    Replace(target, "the new report");
    EXPECT_EQ(ReadFile(target), "the new report");
    std::vector<std::string> now = TemporaryFiles(scratch.Path());
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, (std::vector<std::string>{".~other.docx" + left[0].substr(13), ".~report.docx.0123abcd.tmp"}));
}

// The temporary file of a save that is still going on is left alone, by a clean-up of its
// target's left-overs in another process as well; once that save's process is gone, it is
// removed.
TEST_F(SafeSaveTest, ALiveSavesTemporaryFileIsNotTouched) {
    const std::string target = scratch / "book.xlsx";
    int toChild[2];
    int toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        office::package::TSafeFile file(target);
        char c = 'W';
        if (::write(toParent[1], &c, 1) != 1 || ::read(toChild[0], &c, 1) != 1) ::_exit(2);
        ::_exit(0);  // ends without removing its file, as a killed run
    }
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    ASSERT_EQ(TemporaryFiles(scratch.Path()).size(), 1u);
    office::package::RemoveLeftOvers(target);
    EXPECT_EQ(TemporaryFiles(scratch.Path()).size(), 1u) << "a live save's file was removed";
    ASSERT_EQ(::write(toChild[1], "G", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) ::close(fd);
    office::package::RemoveLeftOvers(target);
    EXPECT_TRUE(TemporaryFiles(scratch.Path()).empty());
}
