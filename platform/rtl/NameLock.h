// A lock on a file's name rather than on the file: it holds whether or not a file stands at
// the name yet, so that two programs that each create (or create or append to) one file are
// ordered, the second seeing what the first made.
//
// The lock is an open-file-description lock (fcntl F_OFD_SETLK) on a hidden lock file beside
// the file, ".~name.lock", which the last holder removes. Within a process one lock per name is
// shared by all who ask for it, so that the export run and the office server it drives, which
// live in one process, do not wait for each other. Programs that take no such lock are not kept
// out.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform {

class TNameLock {
public:
    TNameLock(int descriptor, std::string lockFile);
    ~TNameLock();
    TNameLock(const TNameLock&) = delete;
    TNameLock& operator=(const TNameLock&) = delete;

    const std::string& LockFile() const { return FLockFile; }

private:
    int FDescriptor;
    std::string FLockFile;
};

// How long a program waits for another one's lock on a file or a name before it gives up: long
// enough for another run to finish saving, short enough not to leave a user waiting on a
// program that keeps the file. One setting for the whole process.
inline constexpr std::chrono::milliseconds DefaultLockWait{5000};
std::chrono::milliseconds LockWait();
// For tests that want the "in use" failure sooner; a zero wait tries once.
void SetLockWait(std::chrono::milliseconds wait);

// The reason that a failure for a file or name in use gives.
inline constexpr const char* InUseReason = "it is in use by another program";

enum class TNameLockResult {
    Locked,       // the lock is held
    InUse,        // another program held it for all of the wait
    Unsupported,  // no lock file can be made there (read-only or missing folder, no locks)
};

// Locks the name of `fileName` (links followed: the name of the file they end at), waiting up
// to `wait` for another program that holds it; a zero wait tries once. Answers the lock and
// Locked, or null and why not. Callers treat Unsupported as "used unlocked", as programs that
// know no locks use the file, and report InUse in their own words.
std::shared_ptr<TNameLock> LockName(const std::string& fileName, std::chrono::milliseconds wait,
                                    TNameLockResult& result);

// The file that a chain of symbolic links starting at `name` ends at; `name` itself when it is
// no link. A link whose file does not exist yet names the file to be made.
std::string FollowLinks(const std::string& name);

// The hidden name beside `target` that carries `suffix`: ".~" name "." suffix, the name
// shortened (between characters) so that the whole fits the folder's limit of `nameMax` bytes.
std::string HiddenNameFor(const std::string& target, const std::string& suffix, long nameMax);

}  // namespace platform
