// The engine across processes: a writer killed in the middle of a run leaves a database that
// opens, passes SQLite's integrity check and holds a prefix of the records; a second process
// that writes while a record set is open gets DAO's locked errors and corrupts nothing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "office/dao/NameLock.h"
#include "tests/office/dao/DaoTestSupport.h"

using namespace daotest;

namespace {

void Send(int fd, char c) { ASSERT_EQ(::write(fd, &c, 1), 1); }

char Receive(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1 ? c : '\0';
}

}  // namespace

TEST(ProcessTest, KilledWriterLeavesAnIntactPrefix) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "killed.mdb";
    {
        const OleVariant db = NewEngine().Call("CreateDatabase", {file, LocaleText, 0});
        DefineTable(db, "Numbers", {{"N", 4, 0, true}, {"Label", 10, 20}, {"Half", 7}});
        db.Call("Close");
    }
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(progress[0]);
        const OleVariant db = NewEngine().Call("OpenDatabase", {file});
        const OleVariant rs = db.Call("OpenRecordset", {"Numbers", 1, 0, 2});
        for (int i = 0; i < 100000; ++i) {
            rs.Call("AddNew");
            rs.Get("Fields", {0}).Put("Value", std::to_string(i));
            rs.Get("Fields", {1}).Put("Value", "row " + std::to_string(i));
            rs.Get("Fields", {2}).Put("Value", std::to_string(i) + ".5");
            rs.Call("Update", {1, false});
            if ((i + 1) % 10000 == 0) {
                const char tick = 'n';
                if (::write(progress[1], &tick, 1) != 1) ::_exit(2);
            }
        }
        ::_exit(0);
    }
    ::close(progress[1]);
    // Killed once half the records have been handed over.
    for (int ticks = 0; ticks < 5;)
        if (Receive(progress[0]) == 'n') ++ticks;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(progress[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself before it was killed";

    EXPECT_EQ(Query(file, "PRAGMA integrity_check"), "('ok',)\n");
    std::istringstream counts(Query(file, "SELECT count(*), coalesce(max(N), -1) + 1, count(DISTINCT N), "
                                          "sum(Label = 'row ' || N AND Half = N + 0.5) FROM Numbers"));
    char skip = 0;
    long count = 0, prefix = 0, distinct = 0, whole = 0;
    counts >> skip >> count >> skip >> prefix >> skip >> distinct >> skip >> whole;
    // A prefix: 0 .. count-1, each once and complete; at most the open batch was lost.
    EXPECT_EQ(prefix, count);
    EXPECT_EQ(distinct, count);
    EXPECT_EQ(whole, count);
    EXPECT_GE(count, 40000);
    EXPECT_LT(count, 100000);
    // The engine opens it again and goes on writing.
    const OleVariant db = NewEngine().Call("OpenDatabase", {file});
    const OleVariant rs = db.Call("OpenRecordset", {"Numbers", 1, 0, 2});
    rs.Call("AddNew");
    rs.Get("Fields", {0}).Put("Value", "-1");
    rs.Call("Update");
    rs.Call("Close");
    db.Call("Close");
    EXPECT_EQ(Query(file, "SELECT count(*) FROM Numbers"), "(" + std::to_string(count + 1) + ",)\n");
}

TEST(ProcessTest, SecondWriterGetsTheLockedErrorAndNothingIsCorrupted) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "shared.mdb";
    {
        const OleVariant db = NewEngine().Call("CreateDatabase", {file, LocaleText, 0});
        DefineTable(db, "T", {{"N", 4}});
        db.Call("Close");
    }
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const OleVariant db = NewEngine().Call("OpenDatabase", {file});
        const OleVariant rs = db.Call("OpenRecordset", {"T", 1, 0, 2});
        for (const char* n : {"1", "2"}) {
            rs.Call("AddNew");
            rs.Get("Fields", {0}).Put("Value", n);
            rs.Call("Update");
            const char c = n[0] == '1' ? 'L' : 'D';
            if (c == 'D') {
                rs.Call("Close");
                db.Call("Close");
            }
            if (::write(toParent[1], &c, 1) != 1) ::_exit(2);
            if (c == 'L' && Receive(toChild[0]) != 'G') ::_exit(3);
        }
        ::_exit(0);
    }
    ASSERT_EQ(Receive(toParent[0]), 'L');
    // Told at once rather than after the usual wait for the other writer.
    office::dao::SetLockWait(std::chrono::milliseconds(0));
    {
        const OleVariant db = NewEngine().Call("OpenDatabase", {file});
        EXPECT_EQ(DaoError([&] { db.Call("OpenRecordset", {"T", 1, 0, 2}); }),
                  "3218 DAO.Recordset: Could not update; currently locked.");
        EXPECT_EQ(DaoError([&] { db.Get("TableDefs").Call("Delete", {"T"}); }),
                  "3211 DAO.TableDefs: The database engine could not lock table 'T' because it is already in use by "
                  "another person or process.");
        db.Call("Close");
    }
    office::dao::SetLockWait(office::dao::DefaultLockWait);
    Send(toChild[1], 'G');
    EXPECT_EQ(Receive(toParent[0]), 'D');
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
    // Once the other writer has closed, this one writes.
    const OleVariant db = NewEngine().Call("OpenDatabase", {file});
    const OleVariant rs = db.Call("OpenRecordset", {"T", 1, 0, 2});
    rs.Call("AddNew");
    rs.Get("Fields", {0}).Put("Value", "3");
    rs.Call("Update");
    rs.Call("Close");
    db.Call("Close");
    EXPECT_EQ(Query(file, "SELECT N FROM T"), "(1,)\n(2,)\n(3,)\n");
    EXPECT_EQ(Query(file, "PRAGMA integrity_check"), "('ok',)\n");
}

TEST(ProcessTest, StoredRecordsAreCommittedWhileTheRecordSetStaysOpen) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "batches.mdb";
    const OleVariant db = NewEngine().Call("CreateDatabase", {file, LocaleText, 0});
    DefineTable(db, "T", {{"N", 4}});
    const OleVariant rs = db.Call("OpenRecordset", {"T", 1, 0, 2});
    const auto store = [&](int n) {
        rs.Call("AddNew");
        rs.Get("Fields", {0}).Put("Value", n);
        rs.Call("Update");
    };
    store(1);
    // Once the batch is older than its time, the next Update commits it: another reader sees
    // both records although the record set is still open.
    ::usleep(150 * 1000);
    store(2);
    EXPECT_EQ(Query(file, "SELECT N FROM T"), "(1,)\n(2,)\n");
    rs.Call("Close");
    db.Call("Close");
}
