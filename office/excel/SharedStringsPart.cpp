// xl/sharedStrings.xml: every stored text once, in index order, with the escapes the format
// has for characters XML cannot carry.
#include <cstdio>

#include "office/excel/Parts.h"

namespace office::excel {

namespace {

// Only the digits and the letters A to F in either case count, so the test decides whether four
// characters after "_x" could be read as an escape.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// "_x" followed by four hex digits and "_": what a reader would take for an escape.
bool LooksEscaped(std::string_view text, std::size_t i) {
    // The escape has seven characters, so `i + 7 <= text.size()` keeps all of `text[i + 6]` within
    // the text; a shorter tail is never taken for an escape.
    return i + 7 <= text.size() && text[i] == '_' && text[i + 1] == 'x' && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
           IsHex(text[i + 4]) && IsHex(text[i + 5]) && text[i + 6] == '_';
}

}  // namespace

// Writes `text` as XML character data. Each character XML cannot carry becomes _xHHHH_, and each
// underscore that starts what looks like such an escape is escaped too. The runs between escapes
// go out unchanged through `flush`, which writes from `plain` up to the given index.
void WriteCellText(TXmlOut& out, std::string_view text) {
    std::size_t plain = 0;
    const auto flush = [&](std::size_t upTo) {
        if (upTo > plain) out.Text(text.substr(plain, upTo - plain));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+FFFE and U+FFFF cannot stand in XML either.
        const bool nonCharacter = c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                                  (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
        // In UTF-8, EF BF BE is U+FFFE and EF BF BF is U+FFFF. Masking the third byte with 0xFE
        // matches both. Control characters other than tab and newline, carriage return among them,
        // are escaped as well.
        if ((c < 0x20 && c != '\t' && c != '\n') || nonCharacter) {
            flush(i);
            char escape[16];
            // The low bit of the third byte picks the code point: EF BF BF gives 0xFFFE + 1, so
            // "_xFFFF_" is written.
            const unsigned code = nonCharacter ? 0xFFFE + (static_cast<unsigned char>(text[i + 2]) & 1) : c;
            std::snprintf(escape, sizeof escape, "_x%04X_", code);
            out.Raw(escape);
            // Skips the two continuation bytes that the escape already stands for, so the next
            // plain run starts after the whole character.
            if (nonCharacter) i += 2;
            plain = i + 1;
        } else if (c == '_' && LooksEscaped(text, i)) {
            flush(i);
            // Only the underscore is escaped, so a literal "_x0041_" reads back unchanged: the
            // reader turns _x005F_ into "_" and keeps "x0041_" as text.
            out.Raw("_x005F_");
            plain = i + 1;
        }
    }
    flush(text.size());
}

// Writes the table's strings in index order, so a cell's string index is its position in this
// part. Count and uniqueCount are equal because each string is written once.
TPartGenerator AssembleSharedStringsPart(TXmlOut& out, const TWorkbookModel& model) {
    const TStringTable& strings = model.Strings;
    const auto count = static_cast<std::int64_t>(strings.Count());
    out.Declaration();
    out.Raw("<sst").Attr("xmlns", ns::Main).Attr("count", count).Attr("uniqueCount", count).Raw(">");
    for (std::uint32_t i = 0; i < strings.Count(); ++i) {
        const std::string& text = strings[i];
        out.Raw("<si><t");
        if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.front() == '\n' ||
                              text.back() == '\n' || text.find("  ") != std::string::npos))
            out.Raw(" xml:space=\"preserve\"");
        out.Raw(">");
        WriteCellText(out, text);
        out.Raw("</t></si>");
        // Yields after every 4096 strings (after indexes 4095, 8191, ...), so a large table is
        // written in slices between resumptions.
        if (i % 4096 == 4095) co_yield 0;
    }
    out.Raw("</sst>");
}

}  // namespace office::excel
