// The word-processor writer: turns the cell calls of the record loop into automation calls on
// "Word.Application": paragraphs for the header and footer lines, one table for the title,
// blank and data cells, inline pictures by way of temporary files. Built for exports of many
// rows: the table is made once and grown one row at a time, a cell's alignment and font name
// are read first and written only when they differ, and the word processor works hidden with
// screen updating off. Also the page set-up and the probes for installed office applications.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <numeric>

#include "library/writers/Tbn2OLE.h"
#include "library/writers/Tbn2OLE_p.h"
#include "library/writers/TargetFile_p.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/BlobFields.h"
#include "platform/db/Field.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Picture.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using platform::Named;
using platform::OleVariant;

PLATFORM_IMPLEMENT_ENUM(TTbnMeasure, "emPoint", "emInch", "emCentimeters", "emPicas")
PLATFORM_IMPLEMENT_ENUM(TTbnOrientation, "emDefault", "emPortrait", "emLandscape")

namespace {

constexpr const char* WordProgId = "Word.Application";

// Whether the class of `progId` is known to the platform.
bool ProgIDIsRegistered(std::string_view progId) {
    platform::TCLSID classId;
    return platform::CLSIDFromProgID(progId, classId) == platform::S_OK;
}

bool IsUnassigned(const OleVariant& value) { return platform::VarIsEmpty(value) || platform::VarIsNull(value); }

int AlignmentCode(platform::TAlignment alignment) { return WordAlignments[static_cast<int>(alignment)]; }

// The word processor's colour indexes, in index order from 1.
constexpr platform::TColor IndexedColors[] = {
    0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF, 0x0000FF, 0x00FFFF, 0xFFFFFF,
    0x800000, 0x808000, 0x008000, 0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0,
};

// Border indexes of a table: left, right, inner vertical, then top, bottom, inner horizontal.
constexpr int VerticalBorders[] = {-2, -4, -6};
constexpr int HorizontalBorders[] = {-1, -3, -5};

// Whether two names name one file (a link to it, another path).
bool SameFile(const std::string& one, const std::string& other) {
    std::error_code error;
    return one == other || std::filesystem::equivalent(one, other, error);
}

// Whether a file has no write rights for anyone or not for this process.
bool IsReadOnly(const std::string& fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms perms = fs::status(fileName, error).permissions();
    if (error) return false;
    return (perms & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none ||
           ::access(fileName.c_str(), W_OK) != 0;
}

// Runs `step`, keeping its error in `failure` when it is the first one.
template <class F>
void Attempt(std::exception_ptr& failure, F&& step) {
    try {
        step();
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
}

}  // namespace

PLATFORM_IMPLEMENT_PUBLISHED(TTbnPageSetup, platform::TPersistent, p) {
    using C = TTbnPageSetup;
    p.Enum("Measure", &C::Measure, &C::SetMeasure, emPoint);
    p.Boolean("UseDefault", &C::UseDefault, &C::SetUseDefault, true);
    p.Float("TopMargin", &C::TopMargin, &C::SetTopMargin);
    p.Float("BottomMargin", &C::BottomMargin, &C::SetBottomMargin);
    p.Float("LeftMargin", &C::LeftMargin, &C::SetLeftMargin);
    p.Float("RightMargin", &C::RightMargin, &C::SetRightMargin);
    p.Float("TableWidth", &C::TableWidth, &C::SetTableWidth);
    p.Enum("Orientation", &C::Orientation, &C::SetOrientation, emDefault);
}

void TTbnPageSetup::Assign(const platform::TPersistent* source) {
    const auto* other = dynamic_cast<const TTbnPageSetup*>(source);
    if (other == nullptr) {
        inherited::Assign(source);
        return;
    }
    FMeasure = other->FMeasure;
    FUseDefault = other->FUseDefault;
    FTopMargin = other->FTopMargin;
    FBottomMargin = other->FBottomMargin;
    FLeftMargin = other->FLeftMargin;
    FRightMargin = other->FRightMargin;
    FTableWidth = other->FTableWidth;
    FOrientation = other->FOrientation;
}

bool MSWordIsInstalled() { return ProgIDIsRegistered(WordProgId); }

bool MSExcelIsInstalled() { return ProgIDIsRegistered("Excel.Application"); }

bool MSAccessIsInstalled() { return ProgIDIsRegistered("DAO.DBEngine.35") || ProgIDIsRegistered("DAO.DBEngine.36"); }

// The password is a secret: it is published for code and the object inspector but never
// written to a form file, where it would stand in the clear.
PLATFORM_IMPLEMENT_PUBLISHED(TTabulonToWord, TTabulonToCellFile, p) {
    using C = TTabulonToWord;
    p.Class("PageSetup", &C::PageSetup, &C::SetPageSetup);
    p.Boolean("UseCurrentInstance", &C::UseCurrentInstance, &C::SetUseCurrentInstance, false);
    p.String("TemplateFile", &C::TemplateFile, &C::SetTemplateFile);
    p.Boolean("AutoFitColumns", &C::AutoFitColumns, &C::SetAutoFitColumns, false);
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

TTabulonToWord::TTabulonToWord(platform::TComponent* AOwner)
    : TTabulonToCellFile(AOwner, ".DOC"), FPageSetup(std::make_unique<TTbnPageSetup>()) {
    SetTableType(teWord);
    FUseCurrentInstance = false;
}

TTabulonToWord::~TTabulonToWord() { FPageSetup.reset(); }

std::string TTabulonToWord::Extension() const { return ".DOC"; }

std::string TTabulonToWord::OemCellText(const std::string& AText) const { return OemTextForAutomation(AText); }

void TTabulonToWord::SetPageSetup(TTbnPageSetup* Value) { FPageSetup->Assign(Value); }

float TTabulonToWord::GetMeasureMargin(TTbnMeasure Measure, float Value) const {
    switch (Measure) {
        case emPoint: return Value;
        case emInch: return static_cast<float>(Value * 1440.0 / 20.0);
        case emCentimeters: return static_cast<float>(Value * 567.0 / 20.0);
        case emPicas:
            return static_cast<float>(FWordApp.Call("PicasToPoints", {platform::VarFromSingle(Value)}).AsDouble());
    }
    return Value;
}

int TTabulonToWord::GetColorIndex(platform::TColor Color) {
    const platform::TColor rgb = platform::ColorToRGB(Color);
    for (int i = 0; i < static_cast<int>(std::size(IndexedColors)); ++i)
        if (IndexedColors[i] == rgb) return i + 1;
    return 0;
}

void TTabulonToWord::InternalFileCreate(const std::string& Name) {
    // A file the user made read-only is refused before the word processor is started.
    if (platform::FileExists(Name) && IsReadOnly(Name))
        throw platform::EFCreateError(platform::Format(platform::rtlconsts::SFCreateError, {Name}) +
                                      ": the file is read-only");
    // So is a folder that cannot take the saved file, rather than after the last record.
    if (const std::string reason = target_file::FolderRefusal(Name); !reason.empty())
        throw platform::EFCreateError(platform::Format(target_file::strCannotSave, {Name, reason}));
    if (IsUnassigned(FWordApp)) {
        if (FUseCurrentInstance) {
            try {
                FWordApp = platform::GetActiveOleObject(WordProgId);
                FOwnsApplication = false;
            } catch (...) {
                FWordApp = platform::CreateOleObject(WordProgId);
                FOwnsApplication = true;
            }
        } else {
            FWordApp = platform::CreateOleObject(WordProgId);
            FOwnsApplication = true;
        }
        try {
            FWordApp.Put("Visible", false);
            FWordApp.Put("ScreenUpdating", false);
            const OleVariant options = FWordApp.Get("Options");
            options.Put("CheckSpellingAsYouType", false);
            options.Put("CheckGrammarAsYouType", false);
        } catch (...) {
            ReleaseDocument();
            throw;
        }
    }
    // A file that stands at the target and is not opened to be appended to is replaced: a run
    // that fails must leave it as it was.
    const bool merging = Options().Contains(soMergeData) && platform::FileExists(FileName());
    FReplacesFile = platform::FileExists(Name) && !(merging && Name == FileName());
    try {
        const OleVariant documents = FWordApp.Get("Documents");
        if (merging)
            documents.Call("Open", {FileName()});
        else if (FTemplateFile.empty())
            documents.Call("Add");
        else
            // Opened read-only unless it is the target, so that runs that share a template do
            // not wait for one another.
            documents.Call("Open", {Named("FileName", FTemplateFile), Named("ReadOnly", !SameFile(FTemplateFile, Name))});
        FDocument = FWordApp.Get("ActiveDocument");
        // A document that holds nothing but its final mark (a new one) gives its paragraph to
        // the first line; any other keeps its last paragraph, text and formatting alike.
        FFinalParagraphOwn = FDocument.Get("Content").Get("End").AsInteger() <= 1;
        if (!FPageSetup->UseDefault()) {
            const OleVariant setup = FDocument.Get("PageSetup");
            const auto margin = [&](const char* name, float value) {
                if (value > 0) setup.Put(name, platform::VarFromSingle(GetMeasureMargin(FPageSetup->Measure(), value)));
            };
            margin("TopMargin", FPageSetup->TopMargin());
            margin("BottomMargin", FPageSetup->BottomMargin());
            margin("LeftMargin", FPageSetup->LeftMargin());
            margin("RightMargin", FPageSetup->RightMargin());
            if (FPageSetup->Orientation() == emPortrait) setup.Put("Orientation", 0);
            if (FPageSetup->Orientation() == emLandscape) setup.Put("Orientation", 1);
        }
    } catch (...) {
        // Nothing is written yet: the document goes unsaved and no started instance is left.
        ReleaseDocument();
        throw;
    }
    FDocFileName = Name;
}

void TTabulonToWord::WriteDimensions(int Rows, int Cols) {
    inherited::WriteDimensions(Rows, Cols);
    FColumnWidths.assign(static_cast<std::size_t>(std::max(Cols, 0)), std::nullopt);
    FAnnouncedRows = Rows;
    FAnnouncedCols = Cols;
    FFirstTabularRow = -1;
}

void TTabulonToWord::WriteColWidth(int Index, int Width) {
    inherited::WriteColWidth(Index, Width);
    if (Width >= 1 && Index >= 0 && Index <= 63 && Index < static_cast<int>(FColumnWidths.size()))
        FColumnWidths[static_cast<std::size_t>(Index)] = Width * 4;
}

void TTabulonToWord::WriteDataBegin() {
    inherited::WriteDataBegin();
    if (FAnnouncedRows >= 1) MakeTable();
}

void TTabulonToWord::WriteRowStart(bool AServiceRow) { inherited::WriteRowStart(AServiceRow); }

int TTabulonToWord::TableColumnCount() const {
    const int announced = std::min(FAnnouncedCols, 63);
    // The columnar and reversed layouts announce one column more than they fill; the tabular
    // form fills every announced column (caption, blank, value).
    return Layout() == elTabularForm ? std::min(announced, 62) : announced - 1;
}

void TTabulonToWord::OwnFinalParagraph() {
    if (FFinalParagraphOwn) return;
    // Inserted at the end of the last paragraph, the mark ends that paragraph where its text
    // ends; what follows it is a new paragraph.
    FDocument.Call("Range").Call("InsertParagraphAfter");
    FFinalParagraphOwn = true;
}

void TTabulonToWord::MakeTable() {
    FAnnouncedCols = std::min(FAnnouncedCols, 63);
    const int n = TableColumnCount();
    if (n < 1) return;
    OwnFinalParagraph();
    const int end = FDocument.Get("Content").Get("End").AsInteger() - 1;
    const OleVariant at = FDocument.Call("Range", {end, end});
    FTable = FDocument.Call("Range").Get("Tables").Call(
        "Add", {Named("Range", at), Named("NumRows", 1), Named("NumColumns", n)});
    FTableRowCount = 1;
    FTableColCount = n;
    // What a new table's cells are aligned to is the word processor's affair: it is read.
    FLastRowLeft.assign(static_cast<std::size_t>(n), false);

    const OleVariant borders = FTable.Get("Borders");
    const int columnLines = Options().Contains(soColLines) ? 1 : 0;
    const int rowLines = Options().Contains(soRowLines) ? 1 : 0;
    for (int side : VerticalBorders) borders.Get("Item", {side}).Put("LineStyle", columnLines);
    for (int side : HorizontalBorders) borders.Get("Item", {side}).Put("LineStyle", rowLines);

    const OleVariant columns = FTable.Get("Columns");
    // The table is TableWidth wide when that is set, else as wide as the word processor made it
    // (all its equal columns). Columns.Width sets every column, so a requested table width is
    // shared out among them.
    double tableWidth = 0;
    if (FPageSetup->TableWidth() != 0) {
        tableWidth = GetMeasureMargin(FPageSetup->Measure(), FPageSetup->TableWidth());
        columns.Put("Width", platform::VarFromSingle(static_cast<float>(tableWidth / n)));
    } else {
        tableWidth = std::round(columns.Get("Width").AsDouble()) * n;
    }

    std::vector<double> widths(static_cast<std::size_t>(n), 0.0);
    for (int c = 0; c < n && c < static_cast<int>(FColumnWidths.size()); ++c)
        widths[static_cast<std::size_t>(c)] = FColumnWidths[static_cast<std::size_t>(c)].value_or(0.0);
    const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
    // A column without a width keeps its share of the table; the others fit into the rest.
    const auto kept = std::count(widths.begin(), widths.end(), 0.0);
    const double room = tableWidth * static_cast<double>(n - kept) / n;
    if (total != 0 && room < total)
        for (double& width : widths) width = width * room / total;
    for (int c = 1; c <= n; ++c) {
        const double width = widths[static_cast<std::size_t>(c - 1)];
        if (width != 0) columns.Get("Item", {c}).Call("SetWidth", {width, 0});
    }
}

bool TTabulonToWord::TableCell(int ARow, int ACol, int& row, int& col) {
    const int headerLines = GetHeader()->Count();
    switch (Layout()) {
        case elColumnar:
            row = ARow - headerLines + 1;
            col = ACol + 1;
            break;
        case elReversedColumnar:
            // One table row per column, one table column per title row and record; the header
            // lines stand above the table as paragraphs and count for no table column.
            row = ARow + 1;
            col = ACol - headerLines + 1;
            break;
        case elTabularForm:
            // Line numbers run on through a split run; each file's table starts at its first line.
            if (FFirstTabularRow < 0) FFirstTabularRow = ARow;
            row = ARow - FFirstTabularRow + 1;
            col = ACol + 1;
            break;
    }
    return row >= 1 && col >= 1 && col <= FTableColCount;
}

void TTabulonToWord::WriteData(platform::TField* Field, TCellType CellType, int ARow, int ACol, const std::string& Text,
                               platform::TAlignment Alignment, platform::TFont* Font, platform::TColor Color) {
    inherited::WriteData(Field, CellType, ARow, ACol, Text, Alignment, Font, Color);
    if (!FInData) {
        // A paragraph of its own at the end of the document. Its alignment goes to the final
        // paragraph, which takes the line, and to no other: aligning the whole document would
        // undo the alignment of every earlier line and table cell.
        OwnFinalParagraph();
        const int end = FDocument.Get("Content").Get("End").AsInteger() - 1;
        std::fill(FLastRowLeft.begin(), FLastRowLeft.end(), false);
        FDocument.Call("Range", {end, end}).Get("ParagraphFormat").Put("Alignment", AlignmentCode(Alignment));
        FDocument.Call("Range").Call("InsertAfter", {Text});
        FDocument.Call("Range").Call("InsertParagraphAfter");
        return;
    }
    // A cell arriving while no table exists (none announced) makes it now, so that no value is
    // lost; with no column to make, the cell is dropped.
    if (IsUnassigned(FTable)) {
        MakeTable();
        if (IsUnassigned(FTable)) return;
    }
    int row = 0;
    int col = 0;
    if (!TableCell(ARow, ACol, row, col)) return;
    if (FTableRowCount < row && IsUnassigned(FTableRows)) FTableRows = FTable.Get("Rows");
    for (; FTableRowCount < row; ++FTableRowCount) FTableRows.Call("Add");
    if (Text.empty()) return;

    const auto* blob = dynamic_cast<const platform::TBlobField*>(Field);
    const bool picture = (blob != nullptr && !blob->IsNull() && blob->BlobType() == platform::ftGraphic) ||
                         CellType == ctGraphic;
    const OleVariant cell = FTable.Call("Cell", {row, col});
    if (picture) {
        try {
            WritePicture(Field, Text, cell);
        } catch (platform::EInvalidGraphic& error) {
            // Say which picture: the field's, or the cell's of a callback.
            error.SetMessage((Field != nullptr ? "Field " + Field->FieldName()
                                               : "Row " + std::to_string(row) + ", column " + std::to_string(col)) +
                             ": " + error.Message());
            throw;
        }
        return;
    }
    const OleVariant range = cell.Get("Range");
    if (Options().Contains(soColorsFonts) && Font != nullptr) {
        const platform::TFontStyles style = Font->Style();
        if (style.Contains(platform::TFontStyle::fsBold)) range.Put("Bold", 1);
        if (style.Contains(platform::TFontStyle::fsItalic)) range.Put("Italic", 1);
        if (style.Contains(platform::TFontStyle::fsUnderline)) range.Put("Underline", 1);
        const OleVariant font = range.Get("Font");
        if (const int index = GetColorIndex(Font->Color()); index != 0) font.Put("ColorIndex", index);
        if (font.Get("Name").AsString() != Font->Name()) font.Put("Name", Font->Name());
        if (const int highlight = GetColorIndex(Color); highlight != 0) range.Put("HighlightColorIndex", highlight);
    }
    // A cell of the last row whose column is known to be left-aligned there is left-aligned:
    // its alignment is neither read nor, for a left-aligned value, written.
    const int code = AlignmentCode(Alignment);
    const bool left = code == AlignmentCode(platform::taLeftJustify);
    const bool lastRow = row == FTableRowCount;
    const auto column = static_cast<std::size_t>(col - 1);
    const bool knownLeft = lastRow && FLastRowLeft[column];
    if (!(knownLeft && left)) {
        const OleVariant paragraph = range.Get("ParagraphFormat");
        if (knownLeft || paragraph.Get("Alignment").AsInteger() != code) paragraph.Put("Alignment", code);
    }
    if (lastRow) FLastRowLeft[column] = left;
    range.Call("InsertAfter", {Text});
}

void TTabulonToWord::WritePicture(platform::TField* Field, const std::string& Text, const OleVariant& cell) {
    platform::TPicture picture;
    if (Field != nullptr) {
        picture.Assign(Field);
    } else {
        platform::TStringStream stream(Text);
        stream.SetPosition(0);
        platform::TBitmap bitmap;
        bitmap.LoadFromStream(stream);
        picture.Assign(&bitmap);
    }
    const std::string name = GetFileNameByGraphic("", 0, &picture);
    // The temporary file goes whether the picture reaches the document or not.
    try {
        SavePictureToTempFile(picture, name);
        FDocument.Get("InlineShapes")
            .Call("AddPicture", {Named("FileName", name), Named("LinkToFile", false),
                                 Named("SaveWithDocument", true), Named("Range", cell.Get("Range"))});
    } catch (...) {
        platform::DeleteFile(name);
        throw;
    }
    platform::DeleteFile(name);
}

void TTabulonToWord::CloseFileStream() {
    // With a stream of the application's the framework has written the footer lines already.
    const bool footerWritten = FStream != nullptr;
    // What a failed run wrote is saved for a new file or a merge, where nothing is lost by it;
    // a file it was to replace stays as it was, and the error says so.
    const bool keepOldFile = RunFailing() && FReplacesFile && !IsUnassigned(FDocument);
    std::exception_ptr failure;
    Attempt(failure, [&] {
        inherited::CloseFileStream();
        if (keepOldFile) {
            target_file::AddToErrorInFlight(platform::Format(GetLanguageString(128), {FDocFileName}));
            return;
        }
        if (!IsUnassigned(FTable) && FAutoFitColumns) FTable.Get("Columns").Call("AutoFit");
        if (IsUnassigned(FDocument)) return;
        if (!footerWritten) WriteFooter();
        if (!FPassword.empty()) FDocument.Call("Protect", {Named("Password", FPassword)});
        FDocument.Call("SaveAs", {FDocFileName});
    });
    if (!IsUnassigned(FDocument) || !IsUnassigned(FWordApp)) Attempt(failure, [&] { ReleaseDocument(); });
    if (failure) std::rethrow_exception(failure);
}

void TTabulonToWord::ReleaseDocument() {
    std::exception_ptr failure;
    if (!IsUnassigned(FDocument)) Attempt(failure, [&] { FDocument.Call("Close"); });
    FTable = OleVariant();
    FTableRows = OleVariant();
    FDocument = OleVariant();
    if (!IsUnassigned(FWordApp)) {
        Attempt(failure, [&] { FWordApp.Put("ScreenUpdating", true); });
        if (FOwnsApplication) Attempt(failure, [&] { FWordApp.Call("Quit"); });
    }
    FWordApp = OleVariant();
    FOwnsApplication = false;
    FTableRowCount = 0;
    FTableColCount = 0;
    FLastRowLeft.clear();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tabulon
