// Advisory locks on the files the office stand-ins open and replace, so that two programs that
// open one file (to append to it, to use it as a template and save over it, or to replace it)
// take turns instead of both saving, one over the other's work.
//
// A name at which no file stands yet is locked as a name (see platform/rtl/NameLock.h), so
// that two programs that each create the file are ordered too.
//
// They are open-file-description locks (fcntl F_OFD_SETLK): unlike record locks they are not
// dropped when the process closes some other descriptor of the same file (the zip reader opens
// and closes its own), and unlike flock a shared lock is made exclusive in one step that keeps
// the shared lock when it fails. Other programs that honour neither kind are not kept out.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "office/package/PackageErrors.h"
#include "platform/rtl/NameLock.h"

namespace office::package {

// How long opening or saving waits for another program's lock on its file or name before it
// gives up: the process's one setting (platform::LockWait), which these read and set.
inline constexpr std::chrono::milliseconds DefaultFileLockWait = platform::DefaultLockWait;
std::chrono::milliseconds FileLockWait();
// For tests that want the "in use" failure sooner; a zero wait tries once.
void SetFileLockWait(std::chrono::milliseconds wait);

// The reason an "in use" failure gives.
inline constexpr const char* FileInUseReason = platform::InUseReason;

class TFileLock {
public:
    TFileLock(int descriptor, dev_t device, ino_t inode, bool exclusive);
    // The lock on a name at which no file stands.
    explicit TFileLock(std::shared_ptr<platform::TNameLock> name);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    bool Exclusive() const { return FExclusive; }

private:
    friend std::shared_ptr<TFileLock> LockFile(const std::string&, bool, TPackageFailure);
    int FDescriptor = -1;
    dev_t FDevice = 0;
    ino_t FInode = 0;
    bool FExclusive = true;
    std::shared_ptr<platform::TNameLock> FName;
};

// The lock on the file that `name` names (links followed): exclusive for a file that is to be
// replaced, shared for one that is only read. A process holds one lock per file, shared by all
// who ask for it here: asking for a file it holds already returns that lock, made exclusive
// when asked so. Waits FileLockWait() for other programs, then raises `failure` naming the file
// with FileInUseReason. Where no file stands at `name`, an exclusive lock is the lock on the
// name, which keeps a second program that is to create the file waiting until the first has
// made it (and then locks that file). Answers null for a shared lock where no regular file
// stands, for something else than a regular file, and where the name cannot be locked (a
// folder that cannot be written): there is nothing to keep, and the caller reports what it
// cannot open or save in its own words.
std::shared_ptr<TFileLock> LockFile(const std::string& name, bool exclusive, TPackageFailure failure);

}  // namespace office::package
