// The legacy workbooks of the file-format codes, driven as a writer drives them, read back by
// xlrd and converted by LibreOffice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "office/excel/Protection.h"
#include "tests/office/excel/ExcelTestSupport.h"
#include "tests/support/Expect.h"

using namespace exceltest;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LegacyFormatTest : public testing::Test {
protected:
    TServer server;
    TScratch scratch;

    // A small export: a title row frozen, texts, integers, a float, a date, a Boolean, fonts,
    // colours, borders, widths, a row height, a picture, page setup and protection.
    void Save(const std::string& name, int code) {
        OleVariant app = StartExcel();
        OleVariant book = app.Get("Workbooks").Call("Add");
        OleVariant sheet = app.Get("ActiveSheet");
        sheet.Put("Name", "Data");
        OleVariant page = sheet.Get("PageSetup");
        page.Put("LeftMargin", 36);
        page.Put("Orientation", 2);
        page.Put("LeftHeader", "Report & Co");
        page.Put("LeftFooter", "End");
        OleVariant first = sheet.Get("Columns", {1});
        first.Put("ColumnWidth", 20);
        first.Get("Font").Put("Bold", true);
        first.Get("Font").Put("Color", 0x0000FF);  // red
        first.Get("Interior").Put("Color", 0x00FFFF);  // yellow
        sheet.Get("Columns", {2}).Put("NumberFormat", "0");
        sheet.Get("Columns", {3}).Put("HorizontalAlignment", -4152);
        sheet.Get("Columns", {5}).Put("ColumnWidth", 0);
        sheet.Get("Range", {"A1", "E1"}).Put("Value", RowArray({"Name", "Count", "Price", "When", "Flag"}));
        for (int k : {8, 9}) sheet.Get("Rows", {1}).Get("Borders").Get("Item", {k}).Put("LineStyle", 1);
        sheet.Get("Range", {"A2", "E2"}).Put("Value", RowArray({"\xC3\x84pfel", "12", "1.25", "3/15/2024", "TRUE"}));
        sheet.Get("Range", {"A3", "B3"}).Put("Value", RowArray({std::string(300, 'x'), "-7"}));
        sheet.Get("Rows", {3}).Put("RowHeight", 30);
        // A picture of noise: its PNG is larger than one record holds.
        std::string bmp = Bmp(100, 40, 3);
        for (std::size_t i = 54, x = 1; i < bmp.size(); ++i) x = x * 1103515245 + 12345, bmp[i] = static_cast<char>(x >> 16);
        WriteFile(scratch / "logo.bmp", bmp);
        sheet.Get("Cells", {2, 7}).Call("Select");
        sheet.Get("Pictures").Call("Insert", {scratch / "logo.bmp"});
        sheet.Get("Rows", {2}).Call("Select");
        app.Get("ActiveWindow").Put("FreezePanes", true);
        sheet.Call("Protect", {Named("Password", "secret")});
        book.Call("SaveAs", {scratch / name, code});
        book.Call("Close");
        app.Call("Quit");
    }
};

}  // namespace

// One run per file-format code over the same export. Each version keeps what it can: BIFF2 has
// eight font colours, a shaded background instead of cell colours and no hidden flag (a hidden
// column has no width); BIFF2 to BIFF4 hold one unnamed sheet and cut texts to 255 characters.
TEST_F(LegacyFormatTest, EveryCodeSavesWhatXlrdAndLibreOfficeReadBack) {
    struct TRun {
        int Code;
        std::string Name, Biff, Sheet, HiddenColumn, Red, Yellow;
        std::size_t TextLength;
    };
    const std::vector<TRun> runs = {
        {16, "excel2", "biff|21", "Sheet 1", "col|4|0.00|hidden=0", "c2", "fill=8", 255},
        {27, "excel2fe", "biff|21", "Sheet 1", "col|4|0.00|hidden=0", "c2", "fill=8", 255},
        {29, "excel3", "biff|30", "Sheet 1", "col|4|8.43|hidden=1", "c10", "fill=13", 255},
        {33, "excel4", "biff|40", "Sheet 1", "col|4|8.43|hidden=1", "c10", "fill=13", 255},
        // xlrd reports BIFF5 as written by the later of the two versions that share it ("70").
        {39, "book5", "biff|70", "Data", "col|4|8.43|hidden=1", "c10", "fill=13", 300},
        {43, "book8", "biff|80", "Data", "col|4|8.43|hidden=1", "c10", "fill=13", 300},
    };
    std::vector<std::string> files;
    for (const TRun& run : runs) {
        SCOPED_TRACE(run.Name);
        files.push_back(scratch / (run.Name + ".xls"));
        Save(run.Name + ".xls", run.Code);
        int status = 0;
        const std::string dump = RunProgram({SystemPython, SourceDir() + "/xls_dump.py", files.back(), "secret"}, status);
        ASSERT_EQ(status, 0) << dump;
        EXPECT_EQ(Lines(dump, "biff|").at(0), run.Biff);
        EXPECT_EQ(Lines(dump, "sheet|"), std::vector<std::string>{"sheet|" + run.Sheet + "|rows=3|cols=5|frozen=1,0"})
            << dump;
        EXPECT_EQ(Lines(dump, "col|0").at(0), "col|0|20.00|hidden=0");
        EXPECT_EQ(Lines(dump, "col|4").at(0), run.HiddenColumn);
        EXPECT_EQ(Lines(dump, "row|"), std::vector<std::string>{"row|3|30.00|hidden=0"});
        const std::string title = "|Calibri 11 bold " + run.Red + "|" + run.Yellow;
        const std::string plain = "|Calibri 11 c32767|fill=-|border=0,0,0,0";
        const std::vector<std::array<std::string, 3>> cells = {
            {"bold red title on a yellow fill", Lines(dump, "cell|A1|").at(0),
             "cell|A1|s|'Name'|General" + title + "|border=0,0,1,1|align=0"},
            {"an integer under 0", Lines(dump, "cell|B2|").at(0), "cell|B2|n|12.0|0" + plain + "|align=0"},
            {"a float aligned right", Lines(dump, "cell|C2|").at(0), "cell|C2|n|1.25|General" + plain + "|align=3"},
            {"a date as a serial with a date format", Lines(dump, "cell|D2|").at(0),
             "cell|D2|d|45366.0|m/d/yyyy" + plain + "|align=0"},
            {"a Boolean", Lines(dump, "cell|E2|").at(0), "cell|E2|b|1|General" + plain + "|align=0"},
            {"non-ASCII text", Lines(dump, "cell|A2|").at(0),
             "cell|A2|s|'\xC3\x84pfel'|General" + title + "|border=0,0,0,0|align=0"},
            {"a negative integer", Lines(dump, "cell|B3|").at(0), "cell|B3|n|-7.0|0" + plain + "|align=0"},
            {"a long text cut to the format's limit", Lines(dump, "cell|A3|").at(0),
             "cell|A3|s|'" + std::string(run.TextLength, 'x') + "'|General" + title + "|border=0,0,0,0|align=0"},
        };
        for (const auto& [what, actual, expected] : cells) EXPECT_EQ(actual, expected) << what;
        // The protection's legacy hash in every stream, and the password itself nowhere.
        const std::vector<std::string> passwords =
            run.Code == 43 ? std::vector<std::string>{"password|Workbook|ok", "password|Book|ok"}
            : run.Code == 39 ? std::vector<std::string>{"password|Book|ok"}
                             : std::vector<std::string>{"password|file|ok"};
        EXPECT_EQ(Lines(dump, "password|"), passwords);
        EXPECT_EQ(ReadAll(files.back()).find("secret"), std::string::npos);
    }

    // A worksheet stream has its cell formats (XF) before the column records that use them.
    for (std::size_t k = 0; k < 4; ++k) {
        const std::string bytes = ReadAll(files[k]);
        std::size_t lastXf = 0, firstColumn = 0, index = 0;
        for (std::size_t at = 0; at + 4 <= bytes.size(); ++index) {
            const unsigned id = static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
            if (id == 0x0043 || id == 0x0243 || id == 0x0443) lastXf = index;
            if ((id == 0x0024 || id == 0x007D) && firstColumn == 0) firstColumn = index;
            at += 4 + (static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3]) << 8);
        }
        EXPECT_LT(lastXf, firstColumn) << runs[k].Name;
    }

    // Gnumeric reads every one without a word of warning (about a record's size or order, say)
    // and finds the frozen pane and the widths.
    if (access("/usr/bin/ssconvert", X_OK) == 0) {
        for (std::size_t k = 0; k < runs.size(); ++k) {
            SCOPED_TRACE(runs[k].Name);
            int status = 0;
            const std::string gnumeric = scratch / (runs[k].Name + ".gnumeric");
            const std::string said = RunProgram({"/usr/bin/ssconvert", files[k], gnumeric}, status, true);
            EXPECT_EQ(status, 0) << said;
            EXPECT_EQ(said, "");
            const std::string xml = RunProgram({"/usr/bin/gzip", "-dc", gnumeric}, status);
            EXPECT_NE(xml.find("<gnm:Freeze"), std::string::npos) << runs[k].Name;
        }
    } else {
        std::cout << "[  SKIPPED ] Gnumeric's ssconvert is not installed: the Gnumeric reading is left out\n";
    }

    // LibreOffice opens every one; a Boolean shows as its number there, as it does in the
    // legacy files LibreOffice writes itself.
    const std::string out = scratch / "csv";
    ASSERT_EQ(ConvertWithLibreOffice(files, "csv:Text - txt - csv (StarCalc):44,34,76", out, scratch / "profile"), 0);
    for (const TRun& run : runs) {
        const std::string csv = ReadAll(out + "/" + run.Name + ".csv");
        EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1)),
                  "Name,Count,Price,When,Flag\n\xC3\x84pfel,12,1.25,3/15/2024,1")
            << run.Name << "\n" << csv;
    }
    // The printed page: the header and footer come out in every version, the picture only in
    // BIFF8, the one version here that holds pictures.
    const std::string pdf = scratch / "pdf";
    ASSERT_EQ(ConvertWithLibreOffice(files, "pdf", pdf, scratch / "profile"), 0);
    for (const TRun& run : runs) {
        int status = 0;
        const std::string text = RunProgram({"/usr/bin/pdftotext", "-layout", pdf + "/" + run.Name + ".pdf", "-"}, status);
        ASSERT_EQ(status, 0) << run.Name;
        EXPECT_NE(text.find("Report & Co"), std::string::npos) << run.Name << "\n" << text;
        EXPECT_NE(text.find("End"), std::string::npos) << run.Name << "\n" << text;
        EXPECT_NE(text.find("3/15/2024"), std::string::npos) << run.Name << "\n" << text;
        const std::string images = RunProgram({"/usr/bin/pdfimages", "-list", pdf + "/" + run.Name + ".pdf"}, status);
        ASSERT_EQ(status, 0) << images;
        EXPECT_EQ(Lines(images, "   1 ").size(), run.Code == 43 ? 1u : 0u) << run.Name << "\n" << images;
    }
}

// Formulas are not written in the old formats: an opened workbook's formulas, errors and rich
// texts keep their last values, and a formula without one is blank.
TEST_F(LegacyFormatTest, AnOpenedWorkbooksFormulasKeepTheirLastValues) {
    int status = 0;
    const std::string made = RunProgram({SystemPython, SourceDir() + "/make_xlsx.py", "cached", scratch / "cached.xlsx"}, status);
    ASSERT_EQ(status, 0) << made;
    for (int code : {16, 43}) {
        SCOPED_TRACE(code);
        const std::string file = scratch / ("cached" + std::to_string(code) + ".xls");
        OleVariant app = StartExcel();
        OleVariant book = app.Get("Workbooks").Call("Open", {scratch / "cached.xlsx"});
        book.Call("SaveAs", {file, code});
        book.Call("Close");
        app.Call("Quit");
        const std::string dump = RunProgram({SystemPython, SourceDir() + "/xls_dump.py", file}, status);
        ASSERT_EQ(status, 0) << dump;
        std::vector<std::string> cells;
        for (const std::string& line : Lines(dump, "cell|")) cells.push_back(line.substr(0, line.find("|", line.find("|", 10) + 1)));
        EXPECT_EQ(cells, (std::vector<std::string>{"cell|A1|n|2.0|General", "cell|B1|s|'ab'|General",
                                                   "cell|C1|e|7|General", "cell|D1|b|1|General",
                                                   "cell|E1|s|'rich'|General", "cell|F1|?|''|General"}))
            << dump;
    }
}

// The legacy hash against openpyxl's: one character, a non-ASCII one, and more characters than
// the 15 places of the rotation.
TEST(LegacyPasswordHashTest, AgreesWithOpenpyxl) {
    for (const std::string password : {"a", "P\xC3\xA4sswort", "abcdefghijklmnopqrs"}) {
        int status = 0;
        std::string expected = RunProgram(
            {SystemPython, "-c", "import sys; from openpyxl.utils.protection import hash_password; print(hash_password(sys.argv[1]))",
             password},
            status);
        ASSERT_EQ(status, 0) << expected;
        expected.erase(expected.find_last_not_of("\r\n") + 1);
        char actual[8];
        std::snprintf(actual, sizeof actual, "%X", office::excel::LegacyPasswordHash(password));
        EXPECT_EQ(actual, expected) << password;
    }
}

// Two sheets, one picture on each from the same file: a one-sheet format holds the active sheet
// when the other holds nothing, and refuses to save rather than lose a sheet that holds
// something; a workbook opens at its active sheet, and BIFF8 stores the picture once and shows
// it on both sheets.
TEST_F(LegacyFormatTest, OneSheetFormatsNeverDropASheetAndBiff8SharesAPicture) {
    WriteFile(scratch / "logo.bmp", Bmp(30, 20, 5));
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant first = app.Get("ActiveSheet");
    first.Put("Name", "First");
    OleVariant second = book.Get("Sheets").Call("Add");
    second.Put("Name", "Second");
    second.Get("Range", {"A1", "B1"}).Put("Value", RowArray({"two", "2"}));
    second.Get("Cells", {3, 2}).Call("Select");
    second.Get("Pictures").Call("Insert", {scratch / "logo.bmp"});
    book.Call("SaveAs", {scratch / "active.xls", 33});
    first.Get("Range", {"A1", "A1"}).Put("Value", RowArray({"one"}));
    first.Get("Pictures").Call("Insert", {scratch / "logo.bmp"});
    for (int code : {16, 27, 29, 33})
        EXPECT_EQ(OleRaisedText([&] { book.Call("SaveAs", {scratch / "lost.xls", code}); }),
                  "EOleException 800A03EC Excel.Application: The file '" + scratch / "lost.xls" +
                      "' could not be saved: the file format " + std::to_string(code) +
                      " holds one sheet, and the sheet 'First' would be lost beside the active sheet 'Second'")
            << code;
    EXPECT_FALSE(std::filesystem::exists(scratch / "lost.xls"));
    // The new sheet went before the active one: "First" is now the second sheet.
    first.Call("Activate");
    book.Call("SaveAs", {scratch / "both.xls", 43});
    book.Call("Close");
    app.Call("Quit");

    int status = 0;
    const std::string active = RunProgram({SystemPython, SourceDir() + "/xls_dump.py", scratch / "active.xls"}, status);
    ASSERT_EQ(status, 0) << active;
    std::vector<std::string> values;
    for (const std::string& line : Lines(active, "cell|")) values.push_back(line.substr(0, line.find('|', line.find('|', 8) + 1)));
    EXPECT_EQ(values, (std::vector<std::string>{"cell|A1|s|'two'", "cell|B1|n|2.0"})) << active;
    const std::string dump = RunProgram({SystemPython, SourceDir() + "/xls_dump.py", scratch / "both.xls"}, status);
    EXPECT_EQ(Lines(dump, "selected|"), (std::vector<std::string>{"selected|Second|0", "selected|First|1"})) << dump;
    const std::string pdf = scratch / "pdf";
    ASSERT_EQ(ConvertWithLibreOffice({scratch / "both.xls"}, "pdf", pdf, scratch / "profile"), 0);
    const std::string images = RunProgram({"/usr/bin/pdfimages", "-list", pdf + "/both.pdf"}, status);
    ASSERT_EQ(status, 0) << images;
    EXPECT_EQ(Lines(images, "   1 ").size() + Lines(images, "   2 ").size(), 2u) << images;
}

// BIFF8 keeps a cell's text up to 32,767 characters in the shared string table, going on in
// CONTINUE records; characters beyond one byte go there too, and a text opened again stays whole.
TEST_F(LegacyFormatTest, LongTextsGoOnInContinueRecords) {
    std::string wide;
    for (int k = 0; k < 5000; ++k) wide += k % 2 ? "\xE2\x82\xAC" : "a";  // "a€" pairs
    const std::string plain(32767, 'y');  // the most a cell holds
    OleVariant app = StartExcel();
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant sheet = app.Get("ActiveSheet");
    sheet.Get("Range", {"A1", "B1"}).Put("Value", RowArray({wide, plain}));
    sheet.Get("Range", {"A2", "A2"}).Put("Value", RowArray({"short"}));
    book.Call("SaveAs", {scratch / "long.xls", 43});
    book.Call("Close");
    book = app.Get("Workbooks").Call("Open", {scratch / "long.xls"});
    book.Call("SaveAs", {scratch / "again.xls"});
    book.Call("Close");
    app.Call("Quit");
    for (const std::string file : {"long.xls", "again.xls"}) {
        int status = 0;
        const std::string lengths = RunProgram(
            {SystemPython, "-c",
             "import sys, xlrd\n"
             "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
             "a, b = s.cell_value(0, 0), s.cell_value(0, 1)\n"
             "print(len(a), a.count('\\u20ac'), len(b), set(b), s.cell_value(1, 0))",
             scratch / file},
            status);
        EXPECT_EQ(lengths, "5000 2500 32767 {'y'} short\n") << file;
    }
    // Gnumeric finds the shared string table and its index whole.
    if (access("/usr/bin/ssconvert", X_OK) == 0) {
        int status = 0;
        const std::string said = RunProgram({"/usr/bin/ssconvert", scratch / "again.xls", scratch / "again.csv"}, status, true);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(said, "");
        const std::string csv = ReadAll(scratch / "again.csv");
        EXPECT_EQ(csv.substr(0, csv.find('\n')), wide + "," + plain);
        EXPECT_EQ(csv.substr(csv.find('\n') + 1, 5), "short");
    }
}
