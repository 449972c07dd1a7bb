// Everything a workbook holds, apart from the automation objects that reach it. Cells are kept
// compactly: a row is a vector of 16-byte cells sorted by column, texts are indexes into the
// workbook's shared strings, formats are indexes into its table of distinct styles. The
// packager saves the model; the automation objects edit it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "office/package/Package.h"
#include "office/package/PictureFile.h"

namespace office::excel {

using package::TImage;

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;

// Colours are the automation model's: red in the low byte, blue in the high one.
inline constexpr std::int32_t NoColor = -1;
inline constexpr std::int32_t White = 0xFFFFFF;

struct TFontSpec {
    std::string Name = "Calibri";
    double Size = 11;
    std::int32_t Color = NoColor;  // automatic
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    std::uint8_t Script = 0;  // 0 none, 1 superscript, 2 subscript
    bool operator==(const TFontSpec&) const = default;
};

// The automation model's border weights; 0 stands for the usual thin line.
inline constexpr std::int16_t HairlineWeight = 1;
inline constexpr std::int16_t ThinWeight = 2;
inline constexpr std::int16_t MediumWeight = -4138;
inline constexpr std::int16_t ThickWeight = 4;

// One cell edge's line: 0 none, else the automation model's line style code, with its weight.
struct TBorderSpec {
    std::int16_t Left = 0;
    std::int16_t Right = 0;
    std::int16_t Top = 0;
    std::int16_t Bottom = 0;
    std::int16_t LeftWeight = 0;
    std::int16_t RightWeight = 0;
    std::int16_t TopWeight = 0;
    std::int16_t BottomWeight = 0;
    std::int32_t LeftColor = NoColor;  // automatic
    std::int32_t RightColor = NoColor;
    std::int32_t TopColor = NoColor;
    std::int32_t BottomColor = NoColor;
    bool operator==(const TBorderSpec&) const = default;
};

// Vertical alignment codes of the automation model; bottom is the default.
inline constexpr std::int32_t VerticalTop = -4160;
inline constexpr std::int32_t VerticalCenter = -4108;
inline constexpr std::int32_t VerticalBottom = -4107;
inline constexpr std::int32_t VerticalJustify = -4130;
inline constexpr std::int32_t VerticalDistributed = -4117;
// A text rotation that stacks the characters one below the other.
inline constexpr std::int16_t StackedText = 255;

// The format of a cell, row or column: indexes into the workbook's tables of fonts, fills,
// borders and number formats, and the horizontal alignment (the automation model's code, 1
// for general).
struct TStyle {
    std::uint32_t Font = 0;
    std::uint32_t Fill = 0;  // 0 none, else 1 + the index of a solid colour
    std::uint32_t Border = 0;
    std::uint32_t NumberFormat = 0;  // 0 "General"
    std::int32_t Alignment = 1;
    std::int32_t Vertical = VerticalBottom;
    bool WrapText = false;
    // Degrees: 0 to 90 counter-clockwise, 91 to 180 clockwise (90 less than the value), or
    // StackedText.
    std::int16_t Rotation = 0;
    std::uint8_t Indent = 0;  // levels, each of three spaces
    bool ShrinkToFit = false;
    // Cell protection, which counts once the sheet is protected.
    bool Locked = true;
    bool FormulaHidden = false;
    // The cell format of an opened file this style stands for, written back as it was read;
    // -1 for a style of the model's own.
    std::int32_t Kept = -1;
    bool operator==(const TStyle&) const = default;
};

// A table of distinct values, each stored once; index 0 is the default.
template <class T>
class TDistinct {
public:
    explicit TDistinct(T first = T()) { FItems.push_back(std::move(first)); }
    std::uint32_t Index(const T& value) {
        for (std::size_t i = FItems.size(); i-- > 0;)
            if (FItems[i] == value) return static_cast<std::uint32_t>(i);
        FItems.push_back(value);
        return static_cast<std::uint32_t>(FItems.size() - 1);
    }
    const T& operator[](std::uint32_t index) const { return FItems[index]; }
    std::size_t Size() const { return FItems.size(); }

private:
    std::vector<T> FItems;
};

// The workbook's distinct styles and their parts.
class TStyleTable {
public:
    TStyleTable();

    const TStyle& Style(std::uint32_t index) const { return FStyles[index]; }
    std::size_t Count() const { return FStyles.size(); }
    std::uint32_t Add(const TStyle& style);

    TDistinct<TFontSpec> Fonts;
    TDistinct<std::int32_t> Fills{NoColor};
    TDistinct<TBorderSpec> Borders;
    TDistinct<std::string> NumberFormats{"General"};

    // A memo of one edit applied to many cells: the edited index of each index met.
    class TEdit {
    public:
        template <class F>
        TEdit(TStyleTable& table, F change) : FTable(table), FChange(std::move(change)) {}
        std::uint32_t operator()(std::uint32_t style);

    private:
        TStyleTable& FTable;
        std::function<void(TStyleTable&, TStyle&)> FChange;
        std::unordered_map<std::uint32_t, std::uint32_t> FDone;
    };

private:
    std::vector<TStyle> FStyles;
    std::unordered_map<std::string, std::uint32_t> FIndex;
};

// Texts stored once per workbook.
class TStringTable {
public:
    std::uint32_t Add(std::string_view text);
    const std::string& operator[](std::uint32_t index) const { return *FItems[index]; }
    std::size_t Count() const { return FItems.size(); }

private:
    // Looked up by view, so that a text already stored costs no copy.
    struct THash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, std::uint32_t, THash, std::equal_to<>> FIndex;
    std::vector<const std::string*> FItems;
};

enum class TCellKind : std::uint8_t { Blank, Number, String, Boolean, Kept };

struct TCell {
    std::uint16_t Column = 0;  // 0-based
    TCellKind Kind = TCellKind::Blank;
    std::uint32_t Style = 0;
    union {
        double Number = 0;
        std::uint32_t String;  // a shared string, or the index of a kept cell's markup
        bool Boolean;
    };
};
static_assert(sizeof(TCell) == 16);

struct TRowData {
    std::vector<TCell> Cells;  // sorted by column
    float Height = -1;         // points; below 0 the default
    bool Hidden = false;
    bool HasStyle = false;
    std::uint32_t Style = 0;
};

struct TColumnData {
    double Width = -1;  // characters; below 0 the default
    bool Hidden = false;
    bool HasStyle = false;
    std::uint32_t Style = 0;
};

// A picture placed with its top-left corner at a cell (0-based), at its size in pixels.
struct TPlacedPicture {
    int Row = 0;
    int Column = 0;
    std::uint32_t Image = 0;  // index into the workbook's images
    int Width = 0;
    int Height = 0;
};

struct TPageData {
    double Left = 0.7 * 72;
    double Right = 0.7 * 72;
    double Top = 0.75 * 72;
    double Bottom = 0.75 * 72;
    double Header = 0.3 * 72;
    double Footer = 0.3 * 72;
    int Orientation = 0;  // 0 not set, 1 portrait, 2 landscape
    std::string LeftHeader;
    std::string LeftFooter;
    // An opened legacy file's page header and footer as the file spells them (all sections,
    // every code), written back as they are while LeftHeader and LeftFooter read the same;
    // else their centre and right sections go with the new left one.
    std::string FileHeader;
    std::string FileFooter;
    // An opened legacy file's printer settings (paper, scale, first page, fitting, copies) as
    // its SETUP record holds them, written back with the model's orientation and margins.
    std::string FileSetup;
};

struct TProtectionData {
    std::string Hash;  // Base64; empty without a password
    std::string Salt;
    int SpinCount = 0;
    // The 16-bit hash the legacy workbook formats store; none without a password.
    std::optional<std::uint16_t> LegacyHash;
};

// What a sheet of an opened file keeps: its part's tree, in which everything the model does
// not know stays and is written back (the model's own elements are written anew), and the
// cells kept whole (formulas with their cached values, errors, rich texts).
struct TLoadedSheet {
    std::string PartName;
    std::string RelId;
    pugi::xml_document Tree;
    std::vector<pugi::xml_node> KeptCells;
    bool HasDrawing = false;
    // The sheet's drawing part (charts, shapes, pictures) and the id that names it in the
    // sheet's relationships; new pictures join it. "" when the sheet has none or it is missing.
    std::string DrawingPart;
    std::string DrawingRelId;
    bool Whole = false;  // not a worksheet (a chart sheet): kept as it is
};

// What an opened workbook brings along besides its sheets.
struct TLoadedWorkbook {
    std::vector<package::TKeptPart> Parts;  // every part not written anew, in file order
    package::TContentTypes ContentTypes;
    std::string PackageRels;
    std::string WorkbookPart;
    pugi::xml_document Workbook;
    package::TRelationships WorkbookRels;
    std::string StylesPart;  // "" when the file has none
    pugi::xml_document Styles;
    std::uint32_t FileXfCount = 0;
    std::string SharedStringsPart;
};

// A 1-based rectangle of cells.
struct TArea {
    int Top = 1;
    int Left = 1;
    int Bottom = 1;
    int Right = 1;
};

// A built-in name of a sheet of an opened legacy file (its print area, print titles or
// title), kept to be written back. It refers to areas of its own sheet, or holds a text, or
// the #REF! error of an area that is gone.
struct TSheetName {
    static constexpr std::uint8_t PrintArea = 6, PrintTitles = 7, SheetTitle = 12;
    std::uint8_t BuiltIn = 0;
    std::string Custom;  // for the plain names some programs add beside the built-in ones ("_xlnm.Print_Area")
    bool Hidden = false;
    std::vector<TArea> Areas;
    std::optional<std::string> Text;
};

enum class TSheetVisibility : std::uint8_t { Visible, Hidden, VeryHidden };

class TSheetModel {
public:
    std::string Name;
    TSheetVisibility Visibility = TSheetVisibility::Visible;
    std::int32_t TabColor = NoColor;
    float DefaultRowHeight = -1;  // points; below 0 the application's
    std::uint8_t DefaultRowFlags = 0;  // the legacy formats' flags of it: not the font's, hidden, space above, below
    TPageData Page;
    // Kept from opened legacy files: merged areas, and the built-in names of the sheet.
    std::vector<TArea> MergedCells;
    std::vector<TSheetName> Names;
    std::optional<TProtectionData> Protection;
    std::vector<TPlacedPicture> Pictures;
    int FrozenRows = 0;
    int FrozenColumns = 0;
    TArea Selection;
    // Which parts of an opened sheet the automation changed, so that only those are written anew.
    bool ViewsChanged = false;
    bool ProtectionChanged = false;
    bool PageChanged = false;
    std::unique_ptr<TLoadedSheet> Loaded;  // null for a new sheet

    // Rows and columns by 1-based number; a row or column not yet used reads as default.
    const TRowData* Row(int row) const;
    TRowData& EditRow(int row);
    const TColumnData* Column(int column) const;
    TColumnData& EditColumn(int column);
    int RowCount() const { return static_cast<int>(FRows.size()); }
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }

    const TCell* Cell(int row, int column) const;
    // The cell, made blank in the format it would show when it does not exist yet.
    TCell& EditCell(int row, int column);
    // The format a cell shows: its own, else its row's, else its column's.
    std::uint32_t StyleAt(int row, int column) const;
    // Removes a cell's value but keeps its format.
    void ClearValue(int row, int column);

    // The rectangle from the first to the last cell that holds a value or a format of its
    // own, merged areas included; A1 alone for an empty sheet. Rows and columns formatted as a
    // whole do not count.
    TArea UsedArea() const;

private:
    std::vector<TRowData> FRows;
    std::vector<TColumnData> FColumns;
};

class TWorkbookModel {
public:
    TWorkbookModel();

    std::vector<std::unique_ptr<TSheetModel>> Sheets;
    TStyleTable Styles;
    TStringTable Strings;
    bool Date1904 = false;
    std::unique_ptr<TLoadedWorkbook> Loaded;  // null for a new workbook
    // Set by the first change of a cell's value: the cached results of formulas may be stale.
    bool ValuesChanged = false;
    // The sheet shown, and alone selected, when the workbook opens; the first when null.
    const TSheetModel* Active = nullptr;
    // The file-format code of the legacy file it was opened from, in which saving without a
    // code keeps it; none for a workbook package or a new workbook.
    std::optional<int> FileFormat;
    // The colours of the palette indexes 8 and up of an opened legacy file that has a palette
    // of its own; the legacy formats are saved with it again. Empty: the default palette.
    std::vector<std::int32_t> LegacyPalette;

    // A sheet named `name`, at `position` (0-based).
    TSheetModel& InsertSheet(std::size_t position, std::string name);
    // The 1-based index of an image with these bytes, stored once however often it is added.
    std::uint32_t AddImage(TImage image);
    const std::vector<TImage>& Images() const { return FImages; }
    // The 0-based position of the active sheet.
    std::size_t ActiveIndex() const;

private:
    std::vector<TImage> FImages;
};

}  // namespace office::excel
