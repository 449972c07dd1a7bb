// Legacy workbooks written by other programs in the test itself, for the tests that open them,
// append to them and save them again: LibreOffice headless ("MS Excel 97" from a workbook
// package, a spreadsheet document and a CSV text), python3-xlwt, Gnumeric's ssconvert (its BIFF8
// and BIFF5 forms) and Perl's Spreadsheet::WriteExcel. A program that is missing gives no file
// but the reason, which the test reports as a skip.
#pragma once

#include <unistd.h>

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

}  // namespace legacyfixtures
