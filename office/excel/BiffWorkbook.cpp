// BIFF2 to BIFF8 streams, written record by record, and the compound file that holds the
// BIFF5 and BIFF8 ones (libgsf). All integers are little-endian; a record is its 16-bit id, the
// 16-bit size of its data, then the data. One writer serves every version: most records kept
// their layout, and where one changed, the version picks the form.
#include "office/excel/BiffWorkbook.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "office/excel/BiffRecords.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/Parts.h"
#include "office/package/SafeFile.h"
#include "platform/rtl/CodePage.h"

namespace office::excel {

namespace {

namespace rec = biff;
using V = biff::TBiffVersion;

// One worksheet with its formats in one stream, no workbook globals.
bool SheetStream(V v) { return v <= V::V4; }

// The default palette of the colour indexes 8 to 63, as RGB. BIFF3 and BIFF4 have the first
// 16 of them; BIFF2 only the eight colours 0 to 7, which equal the first eight here.
constexpr std::uint32_t Palette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

constexpr std::uint16_t AutomaticFontColor = 0x7FFF;
// The system colours of border lines and of a pattern's background: 5-bit indexes in BIFF3
// and BIFF4, 7-bit ones later.
std::uint16_t AutomaticLineColor(V v) { return v <= V::V4 ? 0x18 : 64; }
std::uint16_t WindowBackground(V v) { return v <= V::V4 ? 0x19 : 65; }

// BIFF2 cells index their XF in 6 bits, so its cells' XFs come first; later versions begin
// with the 15 style formats every workbook has.
int FirstCellXf(V v) { return v == V::V2 ? 0 : 15; }
constexpr int FirstCustomFormat = 164;
constexpr std::uint16_t Biff2XfInAttributes = 63;  // the real index is in an IXFE record before the cell

// The colours of the indexes 8 and up a stream is written with, as RGB: an opened file's own
// palette, else the default one.
using TPalette = std::array<std::uint32_t, 56>;
TPalette PaletteOf(const TWorkbookModel& model) {
    TPalette palette;
    std::copy(std::begin(Palette), std::end(Palette), palette.begin());
    for (std::size_t i = 0; i < model.LegacyPalette.size() && i < palette.size(); ++i) {
        const std::int32_t c = model.LegacyPalette[i];
        palette[i] = static_cast<std::uint32_t>((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
    }
    return palette;
}

// The nearest palette index of a model colour (red in the low byte).
std::uint16_t PaletteIndex(std::int32_t color, V v, const TPalette& palette) {
    const int count = v == V::V2 ? 8 : v <= V::V4 ? 16 : 56;
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 0; i < count; ++i) {
        // BIFF2's eight colours are fixed.
        const std::uint32_t rgb = v == V::V2 ? Palette[i] : palette[static_cast<std::size_t>(i)];
        const int pr = static_cast<int>(rgb >> 16), pg = (rgb >> 8) & 0xFF, pb = rgb & 0xFF;
        const long d = long(r - pr) * (r - pr) + long(g - pg) * (g - pg) + long(b - pb) * (b - pb);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return static_cast<std::uint16_t>(v == V::V2 ? best : best + 8);
}

class TBytes {
public:
    TBytes& U8(unsigned v) { FData.push_back(static_cast<char>(v & 0xFF)); return *this; }
    TBytes& U16(unsigned v) { return U8(v).U8(v >> 8); }
    TBytes& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    TBytes& F64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
    }
    TBytes& Raw(std::string_view bytes) { FData.append(bytes); return *this; }
    const std::string& Data() const { return FData; }
    std::string& Data() { return FData; }
    std::size_t Size() const { return FData.size(); }

private:
    std::string FData;
};

// A text in the form the version stores: up to BIFF5 bytes of code page 1252 after a length
// of `lengthBytes`; BIFF8 a length, an option byte (bit 0: 16-bit characters) and the
// characters, 8-bit when every one fits. At most `limit` characters are kept, never half of one.
void PutText(TBytes& out, V version, std::string_view utf8, int lengthBytes, std::size_t limit) {
    auto length = [&](std::size_t n) {
        lengthBytes == 1 ? out.U8(static_cast<unsigned>(n)) : out.U16(static_cast<unsigned>(n));
    };
    if (version != V::V8) {
        // One byte per character, so the limit counts characters, not UTF-16 units.
        const std::string bytes = platform::Utf8ToCodePage(utf8, platform::CP_ANSI_WESTERN);
        const std::size_t n = std::min(bytes.size(), limit);
        length(n);
        out.Raw(std::string_view(bytes).substr(0, n));
        return;
    }
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (static_cast<std::size_t>(text.size()) > limit) {
        qsizetype cut = static_cast<qsizetype>(limit);
        if (text[cut - 1].isHighSurrogate()) --cut;
        text.truncate(cut);
    }
    length(static_cast<std::size_t>(text.size()));
    const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    out.U8(wide ? 1 : 0);
    for (QChar c : text) wide ? out.U16(c.unicode()) : out.U8(c.unicode());
}

class TStream {
public:
    TStream(V version, const TWorkbookModel& model) : FVersion(version), FPalette(PaletteOf(model)) {}
    std::uint16_t ColorIndex(std::int32_t color) const { return PaletteIndex(color, FVersion, FPalette); }
    void Record(std::uint16_t id, const TBytes& body = TBytes()) {
        FOut.U16(id).U16(static_cast<unsigned>(body.Size())).Raw(body.Data());
    }
    std::size_t Size() const { return FOut.Size(); }
    const std::string& Data() const { return FOut.Data(); }
    V Version() const { return FVersion; }
    // The most data one record holds.
    std::size_t Limit() const { return FVersion == V::V8 ? 8224 : 2080; }
    void PatchU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) FOut.Data()[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

private:
    V FVersion;
    TPalette FPalette;
    TBytes FOut;
};

void Bof(TStream& s, unsigned type) {
    TBytes b;
    switch (s.Version()) {
        case V::V2: s.Record(rec::Bof2, b.U16(0x0002).U16(type)); return;
        // The last field is the build of the program that wrote the file; none here.
        case V::V3: s.Record(rec::Bof3, b.U16(0x0300).U16(type).U16(0)); return;
        case V::V4: s.Record(rec::Bof4, b.U16(0x0400).U16(type).U16(0)); return;
        case V::V5: s.Record(rec::Bof5, b.U16(0x0500).U16(type).U16(0x0DBB).U16(0x07CC)); return;
        case V::V8: s.Record(rec::Bof5, b.U16(0x0600).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06)); return;
    }
}

// Line styles with their weights: BIFF2 knows only a thin black line or none; BIFF3 to BIFF5
// have no dash-dot styles, which become dashed, and no medium dashed line, which becomes medium.
std::uint16_t LineStyle(V version, int code, int weight) {
    if (version == V::V2) return code == 0 ? 0 : 1;
    const bool medium = weight == MediumWeight, v8 = version == V::V8;
    switch (code) {
        case 0: return 0;
        case -4115: return medium ? (v8 ? 8 : 2) : 3;  // dashed
        case -4118: return 4;                           // dotted
        case -4119: return 6;                           // double
        case 4: return v8 ? (medium ? 10 : 9) : 3;      // dash-dot
        case 5: return v8 ? (medium ? 12 : 11) : 3;     // dash-dot-dot
        case 13: return v8 ? 13 : 3;                    // slanted dash-dot
        default: return medium ? 2 : weight == ThickWeight ? 5 : weight == HairlineWeight ? 7 : 1;
    }
}

// Vertical alignment: top, centre, bottom, justified, distributed (BIFF8 only).
unsigned VerticalCode(V version, int code) {
    switch (code) {
        case VerticalTop: return 0;
        case VerticalCenter: return 1;
        case VerticalJustify: return 3;
        case VerticalDistributed: return version == V::V8 ? 4 : 3;
        default: return 2;
    }
}

// BIFF4 and BIFF5 know four orientations: none, stacked, 90 degrees either way.
unsigned OrientationCode(int rotation) {
    if (rotation == StackedText) return 1;
    if (rotation >= 45 && rotation <= 90) return 2;
    if (rotation > 135 && rotation <= 180) return 3;
    return 0;
}

// Horizontal alignment: justified and centred across the selection came with BIFF4,
// distributed with BIFF8.
unsigned Horizontal(V version, int code) {
    switch (code) {
        case -4131: return 1;
        case -4108: return 2;
        case -4152: return 3;
        case 5: return 4;
        case -4130: return version >= V::V4 ? 5 : 0;
        case 7: return version >= V::V4 ? 6 : 2;
        case -4117: return version == V::V8 ? 7 : version >= V::V4 ? 5 : 0;
        default: return 0;
    }
}

// The font index of a model font: index 4 does not exist in these formats, so fonts 1 and
// up sit one place further. XFs before BIFF5 hold it in a byte, so they have 250 fonts of
// their own at most; the others fall back to the default font.
constexpr std::uint32_t EarlyFontLimit = 251;
unsigned FontIndex(V v, std::uint32_t font) {
    if (font == 0 || (v <= V::V4 && font >= EarlyFontLimit)) return 0;
    return font + 4;
}

// The number format index of an XF. Up to BIFF4 formats are numbered by their order in the
// stream, "General" first, and an XF holds 6 (BIFF2) or 8 bits of it.
unsigned FormatIndex(V v, std::uint32_t format) {
    if (format == 0) return 0;
    if (v == V::V2) return format < 64 ? format : 0;
    if (v <= V::V4) return format < 256 ? format : 0;
    return FirstCustomFormat + format - 1;
}

void WriteFont(TStream& s, const TFontSpec& font) {
    const V v = s.Version();
    const unsigned height = static_cast<unsigned>(std::lround(std::clamp(font.Size, 1.0, 409.0) * 20));
    const unsigned color = font.Color == NoColor ? AutomaticFontColor : s.ColorIndex(font.Color);
    const unsigned strike = font.Strikethrough ? 0x08 : 0;
    TBytes b;
    if (v <= V::V4) {
        // Bold, italic, underline and strike-through are flags; BIFF3 and BIFF4 add the colour,
        // BIFF2 keeps it in a record of its own. Neither knows super- or subscript.
        b.U16(height).U16((font.Bold ? 0x01 : 0) | (font.Italic ? 0x02 : 0) | (font.Underline ? 0x04 : 0) | strike);
        if (v != V::V2) b.U16(color);
        PutText(b, v, font.Name, 1, 255);
        s.Record(v == V::V2 ? rec::Font : rec::Font3, b);
        if (v == V::V2) s.Record(rec::FontColor2, TBytes().U16(color));
        return;
    }
    b.U16(height)
        .U16((font.Bold ? 0x01 : 0) | (font.Italic ? 0x02 : 0) | strike)  // bit 0 repeats the weight for older readers
        .U16(color)
        .U16(font.Bold ? 700 : 400)
        .U16(font.Script <= 2 ? font.Script : 0)
        .U8(font.Underline ? 1 : 0)
        .U8(0)                          // family unknown
        .U8(0)                          // character set: ANSI
        .U8(0);
    PutText(b, v, font.Name, 1, 255);
    s.Record(rec::Font, b);
}

void WriteFonts(TStream& s, const TStyleTable& styles) {
    for (int i = 0; i < 4; ++i) WriteFont(s, styles.Fonts[0]);
    const std::size_t count = s.Version() <= V::V4 ? std::min<std::size_t>(styles.Fonts.Size(), EarlyFontLimit) : styles.Fonts.Size();
    for (std::uint32_t i = 1; i < count; ++i) WriteFont(s, styles.Fonts[i]);
}

void WriteFormats(TStream& s, const TStyleTable& styles) {
    const V v = s.Version();
    if (v <= V::V4) {
        // Numbered by their order, so "General" comes first and the model's formats follow it.
        const std::size_t count = std::min<std::size_t>(styles.NumberFormats.Size(), v == V::V2 ? 64 : 256);
        for (std::uint32_t i = 0; i < count; ++i) {
            TBytes b;
            if (v == V::V4) b.U16(0);  // unused
            PutText(b, v, styles.NumberFormats[i], 1, 255);
            s.Record(v == V::V4 ? rec::Format4 : rec::Format2, b);
        }
        return;
    }
    for (std::uint32_t i = 1; i < styles.NumberFormats.Size(); ++i) {
        TBytes b;
        b.U16(FirstCustomFormat + i - 1);
        PutText(b, v, styles.NumberFormats[i], v == V::V8 ? 2 : 1, 255);
        s.Record(rec::Format4, b);
    }
}

// What an XF says, in the terms every version shares.
struct TXfFields {
    unsigned Font, Format, Horizontal, Left, Right, Top, Bottom;
    bool Filled;
    unsigned Fore;
    unsigned Vertical, Wrap, Rotation;
    unsigned LeftColor, RightColor, TopColor, BottomColor;
    unsigned Protection;  // bit 0 locked, bit 1 formula hidden
};

TXfFields XfFields(const TStream& s, const TStyleTable& styles, const TStyle& style) {
    const V v = s.Version();
    const TBorderSpec& border = styles.Borders[style.Border];
    const std::int32_t fill = style.Fill == 0 ? NoColor : styles.Fills[style.Fill];
    const int rotation = style.Rotation;
    const auto lineColor = [&](std::int32_t color) { return color == NoColor ? AutomaticLineColor(v) : s.ColorIndex(color); };
    return {FontIndex(v, style.Font),
            FormatIndex(v, style.NumberFormat),
            Horizontal(v, style.Alignment),
            LineStyle(v, border.Left, border.LeftWeight),
            LineStyle(v, border.Right, border.RightWeight),
            LineStyle(v, border.Top, border.TopWeight),
            LineStyle(v, border.Bottom, border.BottomWeight),
            fill != NoColor,
            fill == NoColor ? AutomaticLineColor(v) : s.ColorIndex(fill),
            VerticalCode(v, style.Vertical),
            style.WrapText ? 1u : 0u,
            v == V::V8 ? static_cast<unsigned>((rotation >= 0 && rotation <= 180) || rotation == StackedText ? rotation : 0)
                       : OrientationCode(rotation),
            lineColor(border.LeftColor), lineColor(border.RightColor), lineColor(border.TopColor),
            lineColor(border.BottomColor),
            (style.Locked ? 1u : 0u) | (style.FormulaHidden ? 2u : 0u)};
}

// BIFF2's third byte of a format: alignment, the four edges (on or off) and a shaded
// background, the only fill it has.
unsigned Biff2Style(const TXfFields& f) {
    return f.Horizontal | (f.Left ? 0x08 : 0) | (f.Right ? 0x10 : 0) | (f.Top ? 0x20 : 0) | (f.Bottom ? 0x40 : 0) |
           (f.Filled ? 0x80 : 0);
}

// An XF: the full format of cells. `isStyle` marks the style formats a workbook begins with.
void WriteXf(TStream& s, const TStyleTable& styles, const TStyle& style, bool isStyle) {
    const V v = s.Version();
    const TXfFields f = XfFields(s, styles, style);
    if (v == V::V2) {
        // Font, unused, format index with the locked and hidden flags (bits 6 and 7), then the
        // style byte.
        s.Record(rec::Xf2, TBytes().U8(f.Font).U8(0).U8(f.Format | f.Protection << 6).U8(Biff2Style(f)));
        return;
    }
    const unsigned pattern = f.Filled ? 1 : 0;
    // Attribute flags: on a cell format, which groups it sets itself rather than take from its
    // style (number format, font, alignment, border, pattern, protection).
    const unsigned used = isStyle ? 0 : 0x3F;
    const unsigned parent = isStyle ? 0xFFF : 0;
    TBytes b;
    if (v <= V::V4) {
        // Pattern with its colour and background in 16 bits; each edge's style and colour in
        // 8 bits: top, left, bottom, right.
        const unsigned background = pattern | f.Fore << 6 | WindowBackground(v) << 11;
        const std::uint32_t borders = f.Top | f.TopColor << 3 | f.Left << 8 | f.LeftColor << 11 | f.Bottom << 16 |
                                      std::uint32_t(f.BottomColor) << 19 | std::uint32_t(f.Right) << 24 |
                                      std::uint32_t(f.RightColor) << 27;
        // BIFF3 aligns only horizontally and wraps; BIFF4 adds the vertical alignment and the
        // orientation.
        b.U8(f.Font).U8(f.Format);
        if (v == V::V3)
            b.U8((isStyle ? 0x04 : 0) | f.Protection).U8(used << 2).U16(f.Horizontal | f.Wrap << 3 | parent << 4);
        else
            b.U16((isStyle ? 0x04 : 0) | f.Protection | parent << 4)
                .U8(f.Horizontal | f.Wrap << 3 | std::min(f.Vertical, 3u) << 4 | f.Rotation << 6)
                .U8(used << 2);
        b.U16(background).U32(borders);
        s.Record(v == V::V3 ? rec::Xf3 : rec::Xf4, b);
        return;
    }
    b.U16(f.Font).U16(f.Format).U16((isStyle ? 0x04 : 0) | f.Protection | parent << 4);
    if (v == V::V8) {
        b.U8(f.Horizontal | f.Wrap << 3 | f.Vertical << 4)
            .U8(f.Rotation)
            .U8(std::min<unsigned>(style.Indent, 15) | (style.ShrinkToFit ? 0x10 : 0))
            .U8(used << 2)
            .U32(f.Left | f.Right << 4 | f.Top << 8 | f.Bottom << 12 | std::uint32_t(f.LeftColor) << 16 |
                 std::uint32_t(f.RightColor) << 23)
            .U32(f.TopColor | f.BottomColor << 7 | pattern << 26)
            .U16(f.Fore | WindowBackground(v) << 7);
    } else {
        b.U8(f.Horizontal | f.Wrap << 3 | f.Vertical << 4)
            .U8(f.Rotation | used << 2)
            .U32(f.Fore | WindowBackground(v) << 7 | pattern << 16 | f.Bottom << 22 | std::uint32_t(f.BottomColor) << 25)
            .U32(f.Top | f.Left << 3 | f.Right << 6 | f.TopColor << 9 | std::uint32_t(f.LeftColor) << 16 |
                 std::uint32_t(f.RightColor) << 23);
    }
    s.Record(rec::Xf, b);
}

// A record longer than one record holds goes on in CONTINUE records.
void ContinuedRecord(TStream& s, std::uint16_t id, const std::string& data) {
    for (std::size_t at = 0; at == 0 || at < data.size(); at += s.Limit()) {
        TBytes chunk;
        chunk.Raw(std::string_view(data).substr(at, s.Limit()));
        s.Record(at == 0 ? id : rec::Continue, chunk);
    }
}

void WriteXfs(TStream& s, const TStyleTable& styles) {
    const TStyle plain;
    for (int i = 0; i < FirstCellXf(s.Version()); ++i) WriteXf(s, styles, plain, true);
    for (std::uint32_t i = 0; i < styles.Count(); ++i) WriteXf(s, styles, styles.Style(i), false);
    // The built-in style "Normal" on XF 0; BIFF2 has no styles.
    if (s.Version() != V::V2) s.Record(rec::Style, TBytes().U16(0x8000).U8(0).U8(0xFF));
}

// The palette of an opened file that had one of its own: 16 colours in BIFF3 and BIFF4, 56 later.
void WritePalette(TStream& s, const TWorkbookModel& model) {
    if (model.LegacyPalette.empty() || s.Version() == V::V2) return;
    const TPalette palette = PaletteOf(model);
    const unsigned count = s.Version() <= V::V4 ? 16 : 56;
    TBytes b;
    b.U16(count);
    for (unsigned i = 0; i < count; ++i) b.U8(palette[i] >> 16).U8(palette[i] >> 8).U8(palette[i]).U8(0);
    s.Record(rec::Palette, b);
}

// The texts of a BIFF8 stream's cells, stored once in the shared string table: the index of
// each model text and of each kept cell's text.
struct TSharedStrings {
    std::vector<std::uint32_t> OfModel;  // by the model's string index; ~0 for a text no cell uses
    std::unordered_map<std::string, std::uint32_t> OfText;
    std::vector<std::string> Texts;
    std::uint32_t Uses = 0;
    std::uint32_t Add(const std::string& text) {
        ++Uses;
        const auto [at, added] = OfText.emplace(text, static_cast<std::uint32_t>(Texts.size()));
        if (added) Texts.push_back(text);
        return at->second;
    }
};

// A formula of a kept name: its areas (as 3-D references to its own sheet, one list of them),
// else its text, else #REF!.
std::string NameFormula(V v, const TSheetName& name, unsigned sheet, unsigned reference) {
    TBytes f;
    const unsigned rowLimit = v == V::V8 ? 65535 : 16383;
    const auto row = [&](int r) { return static_cast<unsigned>(std::clamp(r - 1, 0, static_cast<int>(rowLimit))); };
    const auto column = [&](int c) { return static_cast<unsigned>(std::clamp(c - 1, 0, 255)); };
    TBytes areas;
    for (std::size_t k = 0; k < name.Areas.size(); ++k) {
        const TArea& a = name.Areas[k];
        areas.U8(rec::TokenArea3d);
        if (v == V::V8)
            areas.U16(reference).U16(row(a.Top)).U16(row(a.Bottom)).U16(column(a.Left)).U16(column(a.Right));
        else
            areas.U16(0x10000 - (sheet + 1)).U32(0).U32(0).U16(sheet).U16(sheet)
                .U16(row(a.Top)).U16(row(a.Bottom)).U8(column(a.Left)).U8(column(a.Right));
        if (k > 0) areas.U8(rec::TokenUnion);
    }
    if (name.Areas.size() > 1) f.U8(rec::TokenMemFunc).U16(static_cast<unsigned>(areas.Size()));
    f.Raw(areas.Data());
    if (name.Areas.empty() && name.Text) {
        f.U8(rec::TokenStr);
        PutText(f, v, *name.Text, 1, 255);
    } else if (name.Areas.empty()) {
        f.U8(rec::TokenErr).U8(rec::ErrorRef);
    }
    return f.Data();
}

// The built-in names of the sheets, with the references they need: BIFF8 names the workbook's
// own sheets through one SUPBOOK and an EXTERNSHEET entry per sheet; BIFF5 has an EXTERNSHEET
// record per sheet.
void WriteNames(TStream& s, const TWorkbookModel& model) {
    const V v = s.Version();
    const std::size_t count = model.Sheets.size();
    if (std::none_of(model.Sheets.begin(), model.Sheets.end(), [](const auto& sheet) { return !sheet->Names.empty(); }))
        return;
    if (v == V::V8) {
        s.Record(rec::SupBook, TBytes().U16(static_cast<unsigned>(count)).U16(0x0401));
        TBytes refs;
        refs.U16(static_cast<unsigned>(count));
        for (std::size_t i = 0; i < count; ++i) refs.U16(0).U16(static_cast<unsigned>(i)).U16(static_cast<unsigned>(i));
        ContinuedRecord(s, rec::ExternSheet, refs.Data());
    } else {
        s.Record(rec::ExternCount, TBytes().U16(static_cast<unsigned>(count)));
        for (const auto& sheet : model.Sheets) {
            TBytes b;
            const std::string name = platform::Utf8ToCodePage(sheet->Name, platform::CP_ANSI_WESTERN);
            b.U8(static_cast<unsigned>(name.size())).U8(0x03).Raw(name);
            s.Record(rec::ExternSheet, b);
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        for (const TSheetName& name : model.Sheets[i]->Names) {
            const std::string formula = NameFormula(v, name, static_cast<unsigned>(i), static_cast<unsigned>(i));
            const std::string text = name.BuiltIn != 0 ? std::string(1, static_cast<char>(name.BuiltIn)) : name.Custom;
            TBytes b;
            b.U16((name.Hidden ? 0x01 : 0) | (name.BuiltIn != 0 ? 0x20 : 0)).U8(0).U8(static_cast<unsigned>(text.size()))
                .U16(static_cast<unsigned>(formula.size()))
                .U16(v == V::V8 ? 0 : static_cast<unsigned>(i + 1)).U16(static_cast<unsigned>(i + 1))
                .U32(0);
            if (v == V::V8) b.U8(0);
            b.Raw(text).Raw(formula);
            s.Record(rec::Name, b);
        }
}

// The shared string table, in records of at most the record size: a text's length and option
// byte never part, its characters go on in a CONTINUE record that repeats the option byte.
// EXTSST after it says where every eighth text starts.
void WriteSst(TStream& s, const TSharedStrings& sst) {
    if (sst.Texts.empty()) return;
    std::vector<std::string> records(1);
    records[0] = TBytes().U32(sst.Uses).U32(static_cast<std::uint32_t>(sst.Texts.size())).Data();
    const std::size_t perBucket = std::max<std::size_t>(8, (sst.Texts.size() + 127) / 128);
    std::vector<std::pair<std::size_t, std::size_t>> starts;  // record, offset in it
    const std::size_t limit = s.Limit();
    for (std::size_t k = 0; k < sst.Texts.size(); ++k) {
        TBytes encoded;
        PutText(encoded, V::V8, sst.Texts[k], 2, 32767);
        const bool wide = encoded.Data()[2] != 0;
        const std::size_t unit = wide ? 2 : 1;
        if (records.back().size() + 3 + unit > limit) records.emplace_back();
        if (k % perBucket == 0) starts.emplace_back(records.size() - 1, records.back().size());
        records.back().append(encoded.Data(), 0, 3);
        std::string_view chars = std::string_view(encoded.Data()).substr(3);
        while (!chars.empty()) {
            std::size_t room = (limit - records.back().size()) / unit * unit;
            if (room == 0) {
                records.emplace_back(1, wide ? '\x01' : '\x00');
                continue;
            }
            room = std::min(room, chars.size());
            records.back().append(chars.substr(0, room));
            chars.remove_prefix(room);
        }
    }
    std::vector<std::size_t> at;  // where each record starts in the stream
    for (std::size_t k = 0; k < records.size(); ++k) {
        at.push_back(s.Size());
        TBytes b;
        b.Raw(records[k]);
        s.Record(k == 0 ? rec::Sst : rec::Continue, b);
    }
    TBytes ext;
    ext.U16(static_cast<unsigned>(perBucket));
    for (const auto& [record, offset] : starts)
        ext.U32(static_cast<std::uint32_t>(at[record] + 4 + offset)).U16(static_cast<unsigned>(4 + offset)).U16(0);
    s.Record(rec::ExtSst, ext);
}

// Pictures, BIFF8 only: drawing records (OfficeArt) in the drawing group of the globals, which
// holds each PNG or JPEG image once, and in each sheet's drawing, which places them. An art
// record is a 16-bit version and instance, a 16-bit type and a 32-bit length, then its data.
bool BlipHolds(const TImage& image) { return image.Extension == "png" || image.Extension == "jpeg"; }

void ArtHeader(TBytes& b, unsigned version, unsigned instance, unsigned type, std::size_t length) {
    b.U16(version | instance << 4).U16(type).U32(static_cast<std::uint32_t>(length));
}

// The pictures of each sheet that the drawing records hold, and the store index (1-based)
// of each image in the drawing group, 0 for one not stored.
struct TDrawings {
    std::vector<std::vector<const TPlacedPicture*>> Placed;  // by sheet
    std::vector<std::uint32_t> Store;                        // by image
    std::vector<std::uint32_t> References;                   // by store index - 1
    std::vector<std::uint32_t> Images;                       // image of each store index - 1
    std::uint32_t DrawingOf(std::size_t sheet) const {       // 1-based; 0 without pictures
        std::uint32_t id = 0;
        for (std::size_t i = 0; i <= sheet; ++i)
            if (!Placed[i].empty()) ++id;
        return Placed[sheet].empty() ? 0 : id;
    }
};

TDrawings PlanDrawings(const TWorkbookModel& model) {
    TDrawings d;
    d.Store.assign(model.Images().size(), 0);
    for (const auto& sheet : model.Sheets) {
        auto& placed = d.Placed.emplace_back();
        for (const TPlacedPicture& picture : sheet->Pictures) {
            if (picture.Image == 0 || picture.Image > model.Images().size() || picture.Row >= 65536 || picture.Column >= 256)
                continue;
            if (!BlipHolds(model.Images()[picture.Image - 1])) continue;
            std::uint32_t& store = d.Store[picture.Image - 1];
            if (store == 0) {
                d.Images.push_back(picture.Image - 1);
                d.References.push_back(0);
                store = static_cast<std::uint32_t>(d.Images.size());
            }
            ++d.References[store - 1];
            placed.push_back(&picture);
        }
    }
    return d;
}

constexpr std::uint32_t ShapesPerDrawing = 1024;  // each drawing's shape ids start at its id times this

void WriteDrawingGroup(TStream& s, const TWorkbookModel& model, const TDrawings& d) {
    if (d.Images.empty()) return;
    TBytes clusters;
    std::uint32_t drawings = 0, shapes = 0, spidMax = 0;
    for (std::size_t i = 0; i < d.Placed.size(); ++i) {
        if (d.Placed[i].empty()) continue;
        const std::uint32_t id = d.DrawingOf(i), count = static_cast<std::uint32_t>(d.Placed[i].size()) + 1;
        clusters.U32(id).U32(count);  // the drawing and the shape ids it used
        ++drawings, shapes += count;
        spidMax = id * ShapesPerDrawing + count;
    }
    TBytes group;
    ArtHeader(group, 0, 0, 0xF006, 16 + clusters.Size());  // FDGG
    group.U32(spidMax).U32(drawings + 1).U32(shapes).U32(drawings).Raw(clusters.Data());
    TBytes store;
    for (std::size_t k = 0; k < d.Images.size(); ++k) {
        const TImage& image = model.Images()[d.Images[k]];
        const bool png = image.Extension == "png";
        const QByteArray uid = QCryptographicHash::hash(
            QByteArray::fromRawData(image.Data.data(), static_cast<qsizetype>(image.Data.size())), QCryptographicHash::Md5);
        const std::string_view uidBytes(uid.constData(), 16);
        const std::size_t blipSize = 8 + 17 + image.Data.size();
        // BSE: the blip type for both platforms, its id, its size, how many shapes use it;
        // the blip itself follows within the record.
        ArtHeader(store, 2, png ? 6 : 5, 0xF007, 36 + blipSize);
        store.U8(png ? 6 : 5).U8(png ? 6 : 5).Raw(uidBytes).U16(0xFF)
            .U32(static_cast<std::uint32_t>(blipSize)).U32(d.References[k]).U32(0).U8(0).U8(0).U8(0).U8(0);
        ArtHeader(store, 0, png ? 0x6E0 : 0x46A, png ? 0xF01E : 0xF01D, 17 + image.Data.size());
        store.Raw(uidBytes).U8(0xFF).Raw(image.Data);
    }
    TBytes stores;
    ArtHeader(stores, 0xF, static_cast<unsigned>(d.Images.size()), 0xF001, store.Size());
    stores.Raw(store.Data());
    TBytes container;
    ArtHeader(container, 0xF, 0, 0xF000, group.Size() + stores.Size());
    container.Raw(group.Data()).Raw(stores.Data());
    ContinuedRecord(s, rec::MsoDrawingGroup, container.Data());
}

std::uint32_t ColumnPixels(const TSheetModel& sheet, int column) {
    const TColumnData* data = sheet.Column(column + 1);
    if (data && data->Hidden) return 0;
    const double width = data && data->Width >= 0 ? data->Width : 8.43;
    return width == 0 ? 0 : static_cast<std::uint32_t>(std::lround(width * 7 + 5));
}

std::uint32_t RowPixels(const TSheetModel& sheet, int row) {
    const TRowData* data = sheet.Row(row + 1);
    if (data && data->Hidden) return 0;
    return static_cast<std::uint32_t>(std::lround((data && data->Height >= 0 ? data->Height : 15.0) * 96 / 72));
}

// Where a span of `pixels` that starts at `first` ends: the cell and the offset into it in
// 1/`units` of its size.
std::pair<unsigned, unsigned> SpanEnd(int first, int pixels, int last, unsigned units,
                                      const std::function<std::uint32_t(int)>& size) {
    int at = first;
    long left = pixels;
    while (at < last && left >= static_cast<long>(size(at))) left -= size(at), ++at;
    const std::uint32_t here = size(at);
    return {static_cast<unsigned>(at), here == 0 ? 0 : static_cast<unsigned>(std::min<long>(left * units / here, units - 1))};
}

// The sheet's drawing: a group shape, then per picture a picture frame with its image, its
// anchor between cells and an OBJ record after it.
void WriteDrawing(TStream& s, const TSheetModel& sheet, const TDrawings& d, std::size_t sheetIndex) {
    const auto& placed = d.Placed[sheetIndex];
    if (placed.empty()) return;
    const std::uint32_t id = d.DrawingOf(sheetIndex);
    std::vector<TBytes> frames;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        const TPlacedPicture& picture = *placed[k];
        const auto [column2, dx2] = SpanEnd(picture.Column, picture.Width, 255, 1024,
                                            [&](int c) { return ColumnPixels(sheet, c); });
        const auto [row2, dy2] = SpanEnd(picture.Row, picture.Height, 65535, 256,
                                         [&](int r) { return RowPixels(sheet, r); });
        TBytes body;
        ArtHeader(body, 2, 75, 0xF00A, 8);  // FSP of a picture frame, with anchor and shape type
        body.U32(id * ShapesPerDrawing + 1 + static_cast<std::uint32_t>(k)).U32(0xA00);
        ArtHeader(body, 3, 1, 0xF00B, 6);  // FOPT: the picture's store index (a blip id)
        body.U16(0x4104).U32(d.Store[picture.Image - 1]);
        ArtHeader(body, 0, 0, 0xF010, 18);  // client anchor: flags, then the top-left and bottom-right cells
        body.U16(0).U16(picture.Column).U16(0).U16(picture.Row).U16(0).U16(column2).U16(dx2).U16(row2).U16(dy2);
        ArtHeader(body, 0, 0, 0xF011, 0);  // client data: the OBJ record follows
        TBytes frame;
        ArtHeader(frame, 0xF, 0, 0xF004, body.Size());
        frame.Raw(body.Data());
        frames.push_back(std::move(frame));
    }
    std::size_t shapes = 0;
    for (const TBytes& f : frames) shapes += f.Size();
    TBytes head;
    TBytes groupShape;
    ArtHeader(groupShape, 1, 0, 0xF009, 16);  // FSPGR: the group's frame
    groupShape.U32(0).U32(0).U32(0).U32(0);
    ArtHeader(groupShape, 2, 0, 0xF00A, 8);  // FSP: the sheet's top group
    groupShape.U32(id * ShapesPerDrawing).U32(0x005);
    const std::size_t spgr = 8 + groupShape.Size() + shapes;
    ArtHeader(head, 0xF, 0, 0xF002, 16 + 8 + spgr);  // the drawing
    ArtHeader(head, 0, id, 0xF008, 8);                // FDG: shapes and the last shape id
    head.U32(static_cast<std::uint32_t>(placed.size() + 1)).U32(id * ShapesPerDrawing + static_cast<std::uint32_t>(placed.size()));
    ArtHeader(head, 0xF, 0, 0xF003, spgr);
    ArtHeader(head, 0xF, 0, 0xF004, groupShape.Size());
    head.Raw(groupShape.Data());
    for (std::size_t k = 0; k < frames.size(); ++k) {
        TBytes drawing;
        if (k == 0) drawing.Raw(head.Data());
        drawing.Raw(frames[k].Data());
        s.Record(rec::MsoDrawing, drawing);
        // OBJ: common data (a picture, its id, locked and printed), the clipboard format
        // (neither metafile nor bitmap), picture flags, end.
        TBytes obj;
        obj.U16(0x15).U16(0x12).U16(8).U16(static_cast<unsigned>(k + 1)).U16(0x6011).U32(0).U32(0).U32(0);
        obj.U16(0x07).U16(2).U16(0xFFFF);
        obj.U16(0x08).U16(2).U16(0);
        obj.U16(0).U16(0);
        s.Record(rec::Obj, obj);
    }
}

void WriteGlobals(TStream& s, const TWorkbookModel& model, const TDrawings& drawings, const TSharedStrings& sst,
                  std::size_t activeSheet, std::vector<std::size_t>& sheetOffsets) {
    const V v = s.Version();
    Bof(s, rec::BofGlobals);
    s.Record(rec::CodePage, TBytes().U16(v == V::V8 ? 1200 : 1252));
    // WINDOW1: position and size of the book's window (twips), shown; the active tab, the
    // first tab shown, one tab selected, the tab bar's share.
    s.Record(rec::Window1, TBytes().U16(0).U16(0).U16(0x3A5C).U16(0x2328).U16(0x0038)
                               .U16(static_cast<unsigned>(activeSheet)).U16(0).U16(1).U16(600));
    s.Record(rec::DateMode, TBytes().U16(model.Date1904 ? 1 : 0));
    WriteFonts(s, model.Styles);
    WriteFormats(s, model.Styles);
    WriteXfs(s, model.Styles);
    WritePalette(s, model);
    // BIFF5 keeps the references of its names before the sheets, BIFF8 after them.
    if (v == V::V5) WriteNames(s, model);
    for (const auto& sheet : model.Sheets) {
        TBytes b;
        sheetOffsets.push_back(s.Size() + 4);
        // The offset is patched once the sheet's place is known; a worksheet.
        b.U32(0).U8(static_cast<unsigned>(sheet->Visibility)).U8(0);
        PutText(b, v, sheet->Name, 1, 31);
        s.Record(rec::BoundSheet, b);
    }
    if (v == V::V8) {
        WriteNames(s, model);
        WriteDrawingGroup(s, model, drawings);
        WriteSst(s, sst);
    }
    s.Record(rec::Eof);
}

std::uint16_t CellXf(V v, std::uint32_t style) { return static_cast<std::uint16_t>(FirstCellXf(v) + style); }

// A page header or footer: the file's own while the model's left section still reads the
// same, else the model's left section and the file's others.
std::string HeaderText(const std::string& left, const std::string& file) {
    const THeaderSections sections = SplitHeader(file);
    if (!file.empty() && HeaderSectionText(sections.Left) == left) return file;
    return (left.empty() ? std::string() : HeaderSection(left)) + sections.Others;
}

// The SETUP record: an opened file's own, with the model's orientation and header and footer
// margins, else one of defaults (paper, scale, first page, fit, options: bit 1 portrait, bit 2
// set when no printer settings were chosen; from BIFF5 on resolutions, header and footer
// margins, copies).
TBytes SetupRecord(V v, const TPageData& page) {
    const std::size_t size = v >= V::V5 ? 34 : 12;
    TBytes b;
    if (page.FileSetup.size() >= 12) {
        std::string raw = page.FileSetup.substr(0, size);
        if (raw.size() < size) raw += TBytes().U16(600).U16(600).F64(0).F64(0).U16(1).Data().substr(0, size - raw.size());
        unsigned options = static_cast<unsigned char>(raw[10]) | static_cast<unsigned char>(raw[11]) << 8;
        const int read = (options & 0x04) ? 0 : (options & 0x02) ? 1 : 2;
        if (page.Orientation != read && page.Orientation != 0) {
            options = (options & ~0x46u) | (page.Orientation == 1 ? 0x02u : 0u);
            raw[10] = static_cast<char>(options & 0xFF), raw[11] = static_cast<char>(options >> 8);
        }
        b.Raw(raw);
        if (v >= V::V5) {
            TBytes margins;
            margins.F64(page.Header / 72).F64(page.Footer / 72);
            b.Data().replace(16, 16, margins.Data());
        }
        return b;
    }
    const unsigned options = page.Orientation == 0 ? 0x06 : page.Orientation == 1 ? 0x02 : 0x00;
    b.U16(0).U16(100).U16(1).U16(1).U16(1).U16(options);
    if (v >= V::V5) b.U16(600).U16(600).F64(page.Header / 72).F64(page.Footer / 72).U16(1);
    return b;
}

void WritePageSetup(TStream& s, const TPageData& page) {
    const V v = s.Version();
    auto text = [&](std::uint16_t id, const std::string& value) {
        TBytes b;
        if (!value.empty()) PutText(b, v, value, v == V::V8 ? 2 : 1, 255);
        s.Record(id, b);
    };
    // The page settings open with these two (no headings, no gridlines printed), as the
    // application writes them: LibreOffice drops a BIFF8 page header that directly follows
    // the sheet's BOF.
    s.Record(rec::PrintHeaders, TBytes().U16(0));
    s.Record(rec::PrintGridlines, TBytes().U16(0));
    text(rec::Header, HeaderText(page.LeftHeader, page.FileHeader));
    text(rec::Footer, HeaderText(page.LeftFooter, page.FileFooter));
    s.Record(rec::LeftMargin, TBytes().F64(page.Left / 72));
    s.Record(rec::RightMargin, TBytes().F64(page.Right / 72));
    s.Record(rec::TopMargin, TBytes().F64(page.Top / 72));
    s.Record(rec::BottomMargin, TBytes().F64(page.Bottom / 72));
    if (v <= V::V3) return;  // no SETUP: the orientation and the header margins are dropped
    s.Record(rec::Setup, SetupRecord(v, page));
}

// The error codes of a BOOLERR record by their texts.
unsigned ErrorCode(std::string_view text) {
    static constexpr std::pair<std::string_view, unsigned> Codes[] = {
        {"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17}, {"#NAME?", 0x1D}, {"#NUM!", 0x24}};
    for (const auto& [name, code] : Codes)
        if (text == name) return code;
    return 0x2A;  // #N/A
}

// The text of an inline (possibly rich) text, without its phonetic runs.
std::string InlineText(pugi::xml_node is) {
    std::string text = is.child("t").text().get();
    for (pugi::xml_node run : is.children("r")) text += run.child("t").text().get();
    return text;
}

// The text a kept text cell shows: a formula's text value or an inline text.
std::string KeptText(pugi::xml_node kept) {
    return std::string_view(kept.attribute("t").value()) == "str" ? std::string(kept.child("v").text().get())
                                                                   : InlineText(kept.child("is"));
}

void WriteSheet(TStream& s, const TWorkbookModel& model, const TSheetModel& sheet, bool active,
                const TDrawings* drawings = nullptr, std::size_t sheetIndex = 0, const TSharedStrings* sst = nullptr) {
    const V v = s.Version();
    const int rowLimit = v == V::V8 ? 65536 : 16384;
    const int columnLimit = 256;
    const int rows = std::min(sheet.RowCount(), rowLimit);
    Bof(s, rec::BofWorksheet);
    if (SheetStream(v)) {
        s.Record(rec::CodePage, TBytes().U16(1252));
        s.Record(rec::DateMode, TBytes().U16(model.Date1904 ? 1 : 0));
    }

    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    for (int r = 1; r <= rows; ++r) {
        const TRowData* row = sheet.Row(r);
        if (!row || row->Cells.empty() || row->Cells.front().Column >= columnLimit) continue;
        if (lastRow == 0) firstRow = r - 1, firstColumn = row->Cells.front().Column;
        lastRow = r;
        firstColumn = std::min<int>(firstColumn, row->Cells.front().Column);
        for (const TCell& c : row->Cells)
            if (c.Column < columnLimit) lastColumn = std::max<int>(lastColumn, c.Column + 1);
    }

    if (sheet.DefaultRowHeight >= 0) {
        const unsigned twips = static_cast<unsigned>(std::lround(std::min(sheet.DefaultRowHeight, 409.0f) * 20));
        if (v == V::V2)
            s.Record(rec::DefaultRowHeight2, TBytes().U16(twips));
        else
            s.Record(rec::DefaultRowHeight, TBytes().U16(sheet.DefaultRowFlags).U16(twips));
    }
    WritePageSetup(s, sheet.Page);
    if (sheet.Protection) {
        s.Record(rec::Protect, TBytes().U16(1));
        if (sheet.Protection->LegacyHash) s.Record(rec::Password, TBytes().U16(*sheet.Protection->LegacyHash));
    }
    // A worksheet stream has its formats before the columns that use them.
    if (SheetStream(v)) {
        WriteFonts(s, model.Styles);
        WriteFormats(s, model.Styles);
        WriteXfs(s, model.Styles);
        WritePalette(s, model);
    }

    s.Record(rec::DefColWidth, TBytes().U16(8));
    for (int c = 1; c <= std::min(sheet.ColumnCount(), columnLimit); ++c) {
        const TColumnData* column = sheet.Column(c);
        if (!column || (column->Width < 0 && !column->Hidden && !column->HasStyle)) continue;
        const double width = column->Width < 0 ? 8.43 : column->Width;
        const unsigned units = static_cast<unsigned>(std::lround(std::clamp(width, 0.0, 255.0) * 256));
        if (v == V::V2) {
            // COLWIDTH has neither a hidden flag nor a format: a hidden column is one of no width.
            if (column->Width < 0 && !column->Hidden) continue;
            s.Record(rec::ColWidth2, TBytes().U8(c - 1).U8(c - 1).U16(column->Hidden ? 0 : units));
            continue;
        }
        s.Record(rec::ColInfo, TBytes()
                                   .U16(c - 1).U16(c - 1)
                                   .U16(units)
                                   .U16(CellXf(v, column->HasStyle ? column->Style : 0))
                                   .U16(column->Hidden || width == 0 ? 1 : 0)
                                   .U16(0));
    }

    TBytes dim;
    if (v == V::V8)
        dim.U32(firstRow).U32(lastRow).U16(firstColumn).U16(lastColumn).U16(0);
    else
        dim.U16(firstRow).U16(lastRow).U16(firstColumn).U16(lastColumn);
    if (v >= V::V3 && v != V::V8) dim.U16(0);
    s.Record(v == V::V2 ? rec::Dimension2 : rec::Dimension, dim);

    // BIFF2 cells repeat the main parts of their XF in three bytes; the XF index field has 6
    // bits, and a larger index goes in an IXFE record before the cell.
    std::vector<std::array<unsigned char, 3>> attributes;
    if (v == V::V2)
        for (std::uint32_t i = 0; i < model.Styles.Count(); ++i) {
            const TXfFields f = XfFields(s, model.Styles, model.Styles.Style(i));
            const unsigned xf = std::min<unsigned>(CellXf(v, i), Biff2XfInAttributes);
            attributes.push_back({static_cast<unsigned char>(xf | f.Protection << 6),
                                  static_cast<unsigned char>(f.Format | (f.Font < 4 ? f.Font << 6 : 0)),
                                  static_cast<unsigned char>(Biff2Style(f))});
        }
    auto cellStart = [&](int row, unsigned column, std::uint32_t style) {
        TBytes b;
        b.U16(row).U16(column);
        if (v != V::V2) return b.U16(CellXf(v, style)), b;
        if (CellXf(v, style) >= Biff2XfInAttributes) s.Record(rec::Ixfe2, TBytes().U16(CellXf(v, style)));
        const auto& a = attributes[style];
        return b.U8(a[0]).U8(a[1]).U8(a[2]), b;
    };

    // Rows in blocks of 32, each block's ROW records before its cells. BIFF8 texts are in the
    // shared string table.
    const std::size_t textLimit = Biff5TextLimit;
    const auto text = [&](TBytes& b, std::uint32_t modelString, const std::string& value) {
        if (sst) {
            const auto found = modelString != ~0u ? std::optional<std::uint32_t>(sst->OfModel[modelString])
                                                  : std::optional<std::uint32_t>(sst->OfText.at(value));
            s.Record(rec::LabelSst, b.U32(*found));
            return;
        }
        // BIFF5 holds an opened file's longer texts as other programs write them, going on in
        // CONTINUE records; earlier versions cut them.
        PutText(b, v, value, v == V::V2 ? 1 : 2, v == V::V5 ? Biff5LongTextLimit : textLimit);
        ContinuedRecord(s, v == V::V2 ? rec::Label2 : rec::Label, b.Data());
    };
    for (int blockStart = 1; blockStart <= rows; blockStart += 32) {
        const int blockEnd = std::min(rows, blockStart + 31);
        for (int r = blockStart; r <= blockEnd; ++r) {
            const TRowData* row = sheet.Row(r);
            if (!row || (row->Cells.empty() && row->Height < 0 && !row->Hidden && !row->HasStyle)) continue;
            unsigned first = 0, last = 0;
            if (!row->Cells.empty()) first = row->Cells.front().Column, last = std::min<unsigned>(row->Cells.back().Column + 1, columnLimit);
            const bool custom = row->Height >= 0;
            const unsigned twips = custom ? static_cast<unsigned>(std::lround(std::min(row->Height, 409.0f) * 20)) : 0;
            TBytes b;
            if (v == V::V2) {
                // No hidden flag: a hidden row is one of no height. Bit 15 of the height marks
                // the default; a row format follows as attributes and its full XF index.
                b.U16(r - 1).U16(first).U16(last).U16(row->Hidden ? 0 : custom ? twips : 0x8000 | 255).U16(0);
                if (row->HasStyle) {
                    const auto& a = attributes[row->Style];
                    b.U8(1).U16(0).U8(a[0]).U8(a[1]).U8(a[2]).U16(CellXf(v, row->Style));
                } else {
                    b.U8(0).U16(0);
                }
                s.Record(rec::Row2, b);
                continue;
            }
            const unsigned height = custom ? twips : 0x8000 | 255;
            const unsigned flags = 0x100 | (row->Hidden ? 0x20 : 0) | (custom ? 0x40 : 0) | (row->HasStyle ? 0x80 : 0);
            b.U16(r - 1).U16(first).U16(last).U16(height).U16(0).U16(0);
            b.U16(flags).U16(row->HasStyle ? CellXf(v, row->Style) : FirstCellXf(v));
            s.Record(rec::Row, b);
        }
        for (int r = blockStart; r <= blockEnd; ++r) {
            const TRowData* row = sheet.Row(r);
            if (!row) continue;
            for (const TCell& c : row->Cells) {
                if (c.Column >= columnLimit) break;
                TBytes b = cellStart(r - 1, c.Column, c.Style);
                switch (c.Kind) {
                    case TCellKind::Number:
                        s.Record(v == V::V2 ? rec::Number2 : rec::Number, b.F64(c.Number));
                        break;
                    case TCellKind::String:
                        text(b, c.String, model.Strings[c.String]);
                        break;
                    case TCellKind::Boolean:
                        s.Record(v == V::V2 ? rec::BoolErr2 : rec::BoolErr, b.U8(c.Number != 0 ? 1 : 0).U8(0));
                        break;
                    case TCellKind::Kept: {
                        // A formula, error or rich text of an opened workbook: its last value
                        // (formulas are not written).
                        const pugi::xml_node kept = sheet.Loaded ? sheet.Loaded->KeptCells[c.String] : pugi::xml_node();
                        const std::string_view type = kept.attribute("t").value();
                        const pugi::xml_node value = kept.child("v");
                        const std::uint16_t boolErr = v == V::V2 ? rec::BoolErr2 : rec::BoolErr;
                        if (type == "str" || type == "inlineStr") {
                            text(b, ~0u, KeptText(kept));
                        } else if (type == "b" && value) {
                            s.Record(boolErr, b.U8(value.text().as_int() != 0 ? 1 : 0).U8(0));
                        } else if (type == "e" && value) {
                            s.Record(boolErr, b.U8(ErrorCode(value.text().get())).U8(1));
                        } else if ((type.empty() || type == "n") && value && std::isfinite(value.text().as_double(NAN))) {
                            s.Record(v == V::V2 ? rec::Number2 : rec::Number, b.F64(value.text().as_double()));
                        } else {
                            s.Record(v == V::V2 ? rec::Blank2 : rec::Blank, b);
                        }
                        break;
                    }
                    default:
                        s.Record(v == V::V2 ? rec::Blank2 : rec::Blank, b);
                        break;
                }
            }
        }
    }

    if (v == V::V8 && drawings) WriteDrawing(s, sheet, *drawings, sheetIndex);

    const bool frozen = sheet.FrozenRows > 0 || sheet.FrozenColumns > 0;
    TBytes w;
    if (v == V::V2) {
        // Flags a byte each (formulas, gridlines, headings, frozen, zeros), the top-left cell,
        // the automatic grid colour and its RGB.
        w.U8(0).U8(1).U8(1).U8(frozen ? 1 : 0).U8(1).U16(0).U16(0).U8(1).U32(0);
        s.Record(rec::Window2_2, w);
    } else {
        // Gridlines, headings, zeros, automatic grid colour, outline symbols; from BIFF5 on the
        // active sheet selected and shown; bits 3 and 8 for frozen panes.
        const unsigned window = 0x00B6 | (active && v >= V::V5 ? 0x0600 : 0) | (frozen ? 0x0108 : 0);
        w.U16(window).U16(0).U16(0);
        if (v == V::V8)
            w.U16(64).U16(0).U16(0).U16(0).U32(0);
        else
            w.U32(0);
        s.Record(rec::Window2, w);
    }
    if (frozen) {
        const unsigned active = sheet.FrozenRows > 0 && sheet.FrozenColumns > 0 ? 0 : sheet.FrozenRows > 0 ? 2 : 1;
        TBytes p;
        p.U16(sheet.FrozenColumns).U16(sheet.FrozenRows).U16(sheet.FrozenRows).U16(sheet.FrozenColumns).U8(active);
        // The last byte is unused; BIFF2 to BIFF4 may leave it out, but readers (Gnumeric) take
        // a PANE record of fewer than 10 bytes for a damaged one in every version.
        p.U8(0);
        s.Record(rec::Pane, p);
    }
    if (v >= V::V5) {
        // Merged areas, at most 1027 a record (BIFF5 readers that know them read them too).
        std::vector<const TArea*> merged;
        for (const TArea& a : sheet.MergedCells)
            if (a.Top >= 1 && a.Left >= 1 && a.Bottom <= rowLimit && a.Right <= columnLimit && a.Top <= a.Bottom &&
                a.Left <= a.Right)
                merged.push_back(&a);
        for (std::size_t at = 0; at < merged.size(); at += 1027) {
            const std::size_t n = std::min<std::size_t>(1027, merged.size() - at);
            TBytes b;
            b.U16(static_cast<unsigned>(n));
            for (std::size_t k = at; k < at + n; ++k)
                b.U16(merged[k]->Top - 1).U16(merged[k]->Bottom - 1).U16(merged[k]->Left - 1).U16(merged[k]->Right - 1);
            s.Record(rec::MergedCells, b);
        }
        if (sheet.TabColor != NoColor && v == V::V8)
            s.Record(rec::SheetExt, TBytes().U16(rec::SheetExt).U16(0).U32(0).U32(0).U32(0x14).U32(s.ColorIndex(sheet.TabColor)));
    }
    s.Record(rec::Eof);
}

// The texts of every cell a BIFF8 stream writes, in the order the cells come.
TSharedStrings PlanSharedStrings(const TWorkbookModel& model) {
    TSharedStrings sst;
    sst.OfModel.assign(model.Strings.Count(), ~0u);
    for (const auto& sheet : model.Sheets)
        for (int r = 1; r <= std::min(sheet->RowCount(), 65536); ++r) {
            const TRowData* row = sheet->Row(r);
            if (!row) continue;
            for (const TCell& c : row->Cells) {
                if (c.Column >= 256) break;
                if (c.Kind == TCellKind::String) {
                    if (sst.OfModel[c.String] == ~0u)
                        sst.OfModel[c.String] = sst.Add(model.Strings[c.String]);
                    else
                        ++sst.Uses;
                } else if (c.Kind == TCellKind::Kept && sheet->Loaded) {
                    const pugi::xml_node kept = sheet->Loaded->KeptCells[c.String];
                    const std::string_view type = kept.attribute("t").value();
                    if (type == "str" || type == "inlineStr") sst.Add(KeptText(kept));
                }
            }
        }
    return sst;
}

TStream BuildWorkbookStream(const TWorkbookModel& model, V version, std::size_t activeSheet) {
    TStream s(version, model);
    std::vector<std::size_t> offsets;
    const TDrawings drawings = PlanDrawings(model);
    const TSharedStrings sst = version == V::V8 ? PlanSharedStrings(model) : TSharedStrings();
    WriteGlobals(s, model, drawings, sst, activeSheet, offsets);
    for (std::size_t i = 0; i < model.Sheets.size(); ++i) {
        s.PatchU32(offsets[i], static_cast<std::uint32_t>(s.Size()));
        WriteSheet(s, model, *model.Sheets[i], i == activeSheet, &drawings, i, version == V::V8 ? &sst : nullptr);
    }
    return s;
}

[[noreturn]] void CannotSave(const std::string& fileName, GError* error, const char* fallback) {
    const std::string reason = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    RaiseExcelError(TExcelError::CannotSave, {fileName, reason});
}

void WriteAll(int descriptor, const std::string& bytes, const std::string& fileName) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) CannotSave(fileName, nullptr, std::strerror(n < 0 ? errno : EIO));
        done += static_cast<std::size_t>(n);
    }
}

// The streams of a compound file, written through a stdio stream on our own descriptor.
void WriteCompoundFile(int descriptor, const std::vector<std::pair<const char*, TStream>>& streams,
                       const std::string& fileName) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });
    const int own = ::dup(descriptor);
    FILE* file = own < 0 ? nullptr : ::fdopen(own, "wb");
    if (!file) {
        if (own >= 0) ::close(own);
        CannotSave(fileName, nullptr, std::strerror(errno));
    }
    GsfOutput* sink = gsf_output_stdio_new_FILE(fileName.c_str(), file, FALSE);
    if (!sink) {
        std::fclose(file);
        CannotSave(fileName, nullptr, "the file cannot be written");
    }
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    bool ok = ole != nullptr;
    for (const auto& [name, stream] : streams) {
        if (!ok) break;
        GsfOutput* child = gsf_outfile_new_child(ole, name, FALSE);
        ok = child && gsf_output_write(child, stream.Size(), reinterpret_cast<const guint8*>(stream.Data().data()));
        if (child) {
            ok = gsf_output_close(child) && ok;
            g_object_unref(child);
        }
    }
    if (ole) {
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    if (!ok) CannotSave(fileName, nullptr, "the compound file could not be written");
}

}  // namespace

THeaderSections SplitHeader(std::string_view text) {
    std::string sections[3];  // left, centre, right
    int current = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) {
            const char code = text[i + 1];
            if (code == 'L' || code == 'C' || code == 'R') {
                current = code == 'L' ? 0 : code == 'C' ? 1 : 2;
                ++i;
                continue;
            }
            // Any other code, "&&" included, stays with its section.
            sections[current] += text.substr(i, 2);
            ++i;
            continue;
        }
        sections[current] += text[i];
    }
    THeaderSections result;
    result.Left = std::move(sections[0]);
    if (!sections[1].empty()) result.Others += "&C" + sections[1];
    if (!sections[2].empty()) result.Others += "&R" + sections[2];
    return result;
}

std::string HeaderSectionText(std::string_view section) {
    std::string text;
    for (std::size_t i = 0; i < section.size(); ++i) {
        text += section[i];
        if (section[i] == '&' && i + 1 < section.size() && section[i + 1] == '&') ++i;
    }
    return text;
}

bool IsBiffFormat(int fileFormat) {
    switch (fileFormat) {
        case Biff2Worksheet:
        case Biff2FarEastWorksheet:
        case Biff3Worksheet:
        case Biff4Worksheet:
        case Biff5Workbook:
        case Biff5And8Workbook:
            return true;
        default:
            return false;
    }
}

void SaveBiffWorkbook(const TWorkbookModel& model, const std::string& fileName, int fileFormat,
                      const TSheetModel* activeSheet) {
    WithExcelErrors([&] {
        // Built before the file is touched; the target is replaced only once it is complete.
        std::size_t active = 0;
        while (activeSheet && active < model.Sheets.size() && model.Sheets[active].get() != activeSheet) ++active;
        if (active == model.Sheets.size()) active = 0;
        if (fileFormat == Biff5Workbook || fileFormat == Biff5And8Workbook) {
            std::vector<std::pair<const char*, TStream>> streams;
            if (fileFormat == Biff5And8Workbook) streams.emplace_back("Workbook", BuildWorkbookStream(model, V::V8, active));
            streams.emplace_back("Book", BuildWorkbookStream(model, V::V5, active));
            package::TSafeFile file(fileName);
            WriteCompoundFile(file.Descriptor(), streams, fileName);
            file.Commit();
            return;
        }
        const V version = fileFormat == Biff3Worksheet ? V::V3 : fileFormat == Biff4Worksheet ? V::V4 : V::V2;
        if (model.Sheets.empty()) CannotSave(fileName, nullptr, "the workbook has no sheet");
        const TSheetModel* sheet = model.Sheets[active].get();
        // One sheet a file: another sheet that holds anything would be lost.
        for (const auto& other : model.Sheets) {
            if (other.get() == sheet) continue;
            bool holds = !other->Pictures.empty();
            for (int r = 1; r <= other->RowCount() && !holds; ++r) holds = other->Row(r) && !other->Row(r)->Cells.empty();
            if (holds)
                CannotSave(fileName, nullptr,
                           ("the file format " + std::to_string(fileFormat) + " holds one sheet, and the sheet '" + other->Name +
                            "' would be lost beside the active sheet '" + sheet->Name + "'")
                               .c_str());
        }
        TStream s(version, model);
        WriteSheet(s, model, *sheet, true);
        package::TSafeFile file(fileName);
        WriteAll(file.Descriptor(), s.Data(), fileName);
        file.Commit();
    });
}

}  // namespace office::excel
