// A worksheet with its page set-up and pictures. The sheet refers to its workbook weakly (the
// workbook keeps its sheets); what a sheet hands out holds the workbook, so that a range
// stays usable while a caller has it.
#pragma once

#include <memory>
#include <string>

#include "office/excel/WorkbookModel.h"
#include "platform/ole/AutomationObject.h"

namespace office::excel {

class TWorkbook;
class TRange;

class TWorksheet : public platform::AutomationObject {
public:
    TWorksheet(std::weak_ptr<TWorkbook> workbook, TSheetModel& model) : FWorkbook(std::move(workbook)), FModel(&model) {}

    // The workbook; raises the no-workbook error once it is closed.
    std::shared_ptr<TWorkbook> Workbook() const;
    TSheetModel& Model() const { return *FModel; }

    std::string Name() const { return FModel->Name; }
    // Renames the sheet by the application's rules; raises the invalid-name or taken error.
    void SetName(const std::string& name);
    void Activate();
    std::shared_ptr<TRange> Area(const TArea& area);
    std::shared_ptr<TRange> UsedRange();
    void Protect(const std::string& password);

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::weak_ptr<TWorkbook> FWorkbook;
    TSheetModel* FModel;
};

class TPageSetup : public platform::AutomationObject {
public:
    TPageSetup(std::shared_ptr<TWorkbook> workbook, TSheetModel& sheet) : FWorkbook(std::move(workbook)), FSheet(sheet) {}
    TPageData& Page() { return FSheet.Page; }
    // The page data for a change.
    TPageData& EditPage() {
        FSheet.PageChanged = true;
        return FSheet.Page;
    }

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TWorkbook> FWorkbook;
    TSheetModel& FSheet;
};

class TPictures : public platform::AutomationObject {
public:
    TPictures(std::shared_ptr<TWorkbook> workbook, TSheetModel& sheet) : FWorkbook(std::move(workbook)), FSheet(sheet) {}
    // Places the picture of `fileName` with its top-left corner at the selected cell.
    void Insert(const std::string& fileName);

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TWorkbook> FWorkbook;
    TSheetModel& FSheet;
};

// True when `name` is a sheet name the application accepts (without regard to the other
// sheets): 1 to 31 characters, none of : \ / ? * [ ], not beginning or ending with '.
bool IsValidSheetName(const std::string& name);
// True when two sheet names are the same without regard to case.
bool SameSheetName(const std::string& a, const std::string& b);

}  // namespace office::excel
