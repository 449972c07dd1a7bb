// The application, its workbooks and its window.
#include "office/excel/Application.h"

#include <algorithm>

#include "office/excel/ExcelErrors.h"
#include "office/excel/ExcelServer.h"
#include "office/excel/Workbook.h"
#include "office/excel/WorkbookLoader.h"
#include "office/excel/Worksheet.h"
#include "office/package/FileLock.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/FileName.h"

using platform::DispArgs;
using platform::DispatchTable;

namespace office::excel {

namespace {

// The lock on a file about to be read; another program's is waited for a short time.
std::shared_ptr<package::TFileLock> LockForReading(const std::string& fileName, bool exclusive) {
    return WithExcelErrors(
        [&] { return package::LockFile(fileName, exclusive, package::TPackageFailure::CannotOpen); });
}

}  // namespace

TWorkbooks::TWorkbooks(std::shared_ptr<const platform::TFormatSettings> regional) : FRegional(std::move(regional)) {}

std::shared_ptr<TWorkbook> TWorkbooks::Item(int index) const {
    if (index < 1 || index > Count()) RaiseExcelError(TExcelError::NoSuchItem);
    return FItems[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<TWorkbook> TWorkbooks::Adopt(std::shared_ptr<TWorkbook> workbook) {
    workbook->Attach();
    FItems.push_back(workbook);
    return workbook;
}

std::shared_ptr<TWorkbook> TWorkbooks::Add(const std::string& templateFile) {
    auto self = std::static_pointer_cast<TWorkbooks>(shared_from_this());
    if (templateFile.empty()) {
        // A new workbook has one sheet, as the application's current versions give one.
        auto model = std::make_unique<TWorkbookModel>();
        model->InsertSheet(0, "Sheet1");
        return Adopt(std::make_shared<TWorkbook>(self, std::move(model), "Book" + std::to_string(++FUntitled),
                                                 FRegional));
    }
    // A workbook made from a template is untitled, named after the template. The template
    // stays locked, shared, while the workbook is open: saved over the template, the workbook
    // makes it exclusive, and no other program has saved over it in between.
    std::shared_ptr<package::TFileLock> lock = LockForReading(templateFile, false);
    std::unique_ptr<TWorkbookModel> model = LoadWorkbook(templateFile);
    model->FileFormat.reset();  // a new workbook, saved as a workbook package unless told otherwise
    const std::string base = platform::ChangeFileExt(platform::ExtractFileName(templateFile), "");
    auto workbook = std::make_shared<TWorkbook>(self, std::move(model), base + std::to_string(++FUntitled), FRegional);
    workbook->HoldLock(std::move(lock));
    return Adopt(workbook);
}

std::shared_ptr<TWorkbook> TWorkbooks::Open(const std::string& fileName) {
    auto self = std::static_pointer_cast<TWorkbooks>(shared_from_this());
    // Locked before it is read, exclusively, as it may be saved over.
    std::shared_ptr<package::TFileLock> lock = LockForReading(fileName, true);
    auto workbook =
        std::make_shared<TWorkbook>(self, LoadWorkbook(fileName), platform::ExtractFileName(fileName), FRegional);
    workbook->HoldLock(std::move(lock));
    return Adopt(workbook);
}

void TWorkbooks::Remove(const TWorkbook* workbook) {
    std::erase_if(FItems, [&](const std::shared_ptr<TWorkbook>& item) { return item.get() == workbook; });
}

void TWorkbooks::CloseAll() {
    // A workbook a caller still holds is closed all the same: its file is let go.
    for (const std::shared_ptr<TWorkbook>& workbook : FItems) workbook->HoldLock(nullptr);
    FItems.clear();
}

const DispatchTable& TWorkbooks::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TWorkbooks>("Excel.Workbooks")
            .Get("Count", &TWorkbooks::Count)
            .Get("Item", {"Index"}, [](TWorkbooks& w, const DispArgs& a) { return w.Item(a[0].Integer()); })
            .Method("Add", {"Template"}, [](TWorkbooks& w, const DispArgs& a) { return w.Add(a[0].String("")); })
            .Method("Open", {"FileName"}, [](TWorkbooks& w, const DispArgs& a) { return w.Open(a[0].String()); });
    return table;
}

namespace {

TSheetModel* ActiveSheetModel(const std::shared_ptr<TApplication>& application) {
    if (!application) RaiseExcelError(TExcelError::NoWorkbook);
    return &application->ActiveSheet()->Model();
}

}  // namespace

bool TWindow::FreezePanes() const {
    const TSheetModel* sheet = ActiveSheetModel(FApplication.lock());
    return sheet->FrozenRows > 0 || sheet->FrozenColumns > 0;
}

void TWindow::SetFreezePanes(bool freeze) {
    TSheetModel* sheet = ActiveSheetModel(FApplication.lock());
    sheet->ViewsChanged = true;
    if (!freeze) {
        sheet->FrozenRows = sheet->FrozenColumns = 0;
        return;
    }
    const TArea& at = sheet->Selection;
    sheet->FrozenRows = at.Top - 1;
    sheet->FrozenColumns = at.Left - 1;
    // With nothing above or left of the selection the window would be split at its middle,
    // which a window of no size has not: the first row is frozen instead.
    if (sheet->FrozenRows == 0 && sheet->FrozenColumns == 0) sheet->FrozenRows = 1;
}

const DispatchTable& TWindow::Members() const {
    static const DispatchTable table = DispatchTable::Of<TWindow>("Excel.Window")
                                           .Property("FreezePanes", &TWindow::FreezePanes, &TWindow::SetFreezePanes);
    return table;
}

std::shared_ptr<TApplication> TApplication::Create() {
    auto application = std::make_shared<TApplication>();
    application->FRunning = platform::RegisterActiveObject(application, ApplicationClassId());
    return application;
}

TApplication::TApplication()
    : FWorkbooks(std::make_shared<TWorkbooks>(
          std::make_shared<const platform::TFormatSettings>(platform::LocaleFormatSettings()))) {}

TApplication::~TApplication() { platform::RevokeActiveObject(FRunning); }

std::shared_ptr<TWorksheet> TApplication::ActiveSheet() const {
    const std::shared_ptr<TWorkbook> workbook = FWorkbooks->Active();
    if (!workbook) RaiseExcelError(TExcelError::NoWorkbook);
    return workbook->ActiveSheet();
}

std::shared_ptr<TWindow> TApplication::ActiveWindow() {
    return std::make_shared<TWindow>(std::static_pointer_cast<TApplication>(shared_from_this()));
}

void TApplication::Quit() {
    FWorkbooks->CloseAll();
    platform::RevokeActiveObject(FRunning);
    FRunning = 0;
}

const DispatchTable& TApplication::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TApplication>(ProgId)
            .Property(
                "DisplayAlerts", [](TApplication& a) { return a.DisplayAlerts; },
                [](TApplication& a, bool v) { a.DisplayAlerts = v; })
            .Get("Workbooks", &TApplication::Workbooks)
            .Get("ActiveSheet", &TApplication::ActiveSheet)
            .Get("ActiveWindow", &TApplication::ActiveWindow)
            .Method("Quit", &TApplication::Quit);
    return table;
}

}  // namespace office::excel
