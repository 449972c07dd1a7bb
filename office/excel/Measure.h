// Fitting column widths to their texts: each cell's shown text is measured with Qt's font
// metrics in the cell's font, at 96 pixels per inch, and the width is counted in characters
// of the default font as the application counts them: 7 pixels per character of Calibri 11,
// with 5 pixels of padding.
#pragma once

#include "office/excel/WorkbookModel.h"

namespace office::excel {

inline constexpr double DigitWidth = 7;
inline constexpr double CellPadding = 5;

// Gives every column of `area` that holds a value the width of its widest shown text; an
// empty column keeps its width.
void FitColumns(const TWorkbookModel& model, TSheetModel& sheet, const TArea& area);

}  // namespace office::excel
