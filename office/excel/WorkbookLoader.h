// Opening a workbook package (.xlsx, .xlsm, and templates, which open as workbooks): the zip
// is read with every entry checked by the package layer, the workbook is found through the
// package's relationships, and its sheets, cells, styles and widths become the model.
// Everything the model does not know is kept (parts as their bytes, markup as trees, cells
// with formulas whole), so that saving writes it back unchanged.
#pragma once

#include <memory>
#include <string>

#include "office/excel/WorkbookModel.h"

namespace office::excel {

// The model of the workbook in `fileName`. Raises the file-not-found error or the cannot-open
// error with the reason: not a workbook, damaged, an unsafe entry, too large, no workbook part.
std::unique_ptr<TWorkbookModel> LoadWorkbook(const std::string& fileName);

// The same for a package held in memory (`name` stands in the errors).
std::unique_ptr<TWorkbookModel> LoadWorkbookFromMemory(const std::string& data, const std::string& name);

}  // namespace office::excel
