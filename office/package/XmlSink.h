// Where the parts of a package are written: one small sink interface with an in-memory and a
// counting sink, and TXmlOut, the few helpers every part writer uses to put markup and
// escaped text into a sink. Texts reach TXmlOut already storable (see Text.h), so escaping
// only has to mind the markup characters.
//
// A part is written as many fragments of a few bytes each, so a sink takes them into a
// buffer of its own with an inline copy and sees them only a block at a time (Overflow). A
// sink's own readers (Data, Count) include what is still buffered, so every byte is seen in
// the order written, also when a TXmlOut and pugixml (through Sink) write into the same sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace office::package {

class TSink {
public:
    TSink() = default;
    TSink(const TSink&) = delete;  // the buffer pointers point into the sink itself
    TSink& operator=(const TSink&) = delete;
    virtual ~TSink() = default;

    // Takes `size` bytes; a sink that cannot keep them raises the platform's error (once its
    // buffer is full, which may be a few writes later).
    void Write(const char* data, std::size_t size) {
        if (size <= static_cast<std::size_t>(FEnd - FNext)) {
            if (size != 0) {
                std::memcpy(FNext, data, size);
                FNext += size;
            }
            return;
        }
        Overflow(data, size);
    }

protected:
    // Takes the bytes that do not fit in the buffer's room [FNext, FEnd), after those already
    // in the buffer; the sink may then set a new room.
    virtual void Overflow(const char* data, std::size_t size) = 0;

    char* FNext = nullptr;
    char* FEnd = nullptr;
};

// Keeps everything in a string.
class TStringSink : public TSink {
public:
    TStringSink() { Rewind(); }
    // Everything written so far. What is written after the call shows in the next call's answer.
    std::string& Data() {
        FData.append(FBlock, static_cast<std::size_t>(FNext - FBlock));
        Rewind();
        return FData;
    }

protected:
    void Overflow(const char* data, std::size_t size) override { Data().append(data, size); }

private:
    void Rewind() {
        FNext = FBlock;
        FEnd = FBlock + sizeof FBlock;
    }

    std::string FData;
    char FBlock[4096];
};

// Counts the bytes and keeps none: the size of a part before it is streamed.
class TCountingSink : public TSink {
public:
    TCountingSink() { Rewind(); }
    std::uint64_t Count() const { return FCount + static_cast<std::uint64_t>(FNext - FBlock); }

protected:
    void Overflow(const char*, std::size_t size) override {
        FCount += static_cast<std::uint64_t>(FNext - FBlock) + size;
        Rewind();
    }

private:
    void Rewind() {
        FNext = FBlock;
        FEnd = FBlock + sizeof FBlock;
    }

    std::uint64_t FCount = 0;
    char FBlock[4096];  // scratch: a copy costs less here than a call per fragment
};

class TXmlOut {
public:
    explicit TXmlOut(TSink& sink) : FSink(sink) {}

    // Markup as it stands.
    TXmlOut& Raw(std::string_view markup) {
        FSink.Write(markup.data(), markup.size());
        return *this;
    }
    // Character data with & < > escaped.
    TXmlOut& Text(std::string_view text);
    // ` name="value"` with the value escaped for an attribute.
    TXmlOut& Attr(std::string_view name, std::string_view value);
    TXmlOut& Attr(std::string_view name, std::int64_t value);
    // The XML declaration every part starts with.
    TXmlOut& Declaration() { return Raw("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"); }

    // The sink itself, for writers of their own (pugixml's): their bytes follow ours in order.
    TSink& Sink() { return FSink; }

private:
    TSink& FSink;
};

}  // namespace office::package
