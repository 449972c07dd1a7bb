// Rows and columns grow on demand; a row's cells stay sorted, so that appending at the end of
// a row (the usual case) costs nothing beyond the push.
#include "office/excel/WorkbookModel.h"

#include <algorithm>
#include <cstring>

namespace office::excel {

namespace {

// Builds a byte key from the style's fields for deduplication. Rotation shares a word with
// WrapText, and Indent with the three protection and shrink flags. Fields not packed here play no
// part in whether two styles are equal.
std::string KeyOf(const TStyle& style) {
    const std::uint32_t fields[] = {style.Font, style.Fill, style.Border, style.NumberFormat,
                                    static_cast<std::uint32_t>(style.Alignment), static_cast<std::uint32_t>(style.Kept),
                                    static_cast<std::uint32_t>(style.Vertical),
                                    static_cast<std::uint32_t>(style.Rotation) << 1 | (style.WrapText ? 1u : 0u),
                                    static_cast<std::uint32_t>(style.Indent) << 3 | (style.ShrinkToFit ? 4u : 0u) |
                                        (style.Locked ? 2u : 0u) | (style.FormulaHidden ? 1u : 0u)};
    std::string key(sizeof fields, '\0');
    std::memcpy(key.data(), fields, sizeof fields);
    return key;
}

}  // namespace

TStyleTable::TStyleTable() {
    // Style 0 is always the default TStyle, and its key is indexed so that adding a default style
    // returns 0.
    FStyles.push_back(TStyle());
    FIndex.emplace(KeyOf(TStyle()), 0);
}

std::uint32_t TStyleTable::Add(const TStyle& style) {
    // emplace leaves an existing key alone, so an equal style returns its first index and is not
    // stored again.
    const auto [at, added] = FIndex.emplace(KeyOf(style), static_cast<std::uint32_t>(FStyles.size()));
    if (added) FStyles.push_back(style);
    return at->second;
}

std::uint32_t TStyleTable::TEdit::operator()(std::uint32_t style) {
    // Each source style is changed once per edit. Later cells with the same style reuse the
    // result, so a range of equal styles stays one style.
    const auto found = FDone.find(style);
    if (found != FDone.end()) return found->second;
    TStyle changed = FTable.Style(style);
    FChange(FTable, changed);
    // Clearing Kept makes the edited style compare unequal to the file's format it came from, so
    // it is no longer written as that format.
    changed.Kept = -1;  // an edited format is the model's own
    const std::uint32_t result = FTable.Add(changed);
    FDone.emplace(style, result);
    return result;
}

std::uint32_t TStringTable::Add(std::string_view text) {
    // Looks the text up without building a string; a new text is copied once into the index.
    if (const auto found = FIndex.find(text); found != FIndex.end()) return found->second;
    const auto [at, added] = FIndex.emplace(std::string(text), static_cast<std::uint32_t>(FItems.size()));
    // FItems points at the index's own copy of the key, so each text's index is its position in
    // FItems.
    if (added) FItems.push_back(&at->first);
    return at->second;
}

const TRowData* TSheetModel::Row(int row) const {
    // Rows are 1-based. Row 0, a negative row or one past the end gives nullptr rather than
    // growing the sheet.
    return row >= 1 && row <= RowCount() ? &FRows[static_cast<std::size_t>(row - 1)] : nullptr;
}

TRowData& TSheetModel::EditRow(int row) {
    // Growing fills the gap with default rows, so EditRow(5) on an empty sheet makes rows 1
    // through 5.
    if (row > RowCount()) FRows.resize(static_cast<std::size_t>(row));
    return FRows[static_cast<std::size_t>(row - 1)];
}

const TColumnData* TSheetModel::Column(int column) const {
    return column >= 1 && column <= ColumnCount() ? &FColumns[static_cast<std::size_t>(column - 1)] : nullptr;
}

TColumnData& TSheetModel::EditColumn(int column) {
    if (column > ColumnCount()) FColumns.resize(static_cast<std::size_t>(column));
    return FColumns[static_cast<std::size_t>(column - 1)];
}

const TCell* TSheetModel::Cell(int row, int column) const {
    const TRowData* data = Row(row);
    if (data == nullptr) return nullptr;
    // Cells store 0-based columns, so column 1 is searched as 0.
    const auto column0 = static_cast<std::uint16_t>(column - 1);
    // Binary search relies on every row's cells staying sorted by column, which EditCell keeps.
    const auto at = std::lower_bound(data->Cells.begin(), data->Cells.end(), column0,
                                     [](const TCell& c, std::uint16_t col) { return c.Column < col; });
    return at != data->Cells.end() && at->Column == column0 ? &*at : nullptr;
}

std::uint32_t TSheetModel::StyleAt(int row, int column) const {
    // Precedence is the cell's own style, then the row's, then the column's, then style 0.
    if (const TCell* cell = Cell(row, column)) return cell->Style;
    if (const TRowData* data = Row(row); data != nullptr && data->HasStyle) return data->Style;
    if (const TColumnData* data = Column(column); data != nullptr && data->HasStyle) return data->Style;
    return 0;
}

TCell& TSheetModel::EditCell(int row, int column) {
    const auto column0 = static_cast<std::uint16_t>(column - 1);
    TRowData& data = EditRow(row);
    std::vector<TCell>& cells = data.Cells;
    // Appending past the last cell, the usual order when loading, skips the search.
    if (cells.empty() || cells.back().Column < column0) {
        TCell cell;
        cell.Column = column0;
        // A new cell takes the style it showed while empty, from its row or column.
        cell.Style = StyleAt(row, column);
        cells.push_back(cell);
        return cells.back();
    }
    const auto at = std::lower_bound(cells.begin(), cells.end(), column0,
                                     [](const TCell& c, std::uint16_t col) { return c.Column < col; });
    if (at != cells.end() && at->Column == column0) return *at;
    TCell cell;
    cell.Column = column0;
    cell.Style = StyleAt(row, column);
    return *cells.insert(at, cell);
}

void TSheetModel::ClearValue(int row, int column) {
    // Only an existing cell is cleared, so clearing never creates a cell. Its style stays.
    if (Cell(row, column) == nullptr) return;
    TCell& cell = EditCell(row, column);
    cell.Kind = TCellKind::Blank;
    cell.Number = 0;
}

TArea TSheetModel::UsedArea() const {
    int top = 0, bottom = 0, left = 0, right = 0;
    const auto take = [&](int r1, int c1, int r2, int c2) {
        // Rows start at 1, so top == 0 means nothing has been taken yet.
        if (top == 0) {
            top = r1, left = c1, bottom = r2, right = c2;
            return;
        }
        top = std::min(top, r1), left = std::min(left, c1);
        bottom = std::max(bottom, r2), right = std::max(right, c2);
    };
    for (int r = 1; r <= RowCount(); ++r) {
        const TRowData& data = FRows[static_cast<std::size_t>(r - 1)];
        for (const TCell& cell : data.Cells)
            if (cell.Kind != TCellKind::Blank || cell.Style != 0) take(r, cell.Column + 1, r, cell.Column + 1);
    }
    // A merged area is used as a whole, so that nothing is written under it.
    for (const TArea& area : MergedCells) take(area.Top, area.Left, area.Bottom, area.Right);
    // An empty sheet with no merges gives a default TArea.
    if (top == 0) return TArea{};
    return TArea{top, left, bottom, right};
}

TWorkbookModel::TWorkbookModel() = default;

TSheetModel& TWorkbookModel::InsertSheet(std::size_t position, std::string name) {
    auto sheet = std::make_unique<TSheetModel>();
    sheet->Name = std::move(name);
    // A position past the end appends the sheet.
    position = std::min(position, Sheets.size());
    return **Sheets.insert(Sheets.begin() + static_cast<std::ptrdiff_t>(position), std::move(sheet));
}

std::size_t TWorkbookModel::ActiveIndex() const {
    for (std::size_t i = 0; i < Sheets.size(); ++i)
        if (Sheets[i].get() == Active) return i;
    // An unset Active, or one no longer among the sheets, reports the first sheet.
    return 0;
}

std::uint32_t TWorkbookModel::AddImage(TImage image) {
    for (std::size_t i = 0; i < FImages.size(); ++i)
        if (FImages[i].Data == image.Data) return static_cast<std::uint32_t>(i + 1);
    FImages.push_back(std::move(image));
    return static_cast<std::uint32_t>(FImages.size());
}

}  // namespace office::excel
