// The spreadsheet writer with each legacy ExcelVersion: one dataset run (texts, integers, a
// float, a date, a Boolean, a picture column, header and footer lines, colours and fonts,
// borders, a frozen title row, protection) per version, each file read back by xlrd and
// converted by LibreOffice to CSV and PDF.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/writers/Tbn2OLE.h"
#include "office/excel/ExcelServer.h"
#include "platform/db/ClientDataSet.h"
#include "platform/rtl/DateTime.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using platform::Variant;
using TLines = std::vector<std::string>;

namespace {

TLines XlrdLines(const std::string& xls, const std::string& password) {
    int status = 0;
    const std::string out = packagetest::RunProgram(
        {packagetest::SystemPython, std::string(TABULON_EXCEL_TEST_DIR) + "/xls_dump.py", xls, password}, status);
    EXPECT_EQ(status, 0) << "xlrd could not read " << xls << "\n" << out;
    TLines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    return lines;
}

TLines Only(const TLines& lines, const std::string& prefix) {
    TLines out;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// A cell's type, value and number format: "s|'Angel'|General".
std::string Value(const TLines& lines, const std::string& cell) {
    const TLines found = Only(lines, "cell|" + cell + "|");
    if (found.empty()) return {};
    std::size_t end = found[0].size(), at = 0;
    for (int i = 0; i < 5 && at != std::string::npos; ++i) at = found[0].find('|', at + 1), end = at;
    return found[0].substr(("cell|" + cell + "|").size(), end - ("cell|" + cell + "|").size());
}

struct TServer {
    TServer() { office::excel::RegisterServer(); }
    ~TServer() { office::excel::UnregisterServer(); }
};

struct LegacyFormats : testing::Test {
    TServer Server;
    packagetest::TScratch Scratch;
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
};

}  // namespace

TEST_F(LegacyFormats, EachVersionSavesARunThatXlrdAndLibreOfficeRead) {
    auto ds = std::make_unique<platform::TClientDataSet>(nullptr);
    ds->SetName("cdsFish");
    ds->FieldDefs().Add("NAME", platform::ftString, 300);
    ds->FieldDefs().Add("COUNT", platform::ftInteger, 0);
    ds->FieldDefs().Add("PRICE", platform::ftFloat, 0);
    ds->FieldDefs().Add("CAUGHT", platform::ftDate, 0);
    ds->FieldDefs().Add("FRESH", platform::ftBoolean, 0);
    ds->FieldDefs().Add("PHOTO", platform::ftGraphic, 0);
    ds->CreateDataSet();
    ds->AppendRecord({std::string("Angel"), 12, 3.5, platform::EncodeDate(2026, 3, 15), true, packagetest::Bmp(16, 8, 1)});
    ds->AppendRecord({std::string(300, 'x'), -7, 0.25, platform::EncodeDate(2026, 4, 1), false, Variant()});
    ds->First();

    // The file-format code of each version and what xlrd reports for it: BIFF2 to BIFF4 are one
    // unnamed sheet and cut texts to 255 characters, and only BIFF8 holds the picture.
    struct TRun {
        TMSExcelVersion Version;
        std::string Name, Biff, Sheet;
        std::size_t TextLength;
    };
    const std::vector<TRun> runs = {
        {evExcel2, "excel2", "biff|21", "Sheet 1", 255},   {evExcel2FarEast, "excel2fe", "biff|21", "Sheet 1", 255},
        {evExcel3, "excel3", "biff|30", "Sheet 1", 255},   {evExcel4, "excel4", "biff|40", "Sheet 1", 255},
        {evExcel5, "excel5", "biff|70", "Data", 300},      {evExcel7, "excel7", "biff|70", "Data", 300},
        {evExcel9597, "excel97", "biff|80", "Data", 300},
    };
    std::vector<std::string> files;
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.Name);
        TTabulonToExcel writer(nullptr);
        writer.SetColumnSource(csDataSet);
        writer.SetDataSet(ds.get());
        writer.SetAnimatedStatus(false);
        writer.SetKeyGenerator("Data");
        files.push_back(Scratch / (run.Name + ".xls"));
        writer.SetFileName(files.back());
        writer.SetExcelVersion(run.Version);
        writer.SetAddTitle(true);
        writer.SetFreezeFixed(true);
        writer.SetPassword("s3cret");
        writer.GetHeader()->SetText("Catch report");
        writer.GetFooter()->SetText("End of report");
        writer.SetOptions(writer.Options() + TQoOptions{soColorsFonts});
        writer.Execute();
        ASSERT_EQ(writer.Statistic()->Result(), erCompleted);

        const TLines lines = XlrdLines(files.back(), "s3cret");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], run.Biff);
        // Header line, title row, two records, footer line; the header line frozen.
        EXPECT_EQ(Only(lines, "sheet|").at(0), "sheet|" + run.Sheet + "|rows=5|cols=6|frozen=1,0");
        // The writer's types: integers as numbers under "0", decimals and Booleans as texts
        // under "@", dates as serial numbers with a date format.
        const std::map<std::string, std::string> expected = {
            {"A1", "s|'Catch report'|@"},
            {"A2", "s|'NAME'|@"},
            {"A3", "s|'Angel'|@"},
            {"B3", "n|12.0|0"},
            {"C3", "s|'3.5'|@"},
            {"D3", "d|46096.0|m/d/yyyy"},
            {"E3", "s|'True'|@"},
            {"A4", "s|'" + std::string(run.TextLength, 'x') + "'|@"},
            {"B4", "n|-7.0|0"},
            {"E4", "s|'False'|@"},
            {"A5", "s|'End of report'|@"},
        };
        for (const auto& [cell, value] : expected) EXPECT_EQ(Value(lines, cell), value) << cell;
        // The bold title row on silver, which BIFF2 can only shade; its lines.
        const std::string title = Only(lines, "cell|A2|").at(0);
        EXPECT_NE(title.find(" bold "), std::string::npos) << title;
        EXPECT_NE(title.find(run.Version <= evExcel2FarEast ? "|fill=8|border=1,1,1,1|" : "|fill=22|border=1,1,1,1|"),
                  std::string::npos)
            << title;
        EXPECT_EQ(Only(lines, "col|"), (TLines{"col|0|50.00|hidden=0", "col|1|10.00|hidden=0", "col|2|10.00|hidden=0",
                                               "col|3|10.00|hidden=0", "col|4|5.00|hidden=0", "col|5|10.00|hidden=0"}));
        EXPECT_EQ(Only(lines, "password|").size(), run.Version == evExcel9597 ? 2u : 1u);
        for (const std::string& line : Only(lines, "password|")) EXPECT_EQ(line.substr(line.rfind('|')), "|ok");
    }

    const std::string out = Scratch / "out";
    ASSERT_EQ(packagetest::ConvertWithLibreOffice(files, "csv:Text - txt - csv (StarCalc):44,34,76", out, Scratch / "profile"), 0);
    ASSERT_EQ(packagetest::ConvertWithLibreOffice(files, "pdf", out, Scratch / "profile"), 0);
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.Name);
        const std::string csv = packagetest::ReadFile(out + "/" + run.Name + ".csv");
        EXPECT_EQ(csv.substr(0, csv.find("xxx")), "Catch report,,,,,\nNAME,COUNT,PRICE,CAUGHT,FRESH,PHOTO\nAngel,12,3.5,3/15/2026,True,\n")
            << csv;
        int status = 0;
        const std::string images = packagetest::RunProgram({"/usr/bin/pdfimages", "-list", out + "/" + run.Name + ".pdf"}, status);
        ASSERT_EQ(status, 0) << images;
        EXPECT_EQ(images.find(" image ") != std::string::npos, run.Version == evExcel9597) << images;
    }
}
