// Tables, borders, columns, rows and cells.
#include "office/word/Table.h"

#include <cmath>

#include "office/word/AutoFit.h"
#include "office/word/Document.h"
#include "office/word/Range.h"
#include "office/word/Vocabulary.h"
#include "office/word/WordErrors.h"
#include "platform/rtl/SysUtils.h"

using platform::DispArgs;
using platform::DispatchTable;

namespace office::word {

namespace {

// A column width in twips from points: above 0 and at most 22 inches.
int ColumnTwips(double points) {
    if (!std::isfinite(points) || points <= 0 || points > 1584)
        RaiseWordError(TWordError::ValueOutOfRange, {platform::FloatToStr(points), "Width"});
    return static_cast<int>(std::lround(points * 20));
}

}  // namespace

const DispatchTable& TTable::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TTable>("Word.Table")
            .Get("Borders", [](TTable& t) { return std::make_shared<TBorders>(t.FTable); })
            .Get("Columns", [](TTable& t) { return std::make_shared<TColumns>(t.FTable); })
            .Get("Rows", [](TTable& t) { return std::make_shared<TRows>(t.FTable); })
            .Method("Cell", {"Row", "Column"}, [](TTable& t, const DispArgs& a) {
                const int row = a[0].Integer();
                const int column = a[1].Integer();
                if (row < 1 || row > t.FTable.Data->Rows() || column < 1 || column > t.FTable.Data->Columns())
                    RaiseWordError(TWordError::NoSuchItem);
                if (t.FSpareCell && t.FSpareCell.use_count() == 1)
                    t.FSpareCell->MoveTo(row - 1, column - 1);
                else
                    t.FSpareCell = std::make_shared<TCell>(t.FTable, row - 1, column - 1);
                return t.FSpareCell;
            });
    return table;
}

const DispatchTable& TBorders::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TBorders>("Word.Borders").Get("Item", {"Index"}, [](TBorders& b, const DispArgs& a) {
            // -1 top, -2 left, -3 bottom, -4 right, -5 inside horizontal, -6 inside vertical.
            const int index = a[0].Integer();
            if (index < -6 || index > -1) RaiseWordError(TWordError::NoSuchItem);
            return std::make_shared<TBorder>(b.FTable, static_cast<TBorderSide>(-index - 1));
        });
    return table;
}

const DispatchTable& TBorder::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TBorder>("Word.Border")
            .Property(
                "LineStyle", [](TBorder& b) { return int{b.FTable.Data->Borders[static_cast<std::size_t>(b.FSide)]}; },
                [](TBorder& b, int style) {
                    if (BorderValue(style).empty())
                        RaiseWordError(TWordError::ValueOutOfRange, {platform::IntToStr(style), "LineStyle"});
                    b.FTable.Data->Borders[static_cast<std::size_t>(b.FSide)] = static_cast<std::int8_t>(style);
                });
    return table;
}

double TColumns::Width() const {
    const std::vector<int>& widths = FTable.Data->Widths;
    for (const int width : widths)
        if (width != widths.front()) return Undefined;
    return widths.front() / 20.0;
}

void TColumns::SetWidth(double points) {
    const int twips = ColumnTwips(points);
    for (int& width : FTable.Data->Widths) width = twips;
    FTable.Data->AutoFit = false;
}

void TColumns::AutoFit() {
    const TDocumentModel& model = FTable.Document->Model();
    const TPageSetupData& page = model.Page;
    FTable.Data->Widths = FitColumns(*FTable.Data, model, page.Width - page.Left - page.Right - page.Gutter);
    FTable.Data->AutoFit = true;
}

const DispatchTable& TColumns::Members() const {
    static const DispatchTable table = DispatchTable::Of<TColumns>("Word.Columns")
                                           .Property("Width", &TColumns::Width, &TColumns::SetWidth)
                                           .Get("Item", {"Index"},
                                                [](TColumns& c, const DispArgs& a) {
                                                    const int index = a[0].Integer();
                                                    if (index < 1 || index > c.FTable.Data->Columns())
                                                        RaiseWordError(TWordError::NoSuchItem);
                                                    return std::make_shared<TColumn>(c.FTable, index - 1);
                                                })
                                           .Method("AutoFit", &TColumns::AutoFit);
    return table;
}

void TColumn::SetWidth(double points, int rule) {
    if (rule != 0) RaiseWordError(TWordError::NotSupported, {"column widths that adjust other columns"});
    FTable.Data->Widths[static_cast<std::size_t>(FIndex)] = ColumnTwips(points);
    FTable.Data->AutoFit = false;
}

const DispatchTable& TColumn::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TColumn>("Word.Column")
            .Method("SetWidth", {"ColumnWidth", "RulerStyle"},
                    [](TColumn& c, const DispArgs& a) { c.SetWidth(a[0].Double(), a[1].Integer()); });
    return table;
}

const DispatchTable& TRows::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TRows>("Word.Rows")
            .Get("Count", [](TRows& r) { return r.FTable.Data->Rows(); })
            .Method("Add", [](TRows& r) { r.FTable.Data->InsertRow(r.FTable.Data->Rows()); });
    return table;
}

const DispatchTable& TCell::Members() const {
    static const DispatchTable table = DispatchTable::Of<TCell>("Word.Cell").Get("Range", [](TCell& c) {
        if (c.FSpareRange && c.FSpareRange.use_count() == 1)
            c.FSpareRange->MoveToCell(c.FRow, c.FColumn);
        else
            c.FSpareRange = TRange::OfCell(c.FTable.Document, c.FTable.Data, c.FRow, c.FColumn);
        return c.FSpareRange;
    });
    return table;
}

}  // namespace office::word
