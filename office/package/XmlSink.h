// Where the parts of a package are written: one small sink interface with an in-memory and a
// counting sink, and TXmlOut, the few helpers every part writer uses to put markup and
// escaped text into a sink. Texts reach TXmlOut already storable (see Text.h), so escaping
// only has to mind the markup characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace office::package {

class TSink {
public:
    virtual ~TSink() = default;
    // Takes `size` bytes; a sink that cannot keep them raises the platform's error.
    virtual void Write(const char* data, std::size_t size) = 0;
};

// Keeps everything in a string.
class TStringSink : public TSink {
public:
    void Write(const char* data, std::size_t size) override { FData.append(data, size); }
    std::string& Data() { return FData; }

private:
    std::string FData;
};

// Counts the bytes and keeps none: the size of a part before it is streamed.
class TCountingSink : public TSink {
public:
    void Write(const char*, std::size_t size) override { FCount += size; }
    std::uint64_t Count() const { return FCount; }

private:
    std::uint64_t FCount = 0;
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

    TSink& Sink() { return FSink; }

private:
    TSink& FSink;
};

}  // namespace office::package
