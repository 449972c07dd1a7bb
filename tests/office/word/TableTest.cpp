// Tables through automation: borders, column widths read and set, AutoFit, rows and cells,
// and a table large enough that its document part streams into the zip in many pieces.
#include "office/word/Table.h"

#include <gtest/gtest.h>

#include "tests/office/word/OleRaisedText.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"
#include "tests/support/Expect.h"

using namespace wordtest;

namespace {

class TableTest : public testing::Test {
protected:
    TServer server;
    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app);
    OleVariant table = AddTable(doc, 3, true, false);
};

}  // namespace

TEST_F(TableTest, BordersTakeTheirLineStyles) {
    const OleVariant borders = table.Get("Borders");
    const int expected[] = {0, 1, 0, 1, 0, 1};  // top, left, bottom, right, inside H, inside V
    for (int k = -1; k >= -6; --k)
        EXPECT_EQ(borders.Get("Item", {k}).Get("LineStyle").AsInteger(), expected[-k - 1]) << k;
    borders.Get("Item", {-1}).Put("LineStyle", 7);
    EXPECT_EQ(borders.Get("Item", {-1}).Get("LineStyle").AsInteger(), 7);
    testsupport::ExpectRows({
        {"diagonal border", OleRaisedText([&] { borders.Get("Item", {-7}); }),
         "EOleException 800A1735 Word.Application: The requested member of the collection does not exist"},
        {"unknown line style", OleRaisedText([&] { borders.Get("Item", {-1}).Put("LineStyle", 42); }),
         "EOleException 800A1200 Word.Application: The value 42 is out of range for LineStyle"},
    });
}

TEST_F(TableTest, ColumnWidthsShareTheTextWidthUntilSet) {
    // A Letter page with one-inch margins leaves 468 points for three columns.
    EXPECT_EQ(table.Get("Columns").Get("Width").AsDouble(), 156.0);
    table.Get("Columns").Put("Width", platform::VarFromSingle(100.5f));
    EXPECT_EQ(table.Get("Columns").Get("Width").AsDouble(), 100.5);
    table.Get("Columns").Get("Item", {2}).Call("SetWidth", {80, 0});
    EXPECT_EQ(table.Get("Columns").Get("Width").AsDouble(), 9999999.0);
    testsupport::ExpectRows({
        {"width beyond 22 inches", OleRaisedText([&] { table.Get("Columns").Put("Width", 2000); }),
         "EOleException 800A1200 Word.Application: The value 2000 is out of range for Width"},
        {"width that adjusts others", OleRaisedText([&] {
             table.Get("Columns").Get("Item", {1}).Call("SetWidth", {80, 1});
         }),
         "EOleException 800A1066 Word.Application: Not supported: column widths that adjust other columns"},
        {"column 4 of 3", OleRaisedText([&] { table.Get("Columns").Get("Item", {4}); }),
         "EOleException 800A1735 Word.Application: The requested member of the collection does not exist"},
        {"cell of a missing row", OleRaisedText([&] {
             table.Call("Cell", {2, 1});
         }),
         "EOleException 800A1735 Word.Application: The requested member of the collection does not exist"},
    });
}

TEST_F(TableTest, AutoFitGivesEachColumnTheWidthOfItsContent) {
    TextCell(table, 1, 1, "a");
    TextCell(table, 1, 2, "a much longer text than the first");
    table.Get("Columns").Call("AutoFit");
    EXPECT_EQ(table.Get("Columns").Get("Width").AsDouble(), 9999999.0);
}

// Cell, range and format objects are made again only while a caller still holds the last
// ones; whatever a caller holds keeps pointing at its own cell.
TEST_F(TableTest, ObjectsStillHeldKeepTheirCellsWhileOthersAreAskedFor) {
    table.Get("Rows").Call("Add");
    const OleVariant heldCell = table.Call("Cell", {1, 1});
    const OleVariant heldRange = table.Call("Cell", {1, 2}).Get("Range");
    const OleVariant heldFormat = table.Call("Cell", {1, 3}).Get("Range").Get("ParagraphFormat");
    const OleVariant heldFont = table.Call("Cell", {2, 1}).Get("Range").Get("Font");
    for (int c = 1; c <= 3; ++c) TextCell(table, 2, c, "r2c" + std::to_string(c));
    heldCell.Get("Range").Call("InsertAfter", {"a"});
    heldRange.Call("InsertAfter", {"b"});
    heldRange.Call("InsertAfter", {5});  // a number is text once converted
    heldFormat.Put("Alignment", 2);
    heldFont.Put("ColorIndex", 6);
    const auto text = [&](int r, int c) { return table.Call("Cell", {r, c}).Get("Range").Get("Text").AsString(); };
    testsupport::ExpectRows({
        {"held cell", text(1, 1), "a\r\a"},
        {"held range", text(1, 2), "b5\r\a"},
        {"cell written after", text(2, 2), "r2c2\r\a"},
    });
    const auto alignment = [&](int r, int c) {
        return table.Call("Cell", {r, c}).Get("Range").Get("ParagraphFormat").Get("Alignment").AsInteger();
    };
    EXPECT_EQ(alignment(1, 3), 2);
    EXPECT_EQ(alignment(2, 3), 0);
    const auto color = [&](int r, int c) {
        return table.Call("Cell", {r, c}).Get("Range").Get("Font").Get("ColorIndex").AsInteger();
    };
    EXPECT_EQ(color(2, 1), 6);
    EXPECT_EQ(color(2, 2), 0);
    // A held format keeps its range alive after every other reference to it is gone.
    OleVariant format;
    {
        const OleVariant range = table.Call("Cell", {2, 2}).Get("Range");
        format = range.Get("ParagraphFormat");
    }
    format.Put("Alignment", 1);
    EXPECT_EQ(alignment(2, 2), 1);
}

TEST_F(TableTest, LargeTableStreamsIntoThePackageWhole) {
    TScratch scratch;
    const int rows = 3000;
    for (int r = 1; r <= rows; ++r) {
        if (r > 1) table.Get("Rows").Call("Add");
        TextCell(table, r, 1, "row " + std::to_string(r));
        TextCell(table, r, 3, std::string(40, 'z'));
    }
    EXPECT_EQ(table.Get("Rows").Get("Count").AsInteger(), rows);
    const std::string file = scratch / "large.docx";
    Finish(app, doc, file);
    int status = 0;
    const std::string out =
        RunProgram({SystemPython, "-c",
                    "import sys, docx\nt = docx.Document(sys.argv[1]).tables[0]\nprint(len(t.rows), t.cell(len(t.rows) "
                    "- 1, 0).text)",
                    file},
                   status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "3000 row 3000\n");
}
