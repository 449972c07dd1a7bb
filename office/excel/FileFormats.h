// Saving by file-format code, in one place: no code, or 51, is the workbook package (.xlsx
// content whatever the file's extension); 16, 27, 29 and 33 are the one-sheet legacy
// worksheets, 39 and 43 the compound-file workbooks; every other code is refused.
#pragma once

#include <optional>
#include <string>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

inline constexpr int OpenXmlWorkbook = 51;

// Saves `model` under `fileName`; raises the file-format error for a code no writer takes,
// else the writer's errors. A one-sheet format holds `activeSheet` (the first sheet when null).
void SaveWorkbookAs(const TWorkbookModel& model, const std::string& fileName, std::optional<int> fileFormat,
                    const TSheetModel* activeSheet = nullptr);

}  // namespace office::excel
