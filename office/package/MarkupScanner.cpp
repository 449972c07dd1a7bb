// References and line ends of character data, shared by every scan.
#include "office/package/MarkupScanner.h"

#include <charconv>

namespace office::package {

// Appends the offset to the message, e.g. "a bad attribute at byte 17", and keeps it for callers
// that want the number alone.
EMarkupFault::EMarkupFault(const std::string& what, std::size_t offset)
    : platform::Exception(what + " at byte " + std::to_string(offset)), FOffset(offset) {}

void RaiseMarkupFault(const char* what, std::size_t offset) { throw EMarkupFault(what, offset); }

namespace {

// The code point of the reference `name` (between '&' and ';'); 0 for an unknown one.
std::uint32_t Referenced(std::string_view name) {
    // The five predefined entities come first; then a numeric reference is read, "#x41" as hex 41
    // and "#65" as decimal, both giving 65.
    if (name == "lt") return '<';
    if (name == "gt") return '>';
    if (name == "amp") return '&';
    if (name == "apos") return '\'';
    if (name == "quot") return '"';
    if (name.size() < 2 || name[0] != '#') return 0;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    // An empty digit run ("#x"), a value too large for 32 bits, or trailing characters ("#12a" in
    // decimal, or "#X41" with an uppercase X) all give 0.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return 0;
    // Characters XML can hold.
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                         (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    // Code 0 also means "unknown", which works because U+0000 is outside the allowed set.
    // Surrogates and FFFE/FFFF are refused too, so AppendUtf8 never gets a surrogate from here.
    return allowed ? code : 0;
}

// Calls `each(code)` for a reference and `bytes(view)` for a stretch of plain bytes, lone
// CRs made LFs and the CR of a CR LF dropped.
template <class Code, class Bytes>
void Decode(std::string_view raw, bool cdata, Code&& each, Bytes&& bytes) {
    // `start` is the first byte of the plain stretch not yet passed on; it is flushed before each
    // CR or reference so output keeps input order.
    std::size_t start = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '\r') {
            bytes(raw.substr(start, i - start));
            // For "a\r\nb" this emits "a", drops the CR and leaves the LF in the next stretch. For
            // "a\rb" it emits "a", then '\n', then "b". A CR at the very end counts as lone.
            if (i + 1 >= raw.size() || raw[i + 1] != '\n') each('\n');
            start = i + 1;
        } else if (c == '&' && !cdata) {
            bytes(raw.substr(start, i - start));
            // Relies on raw having passed CheckReferences, which guarantees a ';' after every '&'.
            const std::size_t semicolon = raw.find(';', i);
            each(Referenced(raw.substr(i + 1, semicolon - i - 1)));
            i = semicolon;
            start = i + 1;
        }
    }
    bytes(raw.substr(start));
}

std::uint64_t Utf8Units(std::string_view bytes) {
    std::uint64_t units = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // A lead byte or ASCII starts a character; a four-byte one needs a surrogate pair.
        units += (b & 0xC0) != 0x80 ? 1 : 0;
        units += b >= 0xF0 ? 1 : 0;
    }
    return units;
}

}  // namespace

// Picks the 1- to 4-byte form by range; e.g. 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void CheckReferences(std::string_view raw, std::size_t offset) {
    for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
        const std::size_t semicolon = raw.find(';', amp);
        // A lone '&' with no ';' is refused. So is any reference whose ';' lies more than 12 bytes
        // after the '&' ("&#x10FFFF;" spans 9), without attempting to decode it.
        if (semicolon == std::string_view::npos || semicolon - amp > 12 ||
            Referenced(raw.substr(amp + 1, semicolon - amp - 1)) == 0)
            RaiseMarkupFault("an unknown or malformed reference", offset + amp);
    }
}

std::uint64_t DecodedUnits(std::string_view raw, bool cdata) {
    std::uint64_t units = 0;
    // A reference at or above 0x10000 counts 2, as a surrogate pair.
    Decode(raw, cdata, [&](std::uint32_t code) { units += code >= 0x10000 ? 2 : 1; },
           [&](std::string_view bytes) { units += Utf8Units(bytes); });
    return units;
}

void AppendDecoded(std::string& out, std::string_view raw, bool cdata) {
    // Uses the same Decode pass as DecodedUnits, so the appended text's UTF-16 length equals that
    // count.
    Decode(
        raw, cdata, [&](std::uint32_t code) { AppendUtf8(out, code); },
        [&](std::string_view bytes) { out.append(bytes); });
}

}  // namespace office::package
