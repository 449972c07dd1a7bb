// The database writer against kills, a second writer and a reader who may not write: a run
// killed at any moment of a replace leaves the table whole, old or new, and the next run
// removes what the killed one was building; a creation killed at any step leaves a name that
// the next run uses; two runs on one table (replacing, appending, or appending to a database
// that does not exist yet) never both report success with one's records lost; a closed file
// reads for a user who may not write it or its folder; write errors name the file and the
// system's reason.
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "office/dao/FaultPoint.h"
#include "platform/classes/Strings.h"
#include "tests/library/writers/faults/WriterRun.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace faulttest;
using namespace std::chrono_literals;

namespace {

constexpr int Completed = 0;
constexpr int FailedWithBox = 10;
constexpr int Killed = 100 + SIGKILL;

// A run of the database writer into `folder`'s out.mdb with `records` records ("a1".."aN" in
// column A of table T): Completed, or FailedWithBox with the box's text in `boxFile`.
int RunWriter(const std::string& folder, int records, bool merge, const std::string& boxFile = "") {
    TWriterRun run(TKind::Access, folder, records);
    if (merge) run.Merge();
    formstest::TDialogRecorder boxes;
    run.Writer().Execute();
    if (run.Writer().Statistic()->Result() == tabulon::erCompleted) return Completed;
    if (!boxFile.empty() && !boxes.Requests.empty()) packagetest::WriteFile(boxFile, boxes.Requests[0].Text);
    return FailedWithBox;
}

// Python's view of the database (database_state.py): "<integrity>|<tables>|<records of T>|
// <all of T's records a<rowid>>|<other files in the folder>".
std::string State(const std::string& file) {
    int status = 0;
    std::string out = packagetest::RunProgram(
        {packagetest::SystemPython, std::string(TABULON_FAULTS_TEST_DIR) + "/database_state.py", file}, status);
    EXPECT_EQ(status, 0) << out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Kills the process at the `count`-th time it passes `point`.
void KillAt(const std::string& point, int count) {
    auto passed = std::make_shared<int>(0);
    office::dao::SetFaultHook([=](std::string_view at) {
        if (at == point && ++*passed == count) ::raise(SIGKILL);
    });
}

struct TFixture : testing::Test {
    packagetest::TScratch Scratch;
    TServers Servers;
    testsupport::FormatSettingsGuard Formats;
    std::string File() const { return Scratch / "out.mdb"; }
};

using DatabaseRun = TFixture;

}  // namespace

TEST_F(DatabaseRun, AKilledReplaceLeavesTheTableWholeAndTheNextRunRemovesWhatItBuilt) {
    ASSERT_EQ(RunWriter(Scratch.Path(), 500, false), Completed);
    // The kills inside the table swap, and at its commit (the second transaction of a run,
    // after the one that removes dead runs' tables), then at random moments of a run.
    struct TPoint {
        const char* Point;
        int Count;
    };
    const TPoint points[] = {{"catalog:rename", 1}, {"commit", 2}, {"catalog:drop", 1}, {"commit", 1}};
    for (const TPoint& p : points) {
        SCOPED_TRACE(std::string(p.Point) + " #" + std::to_string(p.Count));
        const pid_t child = Child([&] {
            KillAt(p.Point, p.Count);
            return RunWriter(Scratch.Path(), 1500, false);
        });
        EXPECT_EQ(Wait(child), Killed);
        const std::string state = State(File());
        EXPECT_EQ(state.substr(0, 3), "ok|") << state;
        EXPECT_NE(state.find("|500|True|"), std::string::npos) << state;
    }
    // How long a whole run takes, so that the random kills fall inside one.
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = Child([&] { return RunWriter(Scratch.Path(), 1500, false); });
    ASSERT_EQ(Wait(timed), Completed);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::mt19937 random(20261217);
    std::uniform_int_distribution<long> delay(0, span.count() * 11 / 10);
    int killed = 0;
    for (int round = 0; round < 16; ++round) {
        const int records = round % 2 == 0 ? 1000 : 1500;
        const pid_t child = Child([&] { return RunWriter(Scratch.Path(), records, false); });
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        const int ended = Wait(child);
        killed += ended == Killed ? 1 : 0;
        const std::string state = State(File());
        SCOPED_TRACE("round " + std::to_string(round) + ": " + state);
        EXPECT_EQ(state.substr(0, 3), "ok|");
        // T is either what stood before the run or what the run wrote, whole.
        const bool before = state.find("|1500|True|") != std::string::npos ||
                            state.find("|1000|True|") != std::string::npos ||
                            state.find("|500|True|") != std::string::npos;
        EXPECT_TRUE(before);
        if (ended == Completed) {
            EXPECT_NE(state.find("|" + std::to_string(records) + "|True|"), std::string::npos);
        }
    }
    EXPECT_GT(killed, 4);
    ASSERT_EQ(RunWriter(Scratch.Path(), 700, false), Completed);
    // No table of a dead run and nothing beside the database.
    EXPECT_EQ(State(File()), "ok|T|700|True|");
}

TEST_F(DatabaseRun, ACreationKilledAtAnyStepLeavesTheNameForTheNextRun) {
    for (const char* point : {"create:file", "create:tables", "create:complete", "create:named"}) {
        SCOPED_TRACE(point);
        std::filesystem::remove(File());
        const pid_t child = Child([&] {
            KillAt(point, 1);
            return RunWriter(Scratch.Path(), 10, false);
        });
        EXPECT_EQ(Wait(child), Killed);
        // Killed before its name was taken, the file is not there; after, it is complete.
        EXPECT_EQ(std::filesystem::exists(File()), std::string(point) == "create:named");
        const std::string box = Scratch / "box";
        ASSERT_EQ(RunWriter(Scratch.Path(), 20, true, box), Completed) << packagetest::ReadFile(box);
        EXPECT_EQ(State(File()), "ok|T|20|True|") << "what the killed run left is gone";
        std::filesystem::remove(box);
    }
}

// Two runs at once on one table, 20 rounds each way: both complete (the second waited for
// the first) or the loser says that the file is locked; the table is whole and holds every
// record of each run that completed.
TEST_F(DatabaseRun, TwoRunsOnOneTableNeverBothSucceedWithOneLost) {
    enum class TWay { Replace, Append, AppendToNewDatabase };
    for (const TWay way : {TWay::Replace, TWay::Append, TWay::AppendToNewDatabase}) {
        const char* name = way == TWay::Replace ? "replace" : way == TWay::Append ? "append" : "append to a new file";
        int bothCompleted = 0;
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round));
            std::filesystem::remove(File());
            if (way != TWay::AppendToNewDatabase) {
                ASSERT_EQ(RunWriter(Scratch.Path(), 1, false), Completed);
            }
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            const bool merge = way != TWay::Replace;
            const auto start = [&](int records, const std::string& box) {
                return Child([&, records, box] {
                    char c = 0;
                    if (::read(go[0], &c, 1) != 1) return 92;
                    return RunWriter(Scratch.Path(), records, merge, box);
                });
            };
            const std::string box1 = Scratch / "box1";
            const std::string box2 = Scratch / "box2";
            const pid_t first = start(800, box1);
            const pid_t second = start(1200, box2);
            ASSERT_EQ(::write(go[1], "GG", 2), 2);
            const int ended1 = Wait(first);
            const int ended2 = Wait(second);
            ::close(go[0]);
            ::close(go[1]);
            for (const auto& [ended, box] : {std::pair{ended1, box1}, std::pair{ended2, box2}}) {
                EXPECT_TRUE(ended == Completed || ended == FailedWithBox) << ended;
                if (ended != FailedWithBox) continue;
                const std::string text = packagetest::ReadFile(box);
                EXPECT_TRUE(text.find("currently locked") != std::string::npos ||
                            text.find("already in use by another person or process") != std::string::npos)
                    << text;
                std::filesystem::remove(box);
            }
            EXPECT_TRUE(ended1 == Completed || ended2 == Completed);
            bothCompleted += ended1 == Completed && ended2 == Completed ? 1 : 0;
            const std::string state = State(File());
            EXPECT_EQ(state.substr(0, 5), "ok|T|") << state;
            const int count = std::stoi(state.substr(5));
            if (way == TWay::Replace) {
                // One run's table, whole; when both completed, the one that swapped last.
                EXPECT_TRUE(state == "ok|T|800|True|" || state == "ok|T|1200|True|") << state;
                if (ended1 != Completed) {
                    EXPECT_EQ(count, 1200);
                }
                if (ended2 != Completed) {
                    EXPECT_EQ(count, 800);
                }
            } else {
                const int base = way == TWay::Append ? 1 : 0;
                EXPECT_EQ(count, base + (ended1 == Completed ? 800 : 0) + (ended2 == Completed ? 1200 : 0)) << state;
            }
        }
        // The second run waits for the first: failures are the exception.
        EXPECT_GE(bothCompleted, 15) << name;
    }
}

// A database that a run closed is in rollback-journal mode with nothing beside it: copied
// into a folder that another user may not write, that user reads it with Python's sqlite3
// (mode=ro) and through the engine; a run of that user fails with the reason.
TEST_F(DatabaseRun, AClosedDatabaseReadsForAUserWhoMayNotWrite) {
    ASSERT_EQ(RunWriter(Scratch.Path(), 5, false), Completed);
    const std::string bytes = packagetest::ReadFile(File());
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes[18], 1) << "write version: rollback journal";
    EXPECT_EQ(bytes[19], 1) << "read version: rollback journal";
    EXPECT_EQ(State(File()), "ok|T|5|True|");
    if (::geteuid() != 0) GTEST_SKIP() << "reading as another user needs root (runuser -u nobody); not root here";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // The scratch folder is the test's own; the reader may pass it but not write the copy's folder.
    ::chmod(Scratch.Path().c_str(), 0755);
    const std::string folder = Scratch / "shared";
    std::filesystem::create_directory(folder);
    ::chmod(folder.c_str(), 0755);
    const std::string copy = folder + "/out.mdb";
    std::filesystem::copy_file(File(), copy);
    ::chmod(copy.c_str(), 0666);
    int status = 0;
    const std::string read = packagetest::RunProgram(
        {"/usr/sbin/runuser", "-u", "nobody", "--", packagetest::SystemPython, "-c",
         "import sqlite3, sys\n"
         "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
         "print(db.execute('SELECT count(*), min(A), max(A) FROM T').fetchone())\n",
         copy},
        status);
    EXPECT_EQ(status, 0) << read;
    EXPECT_EQ(read, "(5, 'a1', 'a5')\n");
    // What the other user's process found, in a folder it may write.
    const std::string answers = Scratch / "answers";
    std::filesystem::create_directory(answers);
    ::chmod(answers.c_str(), 0777);
    const std::string box = answers + "/box";
    const std::string tables = answers + "/tables";
    const pid_t child = Child([&] {
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) return 93;
        platform::TStringList names;
        tabulon::GetTableNames(&names, copy);
        packagetest::WriteFile(tables, names.Text());
        // The file may be written, its folder (where the journal goes) may not.
        return RunWriter(folder, 3, true, box);
    });
    ASSERT_EQ(Wait(child), FailedWithBox);
    EXPECT_EQ(packagetest::ReadFile(tables), "T\r\n");
    EXPECT_EQ(packagetest::ReadFile(box),
              "Error of data export.: Cannot update. Database or object is read-only. The file '" + copy +
                  "' could not be written: Permission denied. Its folder may not be written.");
    EXPECT_EQ(State(copy), "ok|T|5|True|");
}

// Write errors name the file and the system's reason, and leave no journal beside the file.
TEST_F(DatabaseRun, WriteErrorsNameTheFileAndTheReason) {
    struct TCase {
        const char* Name;
        std::string Folder;
        std::string File;
        int Records;
        std::string Box;  // a part of the failure box
        const char* Skip = nullptr;
    };
    std::vector<TCase> cases;
    const std::string longName = std::string(250, 'n') + ".mdb";
    cases.push_back({"a name too long for the journal", Scratch.Path(), Scratch / longName, 3,
                     "is not a valid path. Make sure that the path name is spelled correctly and that you are "
                     "connected to the server on which the file resides. The file '" +
                         Scratch / longName + "' could not be made: File name too long."});
    const std::string full = Scratch / "full";
    std::filesystem::create_directory(full);
    const bool mounted = ::geteuid() == 0 && ::mount("tabulon-test", full.c_str(), "tmpfs", 0, "size=512k") == 0;
    cases.push_back({"a full disk", full, full + "/out.mdb", 40000,
                     "Disk or network error. The file '" + full + "/out.mdb' could not be written: No space left on device.",
                     mounted ? nullptr : "a full file system needs a tmpfs mount (root); not mounted here"});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Skip != nullptr) {
            std::cout << "[ SKIPPED  ] " << c.Name << ": " << c.Skip << "\n";
            continue;
        }
        TWriterRun run(TKind::Access, c.Folder, c.Records);
        run.Writer().SetFileName(c.File);
        formstest::TDialogRecorder boxes;
        run.Writer().Execute();
        ASSERT_EQ(run.Writer().Statistic()->Result(), tabulon::erFailed);
        ASSERT_EQ(boxes.Requests.size(), 1u);
        EXPECT_NE(boxes.Requests[0].Text.find(c.Box), std::string::npos) << boxes.Requests[0].Text;
        for (const auto& entry : std::filesystem::directory_iterator(c.Folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "out.mdb" || entry.is_directory()) << "left beside: " << name;
        }
        if (std::filesystem::exists(c.File)) {
            // What stayed is a database of complete records, and the box says how many.
            const std::string state = State(c.File);
            EXPECT_EQ(state.substr(0, 5), "ok|T|") << state;
            const std::string count = state.substr(5, state.find('|', 5) - 5);
            EXPECT_NE(boxes.Requests[0].Text.find(count + " records of this export were stored in the table T"),
                      std::string::npos)
                << boxes.Requests[0].Text;
        }
    }
    if (mounted) ::umount(full.c_str());
}
