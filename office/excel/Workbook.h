// A workbook and its sheets. The workbook owns its model; each sheet of the model has one
// automation object for the workbook's life, so that a sheet keeps its identity however it
// is reached.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "office/excel/WorkbookModel.h"
#include "platform/ole/AutomationObject.h"
#include "platform/rtl/FormatSettings.h"

namespace office::package {
class TFileLock;
}

namespace office::excel {

class TWorkbooks;
class TWorksheet;

class TWorkbook : public platform::AutomationObject {
public:
    TWorkbook(std::weak_ptr<TWorkbooks> owner, std::unique_ptr<TWorkbookModel> model, std::string name,
              std::shared_ptr<const platform::TFormatSettings> regional);

    TWorkbookModel& Model() { return *FModel; }
    const platform::TFormatSettings& Regional() const { return *FRegional; }
    const std::string& Name() const { return FName; }

    int SheetCount() const { return static_cast<int>(FSheets.size()); }
    std::shared_ptr<TWorksheet> Sheet(int index) const;  // 1-based; raises the no-such-item error
    std::shared_ptr<TWorksheet> SheetNamed(const std::string& name) const;
    // A new sheet before the active one, made active.
    std::shared_ptr<TWorksheet> AddSheet();
    std::shared_ptr<TWorksheet> ActiveSheet() const { return FActive.lock(); }
    // Makes `sheet` the one the workbook opens on when saved.
    void Activate(const std::shared_ptr<TWorksheet>& sheet);

    // Saves under `fileName` in file format `fileFormat` (missing: the workbook format).
    void SaveAs(const std::string& fileName, const platform::DispArg& fileFormat);
    void Close();
    // Keeps the lock on the file the workbook was opened (or made) from while it is open.
    void HoldLock(std::shared_ptr<package::TFileLock> lock) { FLock = std::move(lock); }

protected:
    const platform::DispatchTable& Members() const override;

private:
    friend class TWorkbooks;
    // Makes one sheet object per sheet of the model; the model's active one (the first when it
    // names none) becomes active.
    void Attach();

    std::weak_ptr<TWorkbooks> FOwner;
    std::unique_ptr<TWorkbookModel> FModel;
    std::string FName;
    std::shared_ptr<const platform::TFormatSettings> FRegional;
    std::vector<std::shared_ptr<TWorksheet>> FSheets;
    std::weak_ptr<TWorksheet> FActive;
    int FNextSheet = 1;
    std::shared_ptr<package::TFileLock> FLock;
};

// The workbook's sheets as a collection.
class TSheets : public platform::AutomationObject {
public:
    explicit TSheets(std::shared_ptr<TWorkbook> workbook) : FWorkbook(std::move(workbook)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TWorkbook> FWorkbook;
};

}  // namespace office::excel
