// The platform's byte streams with 64-bit positions: TStream (the abstract stream and its
// buffer and copy routines), THandleStream over a file descriptor, TFileStream (a file opened by
// name with the platform's access and share modes, the share modes kept as advisory flock
// locks), TMemoryStream over a growable block, and TStringStream, a memory stream read back as a
// std::string. Nothing is buffered in user space, so a failing write is reported by the very
// Write (or WriteBuffer) that caused it, never later in a destructor.
#pragma once

#include <cstdint>
#include <string>

#include "platform/classes/Object.h"

namespace platform {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

// Modes of TFileStream: one access mode or fmCreate, or'ed with one share mode.
inline constexpr std::uint16_t fmCreate = 0xFF00;  // create, or truncate an existing file
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareCompat = 0x0000;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;  // exclusive flock
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;  // shared flock
inline constexpr std::uint16_t fmShareDenyRead = 0x0030;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

class TStream : public TObject {
    PLATFORM_CLASS(TStream, TObject)
public:
    // Reads up to `count` bytes at the position into `buffer` and advances; returns the number
    // read: fewer at the end, 0 on an error or for count <= 0.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Writes up to `count` bytes at the position and advances; returns the number written,
    // fewer (possibly 0) when the device refuses the rest.
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // Moves to `offset` from `origin` and returns the new position. A target before the start
    // (or beyond 64 bits) is refused: the result is -1 and the position stays.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
    // The number of bytes in the stream; the default seeks to the end and back.
    virtual std::int64_t Size();
    // Grows or cuts the stream; the default (a stream of fixed size) does nothing.
    virtual void SetSize(std::int64_t size);

    // Reads exactly `count` bytes or raises EReadError "Stream read error".
    void ReadBuffer(void* buffer, std::int64_t count);
    // Writes exactly `count` bytes or raises EWriteError with WriteErrorMessage().
    void WriteBuffer(const void* buffer, std::int64_t count);
    // The message of the last failed write: "Stream write error", with the file and the
    // system's reason where the stream knows them.
    virtual std::string WriteErrorMessage() const;
    // Copies `count` bytes from `source`'s position to this stream's; a count of 0 (or less)
    // copies the whole of `source` from its start. Returns the bytes copied; a short source
    // raises EReadError, a short write EWriteError.
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

// A stream over an open file descriptor that it does not own. `fileName`, when given, names
// the file in its errors.
class THandleStream : public TStream {
    PLATFORM_CLASS(THandleStream, TStream)
public:
    explicit THandleStream(int handle, std::string fileName = {}) : FHandle(handle), FFileName(std::move(fileName)) {}

    int Handle() const { return FHandle; }
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    // Cuts or extends the file (extension reads as zeros); a position beyond the new end moves
    // to the end. Raises EWriteError (as WriteErrorMessage) when the file cannot be resized.
    void SetSize(std::int64_t size) override;
    // Writes the file's data through to the disk (fsync); true when that succeeded, else
    // WriteErrorMessage() says why.
    bool FlushBuffers();
    // "Stream write error on file <name>: <reason>" (without the file when the stream has no
    // name); the reason is the system's for the last failed write, resize or flush.
    std::string WriteErrorMessage() const override;

protected:
    int FHandle;
    std::string FFileName;
    int FWriteError = 0;  // errno of the last failed write, resize or flush
};

// A file opened by name. Share modes are advisory: fmShareExclusive takes an exclusive flock,
// fmShareDenyWrite a shared one, the other modes none; an open whose lock conflicts with a
// lock held by another open fails like any other open.
class TFileStream : public THandleStream {
    PLATFORM_CLASS(TFileStream, THandleStream)
public:
    // Opens `fileName` with `mode`. fmCreate creates the file (rights 0666 less the umask) or
    // truncates it, opened for reading and writing; a failure raises EFCreateError "Cannot
    // create file <name>: <the system's reason>". Any other mode opens an existing file; a failure raises EFOpenError
    // "Cannot open file <name>".
    TFileStream(const std::string& fileName, std::uint16_t mode);
    // Closes the file, which releases its lock.
    ~TFileStream() override;
};

// A stream over a block of memory that grows as it is written.
class TMemoryStream : public TStream {
    PLATFORM_CLASS(TMemoryStream, TStream)
public:
    TMemoryStream() = default;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    // Writing past the end grows the block (a gap left by a seek beyond the end reads as
    // zeros). Running out of memory raises EStreamError "Out of memory while expanding memory
    // stream".
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }
    // New bytes are zeros; a position beyond the new end moves to the end. A negative size
    // raises EWriteError, running out of memory EStreamError as in Write.
    void SetSize(std::int64_t size) override;

    // The block itself, Size() bytes; valid until the size next changes.
    void* Memory() { return FData.data(); }
    const void* Memory() const { return FData.data(); }
    // Frees the block: size and position 0.
    void Clear();
    // Replaces the content with the whole of `stream`, read from its start; this stream's
    // position stays where it was (or moves to the new end).
    void LoadFromStream(TStream& stream);
    // Writes the whole content to `stream` at its position, whatever this stream's position.
    void SaveToStream(TStream& stream) const;
    // As LoadFromStream from the file opened with fmOpenRead | fmShareDenyWrite.
    void LoadFromFile(const std::string& fileName);
    // As SaveToStream into the file opened with fmCreate.
    void SaveToFile(const std::string& fileName) const;

protected:
    explicit TMemoryStream(std::string data) : FData(std::move(data)) {}
    const std::string& Data() const { return FData; }

private:
    std::string FData;  // its size is the stream's size
    std::int64_t FPosition = 0;
};

// A memory stream that starts with the bytes of a string (position 0) and gives its bytes back
// as a string; any byte, NUL included, is kept.
class TStringStream : public TMemoryStream {
    PLATFORM_CLASS(TStringStream, TMemoryStream)
public:
    explicit TStringStream(std::string data = {}) : TMemoryStream(std::move(data)) {}

    // Every byte the stream holds, whatever its position.
    const std::string& DataString() const { return Data(); }
};

}  // namespace platform
