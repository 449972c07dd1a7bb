// Escaping for character data and attribute values.
#include "office/package/XmlSink.h"

#include <charconv>

namespace office::package {

namespace {

// Writes `text` with each character that `replacement` names replaced; runs of plain
// characters go out in one write.
template <class F>
void Escaped(TSink& sink, std::string_view text, F replacement) {
    // plain marks where the pending run of unescaped characters begins. For "a&b" the loop writes
    // "a" then "&amp;" and sets plain to 2, and the final write sends "b".
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view entity = replacement(text[i]);
        if (entity.empty()) continue;
        sink.Write(text.data() + plain, i - plain);
        sink.Write(entity.data(), entity.size());
        plain = i + 1;
    }
    // The tail may be empty, which TSink::Write accepts as a no-op.
    sink.Write(text.data() + plain, text.size() - plain);
}

}  // namespace

TXmlOut& TXmlOut::Text(std::string_view text) {
    Escaped(FSink, text, [](char c) -> std::string_view {
        switch (c) {
            case '&':
                return "&amp;";
            case '<':
                return "&lt;";
            case '>':
                return "&gt;";
            default:
                return {};
        }
    });
    return *this;
}

TXmlOut& TXmlOut::Attr(std::string_view name, std::string_view value) {
    Raw(" ").Raw(name).Raw("=\"");
    // Besides the markup characters, the quote is escaped because values sit in double quotes.
    // Tab, newline and carriage return become character references so that XML attribute
    // normalization does not turn them into spaces.
    Escaped(FSink, value, [](char c) -> std::string_view {
        switch (c) {
            case '&':
                return "&amp;";
            case '<':
                return "&lt;";
            case '>':
                return "&gt;";
            case '"':
                return "&quot;";
            case '\t':
                return "&#9;";
            case '\n':
                return "&#10;";
            case '\r':
                return "&#13;";
            default:
                return {};
        }
    });
    return Raw("\"");
}

TXmlOut& TXmlOut::Attr(std::string_view name, std::int64_t value) {
    // 24 bytes hold any int64 in decimal; the longest is the minimum, at 20 characters with its
    // sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Raw(" ")
        .Raw(name)
        .Raw("=\"")
        .Raw(std::string_view(digits, static_cast<std::size_t>(end - digits)))
        .Raw("\"");
}

}  // namespace office::package
