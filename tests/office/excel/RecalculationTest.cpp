// Formula results after a change of values, read back by openpyxl (cached values): what the
// stand-in can compute exactly is recomputed, every other result is dropped, and the workbook
// is marked for a full recalculation on opening.
#include <gtest/gtest.h>

#include <map>

#include "tests/office/excel/ExcelTestSupport.h"

using namespace exceltest;

namespace {

// One formula check: case i goes into cell A(i+1) of sheet Calc, and Result is compared as text
// with the repr openpyxl prints, after a trailing ".0" is cut.
struct TFormulaCase {
    const char* Name;
    const char* Formula;
    const char* Result;  // openpyxl's cached value after the change; "None" when dropped
};

// Data holds 1, 2, 3 in A1:A3 and a text in B1 before the change writes 4 into A4; sheet
// "My Sheet" holds 10 in A1. Every formula stands in column A of sheet Calc, cached as 0.
const TFormulaCase FormulaCases[] = {
    {"precedence", "1+2*3", "7"},
    {"negation before power", "-2^2", "4"},
    {"parentheses", "(1+2)*3", "9"},
    {"percent", "50%", "0.5"},
    {"sum over the changed range", "SUM(Data!A1:A4)", "10"},
    {"sum of a whole column", "SUM(Data!A:A)", "10"},
    {"average", "AVERAGE(Data!A1:A4)", "2.5"},
    {"max with a number", "MAX(Data!A1:A4,20)", "20"},
    {"count leaves the text out", "COUNT(Data!A1:B4)", "4"},
    {"quoted sheet name", "'My Sheet'!A1*2", "20"},
    {"a formula over another", "A1+1", "8"},
    {"division by zero", "Data!A1/0", "None"},
    {"text in arithmetic", "Data!B1+1", "None"},
    {"unknown function", "VLOOKUP(1,Data!A1:B4,2)", "None"},
    {"defined name", "Weights*2", "None"},
    {"itself", "A16", "None"},
    {"comparison", "Data!A1>0", "None"},
};

// Python script run with -c, so sys.argv[1] is the output path and sys.argv[2:] are the formulas
// in case order. It writes a minimal package by hand: content types, relationships, three sheets
// and the defined name Weights. esc escapes &, < and >, so a formula such as the comparison stays
// valid XML inside <f>. Every formula cell carries the cached value 0, so a result that was
// neither recomputed nor dropped would read back as 0.
constexpr const char* MakeBook = R"(
import sys, zipfile
cases = sys.argv[2:]
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
ct = "application/vnd.openxmlformats-officedocument.spreadsheetml"
def sheet(rows):
    return '<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>' % (main, "".join(rows))
def esc(t):
    return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
calc = ['<row r="%d"><c r="A%d"><f>%s</f><v>0</v></c></row>' % (i + 1, i + 1, esc(f)) for i, f in enumerate(cases)]
data = ['<row r="1"><c r="A1"><v>1</v></c><c r="B1" t="inlineStr"><is><t>text</t></is></c></row>',
        '<row r="2"><c r="A2"><v>2</v></c></row>', '<row r="3"><c r="A3"><v>3</v></c></row>']
mine = ['<row r="1"><c r="A1"><v>10</v></c></row>']
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Override PartName="/xl/workbook.xml" ContentType="%s.sheet.main+xml"/>' % ct +
        "".join('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="%s.worksheet+xml"/>' % (n, ct) for n in (1, 2, 3)) +
        '</Types>')
    z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Target="xl/workbook.xml" Type="%s/officeDocument"/></Relationships>' % rel)
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
        '<sheet name="Calc" sheetId="1" r:id="rId1"/><sheet name="Data" sheetId="2" r:id="rId2"/>'
        '<sheet name="My Sheet" sheetId="3" r:id="rId3"/></sheets>'
        '<definedNames><definedName name="Weights">Data!$A$1</definedName></definedNames></workbook>' % (main, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
        "".join('<Relationship Id="rId%d" Target="worksheets/sheet%d.xml" Type="%s/worksheet"/>' % (n, n, rel) for n in (1, 2, 3)) +
        '</Relationships>')
    z.writestr("xl/worksheets/sheet1.xml", sheet(calc))
    z.writestr("xl/worksheets/sheet2.xml", sheet(data))
    z.writestr("xl/worksheets/sheet3.xml", sheet(mine))
)";

// data_only=True makes openpyxl return each cell's cached value instead of its formula, and repr
// prints None for a dropped value and 10.0 for a float. The last line looks in the raw
// workbook.xml for the full-recalculation attribute.
constexpr const char* ReadBack = R"(
import sys, zipfile, openpyxl
book = openpyxl.load_workbook(sys.argv[1], data_only=True)
for row in book["Calc"].iter_rows():
    print(f"{row[0].coordinate}|{row[0].value!r}")
calc = zipfile.ZipFile(sys.argv[1]).read("xl/workbook.xml").decode()
print("full" if 'fullCalcOnLoad="1"' in calc else "no mark")
)";

}  // namespace

TEST(RecalculationTest, ChangedValuesGiveRecomputedOrNoCachedResults) {
    TServer server;
    TScratch scratch;
    const std::string source = scratch / "formulas.xlsx";
    // The formulas follow the path in FormulaCases order, which is what ties row i+1 to case i.
    std::vector<std::string> argv = {SystemPython, "-c", MakeBook, source};
    for (const TFormulaCase& c : FormulaCases) argv.push_back(c.Formula);
    int status = 0;
    const std::string made = RunProgram(argv, status);
    ASSERT_EQ(status, 0) << made;

    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Open", {source});
    // Cells(4, 1) is A4 on Data. The write makes A1:A4 hold 1 to 4, so SUM gives 10 and AVERAGE
    // 2.5, and A1 on Calc (7) makes A11 come to 8.
    book.Get("Sheets").Get("Item", {"Data"}).Get("Cells", {4, 1}).Put("Value", 4);
    const std::string saved = scratch / "saved.xlsx";
    book.Call("SaveAs", {saved});
    book.Call("Close");

    const std::string out = RunProgram({SystemPython, "-c", ReadBack, saved}, status);
    ASSERT_EQ(status, 0) << out;
    std::map<std::string, std::string> results;
    // Only lines starting with "A" are cell lines. Each is split at its first '|' into coordinate
    // and value, so "A5|10.0" becomes results["A5"] = "10.0".
    for (const std::string& line : Lines(out, "A")) results[line.substr(0, line.find('|'))] = line.substr(line.find('|') + 1);
    for (std::size_t i = 0; i < std::size(FormulaCases); ++i) {
        const TFormulaCase& c = FormulaCases[i];
        // A row missing from the output gives an empty string through the map's operator[], and
        // that empty string then fails the comparison.
        std::string result = results["A" + std::to_string(i + 1)];
        // Cuts a float's ".0", so "10.0" compares equal to "10", while "2.5", "0.5" and "None"
        // stay as they are.
        if (result.size() > 2 && result.compare(result.size() - 2, 2, ".0") == 0) result.resize(result.size() - 2);
        EXPECT_EQ(result, c.Result) << c.Name << ": " << c.Formula;
    }
    // Exactly one output line may start with "full", so the mark must be present.
    EXPECT_EQ(Lines(out, "full"), std::vector<std::string>{"full"});
}
