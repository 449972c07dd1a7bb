// Temporary file beside the target, then rename. Names are tried with fresh random numbers
// until one can be created exclusively.
#include "office/package/SafeFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "office/package/FileLock.h"
#include "office/package/PackageErrors.h"
#include "platform/rtl/FileName.h"

namespace office::package {

namespace {

struct TWriteFault {
    std::int64_t Left = -1;  // bytes still written; negative while no fault is set
    int Error = ENOSPC;
};

TWriteFault& WriteFault() {
    static TWriteFault fault;
    return fault;
}

}  // namespace

void FailWritesAfter(std::int64_t bytes, int error) { WriteFault() = TWriteFault{bytes, error}; }

bool WriteAll(int descriptor, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    TWriteFault& fault = WriteFault();
    while (size > 0) {
        std::size_t chunk = size;
        if (fault.Left >= 0) {
            if (fault.Left == 0) {
                errno = fault.Error;
                return false;
            }
            chunk = std::min<std::size_t>(chunk, static_cast<std::size_t>(fault.Left));
        }
        const ssize_t n = ::write(descriptor, bytes, chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        if (fault.Left >= 0) fault.Left -= n;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

TSafeFile::TSafeFile(std::string target) : FName(std::move(target)) {
    FTarget = platform::FollowSymbolicLinks(FName);
    struct stat info {};
    if (::stat(FTarget.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) Fail(std::strerror(EISDIR));
        // A file without write rights is the user's choice to keep it, also for root.
        if ((info.st_mode & 0222) == 0 || ::access(FTarget.c_str(), W_OK) != 0)
            Fail("the file is read-only");
        FReplaces = true;
        FMode = info.st_mode & 07777;
        FGroup = info.st_gid;
    }
    FLock = LockFile(FName, true, TPackageFailure::CannotSave);
    std::string folder = platform::ExtractFilePath(FTarget);
    if (folder.empty()) folder = "./";
    const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && FDescriptor < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x.tmp", static_cast<unsigned>(random()));
        FTemporary = platform::TemporaryNameBeside(FTarget, suffix, nameMax);
        FDescriptor = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (FDescriptor < 0 && errno != EEXIST) break;
    }
    if (FDescriptor < 0) {
        const std::string reason = std::strerror(errno);
        FTemporary.clear();
        Fail(reason);
    }
}

TSafeFile::~TSafeFile() {
    if (FDescriptor >= 0) ::close(FDescriptor);
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
}

void TSafeFile::Fail(const std::string& reason) { RaisePackageError(TPackageFailure::CannotSave, FName, reason); }

void TSafeFile::Commit() {
    mode_t mode = FMode;
    if (FReplaces) {
        // Only a member of the group may give it; otherwise the file takes the writer's group.
        if (::fchown(FDescriptor, static_cast<uid_t>(-1), FGroup) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(FDescriptor, mode) != 0 || ::fsync(FDescriptor) != 0) Fail(std::strerror(errno));
    const int descriptor = FDescriptor;
    FDescriptor = -1;
    if (::close(descriptor) != 0) Fail(std::strerror(errno));
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) Fail(std::strerror(errno));
    FTemporary.clear();
    FLock.reset();
}

}  // namespace office::package
