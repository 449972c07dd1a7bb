// Numbers and shared-string indexes as the worksheet part writes them, read back by openpyxl
// and by LibreOffice: whole numbers stay whole, every index is plain digits at any size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "office/excel/WorkbookLoader.h"
#include "tests/office/excel/ExcelTestSupport.h"
#include "tests/support/Expect.h"

using namespace exceltest;

namespace {

// Each case is written to row 1 in the column of its position, and Openpyxl holds the type name
// and repr that the read-back script prints for that cell.
struct TNumberCase {
    const char* Name;
    double Value;
    const char* Openpyxl;  // type and value as openpyxl reads them
};

// The order is the column order: case i lands in column 'A' + i, so these 12 cases fill A1 to L1,
// and the LibreOffice check expects exactly 12 fields in row 1.
const TNumberCase NumberCases[] = {
    {"zero", 0, "int|0"},
    {"one", 1, "int|1"},
    {"99,999", 99999, "int|99999"},
    {"100,000", 100000, "int|100000"},
    {"1,000,000", 1000000, "int|1000000"},
    {"1,234,567", 1234567, "int|1234567"},
    {"2^31-1", 2147483647, "int|2147483647"},
    {"2^53", 9007199254740992.0, "int|9007199254740992"},
    {"0.1", 0.1, "float|0.1"},
    {"1e-7", 1e-7, "float|1e-07"},
    {"1.5e300", 1.5e300, "float|1.5e+300"},
    {"negative zero", -0.0, "int|0"},
};

// Shared-string indexes met at every size a user reaches; the last is the workbook's text count - 1.
const unsigned IndexCases[] = {0, 1, 99999, 100000, 1000000, 1234567};

// The workbook path arrives as sys.argv[1] because the script runs with -c. Each non-empty cell
// prints one line, such as "A1|int|0". Strings print their repr with quotes, so a text cell reads
// "A2|str|'text 0'".
constexpr const char* ReadCells = R"(
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
for row in book.active.iter_rows():
    for cell in row:
        if cell.value is not None:
            print(f"{cell.coordinate}|{type(cell.value).__name__}|{cell.value!r}")
)";

// Empty pieces between two separators are kept, but a trailing separator adds no empty piece and
// an empty text gives no pieces. For example, "x\ny\n" split on '\n' gives {"x", "y"}, and "a,,b"
// split on ',' gives {"a", "", "b"}.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(by, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    // This keeps a last piece that has no separator after it.
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

// Row 1 holds the numbers, row 2 the texts whose shared-string indexes are the cases: the
// workbook is given 1,234,568 distinct texts, all but the cases' going through one spare cell.
TEST(WorksheetPartTest, NumbersAndTextIndexesReadBackAsWrittenAtEverySize) {
    TServer server;
    TScratch scratch;
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant sheet = app.Get("ActiveSheet");
    // Cells takes (row, column), so case i goes to row 1, column i + 1.
    for (std::size_t i = 0; i < std::size(NumberCases); ++i)
        sheet.Get("Cells", {1, static_cast<int>(i) + 1}).Put("Value", NumberCases[i].Value);
    // Every text that is not a case overwrites A3. Each one is still written once, in index order.
    const OleVariant spare = sheet.Get("Cells", {3, 1});
    // This is the position in IndexCases of the next case to place. After ++next it is also that
    // case's column, so 0 goes to A2 and 99999 goes to C2.
    std::size_t next = 0;
    // IndexCases must be ascending and end with this bound. Otherwise a case would fall into the
    // spare cell, or IndexCases[next] would be read past its end.
    for (unsigned index = 0; index <= IndexCases[std::size(IndexCases) - 1]; ++index) {
        const std::string text = "text " + std::to_string(index);
        if (index == IndexCases[next])
            sheet.Get("Cells", {2, static_cast<int>(++next)}).Put("Value", text);
        else
            spare.Put("Value", text);
    }
    const std::string file = scratch / "numbers.xlsx";
    book.Call("SaveAs", {file});
    book.Call("Close");

    int status = 0;
    const std::string out = RunProgram({SystemPython, "-c", ReadCells, file}, status);
    ASSERT_EQ(status, 0) << out;
    // A set makes the script's output order irrelevant; count() then only checks that each
    // expected line is present.
    std::set<std::string> cells;
    for (const std::string& line : Split(out, '\n')) cells.insert(line);
    for (std::size_t i = 0; i < std::size(NumberCases); ++i) {
        // 'A' + i only spells single letters, so neither table may exceed 26 cases.
        const std::string column(1, static_cast<char>('A' + i));
        const std::string value = NumberCases[i].Openpyxl;
        // For example, case "2^31-1" at i = 6 expects "G1|int|2147483647".
        const std::string expected = column + "1|" + value;
        EXPECT_EQ(cells.count(expected), 1u) << NumberCases[i].Name << "\n" << out.substr(0, 2000);
    }
    for (std::size_t i = 0; i < std::size(IndexCases); ++i) {
        const std::string expected =
            std::string(1, static_cast<char>('A' + i)) + "2|str|'text " + std::to_string(IndexCases[i]) + "'";
        EXPECT_EQ(cells.count(expected), 1u) << expected << "\n" << out.substr(0, 2000);
    }

    // LibreOffice: the raw values (not as shown), one line per row.
    const std::string copy = scratch / "lo.xlsx";
    // The copy's name fixes the output name "lo.csv" that is read below.
    std::filesystem::copy_file(file, copy);
    ASSERT_EQ(ConvertWithLibreOffice({copy}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false",
                                     scratch.Path(), scratch / "lo-profile"),
              0);
    const std::vector<std::string> lines = Split(ReadFile(scratch / "lo.csv"), '\n');
    ASSERT_GE(lines.size(), 2u);
    const std::vector<std::string> numbers = Split(lines[0], ',');
    ASSERT_EQ(numbers.size(), std::size(NumberCases)) << lines[0];
    for (std::size_t i = 0; i < std::size(NumberCases); ++i) {
        // A field that strtod cannot parse reads as 0.
        const double read = std::strtod(numbers[i].c_str(), nullptr);
        const double want = NumberCases[i].Value;
        // The tolerance is relative. For 1.5e300 it is 1.5e286, while for zero and negative zero
        // it is 0, so those must read back exactly 0.
        EXPECT_LE(std::fabs(read - want), std::fabs(want) * 1e-14) << NumberCases[i].Name << ": " << numbers[i];
    }
    const std::vector<std::string> texts = Split(lines[1], ',');
    // Only the first six fields are compared, and they must arrive unquoted even though they
    // contain a space.
    ASSERT_GE(texts.size(), std::size(IndexCases)) << lines[1];
    for (std::size_t i = 0; i < std::size(IndexCases); ++i)
        EXPECT_EQ(texts[i], "text " + std::to_string(IndexCases[i])) << lines[1];
}

// A shared-string index that is not plain digits names no text: the open is refused rather
// than the cell shown with the text its leading digits name.
TEST(WorksheetPartTest, AnIndexWrittenAsADoubleIsRefusedOnOpen) {
    TScratch scratch;
    const std::string file = scratch / "double-index.xlsx";
    int status = 0;
    // The package has two shared texts, at indexes 0 and 1. A1 is typed as a shared-string cell
    // with the value "1e+00", whose leading digit would name "one".
    const std::string out = RunProgram({SystemPython, "-c", R"(
import sys, zipfile
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
        '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>')
    z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Target="xl/workbook.xml" Type="%s/officeDocument"/></Relationships>' % rel)
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>' % (main, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="%s/worksheet"/>'
        '<Relationship Id="rId2" Target="sharedStrings.xml" Type="%s/sharedStrings"/></Relationships>' % (rel, rel))
    z.writestr("xl/sharedStrings.xml", '<sst xmlns="%s"><si><t>zero</t></si><si><t>one</t></si></sst>' % main)
    z.writestr("xl/worksheets/sheet1.xml", '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>1e+00</v></c></row></sheetData></worksheet>' % main)
)", file}, status);
    // Status 0 only shows that the package was written.
    ASSERT_EQ(status, 0) << out;
    const std::string error = testsupport::MessageOf([&] { office::excel::LoadWorkbook(file); });
    // Only this phrase is required; the rest of the message is not checked.
    EXPECT_NE(error.find("names a text that does not exist"), std::string::npos) << error;
}
