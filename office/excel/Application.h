// The spreadsheet application's object ("Excel.Application") with its workbooks and its
// window. The application counts as running from its creation until its Quit (or until it
// goes), so that a caller can attach to it; Quit closes its workbooks without saving. Texts
// are read by the regional settings of the system, taken when the application starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ole/AutomationObject.h"
#include "platform/rtl/FormatSettings.h"

namespace office::excel {

class TWorkbook;
class TWorksheet;

// The open workbooks, oldest first; the newest is the active one.
class TWorkbooks : public platform::AutomationObject {
public:
    explicit TWorkbooks(std::shared_ptr<const platform::TFormatSettings> regional);

    int Count() const { return static_cast<int>(FItems.size()); }
    // The workbook at 1-based `index`; raises the no-such-item error.
    std::shared_ptr<TWorkbook> Item(int index) const;
    // A new workbook, or one made from the template `templateFile`; made active.
    std::shared_ptr<TWorkbook> Add(const std::string& templateFile);
    // The workbook in `fileName`, made active; raises the file's errors.
    std::shared_ptr<TWorkbook> Open(const std::string& fileName);
    std::shared_ptr<TWorkbook> Active() const { return FItems.empty() ? nullptr : FItems.back(); }
    void Remove(const TWorkbook* workbook);
    void CloseAll();

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TWorkbook> Adopt(std::shared_ptr<TWorkbook> workbook);

    std::shared_ptr<const platform::TFormatSettings> FRegional;
    std::vector<std::shared_ptr<TWorkbook>> FItems;
    int FUntitled = 0;
};

class TApplication;

// The application's window onto the active sheet.
class TWindow : public platform::AutomationObject {
public:
    explicit TWindow(std::weak_ptr<TApplication> application) : FApplication(std::move(application)) {}

    bool FreezePanes() const;
    // Freezes the rows above and the columns left of the active sheet's selection.
    void SetFreezePanes(bool freeze);

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::weak_ptr<TApplication> FApplication;
};

class TApplication : public platform::AutomationObject {
public:
    // A new application, recorded as running.
    static std::shared_ptr<TApplication> Create();
    TApplication();
    ~TApplication() override;

    bool DisplayAlerts = true;
    std::shared_ptr<TWorkbooks> Workbooks() const { return FWorkbooks; }
    // The active workbook's active sheet; raises the no-workbook error when none is open.
    std::shared_ptr<TWorksheet> ActiveSheet() const;
    std::shared_ptr<TWindow> ActiveWindow();
    // Closes every workbook without saving and ends the running registration.
    void Quit();

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::uint32_t FRunning = 0;
    std::shared_ptr<TWorkbooks> FWorkbooks;
};

}  // namespace office::excel
