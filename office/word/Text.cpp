// Normalising callers' texts and counting them in UTF-16 units.
#include "office/word/Text.h"

namespace office::word {

namespace {

// The length of the UTF-8 sequence that starts with `lead`, 0 for a byte that cannot lead.
int SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Decodes one well-formed sequence at `text[i]` (overlong forms, surrogates and values past
// U+10FFFF are not); answers its length, 0 when it is not well-formed.
int Decode(std::string_view text, std::size_t i, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = SequenceLength(lead);
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) return 0;
    if (length == 1) {
        code = lead;
        return 1;
    }
    code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < Least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string StorableText(std::string_view text, bool marks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t code = 0;
        const int length = Decode(text, i, code);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (length == 1) {
            const char c = text[i];
            ++i;
            if (c == '\r' || c == '\n') {
                if (c == '\r' && i < text.size() && text[i] == '\n') ++i;
                if (marks) out += ParagraphMark;
            } else if (c == Tab || c == LineBreak || c == PageBreak) {
                if (marks) out += c;
            } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
                out += c;
            }
            continue;
        }
        if (code != 0xFFFE && code != 0xFFFF) out.append(text.substr(i, static_cast<std::size_t>(length)));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

std::string_view StorableText(std::string_view text, std::string& buffer, bool marks) {
    bool plain = true;
    for (const char c : text) plain &= static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    if (plain) return text;
    buffer = StorableText(text, marks);
    return buffer;
}

std::uint32_t Utf16Length(std::string_view text) {
    std::uint32_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;  // one unit per sequence...
        if (byte >= 0xF0) ++units;           // ...and a second for a supplementary character
    }
    return units;
}

std::size_t ByteOffset(std::string_view text, std::uint32_t units) {
    std::size_t i = 0;
    while (i < text.size() && units > 0) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(byte) == 0 ? 1 : SequenceLength(byte);
        units -= byte >= 0xF0 && units >= 2 ? 2 : 1;
        i += static_cast<std::size_t>(length);
    }
    return i < text.size() ? i : text.size();
}

}  // namespace office::word
