// Fuzz target of opening a workbook. An input that starts with "PK" is the package itself; any
// other input is the first sheet's markup, put into an otherwise valid package so that the
// fuzzer reaches the markup past the zip's checksums. An opened workbook is then written into
// (a row below what it holds, a format on a column) and its parts written again, as a merge
// does. Opening must succeed or fail with the platform's error; any other exception, a crash,
// a leak or an access outside the data is a fault.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "office/excel/Parts.h"
#include "office/excel/WorkbookLoader.h"
#include "platform/rtl/Exception.h"

namespace {

const char* const Types =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
const char* const Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
const char* const Workbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet name=\"S\" "
    "sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const char* const WorkbookRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";

// A stored zip of the five parts, `sheet` as the worksheet.
std::string Package(const std::string& sheet) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    const std::pair<const char*, std::string> parts[] = {{"[Content_Types].xml", Types},
                                                         {"_rels/.rels", Rels},
                                                         {"xl/workbook.xml", Workbook},
                                                         {"xl/_rels/workbook.xml.rels", WorkbookRels},
                                                         {"xl/worksheets/sheet1.xml", sheet}};
    for (const auto& [name, data] : parts) {
        const zip_int64_t index =
            zip_file_add(archive, name, zip_source_buffer(archive, data.data(), data.size(), 0), 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    std::string out;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        out.resize(stat.size);
        zip_source_read(buffer, out.data(), stat.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// What a merge does to an opened workbook, and its parts written again.
void Exercise(office::excel::TWorkbookModel& model) {
    using namespace office::excel;
    TSheetModel& sheet = *model.Sheets.front();
    const TArea used = sheet.UsedArea();
    if (used.Bottom < MaxRows) {
        TCell& cell = sheet.EditCell(used.Bottom + 1, 1);
        cell.Kind = TCellKind::String;
        cell.String = model.Strings.Add("appended");
    }
    TStyle bold = model.Styles.Style(sheet.StyleAt(1, 1));
    bold.Kept = -1;
    bold.Font = model.Styles.Fonts.Index(TFontSpec{"Arial", 10, NoColor, true, false, false});
    sheet.EditCell(1, 1).Style = model.Styles.Add(bold);
    sheet.ViewsChanged = sheet.ProtectionChanged = sheet.PageChanged = true;
    office::package::TCountingSink sink;
    TXmlOut out(sink);
    std::vector<std::uint32_t> xfOf;
    AssembleKeptStylesPart(out, model, xfOf);
    AssembleKeptWorkbookPart(out, model, std::vector<std::string>(model.Sheets.size(), "rId1"), true);
    AssembleSharedStringsPart(out, model).Run();
    for (const auto& each : model.Sheets)
        if (each->Loaded && !each->Loaded->Whole) AssembleWorksheetPart(out, TSheetPartContext{model, *each, xfOf, false, ""}).Run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string package = input.compare(0, 2, "PK") == 0 ? input : Package(input);
    try {
        auto model = office::excel::LoadWorkbookFromMemory(package, "fuzz.xlsx");
        Exercise(*model);
    } catch (const platform::Exception&) {
        // A refused workbook is an expected outcome.
    }
    return 0;
}
