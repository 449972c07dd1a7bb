// The lock on a database's name that orders the engine's writers across processes: a run that
// writes holds it from its first change until it closes the database, so that a second run
// waits for the first and then sees what the first wrote. Making a new database holds it from
// before the file appears, so that two runs that make one name take turns.
//
// It is an flock on a hidden file beside the database (".NAME-lock"): a lock on the database
// file itself would interfere with SQLite's record locks, which any close of that file in this
// process drops. The holder removes the file when it lets go; a waiter that finds the file
// gone or replaced once it has the lock starts again, so a name is never locked twice.
// Programs that take no such lock (other SQLite tools) are kept out by SQLite's own locks.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace office::dao {

// How long a writer waits for another's lock before it fails with the locked error.
inline constexpr std::chrono::milliseconds DefaultLockWait{5000};
std::chrono::milliseconds LockWait();
// For tests that want the locked error sooner; a zero wait tries once.
void SetLockWait(std::chrono::milliseconds wait);

class TNameLock {
public:
    ~TNameLock();
    TNameLock(const TNameLock&) = delete;
    TNameLock& operator=(const TNameLock&) = delete;

    // The lock on the database `path` (absolute), or null when another holder kept it for
    // LockWait(). Raises nothing: `error` gets the system's error when the lock file could not
    // be made (a folder that may not be written), and the answer is null.
    static std::unique_ptr<TNameLock> Take(const std::string& path, int& error);

private:
    TNameLock(std::string file, int descriptor) : FFile(std::move(file)), FDescriptor(descriptor) {}
    std::string FFile;
    int FDescriptor;
};

// The lock file of the database `path`.
std::string LockFileName(const std::string& path);

}  // namespace office::dao
