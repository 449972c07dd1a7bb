// Ranges through automation: character positions as the word processor counts them,
// inserting text and paragraphs, tables at a collapsed range, alignment and character
// formatting over stretches and cells, and the errors of ranges that cannot be used.
#include "office/word/Range.h"

#include <gtest/gtest.h>

#include "tests/office/word/OleRaisedText.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"
#include "tests/support/Expect.h"

using namespace wordtest;

namespace {

class RangeTest : public testing::Test {
protected:
    TServer server;
    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app);

    int End() { return doc.Get("Content").Get("End").AsInteger(); }
    std::string Text() { return doc.Get("Content").Get("Text").AsString(); }
};

}  // namespace

TEST_F(RangeTest, PositionsCountParagraphMarksCellMarksAndRowMarks) {
    EXPECT_EQ(End(), 1);
    EXPECT_EQ(Text(), "\r");
    Line(doc, "Title", 0);
    Line(doc, "", 0);
    EXPECT_EQ(Text(), "Title\r\r\r");
    EXPECT_EQ(End(), 8);

    OleVariant table = AddTable(doc, 3, true, true);
    // 1 row of 3 empty cells: 3 cell marks and a row mark, before the final paragraph.
    EXPECT_EQ(End(), 8 + 4);
    TextCell(table, 1, 2, "ab");
    EnsureRows(table, 2);
    EXPECT_EQ(End(), 8 + 4 + 2 + 4);
    const OleVariant cell = table.Call("Cell", {1, 2}).Get("Range");
    EXPECT_EQ(cell.Get("Start").AsInteger(), 7 + 1);
    EXPECT_EQ(cell.Get("End").AsInteger(), 7 + 1 + 3);
    EXPECT_EQ(cell.Get("Text").AsString(), "ab\r\a");
    EXPECT_EQ(Text(), "Title\r\r\r\aab\r\a\r\a\r\a\r\a\r\a\r\a\r\a\r");
    EXPECT_EQ(doc.Call("Range", {5, 9}).Get("Text").AsString(), "\r\r\r\aa");

    // Text after the table goes into the final paragraph, which always follows it.
    doc.Get("Content").Call("InsertAfter", {"end"});
    EXPECT_EQ(Text().substr(Text().size() - 4), "end\r");
}

TEST_F(RangeTest, InsertingGrowsTheRangeAndMarksStartParagraphs) {
    const OleVariant content = doc.Get("Content");
    content.Call("InsertAfter", {"one"});
    EXPECT_EQ(content.Get("End").AsInteger(), 4);
    content.Call("InsertParagraphAfter");
    content.Call("InsertAfter", {"two\r\nthree"});
    EXPECT_EQ(Text(), "one\rtwo\rthree\r");
    EXPECT_EQ(content.Get("End").AsInteger(), End());
    // Between two positions, and in front of the first paragraph.
    doc.Call("Range", {0, 0}).Call("InsertAfter", {">"});
    doc.Call("Range", {4, 4}).Call("InsertAfter", {"!"});
    EXPECT_EQ(Text(), ">one!\rtwo\rthree\r");
}

TEST_F(RangeTest, TableAtACollapsedRangeSplitsTheParagraphThere) {
    doc.Get("Content").Call("InsertAfter", {"headtail"});
    const OleVariant at = doc.Call("Range", {4, 4});
    doc.Get("Range").Get("Tables").Call("Add", {Named("Range", at), Named("NumRows", 1), Named("NumColumns", 1)});
    EXPECT_EQ(Text(), "head\r\r\a\r\atail\r");
    // At the start of a paragraph the table stands before it.
    const OleVariant start = doc.Call("Range", {0, 0});
    doc.Get("Range").Get("Tables").Call("Add", {Named("Range", start), Named("NumRows", 1), Named("NumColumns", 1)});
    EXPECT_EQ(Text(), "\r\a\r\ahead\r\r\a\r\atail\r");
}

TEST_F(RangeTest, AlignmentOfTheWholeDocumentReachesEveryParagraphAndCell) {
    Line(doc, "a", 1);
    OleVariant table = AddTable(doc, 2, false, false);
    TextCell(table, 1, 1, "x", {2, false, false, false, 0, 0, ""});
    EXPECT_EQ(doc.Get("Range").Get("ParagraphFormat").Get("Alignment").AsInteger(), 9999999);
    EXPECT_EQ(doc.Call("Range", {0, 1}).Get("ParagraphFormat").Get("Alignment").AsInteger(), 1);
    doc.Get("Range").Get("ParagraphFormat").Put("Alignment", 2);
    EXPECT_EQ(doc.Get("Range").Get("ParagraphFormat").Get("Alignment").AsInteger(), 2);
    EXPECT_EQ(table.Call("Cell", {1, 2}).Get("Range").Get("ParagraphFormat").Get("Alignment").AsInteger(), 2);
}

TEST_F(RangeTest, CharacterFormattingReadsCommonValuesOrUndefined) {
    OleVariant table = AddTable(doc, 2, false, false);
    const OleVariant first = table.Call("Cell", {1, 1}).Get("Range");
    EXPECT_EQ(first.Get("Font").Get("Name").AsString(), "Times New Roman");
    first.Put("Bold", 1);
    first.Call("InsertAfter", {"bold"});
    EXPECT_EQ(first.Get("Bold").AsInteger(), -1);
    EXPECT_EQ(first.Get("Italic").AsInteger(), 0);
    first.Put("Bold", 9999998);  // toggles
    EXPECT_EQ(first.Get("Bold").AsInteger(), 0);
    first.Get("Font").Put("Name", "Arial");
    first.Get("Font").Put("ColorIndex", 6);
    first.Put("HighlightColorIndex", 7);
    first.Put("Underline", 3);
    const OleVariant row = doc.Call("Range", {0, 6});
    EXPECT_EQ(row.Get("Font").Get("Name").AsString(), "");  // Arial and the default
    EXPECT_EQ(row.Get("Font").Get("ColorIndex").AsInteger(), 9999999);
    EXPECT_EQ(first.Get("Font").Get("Name").AsString(), "Arial");
    EXPECT_EQ(first.Get("Font").Get("ColorIndex").AsInteger(), 6);
    EXPECT_EQ(first.Get("HighlightColorIndex").AsInteger(), 7);
    EXPECT_EQ(first.Get("Underline").AsInteger(), 3);
}

TEST_F(RangeTest, RangesThatCannotBeUsedRaiseTheirErrors) {
    OleVariant table = AddTable(doc, 2, false, false);
    const OleVariant cell = table.Call("Cell", {1, 1}).Get("Range");
    const auto addAt = [&](const OleVariant& range) {
        doc.Get("Range").Get("Tables").Call("Add",
                                            {Named("Range", range), Named("NumRows", 1), Named("NumColumns", 1)});
    };
    const std::string end = std::to_string(End());
    testsupport::ExpectRows({
        {"start after end", OleRaisedText([&] {
             doc.Call("Range", {3, 2});
         }),
         "EOleException 800A1200 Word.Application: The value 2 is out of range for End"},
        {"past the story", OleRaisedText([&] {
             doc.Call("Range", {0, 99});
         }),
         "EOleException 800A1200 Word.Application: The value 99 is out of range for End"},
        {"table in a cell", OleRaisedText([&] { addAt(cell); }),
         "EOleException 800A1066 Word.Application: Not supported: a table inside a table"},
        {"table over a stretch", OleRaisedText([&] { addAt(doc.Get("Content")); }),
         "EOleException 800A1066 Word.Application: Not supported: a table in place of a stretch of text"},
        {"text at a row's end", OleRaisedText([&] {
             doc.Call("Range", {2, 2}).Call("InsertAfter", {"x"});
         }),
         "EOleException 800A11FD Word.Application: This range cannot be edited here: the end of a table row"},
        {"columns out of range", OleRaisedText([&] {
             doc.Get("Range").Get("Tables").Call(
                 "Add", {Named("Range", doc.Call("Range", {3, 3})), Named("NumRows", 1), Named("NumColumns", 64)});
         }),
         "EOleException 800A1200 Word.Application: The value 64 is out of range for NumColumns"},
        {"alignment out of range", OleRaisedText([&] { cell.Get("ParagraphFormat").Put("Alignment", 7); }),
         "EOleException 800A1200 Word.Application: The value 7 is out of range for Alignment"},
        {"colour out of range", OleRaisedText([&] { cell.Get("Font").Put("ColorIndex", 17); }),
         "EOleException 800A1200 Word.Application: The value 17 is out of range for ColorIndex"},
        {"unknown member", OleRaisedText([&] { cell.Get("Characters"); }),
         "EOleError: Method 'Characters' not supported by automation object"},
        {"read-only member", OleRaisedText([&] { cell.Put("Start", 1); }), "EOleSysError 80020003: Member not found."},
    });
    EXPECT_EQ(std::to_string(End()), end);
}
