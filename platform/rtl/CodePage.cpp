// The OEM conversion: code page 437's own characters, plus the best-fit look-alikes that the
// system uses for the characters of the Western ANSI code page 1252 which 437 lacks; and the
// plain conversions between UTF-8 and code pages 437 and 1252 that files of DOS and Windows
// programs need.
#include "platform/rtl/CodePage.h"

#include <cstdint>
#include <unordered_map>

#include "platform/rtl/Exception.h"

namespace platform {

unsigned GetACP() { return CP_UTF8; }
unsigned GetOEMCP() { return CP_OEM_US; }

namespace {

// Unicode of code page 437's bytes 0x80..0xFF.
constexpr char16_t kOem437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The glyphs that code page 437 shows for its bytes 0x01..0x1F.
constexpr char16_t kOem437Glyphs[31] = {
    0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC,
    0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char16_t kOem437House = 0x2302;  // byte 0x7F

// Unicode of code page 1252's bytes 0x80..0x9F (0 where the code page has no character);
// its bytes 0xA0..0xFF are the Unicode characters of the same number.
constexpr char16_t kAnsi1252Low[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// What the system's conversion gives for code page 1252's bytes 0x80..0xFF.
constexpr std::uint8_t kBestFit1252To437[128] = {
    0x3F, 0x3F, 0x2C, 0x9F, 0x2C, 0x2E, 0x2B, 0xD8, 0x5E, 0x25, 0x53, 0x3C, 0x4F, 0x3F, 0x5A, 0x3F,
    0x3F, 0x60, 0x27, 0x22, 0x22, 0x07, 0x2D, 0x2D, 0x7E, 0x54, 0x73, 0x3E, 0x6F, 0x3F, 0x7A, 0x59,
    0xFF, 0xAD, 0x9B, 0x9C, 0x0F, 0x9D, 0xDD, 0x15, 0x22, 0x63, 0xA6, 0xAE, 0xAA, 0x2D, 0x72, 0x5F,
    0xF8, 0xF1, 0xFD, 0x33, 0x27, 0xE6, 0x14, 0xFA, 0x2C, 0x31, 0xA7, 0xAF, 0xAC, 0xAB, 0x5F, 0xA8,
    0x41, 0x41, 0x41, 0x41, 0x8E, 0x8F, 0x92, 0x80, 0x45, 0x90, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    0x44, 0xA5, 0x4F, 0x4F, 0x4F, 0x4F, 0x99, 0x78, 0x4F, 0x55, 0x55, 0x55, 0x9A, 0x59, 0x5F, 0xE1,
    0x85, 0xA0, 0x83, 0x61, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    0x64, 0xA4, 0x95, 0xA2, 0x93, 0x6F, 0x94, 0xF6, 0x6F, 0x97, 0xA3, 0x96, 0x81, 0x79, 0x5F, 0x98};

const std::unordered_map<char32_t, std::uint8_t>& OemTable() {
    static const std::unordered_map<char32_t, std::uint8_t> table = [] {
        std::unordered_map<char32_t, std::uint8_t> t;
        for (int i = 0; i < 31; ++i) t.emplace(kOem437Glyphs[i], static_cast<std::uint8_t>(i + 1));
        t.emplace(kOem437House, 0x7F);
        for (int i = 0; i < 128; ++i) t.emplace(kOem437High[i], static_cast<std::uint8_t>(0x80 + i));
        // The best fit of the ANSI characters wins where both know a character.
        for (int i = 0; i < 128; ++i) {
            const char32_t ch = i < 32 ? kAnsi1252Low[i] : static_cast<char32_t>(0x80 + i);
            if (ch != 0) t.insert_or_assign(ch, kBestFit1252To437[i]);
        }
        return t;
    }();
    return table;
}

// The Unicode character of byte `b` in code page 437 or 1252 (already checked).
char32_t CodePageChar(unsigned char b, unsigned codePage) {
    if (b < 0x80) return b;
    if (codePage == CP_OEM_US) return kOem437High[b - 0x80];
    if (b >= 0xA0) return b;
    const char16_t ch = kAnsi1252Low[b - 0x80];
    return ch != 0 ? ch : b;
}

void CheckCodePage(unsigned codePage) {
    if (codePage != CP_OEM_US && codePage != CP_ANSI_WESTERN)
        throw EConvertError("Unsupported code page " + std::to_string(codePage));
}

// Every character of code page 437 or 1252 above ASCII, and its byte.
const std::unordered_map<char32_t, std::uint8_t>& ReverseTable(unsigned codePage) {
    static const auto build = [](unsigned cp) {
        std::unordered_map<char32_t, std::uint8_t> t;
        for (int b = 0x80; b <= 0xFF; ++b)
            t.emplace(CodePageChar(static_cast<unsigned char>(b), cp), static_cast<std::uint8_t>(b));
        return t;
    };
    static const auto oem = build(CP_OEM_US);
    static const auto ansi = build(CP_ANSI_WESTERN);
    return codePage == CP_OEM_US ? oem : ansi;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Both code pages stay inside the basic plane.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 character at `pos`, advancing it; returns U+FFFD for an invalid byte.
char32_t DecodeUtf8(std::string_view s, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    int length = 0;
    char32_t cp = 0;
    if (b0 < 0x80) { ++pos; return b0; }
    if (b0 >= 0xC2 && b0 <= 0xDF) { length = 2; cp = b0 & 0x1F; }
    else if (b0 >= 0xE0 && b0 <= 0xEF) { length = 3; cp = b0 & 0x0F; }
    else if (b0 >= 0xF0 && b0 <= 0xF4) { length = 4; cp = b0 & 0x07; }
    else { ++pos; return 0xFFFD; }
    if (pos + length > s.size()) { ++pos; return 0xFFFD; }
    for (int i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += length;
    return cp;
}

}  // namespace

std::string CharToOem(std::string_view text) {
    const auto& table = OemTable();
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = DecodeUtf8(text, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto it = table.find(cp);
        out += it != table.end() ? static_cast<char>(it->second) : '?';
    }
    return out;
}

std::string CodePageToUtf8(std::string_view bytes, unsigned codePage) {
    CheckCodePage(codePage);
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) AppendUtf8(out, CodePageChar(static_cast<unsigned char>(c), codePage));
    return out;
}

std::string Utf8ToCodePage(std::string_view text, unsigned codePage) {
    CheckCodePage(codePage);
    const auto& table = ReverseTable(codePage);
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const char32_t cp = DecodeUtf8(text, pos);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        const auto it = table.find(cp);
        out += it != table.end() ? static_cast<char>(it->second) : '?';
    }
    return out;
}

}  // namespace platform
