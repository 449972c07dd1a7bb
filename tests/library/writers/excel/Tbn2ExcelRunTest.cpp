// The spreadsheet writer end to end: whole export runs through Execute over a virtual engine,
// a dataset and a grid into workbooks of the spreadsheet stand-in, read back by openpyxl (a
// copy named .xlsx) and converted by LibreOffice: cells and their types, column formats,
// borders, colours and fonts, pictures, merging into workbooks made by openpyxl, templates,
// and what cancel and failures leave.
#include "tests/library/writers/excel/ExcelRun.h"

#include "platform/rtl/CodePage.h"

using namespace exceltest;

// One run with everything a sheet can be given, read back by openpyxl and converted by
// LibreOffice: header lines, field names as titles, integers as numbers under "0", decimals as
// text under "@", dates as dates, widths, alignment, borders, footer lines right after the
// records, a column of width 0 shown again, the frozen first row, protection, margins,
// orientation and the page header and footer.
TEST_F(ExcelRun, AVirtualRunGivesASheetThatOpenpyxlAndLibreOfficeRead) {
    AddColumn("Name", 80)->SetAlignment(platform::taCenter);
    AddColumn("Count", 10, ctInteger)->SetAlignment(platform::taRightJustify);
    AddColumn("Price", 10, ctDouble);
    AddColumn("Day", 12, ctDate);
    AddColumn("Spare", 0);
    Writer->GetHeader()->SetText("First header\nSecond header");
    Writer->GetFooter()->SetText("First footer\nSecond footer");
    Writer->SetAddTitle(true);
    Writer->SetOptions(Writer->Options() + TQoOptions{soUseFieldNameAsCaption});
    Writer->SetFreezeFixed(true);
    Writer->SetPassword("s3cret");
    Writer->PageSetup()->SetUseDefault(false);
    Writer->PageSetup()->SetMeasure(emCentimeters);
    Writer->PageSetup()->SetLeftMargin(36);
    Writer->PageSetup()->SetRightMargin(18);
    Writer->PageSetup()->SetTopMargin(2);
    Writer->PageSetup()->SetBottomMargin(72);
    Writer->PageSetup()->SetOrientation(emLandscape);
    // Dates as the system's regional settings write them, which the spreadsheet reads.
    platform::FormatSettings = platform::LocaleFormatSettings();
    Rows = {{"Angel", 12, "3.5", platform::DateToStr(platform::EncodeDate(2026, 3, 15)), "s1"},
            {"Barracuda", 7, "0.25", platform::DateToStr(platform::EncodeDate(2026, 4, 1)), "s2"}};
    DefaultExportAsRealHeaderFooter = true;
    Writer->Execute();
    DefaultExportAsRealHeaderFooter = false;
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_FALSE(SpreadsheetIsRunning());

    const TLines dump = Dump(Writer->FileName());
    // The new workbook's own sheet stays beside the added one.
    EXPECT_EQ(Only(dump, "S|Data").size(), 1u) << testing::PrintToString(dump);
    EXPECT_EQ(Value(dump, "A1"), "s|First header");
    EXPECT_EQ(Value(dump, "A2"), "s|Second header");
    EXPECT_EQ(Value(dump, "A3"), "s|Name");
    EXPECT_EQ(Value(dump, "E3"), "s|Spare");
    EXPECT_EQ(Value(dump, "A4"), "s|Angel");
    EXPECT_EQ(Value(dump, "B4"), "n|12");
    EXPECT_EQ(Value(dump, "C4"), "s|3.5");
    EXPECT_EQ(Value(dump, "D4"), "d|2026-03-15T00:00:00");
    EXPECT_EQ(Value(dump, "B5"), "n|7");
    EXPECT_EQ(Value(dump, "A6"), "s|First footer");
    EXPECT_EQ(Value(dump, "A7"), "s|Second footer");
    EXPECT_EQ(Field(Cell(dump, "B4"), 5), "0");
    EXPECT_EQ(Field(Cell(dump, "C4"), 5), "@");
    EXPECT_EQ(Field(Cell(dump, "A4"), 6), "center");
    EXPECT_EQ(Field(Cell(dump, "B4"), 6), "right");
    // Column lines left and right, row lines on the title and record rows.
    EXPECT_EQ(Field(Cell(dump, "A4"), 10), "thin,thin,thin,thin");
    EXPECT_EQ(Field(Cell(dump, "A3"), 10), "thin,thin,thin,thin");

    const TLines widths = Only(dump, "W|Data|");
    ASSERT_GE(widths.size(), 5u) << testing::PrintToString(dump);
    // 50 characters, plus the cell padding the spreadsheet adds to a stored width.
    EXPECT_EQ(static_cast<int>(std::stod(Field(widths[0], 3))), 50) << widths[0];
    for (const std::string& w : widths) EXPECT_EQ(Field(w, 4), "0") << w;
    EXPECT_EQ(Only(dump, "F|"), TLines{"F|Data|A2"});
    EXPECT_EQ(Only(dump, "P|Data|"), TLines{"P|Data|1|1"});
    EXPECT_EQ(Only(dump, "M|Data|"), TLines{"M|Data|36,18,2,72|landscape"});
    EXPECT_EQ(Only(dump, "H|Data|"), TLines{"H|Data|First header\\nSecond header|First footer\\nSecond footer"});

    const std::string copy = Scratch / "convert.xlsx";
    std::filesystem::copy_file(Writer->FileName(), copy);
    EXPECT_EQ(packagetest::ConvertWithLibreOffice({copy}, "csv", Scratch.Path(), Scratch / "lo-profile"), 0);
    const std::string csv = packagetest::ReadFile(Scratch / "convert.csv");
    EXPECT_NE(csv.find("Angel"), std::string::npos) << csv;
    EXPECT_NE(csv.find("Second footer"), std::string::npos) << csv;
}

// Under the OEM character set every text reaches the sheet as its OEM bytes, each read as a
// character of code page 1252: no replacement character, two titles that differ only in their
// non-ASCII letters stay two, and 1252 then 437 gives each original text back.
TEST_F(ExcelRun, TheOemCharacterSetKeepsEveryByteAsACharacterOfCodePage1252) {
    AddColumn("Gr\u00f6\u00dfe")->Title()->SetCaption("Gr\u00f6\u00dfe");
    AddColumn("Gr\u00fc\u00dfe")->Title()->SetCaption("Gr\u00fc\u00dfe");
    Writer->GetHeader()->SetText("Caf\u00e9 \u00dcber");
    Writer->GetFooter()->SetText("\u00bd");
    Writer->SetAddTitle(true);
    Writer->SetCharacterSet(csASCII_MSDOS);
    Rows = {{"Z\u00fcrich", "\u00c4"}};
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());

    const TLines dump = Dump(Writer->FileName());
    const struct {
        const char* Cell;
        std::string Stored;
        std::string Original;
    } cases[] = {
        {"A1", "Caf\u201a \u0161ber", "Caf\u00e9 \u00dcber"},
        {"A2", "Gr\u201d\u00e1e", "Gr\u00f6\u00dfe"},
        {"B2", "Gr\u0081\u00e1e", "Gr\u00fc\u00dfe"},
        {"A3", "Z\u0081rich", "Z\u00fcrich"},
        {"B3", "\u017d", "\u00c4"},
        {"A4", "\u00ab", "\u00bd"},
    };
    for (const auto& c : cases) {
        const std::string value = Value(dump, c.Cell);
        EXPECT_EQ(value, "s|" + c.Stored) << c.Cell;
        EXPECT_EQ(platform::CodePageToUtf8(platform::Utf8ToCodePage(value.substr(2), platform::CP_ANSI_WESTERN),
                                           platform::CP_OEM_US),
                  c.Original)
            << c.Cell;
    }
}

// Colours and fonts reach the cells only with soColorsFonts; the columns keep their formats
// either way.
TEST_F(ExcelRun, ColoursAndFontsOnlyWithColorsFonts) {
    TTbnColumn* column = AddColumn("A");
    column->SetColor(platform::clYellow);
    column->Font()->SetStyle(platform::TFontStyles{platform::fsBold});
    column->Font()->SetColor(platform::clRed);
    Writer->SetAddTitle(true);
    Rows = {{"x"}};
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Field(Cell(dump, "A2"), 7), "0,0,0");
    EXPECT_EQ(Field(Cell(dump, "A2"), 9), "");

    Writer->SetOptions(Writer->Options() + TQoOptions{soColorsFonts});
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    dump = Dump(Writer->FileName());
    EXPECT_EQ(Field(Cell(dump, "A2"), 7), "1,0,0") << Cell(dump, "A2");
    EXPECT_EQ(Field(Cell(dump, "A2"), 8).substr(2), "FF0000") << Cell(dump, "A2");
    EXPECT_EQ(Field(Cell(dump, "A2"), 9).substr(2), "FFFF00") << Cell(dump, "A2");
}

// Dataset and grid runs: the engine fills the columns from the fields; a graphic field's
// picture is anchored at its cell, its row as high as the picture, and no temporary file stays.
TEST_F(ExcelRun, DatasetAndGridRunsPutTheGraphicFieldsPicturesAtTheirCells) {
    auto ds = std::make_unique<platform::TClientDataSet>(nullptr);
    ds->SetName("cdsAnimals");
    ds->FieldDefs().Add("NAME", platform::ftString, 10);
    ds->FieldDefs().Add("SIZE", platform::ftInteger, 0);
    ds->FieldDefs().Add("BMP", platform::ftGraphic, 0);
    ds->CreateDataSet();
    ds->AppendRecord({std::string("Angel"), 2, packagetest::Bmp(16, 8, 1)});
    ds->AppendRecord({std::string("Barracuda"), 30, Variant()});
    ds->First();
    platform::TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    platform::TDBGrid grid(nullptr);
    grid.SetName("grdAnimals");
    grid.SetDataSource(&source);

    for (TColumnSource kind : {csDataSet, csDBGrid}) {
        SCOPED_TRACE(kind == csDataSet ? "dataset" : "grid");
        Writer->SetColumnSource(kind);
        Writer->SetDataSet(ds.get());
        Writer->SetDBGrid(&grid);
        Writer->SetAddTitle(true);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        const TLines dump = Dump(Writer->FileName());
        EXPECT_EQ(Value(dump, "A1"), "s|NAME");
        EXPECT_EQ(Value(dump, "A2"), "s|Angel");
        EXPECT_EQ(Value(dump, "B2"), "n|2");
        EXPECT_EQ(Value(dump, "A3"), "s|Barracuda");
        EXPECT_EQ(Value(dump, "C2"), "");
        EXPECT_EQ(Only(dump, "I|"), TLines{"I|Data|C2|16|8"});
        EXPECT_EQ(Only(dump, "R|Data|2|"), TLines{"R|Data|2|8.0"});
        EXPECT_EQ(Temp.Files(), 0);
    }
}

// Merging into a workbook made by openpyxl: the header lines start below the 10 used rows of
// the sheet named exactly like the run, the other sheet keeps its formula. A sheet whose name
// differs only in case is not reused, and the new sheet's name is refused: the run fails and
// the file stays as it was. Enabled once the spreadsheet application opens workbook files.
TEST_F(ExcelRun, MergingWritesBelowTheUsedRowsAndKeepsTheOtherSheets) {
    TwoColumns(2);
    Writer->GetHeader()->SetText("Merged");
    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
    MakeWorkbook("merge", Writer->FileName());
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Only(dump, "S|"), (TLines{"S|Other", "S|Data"}));
    EXPECT_EQ(Value(dump, "A10"), "s|old 10");
    EXPECT_EQ(Value(dump, "A11"), "s|Merged");
    EXPECT_EQ(Value(dump, "A12"), "s|a1");
    EXPECT_EQ(Value(dump, "A2", "Other"), "f|=A1*2");

    const std::string cased = Scratch / "cased.xls";
    MakeWorkbook("case", cased);
    const std::string before = packagetest::ReadFile(cased);
    Writer->SetFileName(cased);
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_EQ(packagetest::ReadFile(cased), before);
    EXPECT_FALSE(SpreadsheetIsRunning());
}

// A template gives the new workbook its sheet. Enabled once the spreadsheet application opens
// workbook files.
TEST_F(ExcelRun, ATemplateStartsTheWorkbook) {
    AddColumn("A");
    const std::string templateFile = Scratch / "cover.xltx";
    MakeWorkbook("template", templateFile);
    Writer->SetTemplateFile(templateFile);
    Writer->GetHeader()->SetText("Header");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const TLines dump = Dump(Writer->FileName());
    // The added sheet goes before the active one, as the spreadsheet application places it.
    EXPECT_EQ(Only(dump, "S|"), (TLines{"S|Data", "S|Cover"}));
    EXPECT_EQ(Value(dump, "A1", "Cover"), "s|Quarterly figures");
    EXPECT_EQ(Value(dump, "A1"), "s|Header");
}

// A source without records still gives the header lines, the title row and the footer lines.
TEST_F(ExcelRun, AnEmptySourceKeepsTheLinesAndTheTitleRow) {
    AddColumn("A");
    Writer->GetHeader()->SetText("Header");
    Writer->GetFooter()->SetText("Footer");
    Writer->SetAddTitle(true);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Value(dump, "A1"), "s|Header");
    EXPECT_EQ(Value(dump, "A2"), "s|A title");
    EXPECT_EQ(Value(dump, "A3"), "s|Footer");
}

// A rejected record leaves an empty row; Abort in OnProgress keeps that record, stops there
// and saves what was written; a handler that raises saves nothing, and the started
// application is gone.
TEST_F(ExcelRun, RejectedAbortedAndFailedRunsLeaveWhatTheySay) {
    TwoColumns(4);
    int record = 0;
    Writer->SetOnBeforeRecord([&](platform::TObject*, bool& accept) { accept = ++record != 2; });
    Writer->SetOnProgress([](platform::TObject*, int current, int, bool& abort) { abort = current == 1; });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCanceled);
    TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Value(dump, "A1"), "s|a1");
    EXPECT_EQ(Value(dump, "A2"), "");
    EXPECT_EQ(Value(dump, "A3"), "s|a3");
    EXPECT_EQ(Value(dump, "A4"), "");

    Writer->SetOnProgress(nullptr);
    Writer->SetOnBeforeRecord(nullptr);
    Writer->SetFileName(Scratch / "failed.xls");
    Writer->SetOnAfterRecord([](platform::TObject*, bool&) { throw platform::Exception("handler failed"); });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_FALSE(std::filesystem::exists(Writer->FileName()));
    EXPECT_FALSE(SpreadsheetIsRunning());
    EXPECT_EQ(Temp.Files(), 0);
}
