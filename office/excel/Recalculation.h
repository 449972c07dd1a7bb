// The cached results of an opened workbook's formulas once its values have changed. The
// application recalculates before it saves; the stand-in has no calculation engine, so it
// recomputes the formulas it can read exactly (numbers, references and ranges of this
// workbook, + - * / ^ %, SUM, MIN, MAX, AVERAGE, COUNT, PRODUCT) and drops the cached result
// of every other formula, so that no reader is shown a figure that may be stale. A workbook
// saved after such a change is also marked for a full recalculation when it is opened.
#pragma once

#include <cstdint>
#include <vector>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

struct TFormulaResult {
    enum class TKind : std::uint8_t {
        Kept,     // not a formula, or nothing changed: the cell is written as it was read
        Value,    // recomputed: the cell's cached result is Value
        Dropped,  // may be stale: the cell is written without a cached result
    } Kind = TKind::Kept;
    double Value = 0;
};

// By sheet, then by kept cell (TLoadedSheet::KeptCells); empty when the model's values have
// not changed since the workbook was opened, or it holds no formula.
using TFormulaResults = std::vector<std::vector<TFormulaResult>>;

TFormulaResults Recalculate(const TWorkbookModel& model);

}  // namespace office::excel
