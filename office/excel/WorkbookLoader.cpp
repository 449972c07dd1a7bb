#include "office/excel/WorkbookLoader.h"

#include "office/excel/ExcelErrors.h"
#include "platform/rtl/FileName.h"

namespace office::excel {

std::unique_ptr<TWorkbookModel> LoadWorkbook(const std::string& fileName) {
    if (!platform::FileExists(fileName)) RaiseExcelError(TExcelError::FileNotFound, {fileName});
    RaiseExcelError(TExcelError::NotSupported, {"opening a workbook file"});
}

}  // namespace office::excel
