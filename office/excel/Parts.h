// The workbook's parts, one assemble function each, defined in the source named after the part.
// The packager calls them in its fixed order; the large ones write piece by piece, as a
// TPartGenerator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "office/excel/Recalculation.h"
#include "office/excel/WorkbookModel.h"
#include "office/package/PartGenerator.h"
#include "office/package/XmlSink.h"

namespace office::excel {

using package::TPartGenerator;
using package::TXmlOut;

namespace ns {
inline constexpr const char* Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* SheetDrawing = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
}  // namespace ns

namespace contenttype {
inline constexpr const char* Workbook = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
inline constexpr const char* Template =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";
inline constexpr const char* MacroWorkbook = "application/vnd.ms-excel.sheet.macroEnabled.main+xml";
inline constexpr const char* MacroTemplate = "application/vnd.ms-excel.template.macroEnabled.main+xml";
inline constexpr const char* Worksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char* Styles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
inline constexpr const char* SharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr const char* Drawing = "application/vnd.openxmlformats-officedocument.drawing+xml";
}  // namespace contenttype

namespace reltype {
inline constexpr const char* Worksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
inline constexpr const char* Styles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char* SharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
inline constexpr const char* Drawing = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing";
}  // namespace reltype

// A text for the left section of a page header or footer, in the form both file formats take:
// "&L" and the text, "&" doubled so that it is no code, line ends as one line feed.
std::string HeaderSection(std::string_view text);

// What a worksheet part needs besides its sheet.
struct TSheetPartContext {
    const TWorkbookModel& Model;
    const TSheetModel& Sheet;
    const std::vector<std::uint32_t>& XfOf;  // the file's cell format of each style of the model
    bool Selected = false;                   // the tab shown when the workbook opens
    std::string DrawingRelId;                // "" without new pictures
    // The results of the sheet's kept formula cells, by kept cell; empty: as they were read.
    std::vector<TFormulaResult> Results = {};
};

// xl/workbook.xml: the sheets in their order with their relationship ids.
void AssembleWorkbookPart(TXmlOut& out, const TWorkbookModel& model, const std::vector<std::string>& sheetRelIds);
// xl/styles.xml of a new workbook.
void AssembleStylesPart(TXmlOut& out, const TWorkbookModel& model);
// The styles of an opened workbook: its kept tree with the model's own styles appended;
// `xfOf` gets the file's cell format of each style of the model.
void AssembleKeptStylesPart(TXmlOut& out, const TWorkbookModel& model, std::vector<std::uint32_t>& xfOf);
// The file's cell format of each style of a new workbook: its own index.
std::vector<std::uint32_t> OwnXfs(const TWorkbookModel& model);
// The workbook part of an opened workbook: its kept tree with the sheets of the model, in
// their order, under their names; `sheetRelIds` by sheet. With `recalculate` the workbook is
// marked for a full recalculation when it is opened.
void AssembleKeptWorkbookPart(TXmlOut& out, const TWorkbookModel& model, const std::vector<std::string>& sheetRelIds,
                              bool recalculate);
// xl/sharedStrings.xml.
TPartGenerator AssembleSharedStringsPart(TXmlOut& out, const TWorkbookModel& model);
// xl/worksheets/sheetN.xml.
TPartGenerator AssembleWorksheetPart(TXmlOut& out, const TSheetPartContext& context);
// xl/drawings/drawingN.xml: the sheet's pictures, each anchored at its cell; `imageRelIds`
// by image index - 1.
void AssembleDrawingPart(TXmlOut& out, const TSheetModel& sheet, const std::vector<std::string>& imageRelIds);
// An opened sheet's drawing part `kept` with the sheet's new pictures after what it holds.
void AssembleKeptDrawingPart(TXmlOut& out, const package::TKeptPart& kept, const std::string& packageName,
                             const TSheetModel& sheet, const std::vector<std::string>& imageRelIds);

// Text for a cell or a shared string: characters XML cannot hold, and a literal "_xHHHH_",
// are written in the _xHHHH_ escape that readers undo.
void WriteCellText(TXmlOut& out, std::string_view text);

}  // namespace office::excel
