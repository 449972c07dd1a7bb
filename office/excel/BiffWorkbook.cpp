// BIFF5 and BIFF8 workbook streams, written record by record, and the compound file that holds
// them (libgsf). All integers are little-endian; a record is its 16-bit id, the 16-bit size of
// its data, then the data.
#include "office/excel/BiffWorkbook.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>

#include "office/excel/ExcelErrors.h"

namespace office::excel {

namespace {

enum class TBiff { V5, V8 };

// The default palette of the colour indexes 8 to 63, as RGB.
constexpr std::uint32_t Palette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

constexpr std::uint16_t AutomaticFontColor = 0x7FFF;
constexpr std::uint16_t AutomaticLineColor = 64;
constexpr std::uint16_t WindowBackground = 65;
constexpr int FirstCellXf = 15;       // 0 to 14 are the style formats every workbook starts with
constexpr int FirstCustomFormat = 164;

// The nearest palette index of a model colour (red in the low byte).
std::uint16_t PaletteIndex(std::int32_t color) {
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    int best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (int i = 0; i < 56; ++i) {
        const int pr = static_cast<int>(Palette[i] >> 16), pg = (Palette[i] >> 8) & 0xFF, pb = Palette[i] & 0xFF;
        const long d = long(r - pr) * (r - pr) + long(g - pg) * (g - pg) + long(b - pb) * (b - pb);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return static_cast<std::uint16_t>(best + 8);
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
    std::size_t Size() const { return FData.size(); }

private:
    std::string FData;
};

// A text in the form the version stores: BIFF5 bytes of code page 1252 after a length of
// `lengthBytes`; BIFF8 a length, an option byte (bit 0: 16-bit characters) and the characters,
// 8-bit when every one fits. At most `limit` characters are kept.
void PutText(TBytes& out, TBiff version, std::string_view utf8, int lengthBytes, std::size_t limit) {
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    if (static_cast<std::size_t>(text.size()) > limit) {
        qsizetype cut = static_cast<qsizetype>(limit);
        if (text[cut - 1].isHighSurrogate()) --cut;  // never half a character
        text.truncate(cut);
    }
    auto length = [&](std::size_t n) { lengthBytes == 1 ? out.U8(static_cast<unsigned>(n)) : out.U16(static_cast<unsigned>(n)); };
    length(static_cast<std::size_t>(text.size()));
    if (version == TBiff::V5) {
        for (QChar c : text) out.U8(c.unicode() < 256 ? c.unicode() : '?');
        return;
    }
    const bool wide = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    out.U8(wide ? 1 : 0);
    for (QChar c : text) wide ? out.U16(c.unicode()) : out.U8(c.unicode());
}

class TStream {
public:
    explicit TStream(TBiff version) : FVersion(version) {}
    void Record(std::uint16_t id, const TBytes& body = TBytes()) {
        FOut.U16(id).U16(static_cast<unsigned>(body.Size())).Raw(body.Data());
    }
    std::size_t Size() const { return FOut.Size(); }
    const std::string& Data() const { return FOut.Data(); }
    TBiff Version() const { return FVersion; }
    // The most data one record holds.
    std::size_t Limit() const { return FVersion == TBiff::V5 ? 2080 : 8224; }
    void PatchU32(std::size_t at, std::uint32_t v) {
        std::string& d = const_cast<std::string&>(FOut.Data());
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }

private:
    TBiff FVersion;
    TBytes FOut;
};

void Bof(TStream& s, unsigned type) {
    TBytes b;
    if (s.Version() == TBiff::V5)
        b.U16(0x0500).U16(type).U16(0x0DBB).U16(0x07CC);
    else
        b.U16(0x0600).U16(type).U16(0x0DBB).U16(0x07CC).U32(0).U32(0x06);
    s.Record(0x0809, b);
}

std::uint16_t LineStyle(TBiff version, int code) {
    switch (code) {
        case 0: return 0;
        case 1: return 1;
        case -4115: return 3;  // dashed
        case -4118: return 4;  // dotted
        case -4119: return 6;  // double
        case 4: return version == TBiff::V8 ? 9 : 3;    // dash-dot
        case 5: return version == TBiff::V8 ? 11 : 3;   // dash-dot-dot
        case 13: return version == TBiff::V8 ? 13 : 3;  // slanted dash-dot
        default: return 1;
    }
}

unsigned Horizontal(TBiff version, int code) {
    switch (code) {
        case -4131: return 1;
        case -4108: return 2;
        case -4152: return 3;
        case 5: return 4;
        case -4130: return 5;
        case 7: return 6;
        case -4117: return version == TBiff::V8 ? 7 : 5;
        default: return 0;
    }
}

// The font index of a model font: index 4 does not exist in these formats, so fonts 1 and
// up sit one place further.
unsigned FontIndex(std::uint32_t font) { return font == 0 ? 0 : font + 4; }

void Font(TStream& s, const TFontSpec& font) {
    TBytes b;
    b.U16(static_cast<unsigned>(std::lround(font.Size * 20)))
        .U16((font.Bold ? 0x01 : 0) | (font.Italic ? 0x02 : 0))  // bit 0 repeats the weight for older readers
        .U16(font.Color == NoColor ? AutomaticFontColor : PaletteIndex(font.Color))
        .U16(font.Bold ? 700 : 400)
        .U16(0)                         // no super- or subscript
        .U8(font.Underline ? 1 : 0)
        .U8(0)                          // family unknown
        .U8(0)                          // character set: ANSI
        .U8(0);
    PutText(b, s.Version(), font.Name, 1, 255);
    s.Record(0x0031, b);
}

// An XF: the full format of cells. `style` marks the style formats a workbook begins with.
void Xf(TStream& s, const TStyleTable& styles, const TStyle& style, bool isStyle) {
    const TFontSpec& font = styles.Fonts[style.Font];
    (void)font;
    const TBorderSpec& border = styles.Borders[style.Border];
    const std::int32_t fill = style.Fill == 0 ? NoColor : styles.Fills[style.Fill];
    const unsigned format = style.NumberFormat == 0 ? 0 : FirstCustomFormat + style.NumberFormat - 1;
    const unsigned typeProt = isStyle ? 0xFFF5 : 0x0001;  // locked; a style has no parent (0xFFF)
    const unsigned pattern = fill == NoColor ? 0 : 1;
    const unsigned fore = fill == NoColor ? AutomaticLineColor : PaletteIndex(fill);
    const TBiff v = s.Version();
    const unsigned left = LineStyle(v, border.Left), right = LineStyle(v, border.Right),
                   top = LineStyle(v, border.Top), bottom = LineStyle(v, border.Bottom);
    const unsigned horizontal = Horizontal(v, style.Alignment);
    // Attribute flags: on a cell format, which groups it sets itself rather than take from its
    // style (number format, font, alignment, border, pattern, protection).
    const unsigned used = isStyle ? 0 : 0x3F;
    TBytes b;
    b.U16(FontIndex(style.Font)).U16(format).U16(typeProt);
    if (v == TBiff::V8) {
        b.U8(horizontal | (2 << 4))  // vertical: bottom
            .U8(0)                   // no rotation
            .U8(0)                   // no indent
            .U8(used << 2)
            .U32(left | right << 4 | top << 8 | bottom << 12 | std::uint32_t(AutomaticLineColor) << 16 |
                 std::uint32_t(AutomaticLineColor) << 23)
            .U32(AutomaticLineColor | AutomaticLineColor << 7 | pattern << 26)
            .U16(fore | WindowBackground << 7);
    } else {
        b.U8(horizontal | (2 << 4))
            .U8(used << 2)
            .U32(fore | WindowBackground << 7 | pattern << 16 | bottom << 22 | std::uint32_t(AutomaticLineColor) << 25)
            .U32(top | left << 3 | right << 6 | AutomaticLineColor << 9 | std::uint32_t(AutomaticLineColor) << 16 |
                 std::uint32_t(AutomaticLineColor) << 23);
    }
    s.Record(0x00E0, b);
}

// The page header or footer in the form "&L" and the text, "&" doubled, CR LF as a new line.
std::string HeaderText(std::string_view text) {
    std::string section = "&L";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&')
            section += "&&";
        else if (c == '\r')
            section += i + 1 < text.size() && text[i + 1] == '\n' ? "" : "\n";
        else if (static_cast<unsigned char>(c) >= 0x20 || c == '\n' || c == '\t')
            section += c;
    }
    while (section.size() > 2 && section.back() == '\n') section.pop_back();
    return section;
}

void WriteGlobals(TStream& s, const TWorkbookModel& model, std::vector<std::size_t>& sheetOffsets) {
    const TBiff v = s.Version();
    Bof(s, 0x0005);
    s.Record(0x0042, TBytes().U16(v == TBiff::V8 ? 1200 : 1252));  // code page
    // WINDOW1: position and size of the book's window (twips), shown, first tab active.
    s.Record(0x003D, TBytes().U16(0).U16(0).U16(0x3A5C).U16(0x2328).U16(0x0038).U16(0).U16(0).U16(1).U16(600));
    s.Record(0x0022, TBytes().U16(model.Date1904 ? 1 : 0));
    const TStyleTable& styles = model.Styles;
    for (int i = 0; i < 4; ++i) Font(s, styles.Fonts[0]);
    for (std::uint32_t i = 1; i < styles.Fonts.Size(); ++i) Font(s, styles.Fonts[i]);
    for (std::uint32_t i = 1; i < styles.NumberFormats.Size(); ++i) {
        TBytes b;
        b.U16(FirstCustomFormat + i - 1);
        PutText(b, v, styles.NumberFormats[i], v == TBiff::V8 ? 2 : 1, 255);
        s.Record(0x041E, b);
    }
    const TStyle plain;
    for (int i = 0; i < FirstCellXf; ++i) Xf(s, styles, plain, true);
    for (std::uint32_t i = 0; i < styles.Count(); ++i) Xf(s, styles, styles.Style(i), false);
    s.Record(0x0293, TBytes().U16(0x8000).U8(0).U8(0xFF));  // the built-in style "Normal" on XF 0
    for (const auto& sheet : model.Sheets) {
        TBytes b;
        sheetOffsets.push_back(s.Size() + 4);
        b.U32(0).U8(0).U8(0);  // the offset is patched once the sheet's place is known; visible worksheet
        PutText(b, v, sheet->Name, 1, 31);
        s.Record(0x0085, b);
    }
    s.Record(0x000A);
}

std::uint16_t CellXf(std::uint32_t style) { return static_cast<std::uint16_t>(FirstCellXf + style); }

void WriteSheet(TStream& s, const TWorkbookModel& model, const TSheetModel& sheet, bool first) {
    const TBiff v = s.Version();
    const int rowLimit = v == TBiff::V8 ? 65536 : 16384;
    const int columnLimit = 256;
    const int rows = std::min(sheet.RowCount(), rowLimit);
    Bof(s, 0x0010);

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

    // Page setup.
    const TPageData& page = sheet.Page;
    auto text = [&](std::uint16_t id, const std::string& value) {
        TBytes b;
        if (!value.empty()) PutText(b, v, HeaderText(value), v == TBiff::V8 ? 2 : 1, 255);
        s.Record(id, b);
    };
    text(0x0014, page.LeftHeader);
    text(0x0015, page.LeftFooter);
    s.Record(0x0026, TBytes().F64(page.Left / 72));
    s.Record(0x0027, TBytes().F64(page.Right / 72));
    s.Record(0x0028, TBytes().F64(page.Top / 72));
    s.Record(0x0029, TBytes().F64(page.Bottom / 72));
    // SETUP: paper, scale, first page, fit, options (bit 1 portrait; bit 2 set when no
    // orientation was chosen), resolutions, header and footer margins, copies.
    const unsigned options = page.Orientation == 0 ? 0x06 : page.Orientation == 1 ? 0x02 : 0x00;
    s.Record(0x00A1, TBytes()
                         .U16(0).U16(100).U16(1).U16(1).U16(1).U16(options).U16(600).U16(600)
                         .F64(page.Header / 72).F64(page.Footer / 72).U16(1));
    if (sheet.Protection) s.Record(0x0012, TBytes().U16(1));

    s.Record(0x0055, TBytes().U16(8));  // default column width
    for (int c = 1; c <= std::min(sheet.ColumnCount(), columnLimit); ++c) {
        const TColumnData* column = sheet.Column(c);
        if (!column || (column->Width < 0 && !column->Hidden && !column->HasStyle)) continue;
        const double width = column->Width < 0 ? 8.43 : column->Width;
        s.Record(0x007D, TBytes()
                             .U16(c - 1).U16(c - 1)
                             .U16(static_cast<unsigned>(std::lround(std::clamp(width, 0.0, 255.0) * 256)))
                             .U16(CellXf(column->HasStyle ? column->Style : 0))
                             .U16(column->Hidden || width == 0 ? 1 : 0)
                             .U16(0));
    }

    TBytes dim;
    if (v == TBiff::V8)
        dim.U32(firstRow).U32(lastRow).U16(firstColumn).U16(lastColumn).U16(0);
    else
        dim.U16(firstRow).U16(lastRow).U16(firstColumn).U16(lastColumn).U16(0);
    s.Record(0x0200, dim);

    // Rows in blocks of 32, each block's ROW records before its cells.
    const std::size_t textLimit = v == TBiff::V5 ? Biff5TextLimit : 32767;
    for (int blockStart = 1; blockStart <= rows; blockStart += 32) {
        const int blockEnd = std::min(rows, blockStart + 31);
        for (int r = blockStart; r <= blockEnd; ++r) {
            const TRowData* row = sheet.Row(r);
            if (!row || (row->Cells.empty() && row->Height < 0 && !row->Hidden && !row->HasStyle)) continue;
            unsigned first = 0, last = 0;
            if (!row->Cells.empty()) first = row->Cells.front().Column, last = std::min<unsigned>(row->Cells.back().Column + 1, columnLimit);
            const bool custom = row->Height >= 0;
            const unsigned height = custom ? static_cast<unsigned>(std::lround(std::min(row->Height, 409.0f) * 20)) : 0x8000 | 255;
            unsigned flags = 0x100 | (row->Hidden ? 0x20 : 0) | (custom ? 0x40 : 0) | (row->HasStyle ? 0x80 : 0);
            TBytes b;
            b.U16(r - 1).U16(first).U16(last).U16(height).U16(0).U16(0);
            if (v == TBiff::V8)
                b.U16(flags).U16(row->HasStyle ? CellXf(row->Style) : FirstCellXf);
            else
                b.U16(flags).U16(row->HasStyle ? CellXf(row->Style) : FirstCellXf);
            s.Record(0x0208, b);
        }
        for (int r = blockStart; r <= blockEnd; ++r) {
            const TRowData* row = sheet.Row(r);
            if (!row) continue;
            for (const TCell& c : row->Cells) {
                if (c.Column >= columnLimit) break;
                TBytes b;
                b.U16(r - 1).U16(c.Column).U16(CellXf(c.Style));
                switch (c.Kind) {
                    case TCellKind::Number:
                        s.Record(0x0203, b.F64(c.Number));
                        break;
                    case TCellKind::String: {
                        // A BIFF8 text is also held to what one record carries.
                        std::size_t limit = textLimit;
                        if (v == TBiff::V8) limit = std::min<std::size_t>(limit, (s.Limit() - 9) / 2);
                        PutText(b, v, model.Strings[c.String], 2, limit);
                        s.Record(0x0204, b);
                        break;
                    }
                    case TCellKind::Boolean:
                        s.Record(0x0205, b.U8(c.Number != 0 ? 1 : 0).U8(0));
                        break;
                    default:
                        s.Record(0x0201, b);
                        break;
                }
            }
        }
    }

    // WINDOW2: gridlines, headings, zeros, automatic grid colour, outline symbols; the first
    // sheet selected and shown; bit 3 and 8 for frozen panes.
    const bool frozen = sheet.FrozenRows > 0 || sheet.FrozenColumns > 0;
    unsigned window = 0x00B6 | (first ? 0x0600 : 0) | (frozen ? 0x0108 : 0);
    TBytes w;
    w.U16(window).U16(0).U16(0);
    if (v == TBiff::V8)
        w.U16(64).U16(0).U16(0).U16(0).U32(0);
    else
        w.U32(0);
    s.Record(0x023E, w);
    if (frozen) {
        const unsigned active = sheet.FrozenRows > 0 && sheet.FrozenColumns > 0 ? 0 : sheet.FrozenRows > 0 ? 2 : 1;
        TBytes p;
        p.U16(sheet.FrozenColumns).U16(sheet.FrozenRows).U16(sheet.FrozenRows).U16(sheet.FrozenColumns).U8(active);
        if (v == TBiff::V8) p.U8(0);
        s.Record(0x0041, p);
    }
    s.Record(0x000A);
}

TStream BuildStream(const TWorkbookModel& model, TBiff version) {
    TStream s(version);
    std::vector<std::size_t> offsets;
    WriteGlobals(s, model, offsets);
    for (std::size_t i = 0; i < model.Sheets.size(); ++i) {
        s.PatchU32(offsets[i], static_cast<std::uint32_t>(s.Size()));
        WriteSheet(s, model, *model.Sheets[i], i == 0);
    }
    return s;
}

[[noreturn]] void CannotSave(const std::string& fileName, GError* error, const char* fallback) {
    const std::string reason = error && error->message ? error->message : fallback;
    if (error) g_error_free(error);
    RaiseExcelError(TExcelError::CannotSave, {fileName, reason});
}

}  // namespace

void SaveBiffWorkbook(const TWorkbookModel& model, const std::string& fileName, int fileFormat) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });
    struct TNamed {
        const char* Name;
        TStream Stream;
    };
    std::vector<TNamed> streams;
    if (fileFormat == Biff5And8Workbook) streams.push_back({"Workbook", BuildStream(model, TBiff::V8)});
    streams.push_back({"Book", BuildStream(model, TBiff::V5)});

    // Written beside the target and moved over it, so a failure leaves no half file.
    const std::string temporary = fileName + ".part";
    GError* error = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(temporary.c_str(), &error);
    if (!sink) CannotSave(fileName, error, "the file cannot be created");
    GsfOutfile* ole = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    bool ok = ole != nullptr;
    for (const TNamed& named : streams) {
        if (!ok) break;
        GsfOutput* child = gsf_outfile_new_child(ole, named.Name, FALSE);
        ok = child && gsf_output_write(child, named.Stream.Size(),
                                       reinterpret_cast<const guint8*>(named.Stream.Data().data()));
        if (child) {
            ok = gsf_output_close(child) && ok;
            g_object_unref(child);
        }
    }
    if (ole) {
        ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
        g_object_unref(ole);
    }
    std::error_code failure;
    if (ok) std::filesystem::rename(temporary, fileName, failure);
    if (!ok || failure) {
        std::filesystem::remove(temporary, failure);
        CannotSave(fileName, nullptr, "the compound file could not be written");
    }
}

}  // namespace office::excel
