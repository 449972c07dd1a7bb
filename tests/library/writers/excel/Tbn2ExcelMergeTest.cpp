// Merges into workbooks that other programs made: openpyxl, and openpyxl's file saved again by
// LibreOffice headless, both made here in the test. What each workbook held is compared before
// and after (workbook_facts.py); formulas over the appended rows show their new results in
// openpyxl (cached values) and in LibreOffice; the workbook opens on the sheet the run wrote.
#include <set>

#include "tests/library/writers/excel/ExcelRun.h"

using namespace exceltest;

namespace {

struct ExcelMerge : ExcelRun {
    // What workbook_facts.py reads from `file`, through a copy named .xlsx.
    TLines Facts(const std::string& file) {
        const std::string copy = Scratch / ("facts" + std::to_string(++Copies) + ".xlsx");
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        int status = 0;
        const std::string out =
            packagetest::RunProgram({packagetest::SystemPython, ScriptDir() + "/workbook_facts.py", copy}, status);
        EXPECT_EQ(status, 0) << out;
        return SplitLines(out);
    }
    // A workbook of make_others.py, saved again by LibreOffice when `libreOffice`.
    void MakeOthers(const std::string& kind, const std::string& file, bool libreOffice) {
        std::vector<std::string> argv = {packagetest::SystemPython, ScriptDir() + "/make_others.py", kind, file};
        if (libreOffice) argv.insert(argv.end(), {"--libreoffice", Scratch / "lo-profile"});
        int status = 0;
        const std::string out = packagetest::RunProgram(argv, status);
        ASSERT_EQ(status, 0) << out;
    }
    // Each sheet of `file` converted by LibreOffice to CSV, as "sheet|line" lines.
    TLines LibreOfficeSheets(const std::string& file, const std::vector<std::string>& sheets) {
        const std::string copy = Scratch / "lo-read.xlsx";
        std::filesystem::copy_file(file, copy, std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(packagetest::ConvertWithLibreOffice(
                      {copy}, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                      Scratch.Path(), Scratch / "lo-profile"),
                  0);
        TLines out;
        for (const std::string& sheet : sheets)
            for (const std::string& line : SplitLines(packagetest::ReadFile(Scratch / ("lo-read-" + sheet + ".csv"))))
                out.push_back(sheet + "|" + line);
        return out;
    }
};

TLines Missing(const TLines& before, const TLines& after) {
    const std::set<std::string> kept(after.begin(), after.end());
    TLines missing;
    for (const std::string& line : before)
        if (kept.count(line) == 0) missing.push_back(line);
    return missing;
}

// Facts a merge may change: which sheet is shown and selected.
TLines WithoutViews(const TLines& facts) {
    TLines out;
    for (const std::string& line : facts)
        if (line.rfind("active|", 0) != 0 && line.rfind("selected|", 0) != 0) out.push_back(line);
    return out;
}

}  // namespace

// A sum over the appended rows shows 70 after 1 to 5 are appended below 1 to 10, in openpyxl's
// cached values and in LibreOffice; a formula the stand-in cannot recompute keeps no stale
// result, and LibreOffice computes it. The workbook opens on the written sheet, alone selected.
TEST_F(ExcelMerge, FormulasOverTheAppendedRowsShowTheirNewResults) {
    for (const bool libreOffice : {false, true}) {
        SCOPED_TRACE(libreOffice ? "saved by LibreOffice" : "made by openpyxl");
        const std::string file = Scratch / (libreOffice ? "lo.xlsx" : "openpyxl.xlsx");
        MakeOthers("formulas", file, libreOffice);
        if (libreOffice) {
            const TLines before = Facts(file);
            ASSERT_NE(std::find(before.begin(), before.end(), "cell|Sum|A1|55|0|"), before.end())
                << testing::PrintToString(before);
        }
        Writer->GetColumns()->Clear();
        AddColumn("N", 10, ctInteger);
        Rows = {{1}, {2}, {3}, {4}, {5}};
        Writer->SetFileName(file);
        Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());

        const TLines after = Facts(file);
        EXPECT_NE(std::find(after.begin(), after.end(), "cell|Sum|A1|70|0|"), after.end())
            << testing::PrintToString(after);
        EXPECT_TRUE(Only(after, "cell|Sum|A2|").empty()) << testing::PrintToString(after);
        EXPECT_EQ(Only(after, "cell|Data|A15|"), TLines{"cell|Data|A15|5|0|"});
        EXPECT_EQ(Only(after, "active|"), TLines{"active|Data"});
        EXPECT_EQ(Only(after, "selected|"), TLines{"selected|Data"});

        const TLines shown = LibreOfficeSheets(file, {"Sum", "Data"});
        EXPECT_EQ(Only(shown, "Sum|"), (TLines{"Sum|70", "Sum|440"}));
        EXPECT_EQ(Only(shown, "Data|").size(), 15u);
    }
}

// A picture run merged into a sheet that has a chart, a picture and a shape of its own: the
// new pictures join the sheet's drawing, and every other thing the workbook held stays, in a
// file made by openpyxl and in the same file saved by LibreOffice. A second merge into the
// first run's sheet adds its pictures too.
TEST_F(ExcelMerge, PicturesJoinADrawingThatKeepsItsChartPictureAndShape) {
    UsePictures({{"Dolphin", packagetest::Bmp(16, 8, 1)}, {"Eel", packagetest::Bmp(12, 6, 2)}});
    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
    for (const bool libreOffice : {false, true}) {
        SCOPED_TRACE(libreOffice ? "saved by LibreOffice" : "made by openpyxl");
        const std::string file = Scratch / (libreOffice ? "rich-lo.xlsx" : "rich.xlsx");
        MakeOthers("rich", file, libreOffice);
        const TLines before = Facts(file);
        Writer->SetFileName(file);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        TLines after = Facts(file);
        EXPECT_EQ(Missing(WithoutViews(before), after), TLines{}) << testing::PrintToString(after);
        EXPECT_EQ(Only(after, "drawing|Data|pic|").size(), 3u) << testing::PrintToString(after);
        EXPECT_EQ(Only(after, "drawing|Data|sp|"), TLines{"drawing|Data|sp|Kept shape"});
        EXPECT_EQ(Only(after, "drawing|Data|graphicFrame|").size(), 1u);
        EXPECT_EQ(Only(after, "cell|Data|A5|"), TLines{"cell|Data|A5|Dolphin|0|"});
        EXPECT_EQ(Only(after, "selected|"), TLines{"selected|Data"});
        const TLines read = Dump(file);
        EXPECT_EQ(Only(read, "I|Data|B5|"), TLines{"I|Data|B5|16|8"});
        EXPECT_EQ(Only(read, "I|Data|B6|"), TLines{"I|Data|B6|12|6"});

        // Again into the same sheet: two more pictures, the earlier ones kept.
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        const TLines again = Facts(file);
        EXPECT_EQ(Missing(WithoutViews(after), again), TLines{});
        EXPECT_EQ(Only(again, "drawing|Data|pic|").size(), 5u) << testing::PrintToString(again);
        EXPECT_EQ(Only(Dump(file), "I|Data|B8|"), TLines{"I|Data|B8|12|6"});
    }
    // LibreOffice opens the last one and draws it.
    const std::string copy = Scratch / "rendered.xlsx";
    std::filesystem::copy_file(Scratch / "rich-lo.xlsx", copy);
    EXPECT_EQ(packagetest::ConvertWithLibreOffice({copy}, "pdf", Scratch.Path(), Scratch / "lo-profile"), 0);
    EXPECT_TRUE(std::filesystem::exists(Scratch / "rendered.pdf"));
}

// A sheet the first run protected with a password refuses a second run's merge, as the
// application refuses changes to a protected sheet: the run fails with its text and the file
// stays as it was.
TEST_F(ExcelMerge, AProtectedSheetRefusesTheMerge) {
    TwoColumns(2);
    Writer->SetPassword("secret");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const std::string before = packagetest::ReadFile(Writer->FileName());
    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData, soShowMessage});
    Boxes.Requests.clear();
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_NE(BoxTexts()[0].find("is on a protected sheet"), std::string::npos) << BoxTexts()[0];
    EXPECT_EQ(packagetest::ReadFile(Writer->FileName()), before);
    EXPECT_FALSE(SpreadsheetIsRunning());
}
