// A1-style references: column letters, cells ("B3", "$B$3"), and areas ("A1:D7", "B:C", "2:5").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

// The letters of a 1-based column number (1 "A", 27 "AA"); "" for numbers out of range.
std::string ColumnName(int column);
// "B3" for row 3, column 2.
std::string CellName(int row, int column);
// "A1:D7", or "A1" for one cell.
std::string AreaName(const TArea& area);

// The area a reference names: a cell, two cells joined by ':', whole columns ("B:C") or whole
// rows ("2:5"); dollar signs are allowed; empty when it names none within the sheet.
std::optional<TArea> ParseArea(std::string_view reference);

}  // namespace office::excel
