#include "office/excel/FileFormats.h"

#include "office/excel/BiffWorkbook.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/Packager.h"
#include "platform/rtl/SysUtils.h"

namespace office::excel {

void SaveWorkbookAs(const TWorkbookModel& model, const std::string& fileName, std::optional<int> fileFormat) {
    switch (fileFormat.value_or(OpenXmlWorkbook)) {
        case OpenXmlWorkbook:
            SavePackage(model, fileName);
            return;
        case Biff5Workbook:
        case Biff5And8Workbook:
            SaveBiffWorkbook(model, fileName, *fileFormat);
            return;
        default:
            RaiseExcelError(TExcelError::FileFormat, {platform::IntToStr(*fileFormat)});
    }
}

}  // namespace office::excel
