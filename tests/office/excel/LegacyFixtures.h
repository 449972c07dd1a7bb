// Legacy workbooks written by other programs in the test itself, for the tests that open them,
// append to them and save them again: LibreOffice headless ("MS Excel 97" from a workbook
// package, a spreadsheet document and a CSV text), python3-xlwt, Gnumeric's ssconvert (its BIFF8
// and BIFF5 forms) and Perl's Spreadsheet::WriteExcel. A program that is missing gives no file
// but the reason, which the test reports as a skip.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/office/package/PackageTestSupport.h"

namespace legacyfixtures {

struct TFixture {
    std::string Name;
    std::string File;  // empty when the program is missing
    std::string Missing;
};

// The first sheet of a flat spreadsheet document: a text, numbers, a merged area; a second
// sheet that is hidden.
inline constexpr const char* FlatDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:style style:name="ta2" style:family="table"><style:table-properties table:display="false"/></style:style>
 </office:automatic-styles>
 <office:body><office:spreadsheet>
  <table:table table:name="Fish">
   <table:table-row><table:table-cell office:value-type="string"><text:p>Name</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>Weight</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Angelfish</text:p></table:table-cell>
    <table:table-cell office:value-type="float" office:value="2.5"><text:p>2.5</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell table:number-columns-spanned="2" table:number-rows-spanned="1"
     office:value-type="string"><text:p>merged</text:p></table:table-cell><table:covered-table-cell/></table:table-row>
  </table:table>
  <table:table table:name="Hidden" table:style-name="ta2">
   <table:table-row><table:table-cell office:value-type="string"><text:p>hidden</text:p></table:table-cell></table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
)";

// Makes every fixture in `dir`; `scripts` is the folder of make_xls.py and make_xls.pl.
inline std::vector<TFixture> MakeFixtures(const std::string& dir, const std::string& scripts) {
    using packagetest::RunProgram;
    std::vector<TFixture> fixtures;
    int status = 0;
    const std::string package = dir + "/features.xlsx";
    RunProgram({packagetest::SystemPython, scripts + "/make_xls.py", "features", package}, status);
    if (status != 0) return {{"openpyxl", "", "openpyxl could not write the workbook package"}};

    packagetest::WriteFile(dir + "/document.fods", FlatDocument);
    packagetest::WriteFile(dir + "/text.csv", "Name,Weight\nAngelfish,2.5\nBarracuda,-12\n");
    const std::string converted = dir + "/libreoffice";
    if (packagetest::ConvertWithLibreOffice({package, dir + "/document.fods", dir + "/text.csv"}, "xls:MS Excel 97",
                                            converted, dir + "/profile") == 0) {
        fixtures.push_back({"LibreOffice from a workbook package", converted + "/features.xls", ""});
        fixtures.push_back({"LibreOffice from a spreadsheet document", converted + "/document.xls", ""});
        fixtures.push_back({"LibreOffice from a CSV text", converted + "/text.xls", ""});
    } else {
        fixtures.push_back({"LibreOffice", "", "LibreOffice could not convert"});
    }

    RunProgram({packagetest::SystemPython, scripts + "/make_xls.py", "xlwt", dir + "/xlwt.xls"}, status);
    fixtures.push_back(status == 0 ? TFixture{"python3-xlwt", dir + "/xlwt.xls", ""}
                                   : TFixture{"python3-xlwt", "", "python3-xlwt is not installed"});

    const std::string ssconvert = "/usr/bin/ssconvert";
    for (const auto& [form, name] : {std::pair{"excel_biff8", "gnumeric8.xls"}, std::pair{"excel_biff7", "gnumeric5.xls"}}) {
        const std::string title = std::string("Gnumeric ") + (form[11] == '8' ? "BIFF8" : "BIFF5");
        if (access(ssconvert.c_str(), X_OK) != 0) {
            fixtures.push_back({title, "", "Gnumeric's ssconvert is not installed"});
            continue;
        }
        RunProgram({ssconvert, std::string("--export-type=Gnumeric_Excel:") + form, package, dir + "/" + name}, status);
        fixtures.push_back(status == 0 ? TFixture{title, dir + "/" + name, ""} : TFixture{title, "", "ssconvert failed"});
    }

    RunProgram({"/usr/bin/perl", scripts + "/make_xls.pl", dir + "/writeexcel.xls"}, status);
    fixtures.push_back(status == 0 ? TFixture{"Spreadsheet::WriteExcel", dir + "/writeexcel.xls", ""}
                                   : TFixture{"Spreadsheet::WriteExcel", "", "Perl's Spreadsheet::WriteExcel is not installed"});
    return fixtures;
}

// The row of a "cell|B7|..." or "fmt|B7|..." line of xls_dump.py, of a "cell|7,2|..." line of
// the model's facts, or of a "row|7|..." line of either; 0 for other lines.
inline int RowOf(const std::string& line) {
    std::size_t at = line.find('|');
    if (at == std::string::npos) return 0;
    const std::string kind = line.substr(0, at);
    if (kind != "cell" && kind != "fmt" && kind != "row") return 0;
    ++at;
    while (at < line.size() && line[at] >= 'A' && line[at] <= 'Z') ++at;
    int row = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') row = row * 10 + (line[at++] - '0');
    return row;
}

// `dump` without the first sheet's rows from `firstRow` on, that sheet's row count set back to
// match. With `valuesOnly`, the first sheet's cells are reduced to their values and its column
// and format lines are left out, as a writer formats the columns it writes as a whole.
inline std::string ComparableDump(const std::string& dump, int firstRow, bool valuesOnly = false) {
    std::string out;
    int sheet = 0;
    for (std::size_t start = 0, end; start < dump.size(); start = end + 1) {
        end = std::min(dump.find('\n', start), dump.size());
        std::string line = dump.substr(start, end - start);
        if (line.rfind("sheet|", 0) == 0) ++sheet;
        // xlrd tells BIFF5 files of two programs' generations apart by their BOF's build: one form.
        if (line == "biff|70") line = "biff|50";
        if (sheet == 1) {
            if (RowOf(line) >= firstRow) continue;
            if (valuesOnly && (line.rfind("fmt|", 0) == 0 || line.rfind("col|", 0) == 0)) continue;
            if (valuesOnly && line.rfind("cell|", 0) == 0) {
                std::size_t bar = line.find('|', 5);
                for (int k = 0; k < 2 && bar != std::string::npos; ++k) bar = line.find('|', bar + 1);
                line = line.substr(0, bar);
            }
            const std::size_t rows = line.find("|rows=");
            if (line.rfind("sheet|", 0) == 0 && rows != std::string::npos)
                line = line.substr(0, rows) + "|rows=" + std::to_string(firstRow - 1) + line.substr(line.find('|', rows + 1));
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace legacyfixtures
