// The locks on opened and replaced files, between two processes: a forked child takes a lock
// and tells the parent over a pipe; the parent then asks for the same file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "office/package/FileLock.h"
#include "office/package/PackageErrors.h"
#include "office/package/SafeFile.h"
#include "tests/office/package/PackageTestSupport.h"

using namespace packagetest;
using namespace std::chrono_literals;
using office::package::LockFile;
using office::package::TPackageFailure;

namespace {

// A child process that runs `hold` (which takes its locks), says so, waits for the parent's
// word (or `holdFor`, when given) and then runs `release` and ends.
class THolder {
public:
    THolder(std::function<void()> hold, std::function<void()> release = {}, std::chrono::milliseconds holdFor = {}) {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) throw std::runtime_error("pipe");
        FTimed = holdFor.count() > 0;
        FPid = ::fork();
        if (FPid == 0) {
            ::close(up[0]);
            ::close(down[1]);
            int code = 0;
            try {
                hold();
                char c = 'L';
                if (::write(up[1], &c, 1) != 1) ::_exit(2);
                if (holdFor.count() > 0)
                    ::usleep(static_cast<useconds_t>(holdFor.count() * 1000));
                else if (::read(down[0], &c, 1) != 1)
                    ::_exit(3);
                if (release) release();
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        ::close(up[1]);
        ::close(down[0]);
        FUp = up[0];
        FDown = down[1];
        char c = 0;
        FReady = ::read(FUp, &c, 1) == 1 && c == 'L';
    }
    ~THolder() { End(); }

    bool Ready() const { return FReady; }
    // Lets the child release and end; answers whether it ended well.
    bool End() {
        if (FPid <= 0) return FStatus;
        const char c = 'G';
        if (!FTimed) (void)!::write(FDown, &c, 1);
        int status = 0;
        ::waitpid(FPid, &status, 0);
        FPid = 0;
        ::close(FUp);
        ::close(FDown);
        FStatus = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return FStatus;
    }

private:
    pid_t FPid = 0;
    int FUp = -1;
    int FDown = -1;
    bool FReady = false;
    bool FStatus = false;
    bool FTimed = false;  // the child lets go by itself
};

// The reason of the package failure `action` raises, "" when it raises none.
std::string FailureOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const office::package::EPackageError& e) {
        return e.Name() + ": " + e.Reason();
    }
    return "";
}

// The kind of lock another open file description holds on `descriptor`'s file: F_UNLCK, F_RDLCK
// or F_WRLCK. OFD locks of one process conflict across descriptions, so this sees its own too.
int HeldLock(int descriptor) {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(descriptor, F_OFD_GETLK, &probe) != 0) return -1;
    return probe.l_type;
}

int HeldLock(const std::string& file) {
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    const int kind = HeldLock(descriptor);
    ::close(descriptor);
    return kind;
}

class FileLockTest : public testing::Test {
protected:
    void SetUp() override { WriteFile(Target, "old"); }
    void TearDown() override { office::package::SetFileLockWait(office::package::DefaultFileLockWait); }

    TScratch Scratch;
    const std::string Target = Scratch / "shared.docx";
};

}  // namespace

// Exclusive against anything, shared against shared only; the one refused is told the file is
// in use, after the wait and not before.
TEST_F(FileLockTest, AnotherProcesssLockIsWaitedForThenTheFileIsInUse) {
    struct TCase {
        bool HolderExclusive;
        bool Exclusive;
        bool InUse;
    };
    office::package::SetFileLockWait(300ms);
    for (const TCase c : {TCase{true, true, true}, TCase{true, false, true}, TCase{false, true, true},
                          TCase{false, false, false}}) {
        SCOPED_TRACE(std::string(c.HolderExclusive ? "exclusive" : "shared") + " held, " +
                     (c.Exclusive ? "exclusive" : "shared") + " asked");
        std::shared_ptr<office::package::TFileLock> held;
        THolder holder([&] { held = LockFile(Target, c.HolderExclusive, TPackageFailure::CannotOpen); });
        ASSERT_TRUE(holder.Ready());
        const auto start = std::chrono::steady_clock::now();
        const std::string failure = FailureOf([&] { LockFile(Target, c.Exclusive, TPackageFailure::CannotSave); });
        EXPECT_EQ(failure, c.InUse ? Target + ": it is in use by another program" : "");
        if (c.InUse) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
        }
        EXPECT_TRUE(holder.End());
        // Once the other process has let go, the file is free.
        EXPECT_NE(LockFile(Target, true, TPackageFailure::CannotSave), nullptr);
    }
}

// A process that waited for a save to finish locks, and so reads, the file that save put in
// the old one's place, not the old one it found at first.
TEST_F(FileLockTest, AWaiterGetsTheFileThatReplacedTheOneItWaitedFor) {
    std::unique_ptr<office::package::TSafeFile> save;
    THolder holder(
        [&] {
            save = std::make_unique<office::package::TSafeFile>(Target);
            if (!office::package::WriteAll(save->Descriptor(), "new", 3)) throw std::runtime_error("write");
        },
        [&] { save->Commit(); }, 400ms);
    ASSERT_TRUE(holder.Ready());
    const auto lock = LockFile(Target, true, TPackageFailure::CannotOpen);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_TRUE(holder.End());
}

// In one process a file has one lock: asked again it is the same, made exclusive when asked
// so; it ends with its last holder. No file, nothing to read: no shared lock.
TEST_F(FileLockTest, OneProcessSharesItsLockOnAFile) {
    office::package::SetFileLockWait(0ms);
    auto shared = LockFile(Target, false, TPackageFailure::CannotOpen);
    EXPECT_EQ(HeldLock(Target), F_RDLCK);
    auto again = LockFile(Target, true, TPackageFailure::CannotSave);
    EXPECT_EQ(shared, again);
    EXPECT_TRUE(shared->Exclusive());
    EXPECT_EQ(HeldLock(Target), F_WRLCK);
    // Saving over the file this process holds does not wait for itself; the new file is free
    // once the save is done, the old one while a holder is left.
    const int old = ::open(Target.c_str(), O_RDONLY | O_CLOEXEC);
    office::package::TSafeFile save(Target);
    save.Commit();
    EXPECT_EQ(HeldLock(Target), F_UNLCK);
    shared.reset();
    EXPECT_EQ(HeldLock(old), F_WRLCK);
    again.reset();
    EXPECT_EQ(HeldLock(old), F_UNLCK);
    ::close(old);
    EXPECT_EQ(LockFile(Scratch / "missing.docx", false, TPackageFailure::CannotOpen), nullptr);
}

// Where no file stands yet, the name is locked: a second process that is to create the file
// waits for the first, is told it is in use when the first keeps it, and once the first has
// made the file locks that file. The hidden lock file that a holder which ended without letting
// go (as a killed one) leaves is taken over, and goes with its last holder.
TEST_F(FileLockTest, ANameWithoutAFileIsLockedUntilItsFileIsMade) {
    const std::string fresh = Scratch / "fresh.docx";
    const std::string lockFile = Scratch / ".~fresh.docx.lock";
    office::package::SetFileLockWait(200ms);
    {
        std::shared_ptr<office::package::TFileLock> held;
        THolder holder([&] { held = LockFile(fresh, true, TPackageFailure::CannotSave); });
        ASSERT_TRUE(holder.Ready());
        EXPECT_EQ(FailureOf([&] { LockFile(fresh, true, TPackageFailure::CannotSave); }),
                  fresh + ": it is in use by another program");
        EXPECT_TRUE(holder.End());
        EXPECT_TRUE(std::filesystem::exists(lockFile));
        auto mine = LockFile(fresh, true, TPackageFailure::CannotSave);
        ASSERT_NE(mine, nullptr);
        mine.reset();
        EXPECT_FALSE(std::filesystem::exists(lockFile));
    }
    office::package::SetFileLockWait(5000ms);
    std::unique_ptr<office::package::TSafeFile> save;
    THolder holder(
        [&] {
            save = std::make_unique<office::package::TSafeFile>(fresh);
            if (!office::package::WriteAll(save->Descriptor(), "made", 4)) throw std::runtime_error("write");
        },
        [&] { save->Commit(); }, 300ms);
    ASSERT_TRUE(holder.Ready());
    const auto lock = LockFile(fresh, true, TPackageFailure::CannotSave);
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(ReadFile(fresh), "made");
    EXPECT_EQ(HeldLock(fresh), F_WRLCK);
    EXPECT_TRUE(holder.End());
}
