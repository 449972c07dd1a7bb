// The writers that drive an office application or the database engine through late-bound
// automation, and what they share: the page set-up (margins, orientation, table width), the
// probes that tell whether an office application is installed, the word-processor writer
// TTabulonToWord, the spreadsheet writer TTabulonToExcel and the database-table writer
// TTabulonToAccess. The writers reach their server only by program id and member name
// (platform/ole); everything runs on the user-interface thread, one automation call after
// another.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "library/writers/Tbn2Cell.h"
#include "platform/classes/Persistent.h"
#include "platform/db/FieldType.h"
#include "platform/ole/OleVariant.h"

namespace platform {
class TStrings;
}

namespace tabulon {

// Unit of the page set-up values.
enum class TTbnMeasure { emPoint, emInch, emCentimeters, emPicas };
using enum TTbnMeasure;
PLATFORM_DECLARE_ENUM(TTbnMeasure);

// Page orientation; emDefault leaves the document's as it is.
enum class TTbnOrientation { emDefault, emPortrait, emLandscape };
using enum TTbnOrientation;
PLATFORM_DECLARE_ENUM(TTbnOrientation);

// Margins, orientation and table width of the written pages, in Measure units. A new page
// set-up uses the document's own margins and orientation (UseDefault) and sets no table width.
class TTbnPageSetup : public platform::TPersistent {
    PLATFORM_CLASS(TTbnPageSetup, platform::TPersistent)
public:
    TTbnPageSetup() = default;

    // From another TTbnPageSetup: every value. Anything else raises the platform's assignment
    // error and changes nothing.
    void Assign(const platform::TPersistent* source) override;

    TTbnMeasure Measure() const { return FMeasure; }
    void SetMeasure(TTbnMeasure value) { FMeasure = value; }
    bool UseDefault() const { return FUseDefault; }
    void SetUseDefault(bool value) { FUseDefault = value; }
    float TopMargin() const { return FTopMargin; }
    void SetTopMargin(float value) { FTopMargin = value; }
    float BottomMargin() const { return FBottomMargin; }
    void SetBottomMargin(float value) { FBottomMargin = value; }
    float LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(float value) { FLeftMargin = value; }
    float RightMargin() const { return FRightMargin; }
    void SetRightMargin(float value) { FRightMargin = value; }
    // Width given to each of the table's columns (its Columns.Width); 0 sets none.
    float TableWidth() const { return FTableWidth; }
    void SetTableWidth(float value) { FTableWidth = value; }
    TTbnOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTbnOrientation value) { FOrientation = value; }

private:
    TTbnMeasure FMeasure = emPoint;
    bool FUseDefault = true;
    float FTopMargin = 0;
    float FBottomMargin = 0;
    float FLeftMargin = 0;
    float FRightMargin = 0;
    float FTableWidth = 0;
    TTbnOrientation FOrientation = emDefault;
};

// Whether the program id of the word processor, the spreadsheet application or either DAO
// engine is registered in this process.
bool MSWordIsInstalled();
bool MSExcelIsInstalled();
bool MSAccessIsInstalled();

// The word processor's paragraph alignment code of each TAlignment, indexed by its ordinal:
// left 0, right 2, centred 1.
inline constexpr int WordAlignments[] = {0, 2, 1};

// The word-processor writer: header and footer lines become paragraphs, every title, blank and
// data cell goes into one table, picture cells become inline pictures, and the document is
// saved under the run's file name. Per output file:
//
//   no application --InternalFileCreate--> attached or started, document open
//       --WriteDataBegin--> table made --WriteData...--> cells written
//       --CloseFileStream--> footer, protected, saved, closed; a started application quit
//
// A failure while the cells are written leaves the document saved with what was written; a
// failure while it is closed (fitting, footer, protection, saving) leaves it unsaved rather
// than saved unprotected. An application that the writer started is quit either way, so no
// instance outlives the run.
//
// Published here: PageSetup, UseCurrentInstance, TemplateFile, AutoFitColumns, Password,
// ActionAfterExport, FileName, AddTitle, CharacterSet, ExportStyle, Header, Footer and
// OnGetCellParams. Password is never written to a form file.
class TTabulonToWord : public TTabulonToCellFile {
    PLATFORM_CLASS(TTabulonToWord, TTabulonToCellFile)
public:
    // FileName starts as the program's folder + "Tabulon.DOC"; the table type is teWord.
    explicit TTabulonToWord(platform::TComponent* AOwner);
    ~TTabulonToWord() override;

    // ".DOC".
    std::string Extension() const override;

    TTbnPageSetup* PageSetup() const { return FPageSetup.get(); }
    // Copies `Value` into the owned page set-up (null raises the assignment error).
    void SetPageSetup(TTbnPageSetup* Value);
    bool UseCurrentInstance() const { return FUseCurrentInstance; }
    void SetUseCurrentInstance(bool value) { FUseCurrentInstance = value; }
    const std::string& TemplateFile() const { return FTemplateFile; }
    void SetTemplateFile(const std::string& value) { FTemplateFile = value; }
    bool AutoFitColumns() const { return FAutoFitColumns; }
    void SetAutoFitColumns(bool value) { FAutoFitColumns = value; }
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& value) { FPassword = value; }

    // A page set-up value in points: 72 to the inch, 28.35 to the centimetre; picas are asked
    // of the word processor, so they need one attached (else the automation error is raised).
    float GetMeasureMargin(TTbnMeasure Measure, float Value) const;
    // The word processor's colour index of `Color` (system colours resolved first): 1 to 16
    // for the sixteen basic colours, 0 for any other.
    static int GetColorIndex(platform::TColor Color);

protected:
    // Attaches to a running word processor (UseCurrentInstance) or starts one, opens the
    // document (merged file, template or a new one) and sets the page up. When no document
    // could be opened, a started word processor is quit again before the error passes on.
    void InternalFileCreate(const std::string& Name) override;
    void WriteDimensions(int Rows, int Cols) override;
    void WriteColWidth(int Index, int Width) override;
    // Opens the data area and makes the table when rows and columns were announced.
    void WriteDataBegin() override;
    void WriteRowStart(bool AServiceRow) override;
    // Outside the data area a paragraph at the end of the document; inside it a table cell,
    // text or picture. A cell outside the table is dropped.
    void WriteData(platform::TField* Field, TCellType CellType, int ARow, int ACol, const std::string& Text,
                   platform::TAlignment Alignment, platform::TFont* Font, platform::TColor Color) override;
    // Fits the columns when asked, writes the footer lines, protects, saves and closes the
    // document and lets the word processor go. Every step of letting go is taken even when an
    // earlier one fails; the first error then passes on.
    void CloseFileStream() override;
    // The OEM bytes as the word processor receives them: each read as a character of code page 1252.
    std::string OemCellText(const std::string& AText) const override;

private:
    // The table's column count for the announced columns and the layout.
    int TableColumnCount() const;
    // Makes the table at the end of the document, with its borders and column widths.
    void MakeTable();
    // The 1-based table row and column of a data-area cell; false when it lies outside.
    bool TableCell(int ARow, int ACol, int& row, int& col);
    // A picture cell: the picture goes through a temporary file into the cell.
    void WritePicture(platform::TField* Field, const std::string& Text, const platform::OleVariant& cell);
    // Closes the document and lets the word processor go (quit when started here).
    void ReleaseDocument();
    // Makes the document's final paragraph one of the run's own: an opened document's last
    // paragraph is left as it is and a new, empty one follows it.
    void OwnFinalParagraph();

    std::unique_ptr<TTbnPageSetup> FPageSetup;
    bool FUseCurrentInstance = false;
    std::string FTemplateFile;
    bool FAutoFitColumns = false;
    std::string FPassword;

    // Run state of the current output file.
    platform::OleVariant FWordApp;
    bool FOwnsApplication = false;
    platform::OleVariant FDocument;
    platform::OleVariant FTable;
    platform::OleVariant FTableRows;  // FTable's Rows, fetched once for the rows it adds
    std::string FDocFileName;
    bool FReplacesFile = false;  // a file stood at FDocFileName and is not appended to
    bool FFinalParagraphOwn = false;  // the final paragraph is the run's, not the opened document's
    std::vector<std::optional<double>> FColumnWidths;
    int FAnnouncedRows = 0;
    int FAnnouncedCols = 0;
    int FTableRowCount = 0;
    int FTableColCount = 0;
    // Per table column: the cell of the table's last row is known to be left-aligned. A row that
    // Rows.Add appends takes either the default (left) or the alignment of the row above, so
    // the flag holds on into it.
    std::vector<bool> FLastRowLeft;
    int FFirstTabularRow = -1;  // the tabular layout's first line in this file
};

// File format of a saved workbook; each value but evExcelAuto passes its file-format code to
// SaveAs (ExcelFileFormats), evExcelAuto passes none.
enum class TMSExcelVersion { evExcelAuto, evExcel2, evExcel2FarEast, evExcel3, evExcel4, evExcel5, evExcel7, evExcel9597 };
using enum TMSExcelVersion;
PLATFORM_DECLARE_ENUM(TMSExcelVersion);
inline constexpr int ExcelFileFormats[] = {0, 16, 27, 29, 33, 39, 39, 43};

// The ExcelVersion of every new spreadsheet writer, and the value that a form file leaves out.
extern TMSExcelVersion DefaultExcelVersion;
// When true, the spreadsheet writer also puts the header and footer lines into the sheet's
// page header and footer.
extern bool DefaultExportAsRealHeaderFooter;

// The spreadsheet's horizontal-alignment code of each TAlignment, indexed by its ordinal.
inline constexpr int ExcelAlignments[] = {-4131, -4152, -4108};

// The spreadsheet writer: writes the run's rows into the sheet named KeyGenerator of a new
// workbook, one made from TemplateFile, or (soMergeData) the workbook at FileName, below what
// that sheet holds, and saves it under FileName. A run, all in Prepare:
//
//   application attached or started --> workbook opened or added --> sheet found or added
//     --> page, columns, header lines, title row --> one row per record (one call per row)
//     --> footer lines, columns shown, fitted, frozen, protected --> saved, closed, let go
//
// Cancel keeps what was written and saves it. A failure leaves the workbook unsaved, restores
// the engine, removes any temporary picture and quits an application the writer started.
//
// Published here: AutoFitColumns, UseCurrentInstance, ExcelVersion (stored while it differs
// from DefaultExcelVersion), TemplateFile, PageSetup, FreezeFixed, Password (never written to a
// form file), ActionAfterExport, FileName, AddTitle, CharacterSet, ExportStyle, Header, Footer
// and OnGetCellParams.
class TTabulonToExcel : public TTabulonBaseComponent {
    PLATFORM_CLASS(TTabulonToExcel, TTabulonBaseComponent)
public:
    // FileName starts as the program's folder + "Tabulon.XLS"; the table type is teExcel.
    explicit TTabulonToExcel(platform::TComponent* AOwner);
    ~TTabulonToExcel() override;

    // ".XLS".
    std::string Extension() const override;
    // The column's NumberFormat for a field type: "0" for the integer types, empty for dates
    // and times, "@" (text) for every other.
    virtual std::string GetFormat(platform::TFieldType FieldType) const;
    // The spreadsheet's letters of 1-based column `N`: A to Z, AA to ZZ, AAA...; empty below 1.
    static std::string ExcelColumnName(int N);
    // Whether ExcelVersion differs from DefaultExcelVersion, so that a form file keeps it.
    bool IsVersionStore() const { return FExcelVersion != DefaultExcelVersion; }

    TMSExcelVersion ExcelVersion() const { return FExcelVersion; }
    void SetExcelVersion(TMSExcelVersion value) { FExcelVersion = value; }
    const std::string& TemplateFile() const { return FTemplateFile; }
    void SetTemplateFile(const std::string& value) { FTemplateFile = value; }
    bool AutoFitColumns() const { return FAutoFitColumns; }
    void SetAutoFitColumns(bool value) { FAutoFitColumns = value; }
    bool UseCurrentInstance() const { return FUseCurrentInstance; }
    void SetUseCurrentInstance(bool value) { FUseCurrentInstance = value; }
    TTbnPageSetup* PageSetup() const { return FPageSetup.get(); }
    // Copies `Value` into the owned page set-up (null raises the assignment error).
    void SetPageSetup(TTbnPageSetup* Value);
    bool FreezeFixed() const { return FFreezeFixed; }
    void SetFreezeFixed(bool value) { FFreezeFixed = value; }
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& value) { FPassword = value; }

    // The whole run into the workbook (see above); called by Execute.
    void Prepare() override;

protected:
    // Left and right borders of a column range, top and bottom of a row range, by the options.
    void SetRangeBorders(const platform::OleVariant& Range, bool IsColumn) const;

private:
    struct TRun;
    // Prepare's steps after the application: workbook, sheet, cells, saving.
    void WriteWorkbook(TRun& run);
    void CheckRowsFit(const TRun& run) const;
    void WriteColumns(TRun& run);
    void WriteTitleRow(TRun& run, int row);
    void WriteRecords(TRun& run, int& row);
    void WriteRecordCell(TRun& run, TTbnColumn* column, int columnIndex, int row, int c);
    // Interior colour, alignment and font of cell (row, c), each set only when it differs.
    void ApplyCellFormat(const platform::OleVariant& cell, platform::TColor color, bool colorChanged,
                         platform::TAlignment alignment, bool alignmentChanged, const platform::TFont& font);
    void WritePicture(TRun& run, platform::TField* field, int row, int c);
    // A header or footer line in column 1 of `row`, after the event and the code page.
    void WriteLine(TRun& run, const std::string& line, int row);
    // Lets the workbook and the application go; after a failure the workbook goes unsaved and
    // a started application is quit without asking.
    void Release(bool failed);

    TMSExcelVersion FExcelVersion = evExcelAuto;
    std::string FTemplateFile;
    bool FOwnsApplication = false;
    bool FAutoFitColumns = false;
    bool FUseCurrentInstance = false;
    std::unique_ptr<TTbnPageSetup> FPageSetup;
    bool FFreezeFixed = false;
    std::string FPassword;
    platform::OleVariant FExcelApp;
    platform::OleVariant FWorkbook;
};

// Which DAO engine the database-table writer drives: avAuto tries "DAO.DBEngine.36", then
// "DAO.DBEngine.35"; avAccess97 takes the .35 engine, avAccess2000 the .36 one.
enum class TMSAccessVersion { avAuto, avAccess97, avAccess2000 };
using enum TMSAccessVersion;
PLATFORM_DECLARE_ENUM(TMSAccessVersion);

// The MSAccessVersion of a new database-table writer, and the value its form files leave out;
// read each time it is used.
extern TMSAccessVersion DefaultAccessVersion;

// DAO's field type code of a new table field for each field type, indexed by its ordinal:
// text 10, integer 3, long 4, boolean 1, double 7, currency 5, date 8, long binary 11, binary
// 9, memo 12, big integer 16, GUID 15.
inline constexpr int DAOFieldTypes[] = {
    10, 10, 3, 4, 3, 1, 7, 5, 7,            // ftUnknown .. ftBCD
    8, 8, 8, 11, 11, 4, 11, 12, 11,         // ftDate .. ftGraphic
    12, 11, 11, 9, 10, 10, 10,              // ftFmtMemo .. ftWideString
    16, 10, 10, 10, 10, 11, 11, 10,         // ftLargeint .. ftVariant
    10, 10, 15, 10, 10,                     // ftInterface .. ftFMTBcd
};
static_assert(std::size(DAOFieldTypes) == static_cast<std::size_t>(platform::ftFMTBcd) + 1);

// The database-table writer: the rows of a run become records of one table of a database file,
// written through the DAO engine; no office application is involved. A run:
//
//   TableName checked --> engine --> database opened (or created) --> table reused
//   (soMergeData and a table of that name, case aside) or dropped and defined anew, one field
//   per visible column --> one AddNew/Update per accepted row --> record set, database and
//   engine let go
//
// Each record is stored by its own Update, so the records stored before a failure or a cancel
// stay. Values reach DAO as text (DAO converts them to the field's type), binary values as
// byte arrays, empty texts as Null. The clean-up runs in every case: the engine's position and
// controls are restored, and only a database opened in this run is closed.
//
// Published here: UseCurrentInstance, MSAccessVersion (stored while it differs from
// DefaultAccessVersion), UserName, Password (never written to a form file), ActionAfterExport,
// FileName, TableName, CharacterSet and OnGetCellParams.
class TTabulonToAccess : public TTabulonBaseComponent {
    PLATFORM_CLASS(TTabulonToAccess, TTabulonBaseComponent)
public:
    // FileName starts as the program's folder + "Tabulon.MDB"; the table type is teAccess.
    explicit TTabulonToAccess(platform::TComponent* AOwner);

    // ".MDB".
    std::string Extension() const override;
    // Whether MSAccessVersion goes into a form file: while it differs from DefaultAccessVersion.
    bool IsVersionStore() const;
    // A date or time field: its value as automation's text of the date in the user's locale
    // (DataFormats do not apply; DAO reads it back under the same locale). A blob field: its
    // raw bytes. Any other field, and a null one, as the base writer gives it.
    std::string GetFieldStr(const platform::TField* Field) const override;
    // The whole run (see above). An empty TableName raises "Property TableName is not
    // specified." before anything is touched; DAO's and automation's errors pass on with
    // their own texts.
    void Prepare() override;

    TMSAccessVersion MSAccessVersion() const { return FMSAccessVersion; }
    void SetMSAccessVersion(TMSAccessVersion value) { FMSAccessVersion = value; }
    // First attach to an engine registered as running.
    bool UseCurrentInstance() const { return FUseCurrentInstance; }
    void SetUseCurrentInstance(bool value) { FUseCurrentInstance = value; }
    // Kept with the component only; it is not passed to DAO.
    const std::string& UserName() const { return FUserName; }
    void SetUserName(const std::string& value) { FUserName = value; }
    // The password that opens an existing database; a database created by a run has none.
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& value) { FPassword = value; }

private:
    // The engine by MSAccessVersion and UseCurrentInstance; the last attempt's error when none
    // can be had.
    void ObtainEngine();
    // Opens FileName, or creates it when it does not exist; an existing file that does not
    // open gives its own error. A file that another run made meanwhile is opened.
    void OpenOrCreateDatabase();
    // Waits for other runs on the file, then removes the tables that dead runs were building.
    void RemoveDeadRunTables();
    // The name as the database stores it of the table named TableName (case aside), or "".
    std::string StoredTableName() const;
    // Defines the table `name`, one field per visible column.
    void DefineTable(platform::TFont& workFont, const std::string& name);
    // The record loop, from First to Eof or a cancel.
    void WriteRecords(platform::TFont& workFont);
    // One value: Null for an empty text, bytes for a binary one, else the text.
    void PutValue(const platform::OleVariant& target, const std::string& text, bool binary);

    TMSAccessVersion FMSAccessVersion = avAuto;
    bool FUseCurrentInstance = false;
    std::string FUserName;
    std::string FPassword;

    platform::OleVariant FDBEngine;
    platform::OleVariant FDatabase;
    platform::OleVariant FRecordset;
    bool FDatabaseOpen = false;
};

// Fills `List` with the names of the user tables of the database file `DatabaseName`, in the
// order of its table collection; system tables are left out. An empty name raises "Property
// DatabaseName is not specified."; a file that does not exist gives an empty list; a missing
// engine raises its creation error, and so does a file that cannot be read as a database.
void GetTableNames(platform::TStrings* List, const std::string& DatabaseName);

}  // namespace tabulon
