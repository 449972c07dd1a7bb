// The sheet's members, its page set-up and its pictures.
#include "office/excel/Worksheet.h"

#include <QList>
#include <QString>

#include "office/excel/CellRef.h"
#include "office/excel/CellText.h"
#include "office/excel/ExcelErrors.h"
#include "office/excel/Parts.h"
#include "office/excel/Protection.h"
#include "office/excel/Range.h"
#include "office/excel/Workbook.h"
#include "platform/rtl/SysUtils.h"

using platform::DispArg;
using platform::DispArgs;
using platform::DispatchTable;

namespace office::excel {

bool IsValidSheetName(const std::string& name) {
    const QString text = QString::fromStdString(name);
    if (text.isEmpty() || text.toUcs4().size() > 31) return false;
    if (text.startsWith('\'') || text.endsWith('\'')) return false;
    for (const QChar c : text)
        if (c == ':' || c == '\\' || c == '/' || c == '?' || c == '*' || c == '[' || c == ']' || c.unicode() < 0x20)
            return false;
    return true;
}

// Compares without regard to case, so "Sheet1" and "SHEET1" count as one name when SetName looks
// for a clash.
bool SameSheetName(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The sheet holds its workbook weakly; once the workbook is gone, each member that goes through
// here raises NoWorkbook rather than reaching a freed object.
std::shared_ptr<TWorkbook> TWorksheet::Workbook() const {
    std::shared_ptr<TWorkbook> workbook = FWorkbook.lock();
    if (!workbook) RaiseExcelError(TExcelError::NoWorkbook);
    return workbook;
}

// Checks run before the model changes, so a refused name leaves the old one in place; the sheet
// itself is skipped in the clash test, which lets a rename change only the case of its own name.
void TWorksheet::SetName(const std::string& given) {
    const std::string name = ValidUtf8(given);
    if (!IsValidSheetName(name)) RaiseExcelError(TExcelError::InvalidSheetName, {name});
    const std::shared_ptr<TWorkbook> workbook = Workbook();
    for (const auto& sheet : workbook->Model().Sheets)
        if (sheet.get() != FModel && SameSheetName(sheet->Name, name))
            RaiseExcelError(TExcelError::SheetNameTaken, {name});
    FModel->Name = name;
}

// The workbook does the activating and needs the sheet as a shared pointer, so the sheet must
// already be owned by one.
void TWorksheet::Activate() {
    Workbook()->Activate(std::static_pointer_cast<TWorksheet>(shared_from_this()));
}

// Each range gets the workbook and this sheet's model.
std::shared_ptr<TRange> TWorksheet::Area(const TArea& area) { return std::make_shared<TRange>(Workbook(), *FModel, area); }

// UsedArea gives A1 alone on an empty sheet, so this never yields an empty range.
std::shared_ptr<TRange> TWorksheet::UsedRange() { return Area(FModel->UsedArea()); }

// Replaces any earlier protection, and the flag makes an opened sheet's protection be written
// anew.
void TWorksheet::Protect(const std::string& password) {
    FModel->Protection = ProtectionFor(ValidUtf8(password));
    FModel->ProtectionChanged = true;
}

namespace {

// Limits are 1-based and inclusive: a RowIndex of 0 or of 1048577 raises ValueOutOfRange with the
// value and the argument's name.
int IndexIn(const DispArg& arg, int limit, const char* what) {
    const int index = arg.Integer();
    if (index < 1 || index > limit) RaiseExcelError(TExcelError::ValueOutOfRange, {platform::IntToStr(index), what});
    return index;
}

// Only string variants count as text; a number goes on to be read as an index.
bool IsText(const platform::Variant& value) {
    const platform::TVarType type = platform::VarType(value);
    return type == platform::varString || type == platform::varOleStr;
}

TArea ParsedArea(const std::string& reference) {
    const std::optional<TArea> area = ParseArea(reference);
    if (!area) RaiseExcelError(TExcelError::BadReference, {reference});
    return *area;
}

// The area an argument of Range names: a reference text or a range object.
TArea AreaOf(const DispArg& arg) {
    // Anything not text must be a range object; the error quotes the argument's text form, or ""
    // when it has none.
    if (IsText(arg.Value())) return ParsedArea(arg.String());
    const std::shared_ptr<TRange> range = arg.Object<TRange>();
    if (!range) RaiseExcelError(TExcelError::BadReference, {arg.String("")});
    return range->Area();
}

// Columns(3), Columns("C") or Columns("B:D"); all columns without an index.
TArea ColumnsArea(const DispArg& index) {
    // A single column such as "C" is widened to "C:C"; the parsed area must cover every row, so
    // "B2:D4" is refused. Columns(3) gives {1, 3, MaxRows, 3}.
    TArea area{1, 1, MaxRows, MaxColumns};
    if (index.IsMissing()) return area;
    if (IsText(index.Value())) {
        const std::string text = index.String();
        const std::string reference = text.find(':') == std::string::npos ? text + ":" + text : text;
        area = ParsedArea(reference);
        if (area.Top != 1 || area.Bottom != MaxRows) RaiseExcelError(TExcelError::BadReference, {text});
        return area;
    }
    area.Left = area.Right = IndexIn(index, MaxColumns, "Columns");
    return area;
}

// The same as ColumnsArea turned around: "5" becomes "5:5", and the area must cover every column.
TArea RowsArea(const DispArg& index) {
    TArea area{1, 1, MaxRows, MaxColumns};
    if (index.IsMissing()) return area;
    if (IsText(index.Value())) {
        const std::string text = index.String();
        const std::string reference = text.find(':') == std::string::npos ? text + ":" + text : text;
        area = ParsedArea(reference);
        if (area.Left != 1 || area.Right != MaxColumns) RaiseExcelError(TExcelError::BadReference, {text});
        return area;
    }
    area.Top = area.Bottom = IndexIn(index, MaxRows, "Rows");
    return area;
}

}  // namespace

// Built once on first use and shared by every worksheet.
const DispatchTable& TWorksheet::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TWorksheet>("Excel.Worksheet")
            .Property("Name", &TWorksheet::Name, &TWorksheet::SetName)
            .Method("Activate", &TWorksheet::Activate)
            .Get("UsedRange", &TWorksheet::UsedRange)
            .Get("PageSetup", [](TWorksheet& s) { return std::make_shared<TPageSetup>(s.Workbook(), s.Model()); })
            .Get("Pictures", [](TWorksheet& s) { return std::make_shared<TPictures>(s.Workbook(), s.Model()); })
            .Get("Columns", {"Index"},
                 [](TWorksheet& s, const DispArgs& a) {
                     return std::make_shared<TRange>(s.Workbook(), s.Model(), ColumnsArea(a[0]),
                                                     TRange::TCountBy::Columns);
                 })
            .Get("Rows", {"Index"},
                 [](TWorksheet& s, const DispArgs& a) {
                     return std::make_shared<TRange>(s.Workbook(), s.Model(), RowsArea(a[0]), TRange::TCountBy::Rows);
                 })
            .Get("Cells", {"RowIndex", "ColumnIndex"},
                 [](TWorksheet& s, const DispArgs& a) {
                     // With no arguments the whole sheet is returned.
                     if (a[0].IsMissing() && a[1].IsMissing()) return s.Area(TArea{1, 1, MaxRows, MaxColumns});
                     const int row = IndexIn(a[0], MaxRows, "RowIndex");
                     const int column = IndexIn(a[1], MaxColumns, "ColumnIndex");
                     return s.Area(TArea{row, column, row, column});
                 })
            .Get("Range", {"Cell1", "Cell2"},
                 [](TWorksheet& s, const DispArgs& a) {
                     // Two arguments give the smallest rectangle holding both: Range("B5", "D2")
                     // takes rows 2 to 5 and columns 2 to 4, B2:D5, whatever the order of the
                     // corners.
                     TArea area = AreaOf(a[0]);
                     if (!a[1].IsMissing()) {
                         const TArea second = AreaOf(a[1]);
                         area = TArea{std::min(area.Top, second.Top), std::min(area.Left, second.Left),
                                      std::max(area.Bottom, second.Bottom), std::max(area.Right, second.Right)};
                     }
                     return s.Area(area);
                 })
            .Method("Protect", {"Password", "DrawingObjects", "Contents", "Scenarios", "UserInterfaceOnly"},
                    [](TWorksheet& s, const DispArgs& a) { s.Protect(a[0].String("")); });
    return table;
}

namespace {

// Margins take points from 0 to 49 inches, as the application allows.
double Margin(double points, const char* name) {
    // Written as a negation so that NaN, which fails both comparisons, is refused too; the upper
    // limit is 49 * 72 = 3528 points.
    if (!(points >= 0 && points <= 49 * 72)) RaiseExcelError(TExcelError::ValueOutOfRange, {platform::FloatToStr(points), name});
    return points;
}

// A page header or footer section as the file will hold it has at most 255 characters, codes
// included; a longer one is refused, as the application refuses it.
std::string HeaderText(const std::string& given, const char* what) {
    // The length is measured in UTF-16 units of the section as it will be stored, not of the text
    // given, and a refused text leaves the page unchanged.
    std::string text = ValidUtf8(given);
    if (const std::size_t length = Utf16Length(HeaderSection(text)); length > 255)
        RaiseExcelError(TExcelError::HeaderTooLong, {what, static_cast<int>(length)});
    return text;
}

// One template serves all four margins through a pointer to the TPageData field; the name is
// captured so a bad value's error names its margin.
template <double TPageData::*Field>
DispatchTable::Builder<TPageSetup>& MarginMember(DispatchTable::Builder<TPageSetup>& builder, const char* name) {
    return builder.Property(
        name, [](TPageSetup& p) { return p.Page().*Field; },
        [name](TPageSetup& p, double points) { p.EditPage().*Field = Margin(points, name); });
}

}  // namespace

const DispatchTable& TPageSetup::Members() const {
    // The lambda lets the margin helpers add to the builder before the table is made, once, on
    // first use.
    static const DispatchTable table = [] {
        auto builder = DispatchTable::Of<TPageSetup>("Excel.PageSetup");
        MarginMember<&TPageData::Left>(builder, "LeftMargin");
        MarginMember<&TPageData::Right>(builder, "RightMargin");
        MarginMember<&TPageData::Top>(builder, "TopMargin");
        MarginMember<&TPageData::Bottom>(builder, "BottomMargin");
        builder
            .Property(
                "Orientation", [](TPageSetup& p) { return p.Page().Orientation == 2 ? 2 : 1; },
                [](TPageSetup& p, int orientation) {
                    // Only portrait (1) and landscape (2) are accepted, so 0 can be read back but
                    // not set.
                    if (orientation != 1 && orientation != 2)
                        RaiseExcelError(TExcelError::ValueOutOfRange, {platform::IntToStr(orientation), "Orientation"});
                    p.EditPage().Orientation = orientation;
                })
            .Property(
                "LeftHeader", [](TPageSetup& p) { return p.Page().LeftHeader; },
                [](TPageSetup& p, const std::string& text) { p.EditPage().LeftHeader = HeaderText(text, "page header"); })
            .Property(
                "LeftFooter", [](TPageSetup& p) { return p.Page().LeftFooter; },
                [](TPageSetup& p, const std::string& text) { p.EditPage().LeftFooter = HeaderText(text, "page footer"); });
        return DispatchTable(builder);
    }();
    return table;
}

// Both refusals come before the file is read, so a refused insert reads nothing. The picture's
// top-left corner goes at the selection's top-left cell, made 0-based: with C4 selected, Row 3 and
// Column 2. It keeps the image's own size in pixels, and the workbook stores the image bytes once
// however often they are inserted.
void TPictures::Insert(const std::string& fileName) {
    // New pictures join the drawing an opened sheet has, which its relationships must name.
    if (FSheet.Loaded && FSheet.Loaded->HasDrawing && FSheet.Loaded->DrawingPart.empty())
        RaiseExcelError(TExcelError::NotSupported, {"pictures on a sheet whose drawing part is missing"});
    if (FSheet.Protection) RaiseExcelError(TExcelError::ProtectedSheet);
    TImage image = WithExcelErrors([&] { return package::ReadPictureFile(fileName); });
    TPlacedPicture placed;
    placed.Row = FSheet.Selection.Top - 1;
    placed.Column = FSheet.Selection.Left - 1;
    placed.Width = image.Width;
    placed.Height = image.Height;
    placed.Image = FWorkbook->Model().AddImage(std::move(image));
    FSheet.Pictures.push_back(placed);
}

// Only Insert is offered; Converter is accepted as a name but its value is not used.
const DispatchTable& TPictures::Members() const {
    static const DispatchTable table = DispatchTable::Of<TPictures>("Excel.Pictures")
                                           .Method("Insert", {"Filename", "Converter"},
                                                   [](TPictures& p, const DispArgs& a) { p.Insert(a[0].String()); });
    return table;
}

}  // namespace office::excel
