// Saving by file-format code, in one place: no code, or 51, is the workbook package (.xlsx
// content whatever the file's extension); 39 and 43 are the compound-file workbooks; every
// other code is refused until its writer exists.
#pragma once

#include <optional>
#include <string>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

inline constexpr int OpenXmlWorkbook = 51;

// Saves `model` under `fileName`; raises the file-format error for a code no writer takes,
// else the writer's errors.
void SaveWorkbookAs(const TWorkbookModel& model, const std::string& fileName, std::optional<int> fileFormat);

}  // namespace office::excel
