// The workbook driven through automation as an export writer drives it, with the saved file
// read back by openpyxl and converted by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/office/excel/ExcelTestSupport.h"
#include "tests/support/Expect.h"

using namespace exceltest;

namespace {

// Each test gets its own TServer and TScratch directory as members, so both are built before the
// test body runs and live until it ends.
class WorkbookTest : public testing::Test {
protected:
    TServer server;
    TScratch scratch;
};

// Matches the expected text only where it runs up to a line break, so an expected line cannot pass
// as the prefix of a longer one.
bool Has(const std::string& dump, const std::string& line) {
    return dump.find(line + "\n") != std::string::npos;
}

}  // namespace

TEST_F(WorkbookTest, AWriterRunSavesWhatOpenpyxlReadsBack) {
    OleVariant app = StartExcel();
    // A new book starts with a single sheet. The sheet added next becomes the active one and, as
    // the dump shows, goes before Sheet1.
    OleVariant book = app.Get("WorkBooks").Call("Add");
    EXPECT_EQ(book.Get("Sheets").Get("Count").AsInteger(), 1);
    OleVariant sheet = book.Get("Sheets").Call("Add");
    sheet.Put("Name", "Data & <more>");
    EXPECT_EQ(app.Get("ActiveSheet").Get("Name").AsString(), "Data & <more>");
    OleVariant page = sheet.Get("PageSetup");
    // Margins are set in points and read back in inches: 36, 18, 72 and 54 points divided by 72
    // give 0.5, 0.25, 1 and 0.75.
    page.Put("LeftMargin", 36);
    page.Put("RightMargin", 18);
    page.Put("TopMargin", 72);
    page.Put("BottomMargin", 54);
    // Orientation 2 reads back as landscape.
    page.Put("Orientation", 2);
    // The dump shows the header with & doubled, the inner line break as \n and the trailing break
    // gone; the footer also loses its trailing break.
    page.Put("LeftHeader", "Report & Co\r\nsecond line\r\n");
    page.Put("LeftFooter", "End\r\n");

    // Columns: a fill and font on the first, number formats, widths (the third hidden, then
    // shown again), alignments and the column borders.
    OleVariant first = sheet.Get("Columns", {1});
    // Colors are written as 0xBBGGRR, so 0x00FFFF has red and green at FF and reads back as ARGB
    // FFFFFF00.
    first.Get("Interior").Put("Color", 0x00FFFF);  // yellow: red and green
    OleVariant font = first.Get("Font");
    font.Put("Name", "Arial");
    font.Put("Size", 10);
    // Blue in this order is 0xFF0000, which reads back as FF0000FF.
    font.Put("Color", 0xFF0000);  // blue
    font.Put("Bold", true);
    font.Put("Underline", true);
    // Text format on column A keeps "007" in A3 as the string '007' instead of the number 7.
    first.Put("NumberFormat", "@");
    sheet.Get("Columns", {2}).Put("NumberFormat", "0");
    // openpyxl reports the widths with padding: 20 reads back as 20.7109 and 10 as 10.7109.
    first.Put("ColumnWidth", 20);
    sheet.Get("Columns", {2}).Put("ColumnWidth", 10);
    // Width 0 hides columns C and D until they are shown again further down.
    sheet.Get("Columns", {3}).Put("ColumnWidth", 0);
    sheet.Get("Columns", {4}).Put("ColumnWidth", 0);
    // -4108 reads back as center and -4152 as right.
    first.Put("HorizontalAlignment", -4108);
    sheet.Get("Columns", {2}).Put("HorizontalAlignment", -4152);
    // Border items 7 and 10 on columns A and B read back as the first two sides
    // (thin,thin,None,None) of the cells in those columns.
    for (int c = 1; c <= 2; ++c)
        for (int k : {7, 10}) sheet.Get("Columns", {c}).Get("Borders").Get("Item", {k}).Put("LineStyle", 1);

    sheet.Get("Cells", {1, 1}).Put("Value", "Header line");
    sheet.Get("Range", {"A2", "D2"}).Put("Value", RowArray({"Name", "Count", "When", "Flag"}));
    // Items 8 and 9 on row 2 add the other two sides, so B2 shows thin on all four.
    for (int k : {8, 9}) sheet.Get("Rows", {2}).Get("Borders").Get("Item", {k}).Put("LineStyle", 1);
    // The values go in as text and the sheet converts them: "1,5" stays text under US settings,
    // the date becomes a datetime with format m/d/yyyy, and "TRUE" becomes a Boolean.
    sheet.Get("Range", {"A3", "D3"}).Put("Value", RowArray({"007", "1,5", "3/15/2024", "TRUE"}));
    // The control character \x01 is stored escaped as _x0001_, and the literal "_x0041_" comes
    // back unchanged. The empty string writes no cell in C4.
    sheet.Get("Range", {"A4", "D4"}).Put("Value", RowArray({"x\x01y _x0041_", "12", "", "text"}));
    // 0x0000FF is red, so A3's own fill replaces the column's yellow with FFFF0000.
    sheet.Get("Cells", {3, 1}).Get("Interior").Put("Color", 0x0000FF);
    sheet.Get("Cells", {4, 2}).Get("Font").Put("Italic", true);
    sheet.Get("Rows", {4}).Put("RowHeight", 30);
    // Showing C and D again leaves them at the default width, so the dump has no column entry for
    // them.
    for (int c = 1; c <= 4; ++c) sheet.Get("Columns", {c}).Put("Hidden", false);
    // Selecting row 1 before FreezePanes freezes the rows above row 2, which reads back as
    // freeze=A2.
    sheet.Get("Rows", {1}).Call("Select");
    app.Get("ActiveWindow").Put("FreezePanes", true);
    // The dump expects the password stored as a salted SHA-512 hash with 100000 spins.
    sheet.Call("Protect", {Named("Password", "secret")});
    app.Put("DisplayAlerts", false);
    book.Call("SaveAs", {scratch / "out.xls"});
    book.Call("Close");
    app.Call("Quit");

    const std::string dump = DumpWithOpenpyxl(scratch / "out.xls");
    // The new sheet went before the first one and is the one written.
    EXPECT_EQ(Lines(dump, "sheet|"), (std::vector<std::string>{"sheet|Data & <more>|A1:D4|freeze=A2",
                                                                "sheet|Sheet1|A1:A1|freeze=None"}));
    EXPECT_TRUE(Has(dump, "protection|True|SHA-512|hash=True|salt=True|spin=100000")) << dump;
    EXPECT_TRUE(Has(dump, "margins|0.5|0.25|1|0.75|landscape")) << dump;
    EXPECT_TRUE(Has(dump, "header|'Report && Co\\nsecond line'|footer|'End'")) << dump;
    // Columns C and D are shown again at the default width, so they need no entry.
    EXPECT_EQ(Lines(dump, "col|"),
              (std::vector<std::string>{"col|A|1|20.7109|hidden=False", "col|B|2|10.7109|hidden=False"}))
        << dump;
    EXPECT_TRUE(Has(dump, "row|4|30.0|hidden=False")) << dump;
    testsupport::ExpectRows({
        {"header line in a text column", Lines(dump, "cell|A1|").at(0),
         "cell|A1|s|'Header line'|@|Arial 10 bold underline FF0000FF|fill=FFFFFF00|border=thin,thin,None,None|align=center"},
        {"title cell with row borders", Lines(dump, "cell|B2|").at(0),
         "cell|B2|s|'Count'|0|Calibri 11 -|fill=-|border=thin,thin,thin,thin|align=right"},
        {"digits stay text under @", Lines(dump, "cell|A3|").at(0),
         "cell|A3|s|'007'|@|Arial 10 bold underline FF0000FF|fill=FFFF0000|border=thin,thin,None,None|align=center"},
        {"a comma decimal is text in US settings", Lines(dump, "cell|B3|").at(0),
         "cell|B3|s|'1,5'|0|Calibri 11 -|fill=-|border=thin,thin,None,None|align=right"},
        {"a date gets a date format", Lines(dump, "cell|C3|").at(0),
         "cell|C3|d|datetime.datetime(2024, 3, 15, 0, 0)|m/d/yyyy|Calibri 11 -|fill=-|border=None,None,None,None|align=None"},
        {"TRUE is a Boolean", Lines(dump, "cell|D3|").at(0),
         "cell|D3|b|True|General|Calibri 11 -|fill=-|border=None,None,None,None|align=None"},
        // openpyxl undoes only the escape of a literal "_x"; the control character stays escaped.
        {"control characters and escapes survive", Lines(dump, "cell|A4|").at(0),
         "cell|A4|s|'x_x0001_y _x0041_'|@|Arial 10 bold underline FF0000FF|fill=FFFFFF00|border=thin,thin,None,None|align=center"},
        {"a number in a number column", Lines(dump, "cell|B4|").at(0),
         "cell|B4|n|12|0|Calibri 11 italic -|fill=-|border=thin,thin,None,None|align=right"},
    });
    // The empty text left no value.
    EXPECT_TRUE(Lines(dump, "cell|C4|").empty()) << dump;
}

// Column B is set to width 0 again after AutoFit over all columns. The dump must still mark it
// hidden, while A is fitted to its long text and C to its single character.
TEST_F(WorkbookTest, HiddenColumnsStayHiddenAndWidthsFitTheirTexts) {
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant sheet = app.Get("ActiveSheet");
    sheet.Get("Columns", {2}).Put("ColumnWidth", 0);
    sheet.Get("Range", {"A1", "C1"}).Put("Value", RowArray({"A rather long text in this column", "hidden", "x"}));
    sheet.Get("Columns").Call("AutoFit");
    sheet.Get("Columns", {2}).Put("ColumnWidth", 0);
    const double fitted = sheet.Get("Columns", {1}).Get("ColumnWidth").AsDouble();
    EXPECT_GT(fitted, 25);
    EXPECT_LT(fitted, 40);
    EXPECT_LT(sheet.Get("Columns", {3}).Get("ColumnWidth").AsDouble(), 3);
    // 51 is the workbook format, one of the formats SaveAs accepts.
    book.Call("SaveAs", {scratch / "fit.xlsx", 51});
    const std::string dump = DumpWithOpenpyxl(scratch / "fit.xlsx");
    // Takes the last field of the first col|B line, from its final '|' onward.
    EXPECT_EQ(Lines(dump, "col|B").at(0).substr(Lines(dump, "col|B").at(0).rfind('|')), "|hidden=True") << dump;
}

TEST_F(WorkbookTest, UsedRangeCountsTheRowsFromTheFirstUsedOne) {
    OleVariant app = StartExcel();
    app.Get("Workbooks").Call("Add");
    OleVariant sheet = app.Get("ActiveSheet");
    // An empty sheet's used range is just A1, so it counts one row.
    EXPECT_EQ(sheet.Get("UsedRange").Get("Rows").Get("Count").AsInteger(), 1);  // an empty sheet: A1
    sheet.Get("Cells", {4, 2}).Put("Value", "first");
    sheet.Get("Cells", {9, 3}).Put("Value", "last");
    // A format alone in A12 stretches the used range. Rows 4 to 12 give 9 rows and columns A to C
    // give 3, so the range has 9 * 3 = 27 cells and starts at row 4.
    sheet.Get("Cells", {12, 1}).Get("Font").Put("Bold", true);  // a format counts too
    OleVariant used = sheet.Get("UsedRange");
    EXPECT_EQ(used.Get("Rows").Get("Count").AsInteger(), 9);
    EXPECT_EQ(used.Get("Count").AsInteger(), 27);
    EXPECT_EQ(used.Get("Row").AsInteger(), 4);
}

TEST_F(WorkbookTest, SheetNamesFollowTheApplicationsRules) {
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant second = book.Get("Sheets").Call("Add");
    // Returns "ok " plus the name read back after the rename. If the rename raised, it returns the
    // error text after its first ": ", which drops the exception and source prefix.
    const auto rename = [&](const std::string& name) {
        const std::string error = OleRaisedText([&] { second.Put("Name", name); });
        return error.empty() ? "ok " + second.Get("Name").AsString() : error.substr(error.find(": ") + 2);
    };
    // 31 characters is the longest name accepted; 32 is refused.
    const std::string longest(31, 'x');
    EXPECT_EQ(rename(longest), "ok " + longest);
    // The renames run in row order, so "animals" renames the sheet from "Animals". "SHEET1"
    // clashes with the first sheet, Sheet1, because names compare without regard to case.
    testsupport::ExpectRows({
        {"plain", rename("Animals"), "ok Animals"},
        {"32 characters", rename(std::string(32, 'x')).substr(0, 20), "The sheet name 'xxxx"},
        {"empty", rename(""),
         "The sheet name '' is not valid: a name has 1 to 31 characters, none of them : \\ / ? * [ or ]"},
        {"a slash", rename("a/b").substr(0, 28), "The sheet name 'a/b' is not "},
        {"a bracket", rename("[x").substr(0, 27), "The sheet name '[x' is not "},
        {"taken without regard to case", rename("SHEET1"), "The sheet name 'SHEET1' is already taken"},
        {"its own name in other case", rename("animals"), "ok animals"},
        {"non-ASCII case folded", rename("\xC3\x84pfel"), "ok \xC3\x84pfel"},
    });
    // The full error text starts with the exception class, the code 800A03EC and the source.
    EXPECT_EQ(OleRaisedText([&] { second.Put("Name", "SHEET1"); }).substr(0, 37), "EOleException 800A03EC Excel.Applicat");
    // Item 1 is the added sheet, since it went first. The refused rename left it at its last
    // accepted name.
    EXPECT_EQ(book.Get("Sheets").Get("Item", {1}).Get("Name").AsString(), "\xC3\x84pfel");
}

TEST_F(WorkbookTest, SavingFailsClearlyForOtherFormatsAndUnwritableTargets) {
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    app.Get("ActiveSheet").Get("Cells", {1, 1}).Put("Value", "x");
    // Format 18 is not among the accepted formats, which the message lists.
    EXPECT_EQ(OleRaisedText([&] { book.Call("SaveAs", {scratch / "a.xls", 18}); }),
              "EOleException 800A03EC Excel.Application: The file format 18 cannot be saved; 51 (workbook), 43 and 39 (legacy workbooks) and 33, 29, 27 and 16 (legacy worksheets) can");
    // A missing directory fails with the system error text and the full path.
    EXPECT_EQ(OleRaisedText([&] { book.Call("SaveAs", {scratch / "missing/a.xlsx"}); }),
              "EOleException 800A03EC Excel.Application: The file '" + scratch.Path() +
                  "/missing/a.xlsx' could not be saved: No such file or directory");
    EXPECT_NE(OleRaisedText([&] { app.Get("ActiveSheet").Call("Unknown"); }), "");
    // None of the failed calls left a file behind in the scratch directory.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.Path()));
}

TEST_F(WorkbookTest, PicturesAreAnchoredAtTheSelectedCellAndStoredOnce) {
    // At 9525 EMU per pixel, 40 and 20 pixels give the cx of 381000 and the cy of 190500 that the
    // dump expects.
    WriteFile(scratch / "a.bmp", Bmp(40, 20, 3));
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant sheet = app.Get("ActiveSheet");
    // Each picture is anchored at the selected cell. The dump counts from zero, so B3 is col=1,
    // row=2 and D5 is col=3, row=4.
    sheet.Get("Cells", {3, 2}).Call("Select");
    sheet.Get("Pictures").Call("Insert", {scratch / "a.bmp"});
    sheet.Get("Cells", {5, 4}).Call("Select");
    sheet.Get("Pictures").Call("Insert", {scratch / "a.bmp"});
    // A missing file raises an error with its path, and the dump shows it added no picture.
    EXPECT_EQ(OleRaisedText([&] { sheet.Get("Pictures").Call("Insert", {scratch / "none.bmp"}); }),
              "EOleException 800A03EC Excel.Application: The picture '" + scratch.Path() +
                  "/none.bmp' cannot be inserted: the file cannot be read");
    book.Call("SaveAs", {scratch / "pictures.xlsx"});
    const std::string dump = DumpWithOpenpyxl(scratch / "pictures.xlsx");
    EXPECT_EQ(Lines(dump, "image|"), (std::vector<std::string>{"image|OneCellAnchor|col=1|row=2|cx=381000|cy=190500",
                                                                "image|OneCellAnchor|col=3|row=4|cx=381000|cy=190500"}));
    const std::string entries = ZipEntries(scratch / "pictures.xlsx");
    // Both inserts of the same file share one stored image, kept as PNG.
    EXPECT_NE(entries.find("xl/media/image1.png\n"), std::string::npos) << entries;
    EXPECT_EQ(entries.find("xl/media/image2"), std::string::npos) << entries;
}

TEST_F(WorkbookTest, LibreOfficeConvertsASavedWorkbookToPdfAndCsv) {
    WriteFile(scratch / "a.bmp", Bmp(48, 48, 9));
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant sheet = app.Get("ActiveSheet");
    sheet.Put("Name", "Report");
    sheet.Get("PageSetup").Put("LeftHeader", "Animals & more");
    sheet.Get("Columns", {1}).Put("ColumnWidth", 25);
    sheet.Get("Columns", {1}).Get("Font").Put("Bold", true);
    sheet.Get("Columns", {2}).Put("NumberFormat", "0");
    sheet.Get("Range", {"A1", "C1"}).Put("Value", RowArray({"Name", "Weight", "Born"}));
    sheet.Get("Range", {"A2", "C2"}).Put("Value", RowArray({"Angelfish", "2.4", "3/15/2024"}));
    sheet.Get("Range", {"A3", "C3"}).Put("Value", RowArray({"Barracuda <&>", "12", "1/2/2020"}));
    sheet.Get("Cells", {5, 1}).Call("Select");
    sheet.Get("Pictures").Call("Insert", {scratch / "a.bmp"});
    book.Call("SaveAs", {scratch / "report.xlsx"});
    const std::string pdfDir = scratch / "pdf";
    const std::string csvDir = scratch / "csv";
    // Both conversions use the same profile directory under scratch.
    ASSERT_EQ(ConvertWithLibreOffice({scratch / "report.xlsx"}, "pdf", pdfDir, scratch / "profile"), 0);
    ASSERT_EQ(ConvertWithLibreOffice({scratch / "report.xlsx"}, "csv", csvDir, scratch / "profile"), 0);
    EXPECT_GT(std::filesystem::file_size(pdfDir + "/report.pdf"), 1000u);
    // The CSV shows dates as mm/dd/yyyy with zero padding and keeps <&> as plain text.
    EXPECT_EQ(ReadFile(csvDir + "/report.csv"), "Name,Weight,Born\nAngelfish,2.4,03/15/2024\nBarracuda <&>,12,01/02/2020\n");
}
