// libzip over our own sources: the archive's source writes to the file descriptor (libzip
// seeks back to complete each entry's header), and each streamed entry's source resumes its
// part generator until it has the bytes asked for. Errors inside the callbacks are kept and
// raised again once libzip has returned, so that no exception crosses the C library.
// A deflated entry is deflated here with zlib, the way libzip would (raw deflate, level
// DeflateLevel); its source declares the data deflated, with its sizes and checksum, so libzip
// copies it into the archive without touching it.
#define ZLIB_CONST
#include "office/package/ZipWriter.h"

#include <unistd.h>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <optional>

#include "office/package/PackageErrors.h"
#include "office/package/SafeFile.h"

namespace office::package {

// State of the source that libzip opens the archive on: the descriptor the bytes go to and the
// error that ZIP_SOURCE_ERROR hands back. The writer holds it through a unique_ptr, so its address
// stays the same while libzip keeps it as the callback's state.
struct TZipWriter::TOutput {
    int Descriptor;
    zip_error_t Error;
};

struct TZipWriter::TStream {
    TStreamedPart Part;
    std::uint64_t Size = 0;
    std::time_t Time = 0;
    TStringSink Buffer;
    // Offset into Buffer's data of the bytes already handed to libzip; they are erased before the
    // generator is resumed, so the buffer holds only one piece at a time.
    std::size_t Consumed = 0;
    std::optional<TXmlOut> Out;
    std::optional<TPartGenerator> Generator;
    bool More = false;
    // An exception raised inside StreamCallback, kept here because it may not cross libzip; Close
    // raises it again in place of libzip's internal error.
    std::exception_ptr Failure;
    zip_error_t Error;
};

// An entry generated and deflated before Close: Size counts the uncompressed bytes and Crc is
// taken over them. Consumed is the read offset into Data, set back to zero on each open.
struct TZipWriter::TDeflated {
    std::string Data;  // the raw deflate stream
    std::uint64_t Size = 0;
    std::uint32_t Crc = 0;
    std::time_t Time = 0;
    std::size_t Consumed = 0;
    zip_error_t Error;
};

namespace {

// Deflate level 6, as common zip tools and office applications use: level 9 costs more than
// twice the time for a file a few per cent smaller.
constexpr zip_uint32_t DeflateLevel = 6;

// Pictures that are compressed already gain nothing from deflate: they are stored.
bool IsCompressedMedia(const std::string& name) {
    // The last dot is taken, so "chart.v2.PNG" gives "PNG", which is lowercased and so stored; a
    // name without a dot is always deflated.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "png" || extension == "jpeg" || extension == "jpg" || extension == "gif";
}

// The archive's own source: it reports an empty archive and writes straight onto the descriptor.
// Nothing is ever read back, so the read-side commands only succeed.
zip_int64_t OutputCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& output = *static_cast<TZipWriter::TOutput*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                  ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT: {
            // A new, empty archive.
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &output.Error);
            // Size 0 with ZIP_CREATE | ZIP_TRUNCATE makes libzip start with no entries, whatever
            // the descriptor already holds.
            if (stat == nullptr) return -1;
            zip_stat_init(stat);
            stat->size = 0;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        // These succeed doing nothing: READ returning 0 means end of data; BEGIN_WRITE and
        // COMMIT_WRITE need no temporary file, as the bytes go to the descriptor as written;
        // ROLLBACK_WRITE leaves the bytes written so far.
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
            return 0;
        case ZIP_SOURCE_WRITE: {
            // errno is taken right after the failed write, before any other call can change it, so
            // Close can report the system error.
            if (!WriteAll(output.Descriptor, data, length)) {
                zip_error_set(&output.Error, ZIP_ER_WRITE, errno);
                return -1;
            }
            return static_cast<zip_int64_t>(length);
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &output.Error);
            if (seek == nullptr) return -1;
            if (::lseek(output.Descriptor, seek->offset, seek->whence) < 0) {
                zip_error_set(&output.Error, ZIP_ER_SEEK, errno);
                return -1;
            }
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            // Returns -1 on failure with the error recorded; otherwise the current position, at
            // which libzip later seeks back to complete a header.
            const off_t at = ::lseek(output.Descriptor, 0, SEEK_CUR);
            if (at < 0) zip_error_set(&output.Error, ZIP_ER_TELL, errno);
            return at;
        }
        case ZIP_SOURCE_ERROR:
            // Copies the kept error into libzip's buffer, which is how zip_get_error in Close
            // comes to report it.
            return zip_error_to_data(&output.Error, data, length);
        default:
            zip_error_set(&output.Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// Deflates what is written, a block at a time (zlib works best on large inputs, the fragments
// of markup are a few bytes each), with the checksum taken on the same blocks. The compressed
// bytes are kept; zlib failures are raised in the words the zip library's would have.
class TDeflatingSink : public TSink {
public:
    // FFileName is a reference to the writer's name, so the sink must not outlive the writer. If
    // deflateInit2 fails, Fail raises before FReady is set, and the constructor ends with no
    // stream to end. Memory level 8 is zlib's default. The block of BlockSize bytes between FNext
    // and FEnd collects the small writes.
    explicit TDeflatingSink(const std::string& fileName) : FFileName(fileName), FBlock(new char[BlockSize]) {
        // Window bits -15: the bare deflate stream a zip entry holds, without zlib's wrapper.
        const int result =
            deflateInit2(&FStream, static_cast<int>(DeflateLevel), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (result != Z_OK) Fail(result);
        FReady = true;
        FNext = FBlock.get();
        FEnd = FBlock.get() + BlockSize;
    }
    ~TDeflatingSink() override {
        // deflateEnd is called only after deflateInit2 succeeded.
        if (FReady) deflateEnd(&FStream);
    }

    // Deflates what is left and ends the stream; the sink takes nothing more.
    void Finish(TZipWriter::TDeflated& entry) {
        // Z_FINISH is passed even for an empty remainder, because Deflate skips empty input only
        // for Z_NO_FLUSH, and the stream still has to be ended. The null FNext and FEnd leave no
        // room for more.
        Deflate(FBlock.get(), static_cast<std::size_t>(FNext - FBlock.get()), Z_FINISH);
        FNext = FEnd = nullptr;
        // FCompressed grew by doubling, so it is cut back to the bytes actually produced before it
        // is moved out.
        FCompressed.resize(FUsed);
        entry.Data = std::move(FCompressed);
        entry.Size = FSize;
        entry.Crc = static_cast<std::uint32_t>(FCrc);
    }

protected:
    // The buffered block is deflated first, so the bytes keep their order. A write shorter than a
    // block is then copied into the emptied block, and a longer one is deflated in place without a
    // copy. With the 131072-byte block, a 10-byte write is copied and a 200000-byte one is
    // deflated directly.
    void Overflow(const char* data, std::size_t size) override {
        Deflate(FBlock.get(), static_cast<std::size_t>(FNext - FBlock.get()), Z_NO_FLUSH);
        FNext = FBlock.get();
        if (size < BlockSize) {
            std::memcpy(FNext, data, size);
            FNext += size;
        } else {
            Deflate(data, size, Z_NO_FLUSH);
        }
    }

private:
    static constexpr std::size_t BlockSize = 1 << 17;
    // avail_in and avail_out are uInt, so input over UINT_MAX bytes is split, and the output room
    // is capped the same way.
    static constexpr std::size_t MaxChunk = UINT_MAX;  // zlib counts a call's bytes in 32 bits

    [[noreturn]] void Fail(int result) const {
        RaisePackageError(TPackageFailure::CannotSave, FFileName,
                          ZipErrorReason(result == Z_MEM_ERROR ? ZIP_ER_MEMORY : ZIP_ER_ZLIB, result));
    }

    // Size and CRC are taken on the input before it is compressed. The input is fed in chunks of
    // at most MaxChunk, and only the last chunk gets the caller's flush mode.
    void Deflate(const char* data, std::size_t size, int flush) {
        if (size == 0 && flush == Z_NO_FLUSH) return;
        FCrc = crc32_z(FCrc, reinterpret_cast<const Bytef*>(data), size);
        FSize += size;
        FStream.next_in = reinterpret_cast<const Bytef*>(data);
        for (;;) {
            const std::size_t chunk = std::min(size, MaxChunk);
            FStream.avail_in = static_cast<uInt>(chunk);
            size -= chunk;
            const int mode = size == 0 ? flush : Z_NO_FLUSH;
            int result;
            do {
                // The output grows by doubling, from 65536 bytes on the first call to 131072 and
                // so on; deflate writes straight into the spare room past FUsed.
                if (FUsed == FCompressed.size())
                    FCompressed.resize(std::max<std::size_t>(FCompressed.size() * 2, 1 << 16));
                const std::size_t room = std::min(FCompressed.size() - FUsed, MaxChunk);
                FStream.next_out = reinterpret_cast<Bytef*>(FCompressed.data() + FUsed);
                FStream.avail_out = static_cast<uInt>(room);
                result = deflate(&FStream, mode);
                FUsed += room - FStream.avail_out;
                // Z_BUF_ERROR only means deflate could make no progress with the room or input it
                // had, so it is not raised.
                if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) Fail(result);
            } while (mode == Z_FINISH ? result != Z_STREAM_END : FStream.avail_out == 0);
            if (size == 0) return;
        }
    }

    const std::string& FFileName;
    std::unique_ptr<char[]> FBlock;
    z_stream FStream{};
    bool FReady = false;
    std::string FCompressed;
    // Bytes of FCompressed filled so far; the rest of its size is spare room.
    std::size_t FUsed = 0;
    std::uint64_t FSize = 0;
    // Starts at 0, crc32's initial value.
    uLong FCrc = 0;
};

// Hands libzip a deflated entry's bytes as they are: the stat says they are deflated already.
zip_int64_t DeflatedCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    // The stat gives the deflate method and the compressed size, so libzip copies these bytes into
    // the archive as the entry's data; READ returns 0 once all of Data is handed out.
    auto& entry = *static_cast<TZipWriter::TDeflated*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &entry.Error);
            if (stat == nullptr) return -1;
            zip_stat_init(stat);
            stat->size = entry.Size;
            stat->comp_size = entry.Data.size();
            stat->comp_method = ZIP_CM_DEFLATE;
            stat->crc = entry.Crc;
            stat->mtime = entry.Time;
            stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
            // Each open starts again from the first byte.
            entry.Consumed = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = std::min<std::size_t>(length, entry.Data.size() - entry.Consumed);
            if (n != 0) std::memcpy(data, entry.Data.data() + entry.Consumed, n);
            entry.Consumed += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&entry.Error, data, length);
        default:
            zip_error_set(&entry.Error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// Every exception is caught, because none may cross libzip. It is kept in Failure and reported to
// libzip as ZIP_ER_INTERNAL, which makes zip_close fail and Close raise it again.
zip_int64_t StreamCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto& stream = *static_cast<TZipWriter::TStream*>(state);
    try {
        switch (command) {
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                      ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            case ZIP_SOURCE_STAT: {
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &stream.Error);
                if (stat == nullptr) return -1;
                zip_stat_init(stat);
                // The size is the one counted by the first run in AddStreamed, so the part must
                // produce the same bytes each time it runs.
                stat->size = stream.Size;
                stat->mtime = stream.Time;
                stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            // Restarts the part from scratch on every open. The old generator was made on the old
            // TXmlOut, so it is dropped before that is replaced; More is set so that READ resumes
            // the new one.
            case ZIP_SOURCE_OPEN:
                stream.Buffer.Data().clear();
                stream.Consumed = 0;
                stream.Generator.reset();
                stream.Out.emplace(stream.Buffer);
                stream.Generator.emplace(stream.Part(*stream.Out));
                stream.More = true;
                return 0;
            case ZIP_SOURCE_READ: {
                // Data() again after each piece: it holds what the sink has taken so far.
                while (stream.Buffer.Data().size() - stream.Consumed < length && stream.More) {
                    // Drop what was handed out before the buffer grows again.
                    stream.Buffer.Data().erase(0, stream.Consumed);
                    stream.Consumed = 0;
                    // The loop ends once at least `length` unsent bytes are buffered or the part
                    // has ended. Asked for 8192 with 10000 buffered and 5000 consumed, it erases
                    // 5000 and resumes the generator. Only at the end is less returned, and 0
                    // means end of data.
                    stream.More = stream.Generator->Next();
                }
                const std::string& buffer = stream.Buffer.Data();
                const std::size_t n = std::min<std::size_t>(length, buffer.size() - stream.Consumed);
                std::memcpy(data, buffer.data() + stream.Consumed, n);
                stream.Consumed += n;
                return static_cast<zip_int64_t>(n);
            }
            case ZIP_SOURCE_CLOSE:
                // The finished entry's generator and buffer memory are freed here, not at Close.
                stream.Generator.reset();
                stream.Buffer.Data().clear();
                stream.Buffer.Data().shrink_to_fit();
                return 0;
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&stream.Error, data, length);
            default:
                zip_error_set(&stream.Error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    } catch (...) {
        stream.Failure = std::current_exception();
        zip_error_set(&stream.Error, ZIP_ER_INTERNAL, 0);
        return -1;
    }
}

}  // namespace

// FOutput exists before the source is made, as its address is the source's state. On failure the
// reason is taken from the local error before that error is released, because Fail does not
// return.
TZipWriter::TZipWriter(int descriptor, std::string fileName)
    : FFileName(std::move(fileName)), FOutput(std::make_unique<TOutput>()) {
    FOutput->Descriptor = descriptor;
    zip_error_init(&FOutput->Error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(OutputCallback, FOutput.get(), &error);
    if (source != nullptr) FArchive = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (FArchive == nullptr) {
        if (source != nullptr) zip_source_free(source);
        const std::string reason = ZipErrorReason(zip_error_code_zip(&error), zip_error_code_system(&error));
        zip_error_fini(&error);
        Fail(reason);
    }
    zip_error_fini(&error);
}

// Close clears FArchive, so only an archive that was never closed is discarded. The error states
// are finalized after the discard, as the sources point at them.
TZipWriter::~TZipWriter() {
    if (FArchive != nullptr) zip_discard(FArchive);
    for (auto& stream : FStreams) zip_error_fini(&stream->Error);
    for (auto& entry : FDeflated) zip_error_fini(&entry->Error);
    zip_error_fini(&FOutput->Error);
}

void TZipWriter::Fail(const std::string& reason) { RaisePackageError(TPackageFailure::CannotSave, FFileName, reason); }

void TZipWriter::Fail(zip* archive) {
    const zip_error_t* error = zip_get_error(archive);
    Fail(ZipErrorReason(zip_error_code_zip(error), zip_error_code_system(error)));
}

// An entry that zip_file_add refuses has its source freed here before the archive's error is
// raised.
void TZipWriter::Add(const std::string& name, zip_source* source, bool deflated) {
    if (source == nullptr) Fail(FArchive);
    const zip_int64_t index = zip_file_add(FArchive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        Fail(FArchive);
    }
    // Deflated data keeps the entry's default method, so that libzip takes the source's own
    // method and sizes: a method set here would have it recount the size as if recompressing.
    if (deflated) return;
    const bool stored = IsCompressedMedia(name);
    // A stored entry gets level 0; a deflated one gets DeflateLevel, the same level used by
    // TDeflatingSink.
    if (zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 stored ? 0 : DeflateLevel) != 0)
        Fail(FArchive);
}

void TZipWriter::AddBytes(const std::string& name, std::string_view data) {
    // Freep 0: libzip neither copies nor frees these bytes and reads them at Close, hence the rule
    // that they live until then.
    Add(name, zip_source_buffer(FArchive, data.data(), data.size(), 0));
}

// The part runs now. Its text is kept through a unique_ptr, so its address stays fixed while
// FSmall grows, as the buffer source points into it.
void TZipWriter::AddSmall(const std::string& name, const TSmallPart& part) {
    TStringSink sink;
    TXmlOut out(sink);
    part(out);
    FSmall.push_back(std::make_unique<std::string>(std::move(sink.Data())));
    AddBytes(name, *FSmall.back());
}

// The time is taken before the part runs. The TXmlOut ends before Finish, so the part's writer is
// done with the sink first. A part that raises leaves before anything is added to FDeflated or the
// archive.
void TZipWriter::AddDeflated(const std::string& name, const TStreamedPart& part) {
    auto entry = std::make_unique<TDeflated>();
    entry->Time = std::time(nullptr);
    {
        TDeflatingSink sink(FFileName);
        {
            TXmlOut out(sink);
            part(out).Run();
        }
        sink.Finish(*entry);
    }
    // The error is initialized only once generation has succeeded, so only entries that reach
    // FDeflated carry one, and the destructor finalizes each.
    zip_error_init(&entry->Error);
    TDeflated* raw = entry.get();
    FDeflated.push_back(std::move(entry));
    zip_error_t error;
    zip_error_init(&error);
    // The creation error is dropped; a null source is reported by Add from the archive's error.
    zip_source_t* source = zip_source_function_create(DeflatedCallback, raw, &error);
    zip_error_fini(&error);
    Add(name, source, true);
}

// The first run writes into a counting sink that keeps only the byte count, and the second run
// happens while Close writes the entry. The stream is put into FStreams before its source is made,
// so it outlives the source even if Add fails.
void TZipWriter::AddStreamed(const std::string& name, TStreamedPart part) {
    auto stream = std::make_unique<TStream>();
    stream->Part = std::move(part);
    stream->Time = std::time(nullptr);
    zip_error_init(&stream->Error);
    {
        TCountingSink counter;
        TXmlOut out(counter);
        stream->Part(out).Run();
        stream->Size = counter.Count();
    }
    TStream* raw = stream.get();
    FStreams.push_back(std::move(stream));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(StreamCallback, raw, &error);
    zip_error_fini(&error);
    Add(name, source);
}

// FArchive is cleared first so the destructor never discards it again. The reason is copied before
// zip_discard frees the archive's error. A part's own exception is raised in preference, since
// libzip would report it only as an internal error.
void TZipWriter::Close() {
    zip* archive = FArchive;
    FArchive = nullptr;
    if (zip_close(archive) == 0) return;
    const zip_error_t* error = zip_get_error(archive);
    const std::string reason = ZipErrorReason(zip_error_code_zip(error), zip_error_code_system(error));
    zip_discard(archive);
    for (const auto& stream : FStreams)
        if (stream->Failure) std::rethrow_exception(stream->Failure);
    Fail(reason);
}

}  // namespace office::package
