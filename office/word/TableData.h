// The model of a table that a document makes: a grid of cells, each one compact paragraph,
// kept in one sequence row by row so that a table of many rows costs little more than its
// texts. It also holds the column widths in twips, the six outer and inner borders and
// whether the columns fit their contents.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "office/word/Paragraph.h"

namespace office::word {

// The left and the right margin of every cell, in twips, as the document part writes them.
inline constexpr int CellMarginTwips = 108;

// The borders in the order the table's border element lists them.
enum class TBorderSide { Top, Left, Bottom, Right, InsideH, InsideV };

class TTableData {
public:
    // `rows` x `columns` empty cells, every column `width` twips wide, every border single.
    TTableData(int rows, int columns, int width);

    int Rows() const { return FRows; }
    int Columns() const { return FColumns; }
    // The cell at 0-based `row`, `column`; both must be in range.
    TParagraph& Cell(int row, int column) { return FCells[Index(row, column)]; }
    const TParagraph& Cell(int row, int column) const { return FCells[Index(row, column)]; }
    // Adds an empty row before 0-based `before`, or at the end for `before` = Rows().
    void InsertRow(int before);

    // Character positions the table takes: every cell's content and end mark, every row's mark.
    std::uint64_t Length() const;
    // The offset of a cell's first position from the table's start.
    std::uint64_t CellOffset(int row, int column) const;

    std::vector<int> Widths;               // per column, twips
    std::array<std::int8_t, 6> Borders{};  // line style per TBorderSide: 0 none, 1 single, ...
    bool AutoFit = false;                  // widths were fitted to the contents

private:
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(FColumns) + static_cast<std::size_t>(column);
    }

    int FRows;
    int FColumns;
    std::deque<TParagraph> FCells;
};

}  // namespace office::word
