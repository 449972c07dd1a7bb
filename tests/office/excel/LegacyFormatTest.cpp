// The compound-file workbooks of the file-format codes 39 and 43, driven as a writer drives
// them, read back by xlrd and converted by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// xlrd reports BIFF5 as written by the later of the two versions that share it ("70").
#include "tests/office/excel/ExcelTestSupport.h"
#include "tests/support/Expect.h"

using namespace exceltest;

namespace {

std::string DumpWithXlrd(const std::string& xls) {
    int status = 0;
    const std::string out = RunProgram({SystemPython, SourceDir() + "/xls_dump.py", xls}, status);
    EXPECT_EQ(status, 0) << "xlrd could not read " << xls << "\n" << out;
    return out;
}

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
    // colours, borders, widths, a row height, page setup and protection.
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
        sheet.Get("Rows", {2}).Call("Select");
        app.Get("ActiveWindow").Put("FreezePanes", true);
        sheet.Call("Protect", {Named("Password", "secret")});
        book.Call("SaveAs", {scratch / name, code});
        book.Call("Close");
        app.Call("Quit");
    }
};

}  // namespace

TEST_F(LegacyFormatTest, Codes39And43SaveWhatXlrdAndLibreOfficeReadBack) {
    Save("book5.xls", 39);
    Save("book8.xls", 43);
    for (const auto& [name, biff] : {std::pair<std::string, std::string>{"book5.xls", "biff|70"}, {"book8.xls", "biff|80"}}) {
        SCOPED_TRACE(name);
        const std::string dump = DumpWithXlrd(scratch / name);
        EXPECT_EQ(Lines(dump, "biff|").at(0), biff);
        EXPECT_EQ(Lines(dump, "sheet|"), std::vector<std::string>{"sheet|Data|rows=3|cols=5|frozen=1,0"})
            << dump;
        EXPECT_EQ(Lines(dump, "col|0").at(0), "col|0|20.00|hidden=0");
        EXPECT_EQ(Lines(dump, "col|4").at(0), "col|4|8.43|hidden=1");
        EXPECT_EQ(Lines(dump, "row|"), std::vector<std::string>{"row|3|30.00|hidden=0"});
        // Red and yellow are palette colours 10 and 13; the long text is cut to 255 characters
        // in BIFF5 and kept whole in BIFF8.
        const std::string longText = biff == "biff|70" ? std::string(255, 'x') : std::string(300, 'x');
        testsupport::ExpectRows({
            {"bold red title on yellow", Lines(dump, "cell|A1|").at(0),
             "cell|A1|s|'Name'|General|Calibri 11 bold c10|fill=13|border=0,0,1,1|align=0"},
            {"an integer under 0", Lines(dump, "cell|B2|").at(0),
             "cell|B2|n|12.0|0|Calibri 11 c32767|fill=-|border=0,0,0,0|align=0"},
            {"a float aligned right", Lines(dump, "cell|C2|").at(0),
             "cell|C2|n|1.25|General|Calibri 11 c32767|fill=-|border=0,0,0,0|align=3"},
            {"a date as a serial with a date format", Lines(dump, "cell|D2|").at(0),
             "cell|D2|d|45366.0|m/d/yyyy|Calibri 11 c32767|fill=-|border=0,0,0,0|align=0"},
            {"a Boolean", Lines(dump, "cell|E2|").at(0),
             "cell|E2|b|1|General|Calibri 11 c32767|fill=-|border=0,0,0,0|align=0"},
            {"non-ASCII text", Lines(dump, "cell|A2|").at(0),
             "cell|A2|s|'\xC3\x84pfel'|General|Calibri 11 bold c10|fill=13|border=0,0,0,0|align=0"},
            {"a negative integer", Lines(dump, "cell|B3|").at(0),
             "cell|B3|n|-7.0|0|Calibri 11 c32767|fill=-|border=0,0,0,0|align=0"},
        });
        EXPECT_EQ(Lines(dump, "cell|A3|").at(0),
                  "cell|A3|s|'" + longText + "'|General|Calibri 11 bold c10|fill=13|border=0,0,0,0|align=0");
        // The password is nowhere in the file.
        EXPECT_EQ(ReadAll(scratch / name).find("secret"), std::string::npos);
    }

    const std::string out = scratch / "csv";
    ASSERT_EQ(ConvertWithLibreOffice({scratch / "book5.xls", scratch / "book8.xls"}, "csv:Text - txt - csv (StarCalc):44,34,76", out, scratch / "profile"), 0);
    for (const char* name : {"book5.csv", "book8.csv"}) {
        const std::string csv = ReadAll(out + "/" + name);
        EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1)),
                  "Name,Count,Price,When,Flag\n\xC3\x84pfel,12,1.25,3/15/2024,1")  // LibreOffice shows a Boolean cell as its number
            << name << "\n" << csv;
    }
}
