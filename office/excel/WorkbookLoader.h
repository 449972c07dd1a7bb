// Opening a workbook package (.xlsx, .xlsm, and templates, which open as workbooks).
#pragma once

#include <memory>
#include <string>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

// The model of the workbook in `fileName`; raises the file-not-found or cannot-open error.
std::unique_ptr<TWorkbookModel> LoadWorkbook(const std::string& fileName);

}  // namespace office::excel
