// Ranges: values go through the spreadsheet's reading of texts; formats are edits of the
// styles of the cells, rows and columns the range covers, memoised per edit so that a column
// of many cells costs one style look-up per distinct style.
#include "office/excel/Range.h"

#include <algorithm>
#include <cmath>

#include "office/excel/CellRef.h"
#include "office/excel/CellText.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/Measure.h"
#include "office/excel/Workbook.h"
#include "platform/rtl/SysUtils.h"

using platform::DispArg;
using platform::DispArgs;
using platform::DispatchTable;
using platform::Variant;

namespace office::excel {

namespace {

// Cells of a range beyond this are refused rather than made one by one.
constexpr long long MaxCellsEdited = 4'000'000;

// The most characters a cell holds.
constexpr std::size_t MaxCellText = 32767;

// The width ColumnWidth reports for a column with no record, or with a negative (unset) width;
// DefaultRowHeight plays the same part for rows.
constexpr double DefaultColumnWidth = 8.43;
constexpr double DefaultRowHeight = 15;

// Only lowercase y, d, h and s outside double quotes count, and m alone does not. "yyyy-mm-dd" and
// "h:mm" are dates; "0.00", "General", "mm" and "\"days\" 0" are not.
bool IsDateFormat(std::string_view format) {
    bool quoted = false;
    for (const char c : format) {
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == 'y' || c == 'd' || c == 'h' || c == 's')) return true;
    }
    return false;
}

// Raises the value-out-of-range error with the value as text and the member's name, so every
// setter's range check reports the same way.
void OutOfRange(double value, const char* what) {
    RaiseExcelError(TExcelError::ValueOutOfRange, {platform::FloatToStr(value), what});
}

}  // namespace

// Rows and columns are inclusive bounds, so A1:C2 counts 2 rows, 3 columns or 6 cells. A count
// above the int range, as a large block of whole columns can give, comes back as a double.
Variant TRange::Count() const {
    const long long rows = FArea.Bottom - FArea.Top + 1;
    const long long columns = FArea.Right - FArea.Left + 1;
    const long long count = FCountBy == TCountBy::Rows      ? rows
                            : FCountBy == TCountBy::Columns ? columns
                                                            : rows * columns;
    if (count <= 0x7FFFFFFF) return Variant(static_cast<int>(count));
    return Variant(static_cast<double>(count));
}

// Every getter that reads one format reads it here, from the top-left cell's style. A range whose
// cells differ reports only that cell.
const TStyle& TRange::FirstStyle() const {
    return FWorkbook->Model().Styles.Style(FSheet.StyleAt(FArea.Top, FArea.Left));
}

void TRange::CheckUnprotected() const {
    // Cells are locked by default, and the stand-in keeps no unlocked ones: a protected
    // sheet takes no change of values or formats until it is unprotected.
    if (FSheet.Protection) RaiseExcelError(TExcelError::ProtectedSheet);
}

// The sheet protection check comes first, so a protected sheet raises before any row, column or
// cell changes. TEdit turns an old style index into the edited one, remembered per old index.
void TRange::EditStyle(const TArea& area, const std::function<void(TStyleTable&, TStyle&)>& change) {
    CheckUnprotected();
    TStyleTable::TEdit edit(FWorkbook->Model().Styles, change);
    // A whole-sheet area is both, so neither of the loops below runs and only cells already made
    // are restyled.
    const bool wholeColumns = area.Top == 1 && area.Bottom == MaxRows;
    const bool wholeRows = area.Left == 1 && area.Right == MaxColumns;
    if (wholeColumns || wholeRows) {
        // The rows or columns themselves; only those in use when the range is the whole sheet.
        if (wholeColumns && !wholeRows)
            for (int c = area.Left; c <= area.Right; ++c) {
                TColumnData& column = FSheet.EditColumn(c);
                column.Style = edit(column.Style);
                column.HasStyle = true;
            }
        if (wholeRows && !wholeColumns)
            for (int r = area.Top; r <= area.Bottom; ++r) {
                TRowData& row = FSheet.EditRow(r);
                row.Style = edit(row.Style);
                row.HasStyle = true;
            }
        // Cells made later take the row or column style, so only rows up to RowCount need their
        // existing cells edited. Rows beyond it are never created here.
        const int lastRow = std::min(area.Bottom, FSheet.RowCount());
        for (int r = area.Top; r <= lastRow; ++r) {
            TRowData& row = FSheet.EditRow(r);
            for (TCell& cell : row.Cells)
                if (cell.Column + 1 >= area.Left && cell.Column + 1 <= area.Right) cell.Style = edit(cell.Style);
        }
        return;
    }
    const long long cells = static_cast<long long>(area.Bottom - area.Top + 1) * (area.Right - area.Left + 1);
    // For example, 3,000 rows by 2,000 columns is 6,000,000 cells and is refused, because EditCell
    // creates every cell it touches.
    if (cells > MaxCellsEdited) RaiseExcelError(TExcelError::NotSupported, {"formatting so many single cells"});
    for (int r = area.Top; r <= area.Bottom; ++r)
        for (int c = area.Left; c <= area.Right; ++c) {
            TCell& cell = FSheet.EditCell(r, c);
            cell.Style = edit(cell.Style);
        }
}

// Writes one value into one cell by its variant type. Empty and Null clear the value. Booleans are
// stored as 1 or 0. Dates become serial numbers. Texts are read as typed input. Other types are
// taken as doubles.
void TRange::Assign(int row, int column, const Variant& value) {
    TWorkbookModel& model = FWorkbook->Model();
    const platform::TVarType type = platform::VarType(value);
    if (type == platform::varEmpty || type == platform::varNull) {
        FSheet.ClearValue(row, column);
        return;
    }
    // A text longer than a cell holds is refused before the cell changes.
    std::string text;
    if (type == platform::varString || type == platform::varOleStr) {
        text = ValidUtf8(value.AsString());
        // A UTF-16 length never exceeds the UTF-8 byte count. A text of at most 32,767 bytes
        // therefore always fits, and only longer ones pay for counting UTF-16 units.
        if (text.size() > MaxCellText && Utf16Length(text) > MaxCellText)
            RaiseExcelError(TExcelError::TextTooLong, {CellName(row, column), static_cast<int>(Utf16Length(text))});
    }
    TCell& cell = FSheet.EditCell(row, column);
    switch (type) {
        case platform::varBoolean:
            cell.Kind = TCellKind::Boolean;
            cell.Number = value.AsBoolean() ? 1 : 0;
            return;
        case platform::varString:
        case platform::varOleStr:
            break;
        case platform::varDate: {
            cell.Kind = TCellKind::Number;
            cell.Number = SerialOf(value.AsDouble());
            // Only a cell in format index 0 gets the regional date format. A format set on
            // purpose, such as "0.00", is kept, and the cell then reads back as a number.
            if (model.Styles.Style(cell.Style).NumberFormat == 0) {
                TStyle style = model.Styles.Style(cell.Style);
                style.NumberFormat = model.Styles.NumberFormats.Index(DateFormatOf(FWorkbook->Regional()));
                cell.Style = model.Styles.Add(style);
            }
            return;
        }
        default:
            cell.Kind = TCellKind::Number;
            cell.Number = value.AsDouble();
            // NaN and infinities cannot be stored, so the cell is left blank instead.
            if (!std::isfinite(cell.Number)) cell.Kind = TCellKind::Blank;
            return;
    }
    // Texts are read as the application reads what is typed; a formula is not evaluated
    // here, so "=..." stays text.
    const TStyle& style = model.Styles.Style(cell.Style);
    const TCellReading reading =
        ReadCellText(text, model.Styles.NumberFormats[style.NumberFormat] == "@", FWorkbook->Regional());
    switch (reading.Kind) {
        case TCellReading::TKind::Blank:
            cell.Kind = TCellKind::Blank;
            cell.Number = 0;
            return;
        case TCellReading::TKind::String:
            cell.Kind = TCellKind::String;
            cell.String = model.Strings.Add(text);
            return;
        case TCellReading::TKind::Boolean:
            cell.Kind = TCellKind::Boolean;
            cell.Number = reading.Number;
            return;
        case TCellReading::TKind::Number:
            cell.Kind = TCellKind::Number;
            cell.Number = reading.Number;
            break;
    }
    // A reading that implies a format, such as a percentage or a date, applies it only to a cell
    // still in format 0. The style is copied and added, so other cells sharing the old style keep
    // it.
    if (!reading.Format.empty() && style.NumberFormat == 0) {
        TStyle changed = style;
        changed.NumberFormat = model.Styles.NumberFormats.Index(reading.Format);
        cell.Style = model.Styles.Add(changed);
    }
}

void TRange::SetValue(const Variant& value) {
    // A range across all 16,384 columns (A1:XFD1) is a whole row, and takes values as any
    // other range: an array fills what it covers, a single value is bounded by the cell count.
    CheckUnprotected();
    // Flagging the change lets Recalculate know that cached formula results may be stale.
    FWorkbook->Model().ValuesChanged = true;
    if (!platform::VarIsArray(value)) {
        // A single value is written into every cell, so the same cell limit as formatting applies.
        const long long cells = static_cast<long long>(FArea.Bottom - FArea.Top + 1) * (FArea.Right - FArea.Left + 1);
        if (cells > MaxCellsEdited) RaiseExcelError(TExcelError::NotSupported, {"filling so many cells"});
        for (int r = FArea.Top; r <= FArea.Bottom; ++r)
            for (int c = FArea.Left; c <= FArea.Right; ++c) Assign(r, c, value);
        return;
    }
    // An array fills the range from its top-left cell, row by row; what does not fit is left.
    const int dims = platform::VarArrayDimCount(value);
    if (dims != 1 && dims != 2) RaiseExcelError(TExcelError::NotSupported, {"arrays of more than two dimensions"});
    // A one-dimensional array is treated as one row. Its only bounds are then the columns', and
    // rowLow and rowHigh are 0, giving stride 1.
    const int rowLow = dims == 2 ? platform::VarArrayLowBound(value, 1) : 0;
    const int rowHigh = dims == 2 ? platform::VarArrayHighBound(value, 1) : 0;
    const int colLow = platform::VarArrayLowBound(value, dims);
    const int colHigh = platform::VarArrayHighBound(value, dims);
    // Only the overlap is filled. For example, a 3×3 array into A1:B5 fills A1:B3, and a 2×2 array
    // into A1:D4 leaves C:D and rows 3 and 4 alone.
    const int rows = std::min(rowHigh - rowLow + 1, FArea.Bottom - FArea.Top + 1);
    const int columns = std::min(colHigh - colLow + 1, FArea.Right - FArea.Left + 1);
    // VarArrayLock takes a non-const variant, and the lock is released on both paths below.
    Variant& array = const_cast<Variant&>(value);
    const auto* elements = static_cast<const Variant*>(platform::VarArrayLock(array));
    const int stride = rowHigh - rowLow + 1;  // the first index runs fastest
    try {
        for (int i = 0; i < rows; ++i) {
            // A new row takes exactly the array's cells, not the vector's doubling.
            std::vector<TCell>& cells = FSheet.EditRow(FArea.Top + i).Cells;
            if (cells.empty()) cells.reserve(static_cast<std::size_t>(columns));
            for (int j = 0; j < columns; ++j)
                Assign(FArea.Top + i, FArea.Left + j, elements[static_cast<std::size_t>(j) * stride + i]);
        }
    } catch (...) {
        platform::VarArrayUnlock(array);
        throw;
    }
    platform::VarArrayUnlock(array);
}

Variant TRange::Value() const {
    // Missing cells, blanks and kept cells read as Empty. Numbers read as dates when their format
    // passes IsDateFormat; Booleans come back from their stored 1 or 0.
    const auto valueAt = [&](int row, int column) -> Variant {
        const TCell* cell = FSheet.Cell(row, column);
        if (cell == nullptr) return Variant();
        const TWorkbookModel& model = FWorkbook->Model();
        switch (cell->Kind) {
            case TCellKind::Number: {
                const std::string& format = model.Styles.NumberFormats[model.Styles.Style(cell->Style).NumberFormat];
                if (IsDateFormat(format)) return platform::VarFromDateTime(DateTimeOfSerial(cell->Number));
                return Variant(cell->Number);
            }
            case TCellKind::String:
                return Variant(model.Strings[cell->String]);
            case TCellKind::Boolean:
                return Variant(cell->Number != 0);
            case TCellKind::Kept:
            case TCellKind::Blank:
                break;
        }
        return Variant();
    };
    // A single cell gives a scalar. Any larger range gives a one-based 2-D array, rows first, even
    // when it is a single row or column.
    if (FArea.Top == FArea.Bottom && FArea.Left == FArea.Right) return valueAt(FArea.Top, FArea.Left);
    const long long cells = static_cast<long long>(FArea.Bottom - FArea.Top + 1) * (FArea.Right - FArea.Left + 1);
    if (cells > MaxCellsEdited) RaiseExcelError(TExcelError::NotSupported, {"reading so many cells"});
    Variant array = platform::VarArrayCreate({1, FArea.Bottom - FArea.Top + 1, 1, FArea.Right - FArea.Left + 1},
                                             platform::varVariant);
    for (int r = FArea.Top; r <= FArea.Bottom; ++r)
        for (int c = FArea.Left; c <= FArea.Right; ++c)
            platform::VarArrayPut(array, valueAt(r, c), {r - FArea.Top + 1, c - FArea.Left + 1});
    return array;
}

std::string TRange::NumberFormat() const {
    return FWorkbook->Model().Styles.NumberFormats[FirstStyle().NumberFormat];
}

void TRange::SetNumberFormat(const std::string& given) {
    // An empty format is the general one.
    const std::string format = given.empty() ? "General" : ValidUtf8(given);
    const std::uint32_t index = FWorkbook->Model().Styles.NumberFormats.Index(format);
    EditStyle([index](TStyleTable&, TStyle& style) { style.NumberFormat = index; });
}

double TRange::ColumnWidth() const {
    // Reads only the range's first column.
    const TColumnData* column = FSheet.Column(FArea.Left);
    if (column == nullptr) return DefaultColumnWidth;
    // A hidden column reports 0 but keeps its stored width.
    if (column->Hidden) return 0;
    return column->Width < 0 ? DefaultColumnWidth : column->Width;
}

void TRange::SetColumnWidth(double width) {
    // The check is written negated so NaN also fails it.
    if (!(width >= 0 && width <= 255)) OutOfRange(width, "ColumnWidth");
    CheckUnprotected();
    // The right bound is clamped to MaxColumns, so the loop never edits a column past the sheet's
    // last.
    const int last = std::min(FArea.Right, MaxColumns);
    for (int c = FArea.Left; c <= last; ++c) {
        TColumnData& column = FSheet.EditColumn(c);
        // A width of 0 hides the column; showing it again brings back the width it had.
        if (width == 0)
            column.Hidden = true;
        else
            column.Width = width, column.Hidden = false;
    }
}

double TRange::RowHeight() const {
    const TRowData* row = FSheet.Row(FArea.Top);
    if (row == nullptr) return DefaultRowHeight;
    if (row->Hidden) return 0;
    return row->Height < 0 ? DefaultRowHeight : row->Height;
}

// The negated check rejects NaN as well. The height is stored as a float, and 0 hides the row
// while keeping its old height, as with columns.
void TRange::SetRowHeight(double height) {
    if (!(height >= 0 && height <= 409)) OutOfRange(height, "RowHeight");
    CheckUnprotected();
    if (FArea.Bottom - FArea.Top + 1 > MaxCellsEdited) RaiseExcelError(TExcelError::NotSupported, {"so many rows"});
    for (int r = FArea.Top; r <= FArea.Bottom; ++r) {
        TRowData& row = FSheet.EditRow(r);
        if (height == 0)
            row.Hidden = true;
        else
            row.Height = static_cast<float>(height), row.Hidden = false;
    }
}

bool TRange::Hidden() const {
    // Only whole-row ranges that are not the whole sheet read a row. Every other range, the whole
    // sheet included, reads its first column.
    if (WholeRows() && !WholeColumns()) {
        const TRowData* row = FSheet.Row(FArea.Top);
        return row != nullptr && row->Hidden;
    }
    const TColumnData* column = FSheet.Column(FArea.Left);
    return column != nullptr && column->Hidden;
}

void TRange::SetHidden(bool hidden) {
    CheckUnprotected();
    if (WholeRows() && !WholeColumns()) {
        for (int r = FArea.Top; r <= FArea.Bottom; ++r)
            if (hidden || r <= FSheet.RowCount()) FSheet.EditRow(r).Hidden = hidden;
        return;
    }
    // A range that is neither whole rows nor whole columns is refused here.
    if (!WholeColumns()) RaiseExcelError(TExcelError::NotSupported, {"hiding part of a row or column"});
    for (int c = FArea.Left; c <= FArea.Right; ++c)
        if (hidden || c <= FSheet.ColumnCount()) FSheet.EditColumn(c).Hidden = hidden;
}

void TRange::SetHorizontalAlignment(int alignment) {
    // Only these eight codes are accepted; any other value raises.
    static constexpr int Codes[] = {1, -4131, -4108, -4152, 5, -4130, 7, -4117};
    if (std::find(std::begin(Codes), std::end(Codes), alignment) == std::end(Codes))
        OutOfRange(alignment, "HorizontalAlignment");
    EditStyle([alignment](TStyleTable&, TStyle& style) { style.Alignment = alignment; });
}

void TRange::Select() {
    // The selection is stored on the range's own sheet, not the active one.
    FSheet.Selection = FArea;
    // Selecting activates the sheet, as it does in the application's window.
    for (std::size_t i = 0; i < FWorkbook->Model().Sheets.size(); ++i)
        if (FWorkbook->Model().Sheets[i].get() == &FSheet) FWorkbook->Activate(FWorkbook->Sheet(static_cast<int>(i + 1)));
}

void TRange::AutoFit() {
    CheckUnprotected();
    if (WholeRows() && !WholeColumns()) {
        // Rows fit their default height again.
        const int last = std::min(FArea.Bottom, FSheet.RowCount());
        // A height of -1 means unset, so RowHeight reports the default again. Rows past RowCount
        // have no record and already report it.
        for (int r = FArea.Top; r <= last; ++r) FSheet.EditRow(r).Height = -1;
        return;
    }
    // Any range that is not whole rows fits its columns, whether they are whole or not.
    FitColumns(FWorkbook->Model(), FSheet, FArea);
}

// The index is one-based within the range. For B3:D7, Rows(2) is B4:D4. With no index the same
// area is returned, but it counts rows, so Rows.Count of B3:D7 is 5.
std::shared_ptr<TRange> TRange::Rows(const DispArg& index) {
    TArea area = FArea;
    if (!index.IsMissing()) {
        const int i = index.Integer();
        if (i < 1 || i > FArea.Bottom - FArea.Top + 1) OutOfRange(i, "Rows");
        area.Top = area.Bottom = FArea.Top + i - 1;
    }
    return std::make_shared<TRange>(FWorkbook, FSheet, area, TCountBy::Rows);
}

std::shared_ptr<TRange> TRange::Columns(const DispArg& index) {
    TArea area = FArea;
    if (!index.IsMissing()) {
        const int i = index.Integer();
        // For B3:D7, Columns(3) is D3:D7, and Columns(4) raises.
        if (i < 1 || i > FArea.Right - FArea.Left + 1) OutOfRange(i, "Columns");
        area.Left = area.Right = FArea.Left + i - 1;
    }
    return std::make_shared<TRange>(FWorkbook, FSheet, area, TCountBy::Columns);
}

// The members of the range's views, with access to their range.
struct TRangeMembers {
    // The views hold their range privately, and TRangeMembers, a friend of each view, reads FRange
    // through these.
    static std::shared_ptr<TRange> Of(TInterior& i) { return i.FRange; }
    static std::shared_ptr<TRange> Of(TFont& f) { return f.FRange; }
    static std::shared_ptr<TRange> Of(TBorders& b) { return b.FRange; }

    static const TFontSpec& FontOf(TFont& f) {
        const std::shared_ptr<TRange> range = Of(f);
        // Font getters report the top-left cell's font.
        return range->Workbook().Model().Styles.Fonts[range->FirstStyle().Font];
    }
    // The font spec is copied, changed and looked up again with Index, so equal fonts share one
    // entry. The result lands in every edited style.
    static void EditFont(TFont& f, const std::function<void(TFontSpec&)>& change) {
        Of(f)->EditStyle([&](TStyleTable& table, TStyle& style) {
            TFontSpec font = table.Fonts[style.Font];
            change(font);
            style.Font = table.Fonts.Index(font);
        });
    }
};

// The table is built once and shared by every range. Each member routes to the methods above, and
// Interior, Font and Borders each get a new view over the same range.
const DispatchTable& TRange::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TRange>("Excel.Range")
            .Get("Count", &TRange::Count)
            .Get("Row", [](TRange& r) { return r.Area().Top; })
            .Get("Column", [](TRange& r) { return r.Area().Left; })
            .Get("Rows", {"Index"}, [](TRange& r, const DispArgs& a) { return r.Rows(a[0]); })
            .Get("Columns", {"Index"}, [](TRange& r, const DispArgs& a) { return r.Columns(a[0]); })
            .Property("Value", &TRange::Value, [](TRange& r, const DispArgs& a) { r.SetValue(a.PutValue().Value()); })
            .Get("Interior",
                 [](TRange& r) { return std::make_shared<TInterior>(std::static_pointer_cast<TRange>(r.shared_from_this())); })
            .Get("Font",
                 [](TRange& r) { return std::make_shared<TFont>(std::static_pointer_cast<TRange>(r.shared_from_this())); })
            .Get("Borders", {"Index"},
                 [](TRange& r, const DispArgs& a) -> Variant {
                     auto self = std::static_pointer_cast<TRange>(r.shared_from_this());
                     // Borders with no index gives the collection. With an index it gives one
                     // border at once, and EdgeOf checks the index only when that border is used.
                     if (a[0].IsMissing()) return Variant(std::make_shared<TBorders>(self));
                     return Variant(std::make_shared<TBorder>(self, a[0].Integer()));
                 })
            .Property("NumberFormat", &TRange::NumberFormat, &TRange::SetNumberFormat)
            .Property("ColumnWidth", &TRange::ColumnWidth, &TRange::SetColumnWidth)
            .Property("RowHeight", &TRange::RowHeight, &TRange::SetRowHeight)
            .Property("Hidden", &TRange::Hidden, &TRange::SetHidden)
            .Property("HorizontalAlignment", &TRange::HorizontalAlignment, &TRange::SetHorizontalAlignment)
            .Method("Select", &TRange::Select)
            .Method("AutoFit", &TRange::AutoFit);
    return table;
}

const DispatchTable& TInterior::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TInterior>("Excel.Interior")
            .Property(
                "Color",
                [](TInterior& i) {
                    const std::shared_ptr<TRange> range = TRangeMembers::Of(i);
                    const std::uint32_t fill = range->FirstStyle().Fill;
                    // Fill index 0 has no color entry and reads as White. Any other index is
                    // looked up in the fill table.
                    return fill == 0 ? White : range->Workbook().Model().Styles.Fills[fill];
                },
                [](TInterior& i, double value) {
                    // Values outside 0 to 0xFFFFFF, and NaN, raise before the style changes.
                    if (!(value >= 0 && value <= 0xFFFFFF)) OutOfRange(value, "Color");
                    const auto color = static_cast<std::int32_t>(value);
                    TRangeMembers::Of(i)->EditStyle(
                        [color](TStyleTable& table, TStyle& style) { style.Fill = table.Fills.Index(color); });
                });
    return table;
}

namespace {

// Underline codes: 2 single, -4142 none; a Boolean True is single.
bool UnderlineOf(const Variant& value) {
    // Booleans map directly. Any other value is read as an integer, and every code other than
    // -4142 and 0 means underlined: 2 is on, -4142 is off.
    if (platform::VarType(value) == platform::varBoolean) return value.AsBoolean();
    const int code = value.AsInteger();
    return code != -4142 && code != 0;
}

}  // namespace

const DispatchTable& TFont::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TFont>("Excel.Font")
            .Property(
                "Name", [](TFont& f) { return TRangeMembers::FontOf(f).Name; },
                [](TFont& f, const std::string& name) {
                    const std::string valid = ValidUtf8(name);
                    // An empty name, including one that ValidUtf8 reduces to empty, is refused.
                    if (valid.empty()) RaiseExcelError(TExcelError::ValueOutOfRange, {"\"\"", "Font.Name"});
                    TRangeMembers::EditFont(f, [&](TFontSpec& font) { font.Name = valid; });
                })
            .Property(
                "Size", [](TFont& f) { return TRangeMembers::FontOf(f).Size; },
                [](TFont& f, double size) {
                    if (!(size >= 1 && size <= 409)) OutOfRange(size, "Font.Size");
                    TRangeMembers::EditFont(f, [&](TFontSpec& font) { font.Size = size; });
                })
            .Property(
                "Color",
                [](TFont& f) {
                    const std::int32_t color = TRangeMembers::FontOf(f).Color;
                    // NoColor, a font with no color of its own, reads as 0.
                    return color == NoColor ? 0 : color;
                },
                [](TFont& f, double value) {
                    if (!(value >= 0 && value <= 0xFFFFFF)) OutOfRange(value, "Font.Color");
                    TRangeMembers::EditFont(f, [&](TFontSpec& font) { font.Color = static_cast<std::int32_t>(value); });
                })
            .Property(
                "Bold", [](TFont& f) { return TRangeMembers::FontOf(f).Bold; },
                [](TFont& f, bool on) { TRangeMembers::EditFont(f, [&](TFontSpec& font) { font.Bold = on; }); })
            .Property(
                "Italic", [](TFont& f) { return TRangeMembers::FontOf(f).Italic; },
                [](TFont& f, bool on) { TRangeMembers::EditFont(f, [&](TFontSpec& font) { font.Italic = on; }); })
            .Property(
                "Underline", [](TFont& f) { return TRangeMembers::FontOf(f).Underline ? 2 : -4142; },
                [](TFont& f, const DispArgs& a) {
                    const bool on = UnderlineOf(a.PutValue().Value());
                    TRangeMembers::EditFont(f, [&](TFontSpec& font) { font.Underline = on; });
                });
    return table;
}

const DispatchTable& TBorders::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TBorders>("Excel.Borders")
            .Get("Item", {"Index"}, [](TBorders& b, const DispArgs& a) {
                // The border index is checked only when LineStyle is read or set, through EdgeOf.
                return std::make_shared<TBorder>(TRangeMembers::Of(b), a[0].Integer());
            });
    return table;
}

namespace {

// The edge of a cell that border index `index` sets, for the part of `area` it applies to.
struct TEdge {
    TArea Area;
    // A pointer to the member of TBorderSpec that the edge sets, so one code path serves all four
    // sides.
    std::int16_t TBorderSpec::*Side;
};

// Narrows the area to its outer row or column on one side. For B2:D5, index 10 gives D2:D5 with
// Side Right, and index 8 gives B2:D2 with Side Top.
TEdge EdgeOf(const TArea& area, int index) {
    TEdge edge{area, nullptr};
    switch (index) {
        case 7:  // left edge
            edge.Area.Right = area.Left;
            edge.Side = &TBorderSpec::Left;
            break;
        case 10:  // right edge
            edge.Area.Left = area.Right;
            edge.Side = &TBorderSpec::Right;
            break;
        case 8:  // top edge
            edge.Area.Bottom = area.Top;
            edge.Side = &TBorderSpec::Top;
            break;
        case 9:  // bottom edge
            edge.Area.Top = area.Bottom;
            edge.Side = &TBorderSpec::Bottom;
            break;
        default:
            RaiseExcelError(TExcelError::ValueOutOfRange, {platform::IntToStr(index), "Borders"});
    }
    return edge;
}

bool IsLineStyle(int style) {
    // Only these eight codes are accepted as line styles.
    static constexpr int Styles[] = {1, -4115, -4118, -4119, -4142, 4, 5, 13};
    return std::find(std::begin(Styles), std::end(Styles), style) != std::end(Styles);
}

}  // namespace

int TBorder::LineStyle() const {
    const TEdge edge = EdgeOf(FRange->Area(), FIndex);
    const TBorderSpec& border =
        FRange->Workbook().Model().Styles.Borders[FRange->Workbook().Model().Styles.Style(
            FRange->Sheet().StyleAt(edge.Area.Top, edge.Area.Left)).Border];
    // Only the top-left cell of the edge is read.
    const int style = border.*edge.Side;
    // A stored 0 reads back as -4142, the reverse of the mapping SetLineStyle applies.
    return style == 0 ? -4142 : style;
}

void TBorder::SetLineStyle(int style) {
    if (!IsLineStyle(style)) OutOfRange(style, "LineStyle");
    const TEdge edge = EdgeOf(FRange->Area(), FIndex);
    // The same mapping in the other direction: -4142 is stored as 0, and other codes are stored
    // unchanged.
    const auto stored = static_cast<std::int16_t>(style == -4142 ? 0 : style);
    // Only the edge's row or column is edited. Inner cells keep their borders, and so do the
    // range's whole columns or rows unless the edge itself spans them.
    FRange->EditStyle(edge.Area, [&](TStyleTable& table, TStyle& s) {
        TBorderSpec border = table.Borders[s.Border];
        border.*edge.Side = stored;
        s.Border = table.Borders.Index(border);
    });
}

const DispatchTable& TBorder::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TBorder>("Excel.Border").Property("LineStyle", &TBorder::LineStyle, &TBorder::SetLineStyle);
    return table;
}

}  // namespace office::excel
