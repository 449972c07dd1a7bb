/*
 * Saves a workbook model under a file-format code. An absent code counts as 51 and goes to the
 * package writer, and codes that IsBiffFormat accepts go to the BIFF writer. Any other code raises
 * the file-format error with the code as its text.
 */
#include "office/excel/FileFormats.h"

#include "office/excel/BiffWorkbook.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/Packager.h"
#include "platform/rtl/SysUtils.h"

namespace office::excel {

void SaveWorkbookAs(const TWorkbookModel& model, const std::string& fileName, std::optional<int> fileFormat,
                    const TSheetModel* activeSheet) {
    const int code = fileFormat.value_or(OpenXmlWorkbook);
    if (code == OpenXmlWorkbook)
        SavePackage(model, fileName);
    else if (IsBiffFormat(code))
        SaveBiffWorkbook(model, fileName, code, activeSheet);
    else
        RaiseExcelError(TExcelError::FileFormat, {platform::IntToStr(code)});
}

}  // namespace office::excel
