// Two processes that append to one file at once: the second waits for the first and then
// appends too, or, when the first keeps the file longer than the second waits, fails with a
// box that says the file is in use, and the file holds the first one's rows. Never do both
// report success with one's rows lost.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "office/dao/NameLock.h"
#include "office/package/FileLock.h"
#include "tests/library/writers/faults/WriterRun.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace faulttest;
using namespace std::chrono_literals;

namespace {

char Receive(int descriptor) {
    char c = 0;
    return ::read(descriptor, &c, 1) == 1 ? c : '\0';
}

void Send(int descriptor, char c) {
    if (::write(descriptor, &c, 1) != 1) ::_exit(90);
}

// Exit codes of a child's run.
constexpr int Completed = 0;
constexpr int FailedWithBox = 10;

}  // namespace

TEST(ConcurrentRun, TheSecondOfTwoAppendingRunsWaitsOrFailsClearly) {
    struct TCase {
        TKind Kind;
        std::chrono::milliseconds Hold;  // how long the first run keeps the file after opening it
        std::chrono::milliseconds Wait;  // how long the second waits for a lock on it
        bool SecondAppends;
        const char* Box;  // what the second's failure box says
    };
    // A document or workbook run holds its target's name from opening to saving; the database
    // engine waits its own lock for the other's writes.
    const TCase cases[] = {
        {TKind::Word, 300ms, 5000ms, true, ""},
        {TKind::Word, 700ms, 200ms, false, "in use by another program"},
        {TKind::Excel, 300ms, 5000ms, true, ""},
        {TKind::Excel, 700ms, 200ms, false, "in use by another program"},
        {TKind::Access, 300ms, 5000ms, true, ""},
        {TKind::Access, 1500ms, 200ms, false, "Could not update; currently locked."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.Kind)) + (c.SecondAppends ? ", waits" : ", fails"));
        packagetest::TScratch scratch;
        TServers servers;
        testsupport::FormatSettingsGuard formats;
        {
            TWriterRun base(c.Kind, scratch.Path(), 1);
            formstest::TDialogRecorder boxes;
            base.Writer().Execute();
            ASSERT_EQ(base.Writer().Statistic()->Result(), tabulon::erCompleted);
        }
        int opened[2];
        int go[2];
        ASSERT_EQ(::pipe(opened), 0);
        ASSERT_EQ(::pipe(go), 0);
        const std::string boxFile = scratch / "second.box";
        // The first appends "a1".."a3"; at its first record it has the file and says so.
        const pid_t first = Child([&] {
            TWriterRun run(c.Kind, scratch.Path(), 3);
            run.Merge();
            formstest::TDialogRecorder boxes;
            bool told = false;
            run.Writer().SetOnBeforeRecord([&](platform::TObject*, bool&) {
                if (told) return;
                told = true;
                Send(opened[1], 'O');
                std::this_thread::sleep_for(c.Hold);
            });
            run.Writer().Execute();
            return run.Writer().Statistic()->Result() == tabulon::erCompleted ? Completed : 1;
        });
        const pid_t second = Child([&] {
            if (Receive(go[0]) != 'G') return 92;
            office::package::SetFileLockWait(c.Wait);
            office::dao::SetLockWait(c.Wait);
            TWriterRun run(c.Kind, scratch.Path(), 2);
            run.Merge();
            formstest::TDialogRecorder boxes;
            run.Writer().Execute();
            if (run.Writer().Statistic()->Result() == tabulon::erCompleted) return Completed;
            if (boxes.Requests.size() != 1) return 2;
            packagetest::WriteFile(boxFile, boxes.Requests[0].Text);
            return FailedWithBox;
        });
        EXPECT_EQ(Receive(opened[0]), 'O');
        Send(go[1], 'G');
        EXPECT_EQ(Wait(first), Completed);
        const int secondEnded = Wait(second);
        for (const int fd : {opened[0], opened[1], go[0], go[1]}) ::close(fd);

        TWriterRun reader(c.Kind, scratch.Path(), 0);
        const std::vector<std::string> rows = reader.FirstColumn();
        const auto count = [&](const std::string& value) { return std::count(rows.begin(), rows.end(), value); };
        // Every run wrote "a1"; the first also "a3", the second "a2" too.
        EXPECT_EQ(count("a3"), 1) << testing::PrintToString(rows);
        if (c.SecondAppends) {
            EXPECT_EQ(secondEnded, Completed);
            EXPECT_EQ(count("a1"), 3) << testing::PrintToString(rows);
            EXPECT_EQ(count("a2"), 2) << testing::PrintToString(rows);
        } else {
            ASSERT_EQ(secondEnded, FailedWithBox);
            const std::string box = packagetest::ReadFile(boxFile);
            EXPECT_NE(box.find(c.Box), std::string::npos) << box;
            if (c.Kind != TKind::Access) {
                EXPECT_NE(box.find(reader.Target()), std::string::npos) << box;
            }
            EXPECT_EQ(count("a1"), 2) << testing::PrintToString(rows);
            EXPECT_EQ(count("a2"), 1) << testing::PrintToString(rows);
        }
    }
}

// Two runs started together on a target that does not exist yet, both appending: each would
// find no file and create one. Over many rounds, the later never replaces what the earlier
// made: both succeed and both runs' rows are there, or one fails saying the file is in use.
TEST(ConcurrentRun, TwoRunsCreatingOneNewTargetNeverLoseTheirRows) {
    constexpr int Rounds = 20;
    // The database writer's own test of this is in DatabaseRunTest.
    for (const TKind kind : {TKind::Word, TKind::Excel}) {
        SCOPED_TRACE(KindName(kind));
        TServers servers;
        testsupport::FormatSettingsGuard formats;
        int bothCompleted = 0;
        for (int round = 0; round < Rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            packagetest::TScratch scratch;
            int go[2];
            ASSERT_EQ(::pipe(go), 0);
            // The first writes "a1", the second "a1" and "a2"; both wait for the word to start.
            const auto run = [&](int records) {
                return Child([&, records] {
                    if (Receive(go[0]) != 'G') return 92;
                    TWriterRun writer(kind, scratch.Path(), records);
                    writer.Merge();
                    formstest::TDialogRecorder boxes;
                    writer.Writer().Execute();
                    if (writer.Writer().Statistic()->Result() == tabulon::erCompleted) return Completed;
                    const bool inUse = boxes.Requests.size() == 1 &&
                                       boxes.Requests[0].Text.find("in use by another program") != std::string::npos;
                    if (!inUse)
                        for (const auto& box : boxes.Requests) std::fprintf(stderr, "unexpected box: %s\n", box.Text.c_str());
                    return inUse ? FailedWithBox : 3;
                });
            };
            const pid_t first = run(1);
            const pid_t second = run(2);
            Send(go[1], 'G');
            Send(go[1], 'G');
            const int firstEnded = Wait(first);
            const int secondEnded = Wait(second);
            ::close(go[0]);
            ::close(go[1]);
            ASSERT_TRUE(firstEnded == Completed || firstEnded == FailedWithBox) << firstEnded;
            ASSERT_TRUE(secondEnded == Completed || secondEnded == FailedWithBox) << secondEnded;
            ASSERT_TRUE(firstEnded == Completed || secondEnded == Completed);

            TWriterRun reader(kind, scratch.Path(), 0);
            const std::vector<std::string> rows = reader.FirstColumn();
            const auto count = [&](const std::string& value) { return std::count(rows.begin(), rows.end(), value); };
            const int a1 = (firstEnded == Completed ? 1 : 0) + (secondEnded == Completed ? 1 : 0);
            EXPECT_EQ(count("a1"), a1) << testing::PrintToString(rows);
            EXPECT_EQ(count("a2"), secondEnded == Completed ? 1 : 0) << testing::PrintToString(rows);
            if (firstEnded == Completed && secondEnded == Completed) ++bothCompleted;
        }
        // The runs are short against the wait for a lock, so the second normally waits and
        // appends.
        EXPECT_GT(bothCompleted, 0);
    }
}
