// The spreadsheet writer: one run of the export into one sheet of a workbook of
// "Excel.Application", late-bound by member name. Built for many records: width, number
// format, alignment and borders go once to each whole column, a record's values go to the sheet
// in one assignment of a row array that is made once, and cell formats are touched only with
// soColorsFonts, each read first and written only when it differs.
#include <algorithm>
#include <array>
#include <exception>

#include "library/core/ExCnst.h"
#include "library/writers/Tbn2OLE.h"
#include "library/writers/Tbn2OLE_p.h"
#include "library/writers/TargetFile_p.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/BlobFields.h"
#include "platform/db/Field.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Picture.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using platform::Named;
using platform::OleVariant;

TMSExcelVersion DefaultExcelVersion = evExcelAuto;
bool DefaultExportAsRealHeaderFooter = false;

PLATFORM_IMPLEMENT_ENUM(TMSExcelVersion, "evExcelAuto", "evExcel2", "evExcel2FarEast", "evExcel3", "evExcel4",
                        "evExcel5", "evExcel7", "evExcel9597")

namespace {

constexpr const char* ExcelProgId = "Excel.Application";

// Border indexes: left and right edge of a column range, top and bottom edge of a row range.
constexpr std::array<int, 2> ColumnBorders = {7, 10};
constexpr std::array<int, 2> RowBorders = {8, 9};

// The tallest row a sheet allows, in points; a taller picture overlaps the rows below it.
constexpr int MaxRowHeight = 409;
// The most characters a cell of a workbook holds.
constexpr std::size_t MaxCellText = 32767;

// The length of a text as the spreadsheet counts characters: in UTF-16 units.
std::size_t Utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += (byte & 0xC0) != 0x80 ? (byte >= 0xF0 ? 2 : 1) : 0;
    }
    return units;
}

bool IsUnassigned(const OleVariant& value) { return platform::VarIsEmpty(value) || platform::VarIsNull(value); }

int AlignmentCode(platform::TAlignment alignment) { return ExcelAlignments[static_cast<int>(alignment)]; }

// Runs `body`, then `cleanup`, also when `body` raises; the body's error wins.
template <class Body, class Cleanup>
void WithCleanup(Body&& body, Cleanup&& cleanup) {
    try {
        body();
    } catch (...) {
        try {
            cleanup();
        } catch (...) {
        }
        throw;
    }
    cleanup();
}

// Whether a record cell's field holds a picture that goes into the sheet as a picture.
bool IsGraphicField(const platform::TField* field) {
    const auto* blob = dynamic_cast<const platform::TBlobField*>(field);
    return blob != nullptr && !blob->IsNull() && blob->BlobType() == platform::ftGraphic;
}

}  // namespace

// What one run keeps between its steps.
struct TTabulonToExcel::TRun {
    OleVariant Sheet;
    platform::TFont Font;      // carries each cell's font through the engine and the events
    platform::Variant Values;  // the row array [1..1, 1..Visible], reused for every record
    int UsedRows = 0;          // rows the sheet used before the run
    int Visible = 0;           // visible columns
    int SheetRows = 0;         // the rows a sheet has
    std::string SheetName;
    bool Saved = false;        // the workbook is saved under FileName
};

std::string TTabulonToExcel::ExcelColumnName(int N) {
    std::string name;
    while (N > 0) {
        name.insert(name.begin(), static_cast<char>('A' + (N - 1) % 26));
        N = (N - 1) / 26;
    }
    return name;
}

// The password is a secret: published for code, never written to a form file in the clear.
PLATFORM_IMPLEMENT_PUBLISHED(TTabulonToExcel, TTabulonBaseComponent, p) {
    using C = TTabulonToExcel;
    p.Boolean("AutoFitColumns", &C::AutoFitColumns, &C::SetAutoFitColumns, false);
    p.Boolean("UseCurrentInstance", &C::UseCurrentInstance, &C::SetUseCurrentInstance, false);
    p.Enum("ExcelVersion", &C::ExcelVersion, &C::SetExcelVersion, evExcelAuto).Stored(&C::IsVersionStore);
    p.String("TemplateFile", &C::TemplateFile, &C::SetTemplateFile);
    p.Class("PageSetup", &C::PageSetup, &C::SetPageSetup);
    p.Boolean("FreezeFixed", &C::FreezeFixed, &C::SetFreezeFixed, false);
    p.String("Password", &C::Password, &C::SetPassword).Stored(false);
    p.Enum("ActionAfterExport", &C::ActionAfterExport, &C::SetActionAfterExport, aeNone);
    p.String("FileName", &C::FileName, &C::SetFileName);
    p.Boolean("AddTitle", &C::AddTitle, &C::SetAddTitle);
    p.Enum("CharacterSet", &C::CharacterSet, &C::SetCharacterSet);
    p.Class("ExportStyle", &C::ExportStyle, &C::SetExportStyle);
    p.Class("Header", &C::GetHeader, &C::SetHeader);
    p.Class("Footer", &C::GetFooter, &C::SetFooter);
    p.Event("OnGetCellParams", &C::OnGetCellParams, &C::SetOnGetCellParams);
}

TTabulonToExcel::TTabulonToExcel(platform::TComponent* AOwner)
    : TTabulonBaseComponent(AOwner, ".XLS"), FPageSetup(std::make_unique<TTbnPageSetup>()) {
    SetTableType(teExcel);
    FUseCurrentInstance = false;
    FExcelVersion = DefaultExcelVersion;
    FFreezeFixed = false;
}

TTabulonToExcel::~TTabulonToExcel() { FPageSetup.reset(); }

std::string TTabulonToExcel::Extension() const { return ".XLS"; }

void TTabulonToExcel::SetPageSetup(TTbnPageSetup* Value) { FPageSetup->Assign(Value); }

std::string TTabulonToExcel::GetFormat(platform::TFieldType FieldType) const {
    switch (FieldType) {
        case platform::ftSmallint:
        case platform::ftInteger:
        case platform::ftWord:
        case platform::ftAutoInc: return "0";
        case platform::ftDate:
        case platform::ftTime:
        case platform::ftDateTime: return {};
        default: return "@";
    }
}

void TTabulonToExcel::Prepare() {
    // A folder that cannot take the workbook is refused before the application starts.
    if (const std::string reason = target_file::FolderRefusal(FileName()); !reason.empty())
        throw platform::EFCreateError(platform::Format(target_file::strCannotSave, {FileName(), reason}));
    const bool replaces = platform::FileExists(FileName());
    if (FUseCurrentInstance) {
        try {
            FExcelApp = platform::GetActiveOleObject(ExcelProgId);
            FOwnsApplication = false;
        } catch (...) {
            FExcelApp = platform::CreateOleObject(ExcelProgId);
            FOwnsApplication = true;
        }
    } else {
        FExcelApp = platform::CreateOleObject(ExcelProgId);
        FOwnsApplication = true;
    }
    TRun run;
    try {
        WriteWorkbook(run);
    } catch (...) {
        // A failed run saves nothing: a workbook that stood at the target is as it was.
        if (replaces && !run.Saved)
            target_file::AddToErrorInFlight(platform::Format(GetLanguageString(128), {FileName()}));
        Release(true);
        throw;
    }
    Release(false);
}

void TTabulonToExcel::WriteWorkbook(TRun& run) {
    const OleVariant workbooks = FExcelApp.Get("WorkBooks");
    const bool merged = Options().Contains(soMergeData) && platform::FileExists(FileName());
    if (merged)
        FWorkbook = workbooks.Call("Open", {FileName()});
    else if (FTemplateFile.empty())
        FWorkbook = workbooks.Call("Add");
    else
        FWorkbook = workbooks.Call("Add", {Named("Template", FTemplateFile)});

    // The sheet named exactly like KeyGenerator, else a new one of that name.
    const OleVariant sheets = FWorkbook.Get("Sheets");
    bool found = false;
    const int sheetCount = sheets.Get("Count").AsInteger();
    for (int k = 1; k <= sheetCount && !found; ++k) {
        const OleVariant sheet = sheets.Get("Item", {k});
        if (sheet.Get("Name").AsString() != KeyGenerator()) continue;
        sheet.Call("Activate");
        run.UsedRows = sheet.Get("UsedRange").Get("Rows").Get("Count").AsInteger();
        found = true;
    }
    // A file of one of the one-sheet formats keeps no sheet name (its sheet is named after the
    // file), so a merge that saves in such a format appends to that sheet; a new sheet beside
    // it could not be saved with it.
    const auto oneSheetSave = [&] {
        const int code = FExcelVersion == evExcelAuto ? FWorkbook.Get("FileFormat").AsInteger()
                                                      : ExcelFileFormats[static_cast<int>(FExcelVersion)];
        return code == 16 || code == 27 || code == 29 || code == 33;
    };
    if (!found && merged && sheetCount == 1 && oneSheetSave()) {
        const OleVariant sheet = sheets.Get("Item", {1});
        sheet.Call("Activate");
        run.UsedRows = sheet.Get("UsedRange").Get("Rows").Get("Count").AsInteger();
        found = true;
    }
    if (!found) sheets.Call("Add").Put("Name", KeyGenerator());
    run.Sheet = FExcelApp.Get("ActiveSheet");
    run.SheetRows = run.Sheet.Get("Rows").Get("Count").AsInteger();
    run.SheetName = run.Sheet.Get("Name").AsString();
    CheckRowsFit(run);

    // Margins go as they stand: the spreadsheet takes them as points.
    const OleVariant page = run.Sheet.Get("PageSetup");
    if (!FPageSetup->UseDefault()) {
        page.Put("LeftMargin", platform::VarFromSingle(FPageSetup->LeftMargin()));
        page.Put("RightMargin", platform::VarFromSingle(FPageSetup->RightMargin()));
        page.Put("TopMargin", platform::VarFromSingle(FPageSetup->TopMargin()));
        page.Put("BottomMargin", platform::VarFromSingle(FPageSetup->BottomMargin()));
    }
    if (FPageSetup->Orientation() == emPortrait) page.Put("Orientation", 1);
    if (FPageSetup->Orientation() == emLandscape) page.Put("Orientation", 2);

    WriteColumns(run);
    if (run.Visible > 0) run.Values = platform::VarArrayCreate({1, 1, 1, run.Visible}, platform::varVariant);

    const platform::TStrings& header = *GetHeader();
    const platform::TStrings& footer = *GetFooter();
    if (DefaultExportAsRealHeaderFooter) {
        if (header.Count() > 0) page.Put("LeftHeader", header.Text());
        if (footer.Count() > 0) page.Put("LeftFooter", footer.Text());
    }
    for (int k = 0; k < header.Count(); ++k) WriteLine(run, header.Strings(k), run.UsedRows + k + 1);

    int row = run.UsedRows + header.Count() + 1;
    if (AddTitle()) {
        WriteTitleRow(run, row);
        row += Options().Contains(soBlankRowAfterCaptions) ? 2 : 1;
    }
    WriteRecords(run, row);
    for (int k = 0; k < footer.Count(); ++k) WriteLine(run, footer.Strings(k), row++);

    // Columns of width 0 were hidden while the run wrote them.
    for (int c = 1; c <= GetColumns()->Count(); ++c) run.Sheet.Get("Columns", {c}).Put("Hidden", false);
    if (FAutoFitColumns) run.Sheet.Get("Columns").Call("AutoFit");
    if (FFreezeFixed && AddTitle()) {
        run.Sheet.Get("Rows", {1}).Call("Select");
        FExcelApp.Get("ActiveWindow").Put("FreezePanes", true);
    }
    if (!FPassword.empty()) run.Sheet.Call("Protect", {Named("Password", FPassword)});
    FExcelApp.Put("DisplayAlerts", false);
    if (FExcelVersion == evExcelAuto)
        FWorkbook.Call("SaveAs", {FileName()});
    else
        FWorkbook.Call("SaveAs", {FileName(), ExcelFileFormats[static_cast<int>(FExcelVersion)]});
    run.Saved = true;
    FWorkbook.Call("Close");
}

// A run whose record count is known and whose rows cannot all fit in the sheet fails before
// anything is written, naming the limit; the workbook is not saved.
void TTabulonToExcel::CheckRowsFit(const TRun& run) const {
    if (FRecordCount <= 0) return;
    long long first = run.UsedRows + GetHeader()->Count() + 1;
    if (AddTitle()) first += Options().Contains(soBlankRowAfterCaptions) ? 2 : 1;
    const long long last = first + FRecordCount - 1 + GetFooter()->Count();
    if (last > run.SheetRows)
        throw platform::Exception(platform::Format(
            strSheetRowsExceeded, {FRecordCount, static_cast<int>(first), run.SheetName, run.SheetRows}));
}

void TTabulonToExcel::WriteColumns(TRun& run) {
    const bool colorsFonts = Options().Contains(soColorsFonts);
    const TTbnColumns& columns = *GetColumns();
    int c = 0;
    for (int index = 0; index < columns.Count(); ++index) {
        TTbnColumn* column = columns.GetColumn(index);
        if (!column->Visible()) continue;
        ++c;
        const OleVariant range = run.Sheet.Get("Columns", {c});
        if (colorsFonts) {
            const platform::TColor color = platform::ColorToRGB(column->Color());
            const OleVariant interior = range.Get("Interior");
            if (interior.Get("Color").AsInteger() != color) interior.Put("Color", color);
            const platform::TFont& font = *column->Font();
            const OleVariant target = range.Get("Font");
            target.Put("Name", font.Name());
            target.Put("Size", font.Size());
            target.Put("Color", platform::ColorToRGB(font.Color()));
            const platform::TFontStyles style = font.Style();
            if (style.Contains(platform::fsBold)) target.Put("Bold", true);
            if (style.Contains(platform::fsItalic)) target.Put("Italic", true);
            if (style.Contains(platform::fsUnderline)) target.Put("Underline", true);
        }
        if (!Options().Contains(soFieldMask))
            range.Put("NumberFormat", GetFormat(FSourceEngine->DataTypeByColumn(column)));
        range.Put("ColumnWidth", std::min(column->Width(), 50));
        range.Put("HorizontalAlignment", AlignmentCode(column->Alignment()));
        SetRangeBorders(range, true);
    }
    run.Visible = c;
}

void TTabulonToExcel::WriteLine(TRun& run, const std::string& line, int row) {
    std::string text = line;
    platform::TAlignment alignment = platform::taLeftJustify;
    platform::TColor background = platform::clWhite;
    TCellType type = ctString;
    if (OnGetCellParams()) OnGetCellParams()(this, nullptr, text, &run.Font, alignment, background, type);
    if (CharacterSet() == csASCII_MSDOS) text = OemTextForAutomation(text);
    run.Sheet.Get("Cells", {row, 1}).Put("Value", text);
}

void TTabulonToExcel::WriteTitleRow(TRun& run, int row) {
    const bool colorsFonts = Options().Contains(soColorsFonts);
    const TTbnColumns& columns = *GetColumns();
    int c = 0;
    for (int index = 0; index < columns.Count(); ++index) {
        const TTbnColumn* column = columns.GetColumn(index);
        if (!column->Visible()) continue;
        ++c;
        const TTbnColumnTitle& title = *column->Title();
        std::string text = Options().Contains(soUseFieldNameAsCaption) ? column->FieldName() : title.Caption();
        platform::TColor color = title.Color();
        run.Font.Assign(title.Font());
        platform::TAlignment alignment = title.Alignment();
        TCellType type = ctString;
        const platform::TColor givenColor = color;
        const platform::TAlignment givenAlignment = alignment;
        if (OnGetCellParams()) OnGetCellParams()(this, nullptr, text, &run.Font, alignment, color, type);
        const OleVariant cell = run.Sheet.Get("Cells", {row, c});
        if (colorsFonts) {
            // A title colour that the event left alone still goes to the cell when the column
            // has another; the title's own alignment yields to the column's unless changed.
            bool colorChanged = color != givenColor;
            if (!colorChanged)
                colorChanged = platform::ColorToRGB(color) !=
                               run.Sheet.Get("Columns", {c}).Get("Interior").Get("Color").AsInteger();
            ApplyCellFormat(cell, color, colorChanged, alignment, alignment != givenAlignment, run.Font);
        }
        if (CharacterSet() == csASCII_MSDOS) text = OemTextForAutomation(text);
        cell.Put("Value", text);
    }
    SetRangeBorders(run.Sheet.Get("Rows", {row}), false);
}

void TTabulonToExcel::ApplyCellFormat(const OleVariant& cell, platform::TColor color, bool colorChanged,
                                      platform::TAlignment alignment, bool alignmentChanged,
                                      const platform::TFont& font) {
    if (colorChanged) cell.Get("Interior").Put("Color", platform::ColorToRGB(color));
    if (alignmentChanged) cell.Put("HorizontalAlignment", AlignmentCode(alignment));
    const OleVariant target = cell.Get("Font");
    if (target.Get("Name").AsString() != font.Name()) target.Put("Name", font.Name());
    if (target.Get("Size").AsInteger() != font.Size()) target.Put("Size", font.Size());
    const platform::TColor fontColor = platform::ColorToRGB(font.Color());
    if (target.Get("Color").AsInteger() != fontColor) target.Put("Color", fontColor);
    const platform::TFontStyles style = font.Style();
    if (style.Contains(platform::fsBold)) target.Put("Bold", true);
    if (style.Contains(platform::fsItalic)) target.Put("Italic", true);
    if (style.Contains(platform::fsUnderline)) target.Put("Underline", true);
}

void TTabulonToExcel::WriteRecords(TRun& run, int& row) {
    const TTbnColumns& columns = *GetColumns();
    const auto writeRecord = [&] {
        // A count the engine did not know may still run past the sheet's last row.
        if (row > run.SheetRows)
            throw platform::Exception(
                platform::Format(strSheetRowPastEnd, {Statistic()->TotalCount(), run.SheetName, run.SheetRows}));
        for (int index = 0, c = 0; index < columns.Count(); ++index) {
            TTbnColumn* column = columns.GetColumn(index);
            if (column->Visible()) WriteRecordCell(run, column, index, row, ++c);
        }
        // The record's values in one call; without a visible column there is no range.
        if (run.Visible > 0) {
            const std::string number = platform::IntToStr(row);
            const OleVariant range = run.Sheet.Get("Range", {"A" + number, ExcelColumnName(run.Visible) + number});
            range.Put("Value", run.Values);
            SetRangeBorders(range, false);
        }
    };
    // Every record passed takes a row, an accepted one or not.
    RunRecordLoop(writeRecord, [&] { ++row; });
}

void TTabulonToExcel::WriteRecordCell(TRun& run, TTbnColumn* column, int columnIndex, int row, int c) {
    TTbnCustomDataEngine& engine = *FSourceEngine;
    const int accepted = Statistic()->TotalCount();
    platform::TColor color = column->Color();
    run.Font.Assign(column->Font());
    platform::TAlignment alignment = column->Alignment();
    platform::TField* field = nullptr;
    if (column->ColumnKind() == ckField && engine.IsDataRow(accepted - 1)) field = engine.FindFieldByColumn(column);
    std::string text;
    if (field != nullptr)
        text = GetFieldStr(field);
    else if (column->ColumnKind() == ckConstant)
        text = column->FieldName();
    else
        text = platform::VarToStr(engine.GetFieldValue(column));

    const platform::TColor columnColor = color;
    const platform::TAlignment columnAlignment = alignment;
    AssignStyle(accepted, color);
    platform::TFont* font = &run.Font;
    engine.ApplyCellColors(accepted - GetTitleRowCount() + 1, columnIndex, alignment, font, color);
    TCellType type = ctString;
    if (OnGetCellParams()) OnGetCellParams()(this, field, text, font, alignment, color, type);
    if (Options().Contains(soColorsFonts))
        ApplyCellFormat(run.Sheet.Get("Cells", {row, c}), color, color != columnColor, alignment,
                        alignment != columnAlignment, font != nullptr ? *font : run.Font);
    if (CharacterSet() == csASCII_MSDOS) text = OemTextForAutomation(text);
    // A cell typed otherwise than as text by the event takes the spreadsheet's decimal point.
    if (type != ctString) std::replace(text.begin(), text.end(), ',', '.');
    if (IsGraphicField(field)) {
        WritePicture(run, field, row, c);
        // The array serves every record: the cell under the picture must not show the value
        // an earlier record left in its place.
        platform::VarArrayPut(run.Values, std::string(), {1, c});
        return;
    }
    // A text longer than a cell holds fails the run, naming the record and the column, rather
    // than being cut: nothing of the record is lost unseen, and a merged workbook stays as it was.
    if (text.size() > MaxCellText && Utf16Length(text) > MaxCellText) {
        const std::string name = column->FieldName().empty() ? column->Title()->Caption() : column->FieldName();
        throw platform::Exception(platform::Format(
            strCellTextTooLong, {accepted, std::to_string(c) + " (" + name + ")", static_cast<int>(Utf16Length(text)),
                                 static_cast<int>(MaxCellText)}));
    }
    platform::VarArrayPut(run.Values, text, {1, c});
}

void TTabulonToExcel::WritePicture(TRun& run, platform::TField* field, int row, int c) {
    platform::TPicture picture;
    picture.Assign(field);
    const std::string name = GetFileNameByGraphic("", 0, &picture);
    // The temporary file goes whether the picture reaches the sheet or not.
    WithCleanup(
        [&] {
            run.Sheet.Get("Rows", {row}).Put("RowHeight", std::min(picture.Height(), MaxRowHeight));
            picture.SaveToFile(name);
            run.Sheet.Get("Cells", {row, c}).Call("Select");
            run.Sheet.Get("Pictures").Call("Insert", {name});
        },
        [&] { platform::DeleteFile(name); });
}

void TTabulonToExcel::SetRangeBorders(const OleVariant& Range, bool IsColumn) const {
    if (!Options().Contains(IsColumn ? soColLines : soRowLines)) return;
    const OleVariant borders = Range.Get("Borders");
    for (const int index : IsColumn ? ColumnBorders : RowBorders) borders.Get("Item", {index}).Put("LineStyle", 1);
}

void TTabulonToExcel::Release(bool failed) {
    // After a failure the workbook goes unsaved and unclosed; a started application is quit
    // without asking about it, and errors on the way out yield to the failure itself.
    FWorkbook = OleVariant();
    std::exception_ptr failure;
    if (FOwnsApplication && !IsUnassigned(FExcelApp)) {
        try {
            if (failed) FExcelApp.Put("DisplayAlerts", false);
            FExcelApp.Call("Quit");
        } catch (...) {
            failure = std::current_exception();
        }
    }
    FExcelApp = OleVariant();
    if (failure && !failed) std::rethrow_exception(failure);
}

}  // namespace tabulon
