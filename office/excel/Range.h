// A range of cells and the objects that format it. A range is a rectangle of one sheet; a
// range of whole columns or whole rows formats the columns or rows themselves (cells made
// later take the format) as well as the cells they hold. `Count` counts cells, or the rows
// or columns of a range reached through its Rows or Columns.
#pragma once

#include <functional>
#include <memory>

#include "office/excel/WorkbookModel.h"
#include "platform/ole/AutomationObject.h"
#include "platform/rtl/Variant.h"

namespace office::excel {

class TWorkbook;

class TRange : public platform::AutomationObject {
public:
    enum class TCountBy { Cells, Rows, Columns };

    TRange(std::shared_ptr<TWorkbook> workbook, TSheetModel& sheet, TArea area, TCountBy countBy = TCountBy::Cells)
        : FWorkbook(std::move(workbook)), FSheet(sheet), FArea(area), FCountBy(countBy) {}

    const TArea& Area() const { return FArea; }
    TSheetModel& Sheet() const { return FSheet; }
    TWorkbook& Workbook() const { return *FWorkbook; }
    bool WholeColumns() const { return FArea.Top == 1 && FArea.Bottom == MaxRows; }
    bool WholeRows() const { return FArea.Left == 1 && FArea.Right == MaxColumns; }

    platform::Variant Count() const;
    platform::Variant Value() const;
    void SetValue(const platform::Variant& value);

    // The style of the top-left cell, and an edit applied to every cell of the range (and
    // to its whole columns or rows).
    const TStyle& FirstStyle() const;
    void EditStyle(const TArea& area, const std::function<void(TStyleTable&, TStyle&)>& change);
    void EditStyle(const std::function<void(TStyleTable&, TStyle&)>& change) { EditStyle(FArea, change); }

    std::string NumberFormat() const;
    void SetNumberFormat(const std::string& format);
    double ColumnWidth() const;
    void SetColumnWidth(double width);
    double RowHeight() const;
    void SetRowHeight(double height);
    bool Hidden() const;
    void SetHidden(bool hidden);
    int HorizontalAlignment() const { return FirstStyle().Alignment; }
    void SetHorizontalAlignment(int alignment);
    void Select();
    void AutoFit();

    std::shared_ptr<TRange> Rows(const platform::DispArg& index);
    std::shared_ptr<TRange> Columns(const platform::DispArg& index);

protected:
    const platform::DispatchTable& Members() const override;

private:
    void Assign(int row, int column, const platform::Variant& value);
    // Raises the application's error for a change to a protected sheet.
    void CheckUnprotected() const;

    std::shared_ptr<TWorkbook> FWorkbook;
    TSheetModel& FSheet;
    TArea FArea;
    TCountBy FCountBy;
};

// Interior, Font and Borders(k) of a range: views that edit the range's styles.
class TInterior : public platform::AutomationObject {
public:
    explicit TInterior(std::shared_ptr<TRange> range) : FRange(std::move(range)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    friend struct TRangeMembers;
    std::shared_ptr<TRange> FRange;
};

class TFont : public platform::AutomationObject {
public:
    explicit TFont(std::shared_ptr<TRange> range) : FRange(std::move(range)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    friend struct TRangeMembers;
    std::shared_ptr<TRange> FRange;
};

class TBorders : public platform::AutomationObject {
public:
    explicit TBorders(std::shared_ptr<TRange> range) : FRange(std::move(range)) {}

protected:
    const platform::DispatchTable& Members() const override;

private:
    friend struct TRangeMembers;
    std::shared_ptr<TRange> FRange;
};

class TBorder : public platform::AutomationObject {
public:
    TBorder(std::shared_ptr<TRange> range, int index) : FRange(std::move(range)), FIndex(index) {}
    int LineStyle() const;
    void SetLineStyle(int style);

protected:
    const platform::DispatchTable& Members() const override;

private:
    std::shared_ptr<TRange> FRange;
    int FIndex;
};

}  // namespace office::excel
