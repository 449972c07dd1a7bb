// The temporary file is made with mkostemp beside the target, so that the rename stays within
// one file system, under a name cut to fit the folder's name limit, so that any target whose
// own name fits can be saved.
#include "platform/classes/SafeFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/NameLock.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TSafeFileStream, THandleStream)

namespace {

[[noreturn]] void CreateError(const std::string& fileName, int error) {
    throw EFCreateError(Format(rtlconsts::SFCreateErrorReason, {fileName, std::string(std::strerror(error))}));
}

}  // namespace

TSafeFileStream::TSafeFileStream(const std::string& fileName)
    : THandleStream(-1, fileName), FTarget(FollowLinks(fileName)) {
    struct stat info {};
    if (::stat(FTarget.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) CreateError(fileName, EISDIR);
        // A file without write rights is kept, as writing into it would be refused, also for root.
        if ((info.st_mode & 0222) == 0 || ::access(FTarget.c_str(), W_OK) != 0) CreateError(fileName, EACCES);
        FReplaces = true;
        FMode = info.st_mode & 07777;
        FGroup = info.st_gid;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        FMode = 0666 & ~mask;
    }
    std::string folder = ExtractFilePath(FTarget);
    const long nameMax = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    std::string temporary = HiddenNameFor(FTarget, "XXXXXX", nameMax);
    FHandle = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (FHandle < 0) CreateError(fileName, errno);
    FTemporary = std::move(temporary);
}

TSafeFileStream::~TSafeFileStream() {
    if (FHandle >= 0) ::close(FHandle);
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
}

void TSafeFileStream::Commit() {
    if (FTemporary.empty()) throw EWriteError(WriteErrorMessage());
    mode_t mode = FMode;
    // Only a member of the group may give it; otherwise the file keeps the writer's group.
    if (FReplaces && ::fchown(FHandle, static_cast<uid_t>(-1), FGroup) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
    if (::fchmod(FHandle, mode) != 0) CreateError(FFileName, errno);
    if (!FlushBuffers()) throw EWriteError(WriteErrorMessage());
    const int handle = FHandle;
    FHandle = -1;
    if (::close(handle) != 0) {
        FWriteError = errno;
        throw EWriteError(WriteErrorMessage());
    }
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) CreateError(FFileName, errno);
    FTemporary.clear();
}

}  // namespace platform
