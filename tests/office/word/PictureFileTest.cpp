// A picture that cannot be inserted fails with the word processor's picture error and places
// nothing.
#include <gtest/gtest.h>

#include "tests/office/word/OleRaisedText.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"

TEST(PictureFileTest, WhatIsNoPictureFailsWithThePictureError) {
    wordtest::TServer server;
    wordtest::TScratch scratch;
    wordtest::WriteFile(scratch / "text.bmp", "This is no picture");
    wordtest::WriteFile(scratch / "cut.bmp", wordtest::Bmp(10, 5, 1).substr(0, 30));
    wordtest::WriteFile(scratch / "fine.bmp", wordtest::Bmp(10, 5, 1));
    wordtest::OleVariant app = wordtest::StartWord();
    wordtest::OleVariant doc = wordtest::StartDocument(app);
    const wordtest::OleVariant table = wordtest::AddTable(doc, 1, true, true);
    const auto add = [&](const std::string& name) {
        return wordtest::OleRaisedText([&] { wordtest::PictureCell(doc, table, 1, 1, scratch / name); });
    };
    const std::string prefix = "EOleException 800A1420 Word.Application: The picture '" + scratch.Path() + "/";
    EXPECT_EQ(add("text.bmp"), prefix + "text.bmp' cannot be inserted: its content is no picture");
    EXPECT_EQ(add("cut.bmp"), prefix + "cut.bmp' cannot be inserted: its header is incomplete");
    EXPECT_EQ(add("missing.bmp"), prefix + "missing.bmp' cannot be inserted: the file cannot be read");
    EXPECT_EQ(wordtest::OleRaisedText([&] {
                  doc.Get("InlineShapes")
                      .Call("AddPicture",
                            {platform::Named("FileName", scratch / "fine.bmp"), platform::Named("LinkToFile", true),
                             platform::Named("Range", doc.Get("Content"))});
              }),
              "EOleException 800A1066 Word.Application: Not supported: linked pictures");
    // Nothing was placed by the failures.
    EXPECT_EQ(table.Call("Cell", {1, 1}).Get("Range").Get("Text").AsString(), "\r\a");
}

TEST(PictureFileTest, PicturesAreRecognisedByTheirBytesAndStoredWithoutDeflate) {
    wordtest::TServer server;
    wordtest::TScratch scratch;
    wordtest::WriteFile(scratch / "a.bmp", wordtest::Bmp(10, 5, 1));
    wordtest::WriteFile(scratch / "same-as-a.bmp", wordtest::Bmp(10, 5, 1));
    wordtest::OleVariant app = wordtest::StartWord();
    wordtest::OleVariant doc = wordtest::StartDocument(app);
    const wordtest::OleVariant table = wordtest::AddTable(doc, 2, true, true);
    table.Get("Rows").Call("Add");
    wordtest::PictureCell(doc, table, 1, 1, scratch / "a.bmp");
    wordtest::PictureCell(doc, table, 1, 2, scratch / "same-as-a.bmp");
    // The same name with other bytes is another picture.
    wordtest::WriteFile(scratch / "a.bmp", wordtest::Bmp(10, 5, 2));
    wordtest::PictureCell(doc, table, 2, 1, scratch / "a.bmp");
    const std::string file = scratch / "pictures.docx";
    doc.Call("SaveAs", {file});

    int status = 0;
    const std::string methods = wordtest::RunProgram(
        {wordtest::SystemPython, "-c",
         "import sys, zipfile\n"
         "for i in zipfile.ZipFile(sys.argv[1]).infolist(): print(i.filename, i.compress_type)",
         file},
        status);
    ASSERT_EQ(status, 0);
    // Markup is deflated (8); the PNG pictures are stored as they are (0).
    EXPECT_NE(methods.find("word/document.xml 8\n"), std::string::npos) << methods;
    EXPECT_NE(methods.find("word/media/image1.png 0\n"), std::string::npos) << methods;
    EXPECT_NE(methods.find("word/media/image2.png 0\n"), std::string::npos) << methods;
    EXPECT_EQ(methods.find("image3"), std::string::npos) << methods;
}

// A picture wider than its cell's room (the column less both cell margins) is shown at that
// width with its aspect kept; one that fits, or one outside a table, keeps its own size.
TEST(PictureFileTest, APictureWiderThanItsCellIsFittedToTheCell) {
    wordtest::TServer server;
    wordtest::TScratch scratch;
    wordtest::WriteFile(scratch / "wide.bmp", wordtest::Bmp(200, 100, 1));  // 150 x 75 points
    wordtest::OleVariant app = wordtest::StartWord();
    wordtest::OleVariant doc = wordtest::StartDocument(app);
    const wordtest::OleVariant table = wordtest::AddTable(doc, 2, true, true);
    table.Get("Columns").Get("Item", {1}).Call("SetWidth", {40.8, 0});  // room 30 points: 40 pixels
    table.Get("Columns").Get("Item", {2}).Call("SetWidth", {300, 0});
    wordtest::PictureCell(doc, table, 1, 1, scratch / "wide.bmp");
    wordtest::PictureCell(doc, table, 1, 2, scratch / "wide.bmp");
    doc.Get("InlineShapes")
        .Call("AddPicture", {platform::Named("FileName", scratch / "wide.bmp"), platform::Named("LinkToFile", false),
                             platform::Named("SaveWithDocument", true),
                             platform::Named("Range", doc.Call("Range", {0, 0}))});
    const std::string saved = scratch / "fitted.docx";
    wordtest::Finish(app, doc, saved);
    const std::string dump = wordtest::DumpWithPythonDocx(saved);
    // 9525 EMU to the pixel: 40 x 20 in the narrow cell, 200 x 100 elsewhere.
    EXPECT_NE(dump.find("I|3|1905000x952500,381000x190500,1905000x952500\n"), std::string::npos) << dump;
}
