// The shell's "open": the desktop's opener started detached on the file's absolute path, and
// the platform's error numbers when it cannot be.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/shell/ShellApi.h"
#include "tests/platform/shell/ShellTestSupport.h"

using namespace platform;

// A name that begins with "-" and holds blanks and quotes reaches xdg-open as one absolute
// path; the opener runs in a session of its own on /dev/null, and no child is left to reap.
TEST(ShellExecuteA, StartsTheOpenerDetachedOnTheAbsolutePath) {
    shelltest::TStandIns standIns;
    standIns.Add("xdg-open");
    const std::string name = "-x report \"final\" 'v2'.docx";
    shelltest::WriteFile(standIns / name, "data");

    EXPECT_GT(ShellExecuteA(0, "open", name.c_str(), nullptr, standIns.operator/("").c_str(), SW_SHOWNORMAL), 32);
    // Our own child, the middle one, is already reaped.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    ASSERT_TRUE(standIns.WaitFor("xdg-open"));
    EXPECT_EQ(standIns.Args("xdg-open"), std::vector<std::string>{standIns / name});
    const auto [pid, session] = standIns.ProcessAndSession("xdg-open");
    // Not the session's leader either, so it can never take a terminal as its own.
    EXPECT_NE(session, static_cast<long>(::getsid(0)));
    EXPECT_NE(session, pid);
    EXPECT_EQ(standIns.Streams("xdg-open"), "/dev/null\n/dev/null\n/dev/null\n");
}

TEST(ShellExecuteA, ErrorNumbersWhenNothingCanBeStarted) {
    shelltest::TStandIns standIns;
    shelltest::WriteFile(standIns / "there.docx", "data");
    const std::string there = standIns / "there.docx";
    const std::string missing = standIns / "missing.docx";
    const std::string noFolder = standIns / "no/such/folder/x.docx";
    struct TCase {
        const char* Name;
        bool Opener;
        const char* Verb;
        std::string File;
        HINSTANCE Result;
    } cases[] = {
        {"missing file", true, "open", missing, SE_ERR_FNF},
        {"missing folder", true, "open", noFolder, SE_ERR_PNF},
        {"empty file name", true, "open", "", SE_ERR_FNF},
        {"no xdg-open on PATH", false, "open", there, SE_ERR_NOASSOC},
        {"a verb other than open", true, "print", there, SE_ERR_NOASSOC},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        standIns.Clear();
        if (c.Opener) standIns.Add("xdg-open");
        EXPECT_EQ(ShellExecuteA(0, c.Verb, c.File.c_str(), nullptr, nullptr, SW_SHOWNORMAL), c.Result);
        EXPECT_FALSE(standIns.Ran("xdg-open"));
    }
    // Letter case of the verb does not matter, and no verb is "open".
    standIns.Add("xdg-open");
    EXPECT_GT(ShellExecuteA(0, "Open", there.c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_TRUE(standIns.WaitFor("xdg-open"));
}
