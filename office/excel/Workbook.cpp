// The workbook and its sheets collection.
#include "office/excel/Workbook.h"

#include <algorithm>

#include "office/excel/Application.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/FileFormats.h"
#include "office/excel/Worksheet.h"
#include "office/package/FileLock.h"
#include "platform/rtl/FileName.h"

using platform::DispArgs;
using platform::DispatchTable;

namespace office::excel {

TWorkbook::TWorkbook(std::weak_ptr<TWorkbooks> owner, std::unique_ptr<TWorkbookModel> model, std::string name,
                     std::shared_ptr<const platform::TFormatSettings> regional)
    : FOwner(std::move(owner)), FModel(std::move(model)), FName(std::move(name)), FRegional(std::move(regional)) {}

// Must run once the workbook is owned by a shared_ptr, because shared_from_this needs an owner.
// Wraps each sheet of the model in order, so FSheets[i] is the model's sheet i.
void TWorkbook::Attach() {
    auto self = std::static_pointer_cast<TWorkbook>(shared_from_this());
    for (const auto& sheet : FModel->Sheets) FSheets.push_back(std::make_shared<TWorksheet>(self, *sheet));
    // Automatic names continue from the sheet count. With three sheets, the next name tried is
    // "Sheet4".
    FNextSheet = static_cast<int>(FSheets.size()) + 1;
    // Activate also points the model's Active at the sheet, so the two stay in step.
    if (!FSheets.empty()) Activate(FSheets[FModel->ActiveIndex()]);
}

void TWorkbook::Activate(const std::shared_ptr<TWorksheet>& sheet) {
    FActive = sheet;
    // A null sheet clears the model's active sheet as well.
    FModel->Active = sheet ? &sheet->Model() : nullptr;
}

std::shared_ptr<TWorksheet> TWorkbook::Sheet(int index) const {
    // Indexes start at 1. Both 0 and a value above the count raise NoSuchItem.
    if (index < 1 || index > SheetCount()) RaiseExcelError(TExcelError::NoSuchItem);
    return FSheets[static_cast<std::size_t>(index - 1)];
}

std::shared_ptr<TWorksheet> TWorkbook::SheetNamed(const std::string& name) const {
    for (const auto& sheet : FSheets)
        if (SameSheetName(sheet->Name(), name)) return sheet;
    // No sheet matched under SameSheetName.
    RaiseExcelError(TExcelError::NoSuchItem);
}

std::shared_ptr<TWorksheet> TWorkbook::AddSheet() {
    // Skips names already in use and advances FNextSheet past each one. With FNextSheet 4 and a
    // "Sheet4" present, the new sheet is "Sheet5" and FNextSheet becomes 6.
    std::string name;
    do name = "Sheet" + std::to_string(FNextSheet++);
    while (std::any_of(FSheets.begin(), FSheets.end(), [&](const auto& s) { return SameSheetName(s->Name(), name); }));
    // A new sheet goes before the active one, as the application puts it.
    const std::shared_ptr<TWorksheet> active = ActiveSheet();
    // With no active sheet the new sheet goes at the end.
    const auto at = active ? std::find(FSheets.begin(), FSheets.end(), active) : FSheets.end();
    const auto position = static_cast<std::size_t>(at - FSheets.begin());
    // The model and FSheets insert at the same position, so they keep the same order.
    TSheetModel& model = FModel->InsertSheet(position, name);
    auto sheet = std::make_shared<TWorksheet>(std::static_pointer_cast<TWorkbook>(shared_from_this()), model);
    FSheets.insert(FSheets.begin() + static_cast<std::ptrdiff_t>(position), sheet);
    Activate(sheet);
    return sheet;
}

void TWorkbook::SaveAs(const std::string& fileName, const platform::DispArg& fileFormat) {
    // Without a code a workbook keeps the format it was opened in, so a merge into a legacy
    // file saves it in its own format again.
    const std::optional<int> code = fileFormat.IsMissing() ? FModel->FileFormat : std::optional<int>(fileFormat.Integer());
    // The empty name is rejected before any lock is taken.
    if (fileName.empty()) RaiseExcelError(TExcelError::CannotSave, {fileName, "the file name is empty"});
    // Held from here to the rename whatever the format, so that no other program replaces the
    // file in between; a file this workbook was opened from is locked already.
    const std::shared_ptr<package::TFileLock> lock =
        WithExcelErrors([&] { return package::LockFile(fileName, true, package::TPackageFailure::CannotSave); });
    // The model's active sheet is passed along, so the file records which sheet was active.
    const std::shared_ptr<TWorksheet> active = ActiveSheet();
    SaveWorkbookAs(*FModel, fileName, code, active ? &active->Model() : nullptr);
    // A save in OpenXmlWorkbook is stored as no code, which the FileFormat property reports as
    // OpenXmlWorkbook.
    FModel->FileFormat = code == OpenXmlWorkbook ? std::nullopt : code;
    FName = platform::ExtractFileName(fileName);
}

void TWorkbook::Close() {
    FLock.reset();
    // If the collection is already gone there is nothing to remove the workbook from.
    if (const std::shared_ptr<TWorkbooks> owner = FOwner.lock()) owner->Remove(this);
}

const DispatchTable& TWorkbook::Members() const {
    // "Sheets" and "Worksheets" each return a new TSheets over this same workbook.
    static const DispatchTable table =
        DispatchTable::Of<TWorkbook>("Excel.Workbook")
            .Get("Name", [](TWorkbook& w) { return w.Name(); })
            .Get("Sheets",
                 [](TWorkbook& w) { return std::make_shared<TSheets>(std::static_pointer_cast<TWorkbook>(w.shared_from_this())); })
            .Get("Worksheets",
                 [](TWorkbook& w) { return std::make_shared<TSheets>(std::static_pointer_cast<TWorkbook>(w.shared_from_this())); })
            .Get("ActiveSheet", &TWorkbook::ActiveSheet)
            // The code it would be saved in without one: its file's, else the workbook package's.
            .Get("FileFormat", [](TWorkbook& w) { return w.Model().FileFormat.value_or(OpenXmlWorkbook); })
            .Method("SaveAs", {"FileName", "FileFormat"},
                    [](TWorkbook& w, const DispArgs& a) { w.SaveAs(a[0].String(), a[1]); })
            .Method("Close", {"SaveChanges"}, [](TWorkbook& w, const DispArgs&) { w.Close(); });
    return table;
}

const DispatchTable& TSheets::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TSheets>("Excel.Sheets")
            .Get("Count", [](TSheets& s) { return s.FWorkbook->SheetCount(); })
            .Get("Item", {"Index"},
                 [](TSheets& s, const DispArgs& a) {
                     // A string index looks a sheet up by name; any other value is read as a
                     // 1-based integer.
                     const platform::Variant& index = a[0].Value();
                     const platform::TVarType type = platform::VarType(index);
                     if (type == platform::varString || type == platform::varOleStr)
                         return s.FWorkbook->SheetNamed(index.AsString());
                     return s.FWorkbook->Sheet(a[0].Integer());
                 })
            .Method("Add", [](TSheets& s) { return s.FWorkbook->AddSheet(); });
    return table;
}

}  // namespace office::excel
