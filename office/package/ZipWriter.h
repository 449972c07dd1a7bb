// The zip container written onto an open file: entries are added in the order they are to
// appear and the archive is written by Close. Small entries are made in memory when added.
// A large part is a part generator, added in one of two ways:
// - deflated: run once when added, into a sink that deflates it a block at a time and keeps
//   only the compressed bytes, its size and checksum, which Close copies into the archive as
//   they are. The cheaper way for a part that compresses well; it holds the compressed part.
// - streamed: run once to count its size (so that no entry needs the large-archive format) and
//   once more while the archive is written, a piece at a time, the zip library deflating it.
//   Nothing of the part is held, at the cost of running it twice.
// Entries are deflated at one level for every package; pictures that are compressed already
// (PNG, JPEG, GIF) are stored.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "office/package/PartGenerator.h"
#include "office/package/XmlSink.h"

struct zip;
struct zip_source;

namespace office::package {

class TZipWriter {
public:
    using TSmallPart = std::function<void(TXmlOut&)>;
    using TStreamedPart = std::function<TPartGenerator(TXmlOut&)>;

    // An archive written onto `descriptor`, which the caller owns; `fileName` names it in errors.
    TZipWriter(int descriptor, std::string fileName);
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // An entry of the bytes `data`, which must live until Close.
    void AddBytes(const std::string& name, std::string_view data);
    // An entry made now into memory.
    void AddSmall(const std::string& name, const TSmallPart& part);
    // An entry generated now and held deflated until Close. An error of the part comes out
    // of this call, and the archive stays as it was.
    void AddDeflated(const std::string& name, const TStreamedPart& part);
    // An entry generated while the archive is written; `part` must live until Close.
    void AddStreamed(const std::string& name, TStreamedPart part);
    // Writes the archive; raises the cannot-save failure (or the error a part raised).
    void Close();

    struct TStream;
    struct TDeflated;
    struct TOutput;

private:
    // Adds `source` (taken even on failure), deflated at the writer's level or, for a picture
    // compressed already, stored; `deflated` says the source's bytes are deflated already.
    void Add(const std::string& name, zip_source* source, bool deflated = false);
    [[noreturn]] void Fail(const std::string& reason);
    [[noreturn]] void Fail(zip* archive);  // with the library's error in this layer's words

    std::string FFileName;
    std::unique_ptr<TOutput> FOutput;
    zip* FArchive = nullptr;
    std::vector<std::unique_ptr<std::string>> FSmall;
    std::vector<std::unique_ptr<TStream>> FStreams;
    std::vector<std::unique_ptr<TDeflated>> FDeflated;
};

}  // namespace office::package
