// The table grid: rows are added by inserting one row's cells into the sequence.
#include "office/word/TableData.h"

namespace office::word {

TTableData::TTableData(int rows, int columns, int width)
    : Widths(static_cast<std::size_t>(columns), width),
      FRows(rows),
      FColumns(columns),
      FCells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) {
    Borders.fill(1);
}

void TTableData::InsertRow(int before) {
    if (before == FRows) {
        // The usual case, a row added at the end: its cells are made in place.
        for (int column = 0; column < FColumns; ++column) FCells.emplace_back();
        ++FRows;
        return;
    }
    FCells.insert(FCells.begin() + static_cast<std::ptrdiff_t>(Index(before, 0)), static_cast<std::size_t>(FColumns),
                  TParagraph{});
    ++FRows;
}

std::uint64_t TTableData::Length() const {
    std::uint64_t length = static_cast<std::uint64_t>(FRows);
    for (const TParagraph& cell : FCells) length += cell.Length() + 1;
    return length;
}

std::uint64_t TTableData::CellOffset(int row, int column) const {
    std::uint64_t offset = static_cast<std::uint64_t>(row);
    const std::size_t end = Index(row, column);
    for (std::size_t i = 0; i < end; ++i) offset += FCells[i].Length() + 1;
    return offset;
}

}  // namespace office::word
