// The BIFF record streams, read record by record. Every read is checked against the bytes of
// its record, every count is bounded by the bytes that follow it, and the cells and rows a file
// brings are counted against one limit, so that a damaged or hostile file fails with the
// cannot-open error and never makes the reader allocate what the file does not hold.
#include "office/excel/BiffReader.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <tuple>

#include "office/excel/BiffRecords.h"
#include "office/excel/BiffWorkbook.h"
#include "office/excel/CellText.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/StylesPart.h"
#include "office/package/PackageErrors.h"
#include "office/package/PictureFile.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace office::excel {

namespace {

using TVersion = biff::TBiffVersion;

// The file-format codes a legacy file is remembered by, so that saving it again keeps its form.
constexpr int Biff2Code = 16, Biff3Code = 29, Biff4Code = 33, Biff5Code = 39, Biff8Code = 43;

constexpr const char CompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Record ids: the shared ones, and those only the reader meets (to refuse them).
namespace rec {
using namespace biff;
constexpr std::uint16_t Array2 = 0x0021, Table2 = 0x0036, Table = 0x0236, ExternName = 0x0023, ObProj = 0x00D3,
                        Cf = 0x01B1, Dv = 0x01BE;
}  // namespace rec

// The colours of the indexes 8 to 63 of the default palette, as RGB; 0 to 7 repeat the first
// eight.
constexpr std::uint32_t DefaultPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// BIFF2 knows no cell colours, only a shaded cell, which reads as a silver fill.
constexpr unsigned Biff2Shade = 22;

// Bounds on the tables of a file, well above what the application itself writes; they keep a
// hostile file from making the distinct tables of the model slow.
constexpr std::size_t FontLimit = 1024;
constexpr std::size_t FormatLimit = 1024;
constexpr std::size_t XfLimit = 16384;
constexpr std::size_t SheetLimit = 4096;

std::string Hex(unsigned id) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", id & 0xFFFF);
    return text;
}

[[noreturn]] void Fail(const std::string& name, const std::string& reason) {
    RaiseExcelError(TExcelError::CannotOpen, {name, reason});
}

// One record: its id, where it starts in the stream, and its data.
struct TRecord {
    std::uint16_t Id = 0;
    std::size_t Offset = 0;
    std::string_view Data;
};

// The data of a record and the CONTINUE records after it, read as one, each read checked.
// Texts that run over into a CONTINUE record repeat their option byte there.
class TBody {
public:
    TBody(const std::string& name, const TRecord& record) : FName(name), FRecord(record) { FParts.push_back(record.Data); }
    void Append(std::string_view part) { FParts.push_back(part); }

    std::size_t Left() const {
        std::size_t left = FParts[FPart].size() - FPos;
        for (std::size_t i = FPart + 1; i < FParts.size(); ++i) left += FParts[i].size();
        return left;
    }
    unsigned U8() {
        Step();
        return static_cast<unsigned char>(FParts[FPart][FPos++]);
    }
    unsigned U16() { return U8() | U8() << 8; }
    std::uint32_t U32() { return U16() | static_cast<std::uint32_t>(U16()) << 16; }
    double F64() {
        std::uint64_t bits = U32();
        bits |= static_cast<std::uint64_t>(U32()) << 32;
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }
    void Skip(std::size_t count) {
        if (count > Left()) Short();
        while (count > 0) {
            Step();
            const std::size_t here = std::min(count, FParts[FPart].size() - FPos);
            FPos += here;
            count -= here;
        }
    }
    // The bytes left, across the CONTINUE records.
    std::string Rest() {
        std::string bytes;
        bytes.reserve(Left());
        for (; FPart < FParts.size(); ++FPart, FPos = 0) bytes.append(FParts[FPart].substr(FPos));
        FPart = FParts.size() - 1, FPos = FParts.back().size();
        return bytes;
    }
    // `count` bytes of one part, not crossing into a CONTINUE record.
    std::string_view Bytes(std::size_t count) {
        if (count == 0) return {};  // an empty text may end its record
        Step();
        if (count > FParts[FPart].size() - FPos) Short();
        const std::string_view bytes = FParts[FPart].substr(FPos, count);
        FPos += count;
        return bytes;
    }
    // `count` bytes, going on into the CONTINUE records (a BIFF5 text does so without an option byte).
    std::string Across(std::size_t count) {
        if (count > Left()) Short();
        std::string bytes;
        bytes.reserve(count);
        while (bytes.size() < count) {
            Step();
            const std::size_t here = std::min(count - bytes.size(), FParts[FPart].size() - FPos);
            bytes.append(FParts[FPart].substr(FPos, here));
            FPos += here;
        }
        return bytes;
    }
    // The characters of a BIFF8 text: 8-bit ones stand for the first 256 code points, 16-bit
    // ones are UTF-16; where the text goes on in a CONTINUE record, that record starts with a
    // new option byte.
    QString Chars16(std::size_t count, bool wide) {
        if (count > Left()) Short();
        QString text;
        text.reserve(static_cast<qsizetype>(count));
        while (count > 0) {
            if (FPos == FParts[FPart].size()) {
                if (FPart + 1 >= FParts.size()) Short();
                ++FPart, FPos = 0;
                wide = (U8() & 0x01) != 0;
                continue;
            }
            text.append(QChar(static_cast<char16_t>(wide ? U16() : U8())));
            --count;
        }
        return text;
    }
    [[noreturn]] void Short() const {
        Fail(FName, "its record " + Hex(FRecord.Id) + " at offset " + std::to_string(FRecord.Offset) +
                        " is shorter than its content");
    }

private:
    void Step() {
        while (FPos == FParts[FPart].size()) {
            if (FPart + 1 >= FParts.size()) Short();
            ++FPart, FPos = 0;
        }
    }
    const std::string& FName;
    TRecord FRecord;
    std::vector<std::string_view> FParts;
    std::size_t FPart = 0;
    std::size_t FPos = 0;
};

// The records of a stream one after the other.
class TRecords {
public:
    TRecords(const std::string& name, std::string_view stream, std::size_t limit)
        : FName(name), FStream(stream), FLimit(limit) {}

    bool AtEnd() const { return FPos >= FStream.size(); }
    std::size_t Position() const { return FPos; }
    void Seek(std::size_t offset) { FPos = offset; }
    std::uint16_t PeekId() const {
        if (FPos + 2 > FStream.size()) return 0xFFFF;
        return static_cast<std::uint16_t>(static_cast<unsigned char>(FStream[FPos]) |
                                          static_cast<unsigned char>(FStream[FPos + 1]) << 8);
    }
    TRecord Next() {
        if (FPos + 4 > FStream.size())
            Fail(FName, "the record at offset " + std::to_string(FPos) + " is truncated: the stream ends inside its header");
        const auto byte = [&](std::size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(FStream[at])); };
        TRecord record;
        record.Id = static_cast<std::uint16_t>(byte(FPos) | byte(FPos + 1) << 8);
        record.Offset = FPos;
        const std::size_t size = byte(FPos + 2) | byte(FPos + 3) << 8;
        if (size > FLimit)
            Fail(FName, "its record " + Hex(record.Id) + " at offset " + std::to_string(FPos) + " is oversized: " +
                            std::to_string(size) + " bytes, where the format allows " + std::to_string(FLimit));
        if (size > FStream.size() - FPos - 4)
            Fail(FName, "its record " + Hex(record.Id) + " at offset " + std::to_string(FPos) + " is truncated: " +
                            std::to_string(size) + " bytes announced, " + std::to_string(FStream.size() - FPos - 4) +
                            " present");
        record.Data = FStream.substr(FPos + 4, size);
        FPos += 4 + size;
        return record;
    }
    // The record with the CONTINUE records that follow it.
    TBody Continued(const TRecord& record) {
        TBody body(FName, record);
        while (PeekId() == rec::Continue) body.Append(Next().Data);
        return body;
    }

private:
    const std::string& FName;
    std::string_view FStream;
    std::size_t FLimit;
    std::size_t FPos = 0;
};

// A style of the file's: what the model reads of one XF.
struct TFileFont {
    TFontSpec Spec;
    unsigned ColorIndex = 0x7FFF;
};

class TBiffLoader {
public:
    TBiffLoader(std::string name, std::string sheetName) : FName(std::move(name)), FSheetName(std::move(sheetName)) {}

    std::unique_ptr<TWorkbookModel> Workbook(std::string_view stream);  // BIFF5 or BIFF8
    std::unique_ptr<TWorkbookModel> Worksheet(std::string_view stream);  // BIFF2 to BIFF4

private:
    [[noreturn]] void Refuse(const std::string& what) const {
        Fail(FName, "it holds " + what + ", which this application cannot keep when it saves the file again");
    }
    [[noreturn]] void Damaged(const std::string& what) const { Fail(FName, what); }

    std::string Text8(std::string_view bytes) const;
    std::string ShortText(TBody& body, bool longLength);  // BIFF2 to BIFF5 byte texts; BIFF8 texts
    std::string Text16(TBody& body, std::size_t count);
    std::int32_t Color(unsigned index) const;
    void Globals(const TRecord& record, TRecords& records);
    void SheetRecord(const TRecord& record, TRecords& records, TSheetModel& sheet);
    void ReadSubstream(TRecords& records, TSheetModel* sheet);
    void ReadFont(TBody& body, std::uint16_t id);
    void ReadXf(TBody& body, std::uint16_t id);
    void ReadSst(TBody& body);
    void ReadBlipStore(std::string_view group);
    void PlacePictures(TSheetModel& sheet);
    std::uint32_t StyleOfXf(unsigned xf);
    std::uint32_t StyleOfAttributes(std::string_view attributes);
    TCell& Cell(TSheetModel& sheet, unsigned row, unsigned column);
    TRowData& Row(TSheetModel& sheet, unsigned row);
    void Count(std::size_t units);
    std::uint32_t NumberFormat(unsigned id);
    void Finish();

    std::string FName;
    std::string FSheetName;
    TVersion FVersion = TVersion::V8;
    unsigned FCodePage = 1252;
    std::unique_ptr<TWorkbookModel> FModel;
    std::vector<TFileFont> FFonts;  // by the file's index, the missing index 4 included
    std::vector<std::pair<unsigned, std::string>> FFormats;
    std::vector<std::uint32_t> FFontOf;  // the model's font of each file font, once resolved
    struct TFileXf {
        unsigned Font = 0, Format = 0, Horizontal = 0, Fore = 64, Pattern = 0;
        unsigned Left = 0, Right = 0, Top = 0, Bottom = 0;
        unsigned Vertical = 2, Rotation = 0;  // BIFF8's codes: bottom; degrees as it counts them
        unsigned LeftColor = 64, RightColor = 64, TopColor = 64, BottomColor = 64;  // line colours, 64 automatic
        bool Wrap = false;
        unsigned Indent = 0;
        bool Shrink = false;
        unsigned Protection = 1;  // bit 0 locked, bit 1 formula hidden
        bool IsStyle = false;
    };
    // A built-in name read from the globals, placed on its sheet once the sheets exist.
    struct TPendingName {
        unsigned Sheet;  // 1-based
        TSheetName Name;
    };
    std::vector<TPendingName> FNames;
    std::vector<int> FNameSheets;  // the sheet each kept name's area lies on, in reading order
    bool FHasPalette = false;
    std::vector<bool> FSupBooks;  // BIFF8: whether each SUPBOOK is this workbook's own
    std::vector<std::pair<int, int>> FExternSheets;  // BIFF8: the sheets of each reference, -1 outside
    void ReadName(TBody& body);
    void ReadNameFormula(TBody& body, std::size_t size, TSheetName& name);
    void PlaceNames();
    void KeepPalette() {
        if (!FHasPalette) return;
        for (unsigned i = 8; i < 64; ++i) FModel->LegacyPalette.push_back(Color(i));
    }
    std::vector<TFileXf> FXfs;
    std::vector<std::optional<std::uint32_t>> FXfStyles;
    std::vector<std::uint32_t> FSst;
    std::vector<std::uint32_t> FBlips;  // the model's image of each entry of the picture store, 0 for none
    std::string FDrawing;               // the sheet's drawing records, one after the other
    std::size_t FPictureObjects = 0;    // the sheet's OBJ records of pictures
    std::uint32_t FPalette[56];
    std::size_t FUnits = 0;
    unsigned FNextXf = 0;  // BIFF2: the XF an IXFE record gives the next cell
    bool FHasIxfe = false;
    bool FFrozen = false;   // the sheet's window has frozen panes, which its PANE record gives
    unsigned FPassword = 0;  // the sheet's legacy password hash, 0 for none
    bool FInSheet = false;  // reading a sheet's records, not the workbook globals
    struct TSheetEntry {
        std::size_t Offset;
        std::string Name;
        TSheetVisibility Visibility;
    };
    std::vector<TSheetEntry> FSheets;
};

std::string TBiffLoader::Text8(std::string_view bytes) const {
    // Texts of these versions are bytes of the workbook's code page; 367 is plain ASCII.
    if (FCodePage == 1252 || FCodePage == 367 || FCodePage == 1200 || FCodePage == 32769)
        return platform::CodePageToUtf8(bytes, 1252);
    if (FCodePage == 437) return platform::CodePageToUtf8(bytes, 437);
    const std::string codec = FCodePage == 32768 || FCodePage == 10000 ? "macintosh" : "windows-" + std::to_string(FCodePage);
    QStringDecoder decoder(codec.c_str());
    if (!decoder.isValid()) Damaged("its code page " + std::to_string(FCodePage) + " is not supported");
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return text.toStdString();
}

std::string TBiffLoader::Text16(TBody& body, std::size_t count) {
    const unsigned options = body.U8();
    std::size_t runs = 0, extension = 0;
    if (options & 0x08) runs = body.U16();
    if (options & 0x04) extension = body.U32();
    const QString text = body.Chars16(count, (options & 0x01) != 0);
    body.Skip(runs * 4);  // the font runs of a rich text: the model keeps the plain text
    body.Skip(extension);  // phonetic data
    return ValidUtf8(text.toStdString());
}

// A text with a length of one byte, or of two when `longLength`.
std::string TBiffLoader::ShortText(TBody& body, bool longLength) {
    const std::size_t count = longLength ? body.U16() : body.U8();
    if (FVersion == TVersion::V8) return Text16(body, count);
    return ValidUtf8(Text8(body.Across(count)));
}

std::int32_t TBiffLoader::Color(unsigned index) const {
    std::uint32_t rgb;
    if (index < 8)
        rgb = DefaultPalette[index];
    else if (index < 64)
        rgb = FPalette[index - 8];
    else
        return NoColor;  // the system's window colours, automatic
    return static_cast<std::int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

void TBiffLoader::Count(std::size_t units) {
    FUnits += units;
    if (FUnits > BiffCellLimit)
        Damaged("it holds more cells than can be opened (the limit is " + std::to_string(BiffCellLimit) +
                " cells, each row counting as " + std::to_string(BiffRowWeight) + ")");
}

TRowData& TBiffLoader::Row(TSheetModel& sheet, unsigned row) {
    const int number = static_cast<int>(row) + 1;
    if (number > sheet.RowCount()) Count(BiffRowWeight * static_cast<std::size_t>(number - sheet.RowCount()));
    return sheet.EditRow(number);
}

TCell& TBiffLoader::Cell(TSheetModel& sheet, unsigned row, unsigned column) {
    if (column >= 256) Damaged("a cell of its sheet '" + sheet.Name + "' lies beyond the last column");
    Row(sheet, row);
    Count(1);
    return sheet.EditCell(static_cast<int>(row) + 1, static_cast<int>(column) + 1);
}

std::uint32_t TBiffLoader::NumberFormat(unsigned id) {
    std::string format;
    bool found = false;
    for (auto it = FFormats.rbegin(); it != FFormats.rend() && !found; ++it)
        if (it->first == id) format = it->second, found = true;
    if (!found) {
        format = std::string(BuiltInNumberFormat(static_cast<int>(id)));
        if (format.empty()) format = id == 14 ? "m/d/yyyy" : id == 22 ? "m/d/yyyy h:mm" : "General";
    }
    return FModel->Styles.NumberFormats.Index(format);
}

// The model's line style code and weight of a BIFF line style.
std::pair<std::int16_t, std::int16_t> LineStyleOf(unsigned style) {
    switch (style) {
        case 0: return {0, 0};
        case 2: return {1, MediumWeight};
        case 3: return {-4115, 0};             // dashed
        case 4: return {-4118, 0};             // dotted
        case 5: return {1, ThickWeight};
        case 6: return {-4119, 0};             // double
        case 7: return {1, HairlineWeight};
        case 8: return {-4115, MediumWeight};
        case 9: return {4, 0};                 // dash-dot
        case 10: return {4, MediumWeight};
        case 11: return {5, 0};                // dash-dot-dot
        case 12: return {5, MediumWeight};
        case 13: return {13, 0};               // slanted dash-dot
        default: return {1, 0};
    }
}

TBorderSpec BorderOf(unsigned left, unsigned right, unsigned top, unsigned bottom) {
    TBorderSpec border;
    std::tie(border.Left, border.LeftWeight) = LineStyleOf(left);
    std::tie(border.Right, border.RightWeight) = LineStyleOf(right);
    std::tie(border.Top, border.TopWeight) = LineStyleOf(top);
    std::tie(border.Bottom, border.BottomWeight) = LineStyleOf(bottom);
    return border;
}

int VerticalOf(unsigned vertical) {
    constexpr int Codes[5] = {VerticalTop, VerticalCenter, VerticalBottom, VerticalJustify, VerticalDistributed};
    return vertical < 5 ? Codes[vertical] : VerticalBottom;
}

// The rotation of BIFF4 and BIFF5's orientation codes: none, stacked, 90 degrees either way.
unsigned RotationOfOrientation(unsigned orientation) {
    constexpr unsigned Degrees[4] = {0, StackedText, 90, 180};
    return Degrees[orientation & 3];
}

int AlignmentOf(unsigned horizontal) {
    constexpr int Codes[8] = {1, -4131, -4108, -4152, 5, -4130, 7, -4117};
    return Codes[horizontal & 7];
}

std::uint32_t TBiffLoader::StyleOfXf(unsigned xf) {
    if (xf >= FXfs.size()) return 0;  // an XF the file lacks: the default format
    if (FXfStyles[xf]) return *FXfStyles[xf];
    const TFileXf& file = FXfs[xf];
    TStyleTable& styles = FModel->Styles;
    TStyle style;
    if (file.Font < FFonts.size()) {
        if (FFontOf.size() < FFonts.size()) FFontOf.assign(FFonts.size(), ~0u);
        if (FFontOf[file.Font] == ~0u) {
            TFontSpec spec = FFonts[file.Font].Spec;
            spec.Color = FFonts[file.Font].ColorIndex == 0x7FFF ? NoColor : Color(FFonts[file.Font].ColorIndex);
            FFontOf[file.Font] = styles.Fonts.Index(spec);
        }
        style.Font = FFontOf[file.Font];
    }
    style.NumberFormat = NumberFormat(file.Format);
    if (file.Pattern != 0) {
        const std::int32_t color = Color(file.Fore);
        if (color != NoColor) style.Fill = styles.Fills.Index(color);
    }
    TBorderSpec border = BorderOf(file.Left, file.Right, file.Top, file.Bottom);
    // A line's colour; BIFF3 and BIFF4 have 5-bit indexes whose last ones are automatic.
    const auto lineColor = [&](unsigned style, unsigned index) {
        if (style == 0 || (FVersion <= TVersion::V4 && index >= 24)) return NoColor;
        return Color(index);
    };
    border.LeftColor = lineColor(file.Left, file.LeftColor), border.RightColor = lineColor(file.Right, file.RightColor);
    border.TopColor = lineColor(file.Top, file.TopColor), border.BottomColor = lineColor(file.Bottom, file.BottomColor);
    style.Border = styles.Borders.Index(border);
    style.Alignment = AlignmentOf(file.Horizontal);
    style.Vertical = VerticalOf(file.Vertical);
    style.WrapText = file.Wrap;
    style.Indent = static_cast<std::uint8_t>(file.Indent);
    style.ShrinkToFit = file.Shrink;
    style.Locked = (file.Protection & 0x01) != 0;
    style.FormulaHidden = (file.Protection & 0x02) != 0;
    style.Rotation = static_cast<std::int16_t>(file.Rotation <= 180 || file.Rotation == StackedText ? file.Rotation : 0);
    const std::uint32_t index = styles.Add(style);
    FXfStyles[xf] = index;
    return index;
}

// BIFF2 cells carry their format in three bytes: the XF (63: the one of the IXFE record
// before), the number format and font, the alignment and which edges have a line.
std::uint32_t TBiffLoader::StyleOfAttributes(std::string_view a) {
    const unsigned xf = static_cast<unsigned char>(a[0]) & 0x3F;
    if (!FXfs.empty()) return StyleOfXf(xf == 63 && FHasIxfe ? FNextXf : xf);
    TFileXf file;
    file.Protection = static_cast<unsigned char>(a[0]) >> 6;
    file.Format = static_cast<unsigned char>(a[1]) & 0x3F;
    file.Font = (static_cast<unsigned char>(a[1]) >> 6) & 0x03;
    const unsigned last = static_cast<unsigned char>(a[2]);
    file.Horizontal = last & 0x07;
    file.Left = (last >> 3) & 1, file.Right = (last >> 4) & 1, file.Top = (last >> 5) & 1, file.Bottom = (last >> 6) & 1;
    if (last & 0x80) file.Pattern = 1, file.Fore = Biff2Shade;
    // A file without XF records: its own format table built from the attributes met.
    FXfs.push_back(file);
    FXfStyles.push_back(std::nullopt);
    const std::uint32_t style = StyleOfXf(static_cast<unsigned>(FXfs.size() - 1));
    FXfs.pop_back();
    FXfStyles.pop_back();
    return style;
}

void TBiffLoader::ReadFont(TBody& body, std::uint16_t id) {
    if (FFonts.size() >= FontLimit) Damaged("it has more than " + std::to_string(FontLimit) + " fonts");
    TFileFont font;
    font.Spec.Size = body.U16() / 20.0;
    const unsigned options = body.U16();
    font.Spec.Italic = (options & 0x02) != 0;
    font.Spec.Strikethrough = (options & 0x08) != 0;
    if (id == rec::Font3 || FVersion >= TVersion::V5) font.ColorIndex = body.U16();
    if (FVersion >= TVersion::V5) {
        const unsigned weight = body.U16();
        const unsigned script = body.U16();
        font.Spec.Script = static_cast<std::uint8_t>(script <= 2 ? script : 0);
        font.Spec.Underline = body.U8() != 0;
        body.U8(), body.U8(), body.U8();  // family, character set, reserved
        font.Spec.Bold = weight >= 600;
    } else {
        font.Spec.Bold = (options & 0x01) != 0;
        font.Spec.Underline = (options & 0x04) != 0;
    }
    font.Spec.Name = ShortText(body, false);
    FFonts.push_back(font);
    if (FFonts.size() == 4) FFonts.push_back(TFileFont());  // the index 4 does not exist
}

void TBiffLoader::ReadXf(TBody& body, std::uint16_t id) {
    if (FXfs.size() >= XfLimit) Damaged("it has more than " + std::to_string(XfLimit) + " cell formats");
    TFileXf xf;
    if (id == rec::Xf2) {
        xf.Font = body.U8();
        body.U8();
        const unsigned format = body.U8();
        xf.Format = format & 0x3F;
        xf.Protection = format >> 6;
        const unsigned last = body.U8();
        xf.Horizontal = last & 0x07;
        xf.Left = (last >> 3) & 1, xf.Right = (last >> 4) & 1, xf.Top = (last >> 5) & 1, xf.Bottom = (last >> 6) & 1;
        if (last & 0x80) xf.Pattern = 1, xf.Fore = Biff2Shade;
    } else if (id == rec::Xf3 || id == rec::Xf4) {
        xf.Font = body.U8();
        xf.Format = body.U8();
        if (id == rec::Xf3) {
            const unsigned type = body.U8();
            xf.IsStyle = (type & 0x04) != 0;
            xf.Protection = type & 0x03;
            body.U8();  // attributes used
            const unsigned align = body.U16();
            xf.Horizontal = align & 0x07;
            xf.Wrap = (align & 0x08) != 0;
        } else {
            const unsigned type = body.U16();
            xf.IsStyle = (type & 0x04) != 0;
            xf.Protection = type & 0x03;
            const unsigned align = body.U8();
            xf.Horizontal = align & 0x07;
            xf.Wrap = (align & 0x08) != 0;
            xf.Vertical = (align >> 4) & 0x03;
            xf.Rotation = RotationOfOrientation(align >> 6);
            body.U8();
        }
        const unsigned fill = body.U16();
        xf.Pattern = fill & 0x3F;
        xf.Fore = (fill >> 6) & 0x1F;
        const std::uint32_t lines = body.U32();
        xf.Top = lines & 0x07, xf.Left = (lines >> 8) & 0x07, xf.Bottom = (lines >> 16) & 0x07, xf.Right = (lines >> 24) & 0x07;
        xf.TopColor = (lines >> 3) & 0x1F, xf.LeftColor = (lines >> 11) & 0x1F, xf.BottomColor = (lines >> 19) & 0x1F,
        xf.RightColor = (lines >> 27) & 0x1F;
    } else {
        xf.Font = body.U16();
        xf.Format = body.U16();
        const unsigned type = body.U16();
        xf.IsStyle = (type & 0x04) != 0;
        xf.Protection = type & 0x03;
        const unsigned align = body.U8();
        xf.Horizontal = align & 0x07;
        xf.Wrap = (align & 0x08) != 0;
        xf.Vertical = (align >> 4) & 0x07;
        if (FVersion == TVersion::V8) {
            xf.Rotation = body.U8();
            const unsigned indent = body.U8();
            xf.Indent = indent & 0x0F;
            xf.Shrink = (indent & 0x10) != 0;
            body.U8();  // attributes used
            const std::uint32_t lines = body.U32();
            xf.Left = lines & 0x0F, xf.Right = (lines >> 4) & 0x0F, xf.Top = (lines >> 8) & 0x0F, xf.Bottom = (lines >> 12) & 0x0F;
            xf.LeftColor = (lines >> 16) & 0x7F, xf.RightColor = (lines >> 23) & 0x7F;
            const std::uint32_t more = body.U32();
            xf.TopColor = more & 0x7F, xf.BottomColor = (more >> 7) & 0x7F;
            xf.Pattern = more >> 26;
            xf.Fore = body.U16() & 0x7F;
        } else {
            xf.Rotation = RotationOfOrientation(body.U8());  // with the attributes used
            const std::uint32_t fill = body.U32();
            xf.Fore = fill & 0x7F;
            xf.Pattern = (fill >> 16) & 0x3F;
            xf.Bottom = (fill >> 22) & 0x07;
            xf.BottomColor = (fill >> 25) & 0x7F;
            const std::uint32_t lines = body.U32();
            xf.Top = lines & 0x07, xf.Left = (lines >> 3) & 0x07, xf.Right = (lines >> 6) & 0x07;
            xf.TopColor = (lines >> 9) & 0x7F, xf.LeftColor = (lines >> 16) & 0x7F, xf.RightColor = (lines >> 23) & 0x7F;
        }
    }
    FXfs.push_back(xf);
    FXfStyles.push_back(std::nullopt);
}

// The shared strings: counts as the file claims them, each text read from the bytes present.
void TBiffLoader::ReadSst(TBody& body) {
    body.U32();  // texts used in all
    const std::uint32_t unique = body.U32();
    FSst.reserve(std::min<std::size_t>(unique, body.Left() / 3));
    for (std::uint32_t i = 0; i < unique; ++i) {
        const std::size_t count = body.U16();
        FSst.push_back(FModel->Strings.Add(Text16(body, count)));
    }
}

// The drawing records (OfficeArt) inside the BIFF8 drawing group and drawings: a 16-bit
// version (low 4 bits) and instance, a 16-bit type and a 32-bit length, then the data; a
// container's data is more such records.
struct TArt {
    unsigned Version = 0, Instance = 0, Type = 0;
    std::string_view Data;
};

// The records of `data` one after the other; false when one does not fit in what is left.
bool ArtRecords(std::string_view data, std::vector<TArt>& out) {
    std::size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < 8) return false;
        const auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + k])); };
        TArt art;
        const unsigned head = byte(0) | byte(1) << 8;
        art.Version = head & 0x0F, art.Instance = head >> 4, art.Type = byte(2) | byte(3) << 8;
        const std::uint32_t length = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
        if (length > data.size() - at - 8) return false;
        art.Data = data.substr(at + 8, length);
        out.push_back(art);
        at += 8 + length;
    }
    return true;
}

std::uint32_t ArtU32(std::string_view data, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(data[at + static_cast<std::size_t>(k)]);
    return v;
}

// The picture store of the drawing group: each entry's image (a PNG or JPEG kept in the entry)
// becomes an image of the model; entries of other kinds stay 0 and refuse the shapes using them.
void TBiffLoader::ReadBlipStore(std::string_view group) {
    std::vector<TArt> top, inner, entries;
    if (!ArtRecords(group, top) || top.size() != 1 || top[0].Type != 0xF000 || !ArtRecords(top[0].Data, inner))
        Damaged("its drawing group is damaged");
    for (const TArt& part : inner) {
        if (part.Type != 0xF001) continue;
        if (!ArtRecords(part.Data, entries)) Damaged("its picture store is damaged");
    }
    for (const TArt& entry : entries) {
        std::uint32_t image = 0;
        std::vector<TArt> blips;
        // An entry: 36 bytes about the picture, its name, then the picture's own record.
        if (entry.Type == 0xF007 && entry.Data.size() >= 36) {
            const std::size_t name = static_cast<unsigned char>(entry.Data[33]);
            if (36 + name <= entry.Data.size() && ArtRecords(entry.Data.substr(36 + name), blips) && !blips.empty()) {
                const TArt& blip = blips[0];
                // After the picture's id (two for the odd instances) and a tag byte: the file.
                const bool png = blip.Type == 0xF01E, jpeg = blip.Type == 0xF01D;
                const std::size_t skip = 16 * ((blip.Instance & 1) ? 2 : 1) + 1;
                if ((png || jpeg) && blip.Data.size() > skip) {
                    try {
                        image = FModel->AddImage(package::ReadPicture(std::string(blip.Data.substr(skip)), FName));
                    } catch (const package::EPackageError&) {
                        Damaged("a picture in it is damaged");
                    }
                }
            }
        }
        FBlips.push_back(image);
    }
}

// The pictures the sheet's drawing places: a picture frame with a store entry and an anchor
// from cell to cell, whose size in pixels follows from the widths and heights it spans.
void TBiffLoader::PlacePictures(TSheetModel& sheet) {
    if (FDrawing.empty() && FPictureObjects == 0) return;
    const std::string where = " (in the sheet '" + sheet.Name + "')";
    std::vector<TArt> level, next;
    if (!ArtRecords(FDrawing, level)) Damaged("the drawing of its sheet '" + sheet.Name + "' is damaged");
    std::vector<TPlacedPicture> pictures;
    for (int depth = 0; depth < 8 && !level.empty(); ++depth) {
        next.clear();
        for (const TArt& art : level) {
            if (art.Type != 0xF004) {
                if (art.Version == 0x0F && !ArtRecords(art.Data, next))
                    Damaged("the drawing of its sheet '" + sheet.Name + "' is damaged");
                continue;
            }
            // A shape: its kind, its properties and its anchor.
            std::vector<TArt> parts;
            if (!ArtRecords(art.Data, parts)) Damaged("the drawing of its sheet '" + sheet.Name + "' is damaged");
            unsigned shapeType = 0, blip = 0;
            const TArt* anchor = nullptr;
            bool group = false;
            for (const TArt& part : parts) {
                if (part.Type == 0xF00A && part.Data.size() >= 8) {
                    shapeType = part.Instance;
                    group = (ArtU32(part.Data, 4) & 0x05) != 0;  // the group or the sheet's top shape
                }
                if (part.Type == 0xF00B)
                    for (std::size_t k = 0; k < part.Instance && 6 * k + 6 <= part.Data.size(); ++k) {
                        const unsigned id = static_cast<unsigned char>(part.Data[6 * k]) |
                                            (static_cast<unsigned char>(part.Data[6 * k + 1]) & 0x3F) << 8;
                        if (id == 0x104) blip = ArtU32(part.Data, 6 * k + 2);
                    }
                if (part.Type == 0xF010 && part.Data.size() >= 18) anchor = &part;
                if (part.Type == 0xF003) next.push_back(part);
            }
            if (group && anchor == nullptr) continue;
            if (shapeType != 75 || anchor == nullptr || blip == 0 || blip > FBlips.size() || FBlips[blip - 1] == 0)
                Refuse("drawing objects other than pictures of PNG or JPEG" + where);
            const auto u16 = [&](std::size_t at) {
                return static_cast<unsigned>(static_cast<unsigned char>(anchor->Data[at]) |
                                             static_cast<unsigned char>(anchor->Data[at + 1]) << 8);
            };
            TPlacedPicture picture;
            picture.Column = static_cast<int>(std::min(u16(2), 255u));
            picture.Row = static_cast<int>(u16(6));
            picture.Image = FBlips[blip - 1];
            const unsigned column2 = std::min(u16(10), 255u), dx2 = std::min(u16(12), 1023u);
            const unsigned row2 = u16(14), dy2 = std::min(u16(16), 255u);
            // The sizes in pixels as the application shows them; an offset into the last cell
            // is rounded up, so that the same anchor is written again.
            const auto columnPixels = [&](int c) -> long {
                const TColumnData* data = sheet.Column(c + 1);
                if (data && data->Hidden) return 0;
                const double width = data && data->Width >= 0 ? data->Width : 8.43;
                return width == 0 ? 0 : std::lround(width * 7 + 5);
            };
            const auto rowPixels = [&](int r) -> long {
                const TRowData* data = sheet.Row(r + 1);
                if (data && data->Hidden) return 0;
                return std::lround((data && data->Height >= 0 ? data->Height : 15.0) * 96 / 72);
            };
            long width = 0, height = 0;
            for (int c = picture.Column; c < static_cast<int>(column2); ++c) width += columnPixels(c);
            for (int r = picture.Row; r < static_cast<int>(row2) && height < 1 << 24; ++r) height += rowPixels(r);
            width += (static_cast<long>(dx2) * columnPixels(static_cast<int>(column2)) + 1023) / 1024;
            height += (static_cast<long>(dy2) * rowPixels(static_cast<int>(row2)) + 255) / 256;
            picture.Width = static_cast<int>(std::clamp(width, 1L, 1L << 24));
            picture.Height = static_cast<int>(std::clamp(height, 1L, 1L << 24));
            pictures.push_back(picture);
        }
        level.swap(next);
    }
    if (pictures.size() != FPictureObjects) Refuse("drawing objects other than pictures" + where);
    sheet.Pictures = std::move(pictures);
}

// A NAME record of BIFF5 or BIFF8. The model keeps the built-in names of a sheet that
// programs write for printing (print area, print titles, the sheet's title), and the plain
// "_xlnm." names some add beside them; any other name is refused.
void TBiffLoader::ReadName(TBody& body) {
    const unsigned flags = body.U16();
    body.U8();  // keyboard shortcut
    const unsigned length = body.U8();
    const unsigned size = body.U16();
    body.U16();  // BIFF5: a reference; BIFF8: unused
    const unsigned sheet = body.U16();
    body.Skip(4);  // lengths of the menu, description, help and status texts
    std::string text;
    if (FVersion == TVersion::V8)
        text = Text16(body, length);
    else
        text = ValidUtf8(Text8(body.Bytes(length)));
    TSheetName name;
    name.Hidden = (flags & 0x01) != 0;
    if (flags & 0x0E) Refuse("macros");
    if (flags & 0x20) {
        name.BuiltIn = text.empty() ? 0 : static_cast<unsigned char>(text[0]);
        if (text.size() != 1 || (name.BuiltIn != TSheetName::PrintArea && name.BuiltIn != TSheetName::PrintTitles &&
                                 name.BuiltIn != TSheetName::SheetTitle))
            Refuse("defined names");
    } else {
        if (text != "_xlnm.Print_Area" && text != "_xlnm.Print_Titles" && text != "_xlnm.Sheet_Title")
            Refuse("defined names ('" + text + "')");
        name.Custom = text;
    }
    if (sheet == 0) Refuse("defined names of the whole workbook");
    ReadNameFormula(body, size, name);
    if (FNames.size() >= SheetLimit * 4) Damaged("it has too many names");
    FNames.push_back({sheet, std::move(name)});
}

// The formula of a kept name: areas and cells of its own sheet in a list, a text or #REF!.
void TBiffLoader::ReadNameFormula(TBody& body, std::size_t size, TSheetName& name) {
    if (size > body.Left()) body.Short();
    const std::size_t end = body.Left() - size;
    const bool v8 = FVersion == TVersion::V8;
    while (body.Left() > end) {
        const unsigned token = body.U8();
        const unsigned base = token & 0x1F;  // the token without its class bits
        if (token == rec::TokenUnion) continue;
        if (token == rec::TokenErr) {
            if (body.U8() != rec::ErrorRef) Refuse("defined names");
            continue;
        }
        if (token == rec::TokenStr) {
            name.Text = ShortText(body, false);
            continue;
        }
        if (base == (rec::TokenMemFunc & 0x1F) && token >= 0x20) {
            body.U16();  // the size of the list that follows
            continue;
        }
        const bool area = base == (rec::TokenArea3d & 0x1F) || base == (rec::TokenAreaErr3d & 0x1F);
        const bool cell = base == (rec::TokenRef3d & 0x1F) || base == (rec::TokenRefErr3d & 0x1F);
        if (token < 0x20 || (!area && !cell)) Refuse("defined names with formulas");
        const bool gone = base == (rec::TokenAreaErr3d & 0x1F) || base == (rec::TokenRefErr3d & 0x1F);
        int first = -1, last = -1;
        if (v8) {
            const unsigned reference = body.U16();
            if (reference < FExternSheets.size()) std::tie(first, last) = FExternSheets[reference];
        } else {
            const unsigned book = body.U16();
            body.Skip(8);
            first = static_cast<int>(body.U16()), last = static_cast<int>(body.U16());
            if (book < 0x8000) first = last = -1;  // another workbook's sheet
        }
        unsigned top, bottom, left, right;
        if (v8) {
            top = body.U16();
            bottom = area ? body.U16() : top;
            left = body.U16() & 0xFF;
            right = area ? body.U16() & 0xFF : left;
        } else {
            top = body.U16() & 0x3FFF;
            bottom = area ? body.U16() & 0x3FFF : top;
            left = body.U8();
            right = area ? body.U8() : left;
        }
        if (gone) continue;  // an area deleted since: the name refers to nothing
        if (first < 0 || first != last) Refuse("defined names that refer to other sheets or workbooks");
        if (top > bottom || left > right) Damaged("a name in it refers to an area that is not valid");
        // The sheet is checked once the sheets are known.
        name.Areas.push_back(TArea{static_cast<int>(top) + 1, static_cast<int>(left) + 1, static_cast<int>(bottom) + 1,
                                   static_cast<int>(right) + 1});
        FNameSheets.push_back(first);
    }
}

// Each kept name goes to its sheet; a name whose areas lie on another sheet is refused.
void TBiffLoader::PlaceNames() {
    std::size_t area = 0;
    for (TPendingName& pending : FNames) {
        if (pending.Sheet > FModel->Sheets.size()) Damaged("a name in it belongs to a sheet that does not exist");
        for (std::size_t k = 0; k < pending.Name.Areas.size(); ++k, ++area)
            if (FNameSheets[area] != static_cast<int>(pending.Sheet) - 1)
                Refuse("defined names that refer to other sheets");
        FModel->Sheets[pending.Sheet - 1]->Names.push_back(std::move(pending.Name));
    }
}

// Records of the workbook globals that every version may hold.
void TBiffLoader::Globals(const TRecord& record, TRecords& records) {
    TBody body(FName, record);
    switch (record.Id) {
        case rec::FilePass:
            Damaged("it is protected by a password to open");
        case rec::CodePage:
            FCodePage = body.U16();
            break;
        case rec::DateMode:
            FModel->Date1904 = body.U16() != 0;
            break;
        case rec::Font:
        case rec::Font3:
            ReadFont(body, record.Id);
            break;
        case rec::FontColor2:
            if (!FFonts.empty()) FFonts.back().ColorIndex = body.U16();
            break;
        case rec::Format2:
        case rec::Format4: {
            if (FFormats.size() >= FormatLimit) Damaged("it has more than " + std::to_string(FormatLimit) + " number formats");
            // BIFF2 to BIFF4 number their formats by their order; later versions give the id.
            unsigned id = static_cast<unsigned>(FFormats.size());
            if (FVersion >= TVersion::V5) id = body.U16();
            else if (record.Id == rec::Format4) body.U16();
            FFormats.emplace_back(id, ShortText(body, FVersion == TVersion::V8));
            break;
        }
        case rec::Xf2:
        case rec::Xf3:
        case rec::Xf4:
        case rec::Xf:
            ReadXf(body, record.Id);
            break;
        case rec::Palette: {
            const unsigned count = std::min(body.U16(), 56u);
            for (unsigned i = 0; i < count; ++i) {
                const unsigned r = body.U8(), g = body.U8(), b = body.U8();
                body.U8();
                FPalette[i] = r << 16 | g << 8 | b;
            }
            FHasPalette = true;
            break;
        }
        case rec::Sst: {
            TBody continued = records.Continued(record);
            ReadSst(continued);
            break;
        }
        case rec::BoundSheet: {
            if (FInSheet) break;
            if (FSheets.size() >= SheetLimit) Damaged("it has more than " + std::to_string(SheetLimit) + " sheets");
            const std::size_t offset = body.U32();
            const unsigned visibility = body.U8() & 0x03;
            const unsigned type = body.U8();
            std::string name = ShortText(body, false);
            if (type == 2) Refuse("a chart sheet ('" + name + "')");
            if (type == 1) Refuse("a macro sheet ('" + name + "')");
            if (type != 0) Refuse("a module or dialog sheet ('" + name + "')");
            FSheets.push_back({offset, std::move(name),
                               visibility == 1 ? TSheetVisibility::Hidden
                               : visibility == 2 ? TSheetVisibility::VeryHidden
                                                 : TSheetVisibility::Visible});
            break;
        }
        case rec::MsoDrawingGroup:
            if (!FInSheet) {
                // A large group goes on in CONTINUE records or in further drawing group records.
                std::string group = records.Continued(record).Rest();
                while (records.PeekId() == rec::MsoDrawingGroup) group += records.Continued(records.Next()).Rest();
                ReadBlipStore(group);
            }
            break;
        case rec::Name:
            if (FVersion < TVersion::V5) Refuse("defined names");
            ReadName(body);
            break;
        case rec::SupBook:
            if (FVersion == TVersion::V8 && !FInSheet)
                FSupBooks.push_back(record.Data.size() == 4 && (body.U16(), body.U16()) == 0x0401);
            break;
        case rec::ExternSheet:
            if (FVersion == TVersion::V8 && !FInSheet) {
                TBody continued = records.Continued(record);
                const unsigned count = continued.U16();
                if (static_cast<std::size_t>(count) * 6 > continued.Left()) continued.Short();
                for (unsigned k = 0; k < count; ++k) {
                    const unsigned book = continued.U16(), first = continued.U16(), last = continued.U16();
                    const bool own = book < FSupBooks.size() && FSupBooks[book] && first == last && first < 0xFFFE;
                    FExternSheets.emplace_back(own ? static_cast<int>(first) : -1, own ? static_cast<int>(last) : -1);
                }
            }
            break;
        case rec::Name3:
        case rec::ExternName:
            Refuse("defined names");
        case rec::ObProj:
            Refuse("macros");
        default:
            break;
    }
}

void TBiffLoader::SheetRecord(const TRecord& record, TRecords& records, TSheetModel& sheet) {
    TBody body(FName, record);
    const bool v8 = FVersion == TVersion::V8;
    const auto textOf = [&](TBody& b) { return ShortText(b, v8); };
    switch (record.Id) {
        case rec::Formula:
        case rec::Formula3:
        case rec::Formula4:
        case rec::Array:
        case rec::Array2:
        case rec::ShrFmla:
        case rec::Table:
        case rec::Table2:
            Refuse("formulas (in the sheet '" + sheet.Name + "')");
        // Every drawing object has its OBJ record; a drawing layer without one (as some
        // programs write for every sheet) holds nothing.
        case rec::MsoDrawing: {
            TBody continued = records.Continued(record);
            FDrawing += continued.Rest();
            break;
        }
        case rec::Obj: {
            // A picture's OBJ is kept with its drawing; any other object is refused by its kind.
            const std::string where = " (in the sheet '" + sheet.Name + "')";
            unsigned kind = 0;
            if (FVersion == TVersion::V8)
                kind = body.U16() == 0x15 ? (body.U16(), body.U16()) : 0xFFFF;
            else
                kind = (body.U32(), body.U16());
            if (kind == 0x19) Refuse("cell comments" + where);
            if (kind == 0x05) Refuse("charts" + where);
            if (kind == 8 && FVersion != TVersion::V8) Refuse("pictures, which this application keeps only in the BIFF8 form" + where);
            if (kind != 8) Refuse("drawing objects other than pictures" + where);
            ++FPictureObjects;
            break;
        }
        case rec::ImData:
            Refuse("pictures in the BIFF5 form or older (in the sheet '" + sheet.Name + "')");
        case rec::TxO:
            Refuse("text boxes (in the sheet '" + sheet.Name + "')");
        case rec::Note:
            Refuse("cell comments (in the sheet '" + sheet.Name + "')");
        case rec::HLink:
            Refuse("hyperlinks (in the sheet '" + sheet.Name + "')");
        case rec::CondFmt:
        case rec::Cf:
        case rec::DataValidations:
        case rec::Dv:
            Refuse("conditional formats or data validation (in the sheet '" + sheet.Name + "')");
        case rec::Ixfe2:
            FNextXf = body.U16();
            FHasIxfe = true;
            break;
        case rec::Blank2:
        case rec::Integer2:
        case rec::Number2:
        case rec::Label2:
        case rec::BoolErr2: {
            const unsigned row = body.U16(), column = body.U16();
            const std::uint32_t style = StyleOfAttributes(body.Bytes(3));
            TCell& cell = Cell(sheet, row, column);
            cell.Style = style;
            if (record.Id == rec::Integer2) {
                cell.Kind = TCellKind::Number;
                cell.Number = body.U16();
            } else if (record.Id == rec::Number2) {
                cell.Kind = TCellKind::Number;
                cell.Number = body.F64();
            } else if (record.Id == rec::Label2) {
                cell.Kind = TCellKind::String;
                cell.String = FModel->Strings.Add(ShortText(body, false));
            } else if (record.Id == rec::BoolErr2) {
                const unsigned value = body.U8();
                if (body.U8() != 0) Refuse("error values (in the sheet '" + sheet.Name + "')");
                cell.Kind = TCellKind::Boolean;
                cell.Number = value != 0 ? 1 : 0;
            }
            break;
        }
        case rec::Blank:
        case rec::Number:
        case rec::Label:
        case rec::RString:
        case rec::BoolErr:
        case rec::Rk:
        case rec::LabelSst: {
            const unsigned row = body.U16(), column = body.U16();
            const std::uint32_t style = StyleOfXf(body.U16());
            std::uint32_t text = 0;
            double number = 0;
            bool boolean = false;
            if (record.Id == rec::Number) number = body.F64();
            if (record.Id == rec::Rk) {
                const std::uint32_t rk = body.U32();
                // An RK number: bit 1 says a 30-bit integer, else the high 30 bits of a double;
                // bit 0 that the value is a hundredth of that.
                if (rk & 0x02) {
                    number = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
                } else {
                    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
                    std::memcpy(&number, &bits, 8);
                }
                if (rk & 0x01) number /= 100;
            }
            if (record.Id == rec::Label || record.Id == rec::RString) {
                TBody continued = records.Continued(record);
                continued.Skip(6);
                text = FModel->Strings.Add(
                    FVersion == TVersion::V8 ? Text16(continued, continued.U16()) : ShortText(continued, true));
            }
            if (record.Id == rec::LabelSst) {
                const std::uint32_t index = body.U32();
                if (index >= FSst.size()) Damaged("a cell of its sheet '" + sheet.Name + "' names a text that does not exist");
                text = FSst[index];
            }
            if (record.Id == rec::BoolErr) {
                boolean = body.U8() != 0;
                if (body.U8() != 0) Refuse("error values (in the sheet '" + sheet.Name + "')");
            }
            TCell& cell = Cell(sheet, row, column);
            cell.Style = style;
            if (record.Id == rec::Number || record.Id == rec::Rk) {
                if (!std::isfinite(number)) Damaged("a number of its sheet '" + sheet.Name + "' is not valid");
                cell.Kind = TCellKind::Number;
                cell.Number = number;
            } else if (record.Id == rec::BoolErr) {
                cell.Kind = TCellKind::Boolean;
                cell.Number = boolean ? 1 : 0;
            } else if (record.Id != rec::Blank) {
                cell.Kind = TCellKind::String;
                cell.String = text;
            }
            break;
        }
        case rec::MulRk:
        case rec::MulBlank: {
            // A run of cells in one row: the first column, one XF (and RK number) per cell,
            // then the last column.
            const unsigned row = body.U16(), first = body.U16();
            const std::size_t each = record.Id == rec::MulRk ? 6 : 2;
            if (record.Data.size() < 6 || (record.Data.size() - 6) % each != 0) body.Short();
            const std::size_t count = (record.Data.size() - 6) / each;
            for (std::size_t k = 0; k < count; ++k) {
                const std::uint32_t style = StyleOfXf(body.U16());
                double number = 0;
                if (each == 6) {
                    const std::uint32_t rk = body.U32();
                    if (rk & 0x02) {
                        number = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
                    } else {
                        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
                        std::memcpy(&number, &bits, 8);
                    }
                    if (rk & 0x01) number /= 100;
                    if (!std::isfinite(number)) Damaged("a number of its sheet '" + sheet.Name + "' is not valid");
                }
                TCell& cell = Cell(sheet, row, first + static_cast<unsigned>(k));
                cell.Style = style;
                if (each == 6) cell.Kind = TCellKind::Number, cell.Number = number;
            }
            break;
        }
        case rec::Row2:
        case rec::Row: {
            const unsigned row = body.U16();
            body.U16(), body.U16();  // first and past-last column
            const unsigned height = body.U16();
            TRowData& data = Row(sheet, row);
            if (record.Id == rec::Row2) {
                if ((height & 0x8000) == 0) data.Height = static_cast<float>(height / 20.0);
                break;
            }
            body.U16(), body.U16();
            const unsigned flags = body.U16();
            const unsigned xf = body.U16() & 0x0FFF;
            // A height of its own is flagged; some programs give every row its height without
            // the flag, but without the bit of the default height either.
            if ((flags & 0x40) || (height & 0x8000) == 0)
                data.Height = static_cast<float>(std::min((height & 0x7FFF) / 20.0, 409.0));
            data.Hidden = (flags & 0x20) != 0;
            if (flags & 0x80) data.HasStyle = true, data.Style = StyleOfXf(xf);
            break;
        }
        case rec::ColWidth2: {
            const unsigned first = body.U8(), last = body.U8(), width = body.U16();
            for (unsigned c = first; c <= last; ++c) sheet.EditColumn(static_cast<int>(c) + 1).Width = width / 256.0;
            break;
        }
        case rec::ColInfo: {
            const unsigned first = body.U16(), last = std::min(body.U16(), 255u), width = body.U16(), xf = body.U16();
            const bool hidden = (body.U16() & 0x01) != 0;
            if (first > last) break;
            const std::uint32_t style = StyleOfXf(xf);
            for (unsigned c = first; c <= last; ++c) {
                TColumnData& data = sheet.EditColumn(static_cast<int>(c) + 1);
                data.Width = width / 256.0;
                data.Hidden = hidden || width == 0;
                if (style != 0) data.HasStyle = true, data.Style = style;
            }
            break;
        }
        case rec::Header:
        case rec::Footer: {
            const std::string text = body.Left() == 0 ? std::string() : textOf(body);
            const bool header = record.Id == rec::Header;
            TPageData& page = sheet.Page;
            (header ? page.FileHeader : page.FileFooter) = text;
            (header ? page.LeftHeader : page.LeftFooter) = HeaderSectionText(SplitHeader(text).Left);
            break;
        }
        case rec::MergedCells: {
            // A BIFF8 record, which some programs also write into BIFF5 files.
            if (FVersion < TVersion::V5) break;
            const unsigned count = body.U16();
            if (static_cast<std::size_t>(count) * 8 > body.Left()) body.Short();
            for (unsigned k = 0; k < count; ++k) {
                const unsigned top = body.U16(), bottom = body.U16(), left = body.U16(), right = body.U16();
                if (top > bottom || left > right || right > 255) Damaged("a merged area of its sheet '" + sheet.Name + "' is not valid");
                Count(1);
                sheet.MergedCells.push_back(TArea{static_cast<int>(top) + 1, static_cast<int>(left) + 1,
                                                  static_cast<int>(bottom) + 1, static_cast<int>(right) + 1});
            }
            break;
        }
        case rec::DefaultRowHeight2:
        case rec::DefaultRowHeight: {
            const unsigned flags = record.Id == rec::DefaultRowHeight ? body.U16() : 0;
            const unsigned twips = body.U16() & 0x7FFF;
            sheet.DefaultRowHeight = static_cast<float>(std::min(twips / 20.0, 409.0));
            sheet.DefaultRowFlags = static_cast<std::uint8_t>(flags & 0x0F);
            break;
        }
        case rec::SheetExt: {
            // Its header (the record's id, flags, 8 bytes unused), the size, then the tab's colour.
            if (body.Left() < 20) break;
            body.Skip(12);
            body.U32();
            const unsigned color = body.U32() & 0x7F;
            sheet.TabColor = Color(color);
            break;
        }
        case rec::LeftMargin:
        case rec::RightMargin:
        case rec::TopMargin:
        case rec::BottomMargin: {
            const double inches = body.F64();
            if (!std::isfinite(inches) || inches < 0 || inches > 100) break;
            double& margin = record.Id == rec::LeftMargin    ? sheet.Page.Left
                             : record.Id == rec::RightMargin ? sheet.Page.Right
                             : record.Id == rec::TopMargin   ? sheet.Page.Top
                                                             : sheet.Page.Bottom;
            margin = inches * 72;
            break;
        }
        case rec::Setup: {
            sheet.Page.FileSetup = std::string(record.Data);
            body.Skip(10);
            const unsigned options = body.U16();
            // Bit 2 says that the orientation was never chosen; bit 1 is portrait.
            sheet.Page.Orientation = (options & 0x04) ? 0 : (options & 0x02) ? 1 : 2;
            if (body.Left() >= 20) {
                body.Skip(4);
                const double header = body.F64(), footer = body.F64();
                if (std::isfinite(header) && header >= 0 && header <= 100) sheet.Page.Header = header * 72;
                if (std::isfinite(footer) && footer >= 0 && footer <= 100) sheet.Page.Footer = footer * 72;
            }
            break;
        }
        case rec::Protect:
            if (body.U16() != 0) sheet.Protection = TProtectionData();
            break;
        case rec::Password:
            FPassword = body.U16();
            break;
        case rec::Window2_2:
        case rec::Window2: {
            const bool frozen = record.Id == rec::Window2_2 ? (body.Skip(3), body.U8() != 0) : (body.U16() & 0x0008) != 0;
            if (!frozen) sheet.FrozenRows = sheet.FrozenColumns = 0;
            FFrozen = frozen;
            break;
        }
        case rec::Pane: {
            const unsigned columns = body.U16(), rows = body.U16();
            if (FFrozen) {
                sheet.FrozenColumns = static_cast<int>(std::min(columns, 255u));
                sheet.FrozenRows = static_cast<int>(rows);
            }
            break;
        }
        default:
            Globals(record, records);
            break;
    }
}

// The records of one substream up to its EOF; `sheet` is null for the workbook globals.
void TBiffLoader::ReadSubstream(TRecords& records, TSheetModel* sheet) {
    FInSheet = sheet != nullptr;
    FFrozen = false;
    FPassword = 0;
    FDrawing.clear();
    FPictureObjects = 0;
    while (true) {
        if (records.AtEnd()) Damaged("a part of it ends without its end record");
        const TRecord record = records.Next();
        if (record.Id == rec::Eof) {
            if (sheet != nullptr) PlacePictures(*sheet);
            // The hash only, as the file holds it: the password itself is never known.
            if (sheet != nullptr && sheet->Protection && FPassword != 0)
                sheet->Protection->LegacyHash = static_cast<std::uint16_t>(FPassword);
            return;
        }
        if (record.Id == rec::Bof5 || record.Id == rec::Bof2 || record.Id == rec::Bof3 || record.Id == rec::Bof4) {
            // A substream inside another is an embedded chart.
            Refuse("charts");
        }
        if (sheet != nullptr)
            SheetRecord(record, records, *sheet);
        else
            Globals(record, records);
    }
}

std::unique_ptr<TWorkbookModel> TBiffLoader::Workbook(std::string_view stream) {
    std::copy(std::begin(DefaultPalette), std::end(DefaultPalette), FPalette);
    FModel = std::make_unique<TWorkbookModel>();
    TRecords records(FName, stream, 8224);
    const TRecord bof = records.Next();
    TBody head(FName, bof);
    if (bof.Id != rec::Bof5) Damaged("its workbook stream does not start with a beginning-of-file record");
    const unsigned version = head.U16(), type = head.U16();
    if (version != 0x0600 && version != 0x0500) Damaged("its workbook stream has the unknown version " + Hex(version));
    if (type != 0x0005) Damaged("its workbook stream does not start with the workbook globals");
    FVersion = version == 0x0600 ? TVersion::V8 : TVersion::V5;
    // BIFF5 records hold at most 2080 bytes.
    TRecords checked(FName, stream, FVersion == TVersion::V8 ? 8224 : 2080);
    checked.Seek(records.Position());
    ReadSubstream(checked, nullptr);
    if (FSheets.empty()) Damaged("it has no sheets");

    std::size_t previous = checked.Position();
    for (std::size_t i = 0; i < FSheets.size(); ++i) {
        const TSheetEntry entry = FSheets[i];
        // Each sheet starts after the one before, so that no record is read twice.
        if (entry.Offset < previous || entry.Offset >= stream.size())
            Damaged("the place of its sheet '" + entry.Name + "' is not valid");
        checked.Seek(entry.Offset);
        const TRecord sheetBof = checked.Next();
        TBody sheetHead(FName, sheetBof);
        if (sheetBof.Id != rec::Bof5) Damaged("its sheet '" + entry.Name + "' does not start with a beginning-of-file record");
        sheetHead.U16();
        const unsigned sheetType = sheetHead.U16();
        if (sheetType == 0x0020) Refuse("a chart sheet ('" + entry.Name + "')");
        if (sheetType != 0x0010) Refuse("a macro or module sheet ('" + entry.Name + "')");
        TSheetModel& sheet = FModel->InsertSheet(FModel->Sheets.size(), entry.Name);
        sheet.Visibility = entry.Visibility;
        ReadSubstream(checked, &sheet);
        previous = checked.Position();
    }
    PlaceNames();
    KeepPalette();
    FModel->FileFormat = FVersion == TVersion::V8 ? Biff8Code : Biff5Code;
    return std::move(FModel);
}

std::unique_ptr<TWorkbookModel> TBiffLoader::Worksheet(std::string_view stream) {
    std::copy(std::begin(DefaultPalette), std::end(DefaultPalette), FPalette);
    FModel = std::make_unique<TWorkbookModel>();
    TRecords records(FName, stream, 2080);
    const TRecord bof = records.Next();
    TBody head(FName, bof);
    head.U16();
    const unsigned type = head.U16();
    FVersion = bof.Id == rec::Bof2 ? TVersion::V2 : bof.Id == rec::Bof3 ? TVersion::V3 : TVersion::V4;
    if (type == 0x0020) Refuse("a chart");
    if (type == 0x0040) Refuse("a macro sheet");
    if (type == 0x0100) Damaged("it is a workbook of several sheets in the BIFF4 form, which cannot be opened");
    if (type != 0x0010) Damaged("its stream does not start a worksheet");
    TSheetModel& sheet = FModel->InsertSheet(0, FSheetName);
    ReadSubstream(records, &sheet);
    KeepPalette();
    FModel->FileFormat = FVersion == TVersion::V2 ? Biff2Code : FVersion == TVersion::V3 ? Biff3Code : Biff4Code;
    return std::move(FModel);
}

// A legacy worksheet's sheet is named after its file, as the application names it.
std::string SheetNameOf(const std::string& fileName) {
    std::string base = platform::ChangeFileExt(platform::ExtractFileName(fileName), "");
    std::string name;
    for (char c : base)
        if (std::strchr(":\\/?*[]", c) == nullptr) name += c;
    QString text = QString::fromStdString(ValidUtf8(name));
    if (text.size() > 31) text.truncate(31);
    return text.isEmpty() ? std::string("Sheet1") : text.toStdString();
}

struct TGsf {
    TGsf() {
        static std::once_flag initialised;
        std::call_once(initialised, [] { gsf_init(); });
    }
};

struct TUnref {
    void operator()(void* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using TRef = std::unique_ptr<T, TUnref>;

// The size that a "Workbook" or "Book" stream's directory entry claims, found by scanning the
// file's directory entries (128 bytes each, after the 512 bytes of the header); libgsf leaves
// out an entry whose size does not fit the file, and the file is then no file without one.
// Only the first 64 MB are scanned; none when no such entry is found.
std::optional<std::uint64_t> ClaimedWorkbookSize(GsfInput* source) {
    constexpr gsf_off_t ScanLimit = 64 << 20;
    const gsf_off_t end = std::min(gsf_input_size(source), ScanLimit);
    guint8 entry[128];
    for (gsf_off_t at = 512; at + 128 <= end; at += 128) {
        if (gsf_input_seek(source, at, G_SEEK_SET) || !gsf_input_read(source, sizeof entry, entry)) return std::nullopt;
        const unsigned length = entry[64] | entry[65] << 8;
        if (entry[66] != 2 || (length != 18 && length != 10)) continue;  // a stream named with 8 or 4 characters
        QString text;
        for (unsigned k = 0; k + 2 < length; k += 2) text += QChar(static_cast<char16_t>(entry[k] | entry[k + 1] << 8));
        if (text.compare("Workbook", Qt::CaseInsensitive) != 0 && text.compare("Book", Qt::CaseInsensitive) != 0) continue;
        std::uint64_t size = 0;
        for (int k = 3; k >= 0; --k) size = size << 8 | entry[120 + k];
        return size;
    }
    return std::nullopt;
}

std::unique_ptr<TWorkbookModel> LoadCompound(GsfInput* source, const std::string& name) {
    GError* error = nullptr;
    TRef<GsfInfile> ole(gsf_infile_msole_new(source, &error));
    if (!ole) {
        const std::string reason = error && error->message ? error->message : "it is not a valid compound file";
        if (error) g_error_free(error);
        Fail(name, "its compound file is damaged (" + reason + ")");
    }
    const gsf_off_t total = gsf_input_size(source);
    int book = -1, workbook = -1;
    for (int i = 0; i < gsf_infile_num_children(ole.get()); ++i) {
        const char* child = gsf_infile_name_by_index(ole.get(), i);
        const QString entry = QString::fromUtf8(child ? child : "");
        if (entry.compare("Workbook", Qt::CaseInsensitive) == 0) workbook = i;
        if (entry.compare("Book", Qt::CaseInsensitive) == 0) book = i;
        if (entry.startsWith("_VBA_PROJECT", Qt::CaseInsensitive) || entry.compare("Macros", Qt::CaseInsensitive) == 0)
            Fail(name, "it holds macros, which this application cannot keep when it saves the file again");
        if (entry.compare("ObjectPool", Qt::CaseInsensitive) == 0)
            Fail(name, "it holds embedded objects, which this application cannot keep when it saves the file again");
    }
    // The newer form is the fuller one where a file holds both.
    const int chosen = workbook >= 0 ? workbook : book;
    if (chosen < 0) {
        if (const std::optional<std::uint64_t> claimed = ClaimedWorkbookSize(source))
            Fail(name, "its workbook stream is damaged: its directory entry claims " + std::to_string(*claimed) +
                           " bytes, where the file holds " + std::to_string(total));
        Fail(name, "it is a compound file without a workbook stream");
    }
    TRef<GsfInput> stream(gsf_infile_child_by_index(ole.get(), chosen));
    if (!stream) Fail(name, "its workbook stream cannot be read");
    const gsf_off_t size = gsf_input_size(stream.get());
    // A stream's sectors are all in the file, so it can never be larger than the file.
    if (size < 0 || size > total || static_cast<std::size_t>(size) > BiffStreamLimit)
        Fail(name, "its workbook stream claims more bytes than the file holds");
    std::string data(static_cast<std::size_t>(size), '\0');
    if (size > 0 && !gsf_input_read(stream.get(), static_cast<std::size_t>(size), reinterpret_cast<guint8*>(data.data())))
        Fail(name, "its workbook stream is damaged (it ends early)");
    return TBiffLoader(name, "").Workbook(data);
}

bool IsCompound(std::string_view head) { return head.substr(0, 8) == std::string_view(CompoundSignature, 8); }

}  // namespace

bool IsLegacyWorkbook(std::string_view head) {
    if (IsCompound(head)) return true;
    // A BIFF2, BIFF3 or BIFF4 beginning-of-file record.
    return head.size() >= 4 && (head[0] == 0x09 && (head[1] == 0x00 || head[1] == 0x02 || head[1] == 0x04)) &&
           head[3] == 0x00 && static_cast<unsigned char>(head[2]) >= 4 && static_cast<unsigned char>(head[2]) <= 16;
}

std::unique_ptr<TWorkbookModel> LoadBiffWorkbookFromMemory(const std::string& data, const std::string& name) {
    const TGsf gsf;
    if (IsCompound(data)) {
        TRef<GsfInput> source(gsf_input_memory_new(reinterpret_cast<const guint8*>(data.data()),
                                                   static_cast<gsf_off_t>(data.size()), FALSE));
        if (!source) Fail(name, "it cannot be read");
        return LoadCompound(source.get(), name);
    }
    if (!IsLegacyWorkbook(data)) Fail(name, "it is not a legacy workbook");
    return TBiffLoader(name, SheetNameOf(name)).Worksheet(data);
}

std::unique_ptr<TWorkbookModel> LoadBiffWorkbook(const std::string& fileName) {
    const TGsf gsf;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) Fail(fileName, "it cannot be read");
    char head[8] = {};
    in.read(head, sizeof head);
    if (IsCompound(std::string_view(head, static_cast<std::size_t>(in.gcount())))) {
        in.close();
        GError* error = nullptr;
        TRef<GsfInput> source(gsf_input_stdio_new(fileName.c_str(), &error));
        if (!source) {
            const std::string reason = error && error->message ? error->message : "it cannot be read";
            if (error) g_error_free(error);
            Fail(fileName, reason);
        }
        return LoadCompound(source.get(), fileName);
    }
    // A bare worksheet stream: the whole file, within what the format can address.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > BiffStreamLimit) Fail(fileName, "it is too large for a legacy worksheet");
    std::string data(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(data.data(), size)) Fail(fileName, "it cannot be read");
    if (!IsLegacyWorkbook(data)) Fail(fileName, "it is not a legacy workbook");
    return TBiffLoader(fileName, SheetNameOf(fileName)).Worksheet(data);
}

}  // namespace office::excel
