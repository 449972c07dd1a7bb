// Advisory locks on the files the office stand-ins open and replace, so that two programs that
// open one file (to append to it, to use it as a template and save over it, or to replace it)
// take turns instead of both saving, one over the other's work.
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

namespace office::package {

// How long opening or saving waits for another program's lock on its file before it gives up:
// long enough for another run to finish saving, short enough not to leave a user waiting on a
// program that keeps the file open.
inline constexpr std::chrono::milliseconds DefaultFileLockWait{5000};
std::chrono::milliseconds FileLockWait();
// For tests that want the "in use" failure sooner; a zero wait tries once.
void SetFileLockWait(std::chrono::milliseconds wait);

// The reason an "in use" failure gives.
inline constexpr const char* FileInUseReason = "it is in use by another program";

class TFileLock {
public:
    TFileLock(int descriptor, dev_t device, ino_t inode, bool exclusive);
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    bool Exclusive() const { return FExclusive; }

private:
    friend std::shared_ptr<TFileLock> LockFile(const std::string&, bool, TPackageFailure);
    int FDescriptor;
    dev_t FDevice;
    ino_t FInode;
    bool FExclusive;
};

// The lock on the file that `name` names (links followed): exclusive for a file that is to be
// replaced, shared for one that is only read. A process holds one lock per file, shared by all
// who ask for it here: asking for a file it holds already returns that lock, made exclusive
// when asked so. Waits FileLockWait() for other programs, then raises `failure` naming the file
// with FileInUseReason. Answers null when no regular file stands at `name`: there is nothing
// to keep, and the caller reports a file it cannot open in its own words.
std::shared_ptr<TFileLock> LockFile(const std::string& name, bool exclusive, TPackageFailure failure);

}  // namespace office::package
