// The streams over POSIX descriptors and over a std::string block. Positions and counts are
// 64-bit; a single read(2) or write(2) moves at most 1 GiB, so large transfers loop.
#include "platform/classes/Stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TStream, TObject)
PLATFORM_IMPLEMENT_CLASS(THandleStream, TStream)
PLATFORM_IMPLEMENT_CLASS(TFileStream, THandleStream)
PLATFORM_IMPLEMENT_CLASS(TMemoryStream, TStream)
PLATFORM_IMPLEMENT_CLASS(TStringStream, TMemoryStream)

namespace {

constexpr const char* SMemoryStreamError = "Out of memory while expanding memory stream";
constexpr std::int64_t MaxTransfer = std::int64_t{1} << 30;
constexpr std::int64_t CopyBufferSize = 0xF000;

int Whence(TSeekOrigin origin) {
    switch (origin) {
        case soBeginning: return SEEK_SET;
        case soCurrent: return SEEK_CUR;
        case soEnd: return SEEK_END;
    }
    return SEEK_SET;
}

// Opens `fileName` for TFileStream and takes the lock its share mode asks for; raises the
// create or open error of the platform, naming the file, on any failure.
int OpenFileHandle(const std::string& fileName, std::uint16_t mode) {
    const bool create = (mode & fmCreate) == fmCreate;
    // A create says why it failed, in the system's words; an open keeps the platform's text.
    const auto fail = [&](int error) {
        if (create) {
            const std::string reason =
                error == EWOULDBLOCK ? std::string("the file is in use") : std::string(std::strerror(error));
            throw EFCreateError(Format(rtlconsts::SFCreateErrorReason, {fileName, reason}));
        }
        throw EFOpenError(Format(rtlconsts::SFOpenError, {fileName}));
    };

    int flags = O_CLOEXEC;
    if (create) {
        // No O_TRUNC: the file is cut only once its lock is granted, so a create refused by
        // another open's lock leaves that file's content alone.
        flags |= O_RDWR | O_CREAT;
    } else {
        switch (mode & 0x000F) {
            case fmOpenRead: flags |= O_RDONLY; break;
            case fmOpenWrite: flags |= O_WRONLY; break;
            case fmOpenReadWrite: flags |= O_RDWR; break;
            default: fail(EINVAL);
        }
    }
    const int share = mode & 0x00F0;
    if (share > fmShareDenyNone) fail(EINVAL);

    int fd;
    do fd = ::open(fileName.c_str(), flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(errno);

    struct stat info {};
    const int lock = share == fmShareExclusive ? LOCK_EX : share == fmShareDenyWrite ? LOCK_SH : 0;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (lock != 0 && ::flock(fd, lock | LOCK_NB) != 0)
        error = errno;
    else if (create && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0)
        error = errno;
    if (error != 0) {
        ::close(fd);
        fail(error);
    }
    return fd;
}

}  // namespace

// ---- TStream

std::int64_t TStream::Size() {
    const std::int64_t position = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

void TStream::SetSize(std::int64_t) {}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count != 0 && Read(buffer, count) != count) throw EReadError(rtlconsts::SReadError);
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
    if (count != 0 && Write(buffer, count) != count) throw EWriteError(WriteErrorMessage());
}

std::string TStream::WriteErrorMessage() const { return rtlconsts::SWriteError; }

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
    if (count <= 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    const std::int64_t result = std::max<std::int64_t>(count, 0);
    std::vector<char> buffer(static_cast<std::size_t>(std::clamp<std::int64_t>(count, 0, CopyBufferSize)));
    while (count > 0) {
        const std::int64_t n = std::min(count, CopyBufferSize);
        source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        count -= n;
    }
    return result;
}

// ---- THandleStream

std::int64_t THandleStream::Read(void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(FHandle, static_cast<char*>(buffer) + done,
                                 static_cast<std::size_t>(std::min(count - done, MaxTransfer)));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

std::int64_t THandleStream::Write(const void* buffer, std::int64_t count) {
    std::int64_t done = 0;
    FWriteError = 0;
    while (done < count) {
        const ssize_t n = ::write(FHandle, static_cast<const char*>(buffer) + done,
                                  static_cast<std::size_t>(std::min(count - done, MaxTransfer)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) FWriteError = errno;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    return ::lseek(FHandle, static_cast<off_t>(offset), Whence(origin));
}

void THandleStream::SetSize(std::int64_t size) {
    const std::int64_t position = Position();
    if (size < 0) throw EWriteError(rtlconsts::SWriteError);  // the caller's mistake, not the file's
    if (::ftruncate(FHandle, static_cast<off_t>(size)) != 0) {
        FWriteError = errno;
        throw EWriteError(WriteErrorMessage());
    }
    if (position > size) Seek(0, soEnd);
}

bool THandleStream::FlushBuffers() {
    if (::fsync(FHandle) == 0) return true;
    FWriteError = errno;
    return false;
}

std::string THandleStream::WriteErrorMessage() const {
    const std::string reason = FWriteError != 0 ? std::strerror(FWriteError) : "no more bytes could be written";
    if (FFileName.empty()) return Format(rtlconsts::SWriteErrorReason, {reason});
    return Format(rtlconsts::SWriteFileError, {FFileName, reason});
}

// ---- TFileStream

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : THandleStream(OpenFileHandle(fileName, mode), fileName) {}

TFileStream::~TFileStream() { ::close(FHandle); }

// ---- TMemoryStream

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t available = Size() - FPosition;
    if (count <= 0 || available <= 0) return 0;
    const std::int64_t n = std::min(count, available);
    std::memcpy(buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0) return 0;
    std::int64_t end;
    if (__builtin_add_overflow(FPosition, count, &end)) throw EStreamError(SMemoryStreamError);
    if (end > Size()) SetSize(end);
    std::memcpy(FData.data() + FPosition, buffer, static_cast<std::size_t>(count));
    FPosition = end;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? FPosition : Size();
    std::int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    FPosition = target;
    return target;
}

void TMemoryStream::SetSize(std::int64_t size) {
    if (size < 0) throw EWriteError(rtlconsts::SWriteError);
    if (static_cast<std::uint64_t>(size) > FData.max_size()) throw EStreamError(SMemoryStreamError);
    try {
        FData.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw EStreamError(SMemoryStreamError);
    } catch (const std::length_error&) {
        throw EStreamError(SMemoryStreamError);
    }
    FPosition = std::min(FPosition, size);
}

void TMemoryStream::Clear() {
    std::string().swap(FData);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& stream) {
    if (&stream == this) return;  // already holds exactly that
    stream.SetPosition(0);
    const std::int64_t count = stream.Size();
    SetSize(count);
    stream.ReadBuffer(FData.data(), count);
}

void TMemoryStream::SaveToStream(TStream& stream) const {
    if (static_cast<const TStream*>(&stream) == this) {
        // Writing may move the block being read from; write from a copy.
        const std::string copy = FData;
        stream.WriteBuffer(copy.data(), static_cast<std::int64_t>(copy.size()));
        return;
    }
    stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
}

}  // namespace platform
