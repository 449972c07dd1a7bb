// Taking and letting go of a database name's lock file.
#include "office/dao/NameLock.h"

#include "office/dao/FaultPoint.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace office::dao {

namespace {

// Atomic, so SetLockWait and Take may run on different threads. Hook is a plain std::function that
// FaultPoint calls when it is set.
std::atomic<std::int64_t> WaitMs{DefaultLockWait.count()};
std::function<void(std::string_view)> Hook;

}  // namespace

void SetFaultHook(std::function<void(std::string_view point)> hook) { Hook = std::move(hook); }

void FaultPoint(std::string_view point) {
    if (Hook) Hook(point);
}

std::chrono::milliseconds LockWait() { return std::chrono::milliseconds(WaitMs.load()); }

void SetLockWait(std::chrono::milliseconds wait) { WaitMs = wait.count(); }

// Example: "/data/db.sqlite" gives "/data/.db.sqlite-lock", and "db" gives ".db-lock".
std::string LockFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, start) + "." + path.substr(start) + "-lock";
}

// Retries a non-blocking flock, pausing 2, 4, 8 ms and so on up to 50 ms, until the deadline. It
// returns null with error 0 on timeout, or with the errno of any other failure.
std::unique_ptr<TNameLock> TNameLock::Take(const std::string& path, int& error) {
    error = 0;
    const std::string file = LockFileName(path);
    const auto deadline = std::chrono::steady_clock::now() + LockWait();
    auto pause = std::chrono::milliseconds(2);
    for (;;) {
        // Each attempt reopens the file by name. O_NOFOLLOW refuses a lock file that is a symbolic
        // link.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            error = errno;
            return nullptr;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The file may have been removed or replaced by the holder before us.
            struct stat held {};
            struct stat named {};
            // The lock counts only if the name still leads to the locked inode; otherwise the file
            // is closed and locking starts over.
            if (::fstat(fd, &held) == 0 && ::stat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
                held.st_ino == named.st_ino)
                return std::unique_ptr<TNameLock>(new TNameLock(file, fd));
            ::close(fd);
            continue;
        }
        const int failed = errno;
        ::close(fd);
        // An interrupted flock is treated like a busy lock and retried.
        if (failed != EWOULDBLOCK && failed != EINTR) {
            error = failed;
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= deadline) return nullptr;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

TNameLock::~TNameLock() {
    // Removed while still held: a waiter that has the old file open sees it gone and retries.
    ::unlink(FFile.c_str());
    ::close(FDescriptor);
}

}  // namespace office::dao
