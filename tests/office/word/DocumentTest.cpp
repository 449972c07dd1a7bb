// Whole documents made through automation as an export writer makes them, saved, and read
// back by independent readers: python3-docx for the structure, LibreOffice for "opens and
// renders". Also SaveAs's file formats, the file it leaves, and Close.
#include "office/word/Document.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <iostream>

#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"
#include "tests/support/Expect.h"

using namespace wordtest;
using platform::OleVariant;

namespace {

class DocumentTest : public testing::Test {
protected:
    TServer server;
    TScratch scratch;
};

// Lines of `dump` that start with one of `kinds` ("P|", "T|", ...), joined by newlines.
std::string Lines(const std::string& dump, std::initializer_list<const char*> kinds) {
    std::string out;
    std::size_t start = 0;
    while (start < dump.size()) {
        const std::size_t end = std::min(dump.find('\n', start), dump.size());
        const std::string line = dump.substr(start, end - start);
        for (const char* kind : kinds)
            if (line.rfind(kind, 0) == 0) out += line + "\n";
        start = end + 1;
    }
    return out;
}

}  // namespace

TEST_F(DocumentTest, WriterRunReadsBackWithPythonDocxAndRendersInLibreOffice) {
    WriteFile(scratch / "red.bmp", Bmp(64, 32, 0x20));
    WriteFile(scratch / "same.bmp", Bmp(64, 32, 0x20));
    WriteFile(scratch / "icon.ico", Ico(16, 0xFF0080FFu));

    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app);
    const OleVariant page = doc.Get("PageSetup");
    page.Put("TopMargin", platform::VarFromSingle(72.0f));
    page.Put("BottomMargin", platform::VarFromSingle(56.7f));
    page.Put("LeftMargin", platform::VarFromSingle(36.0f));
    page.Put("RightMargin", platform::VarFromSingle(36.0f));
    page.Put("Orientation", 1);

    Line(doc, "Customer list", 1);
    Line(doc, "As of <today> & \"now\"\x01", 1);

    OleVariant table = AddTable(doc, 3, true, true);
    table.Get("Columns").Put("Width", platform::VarFromSingle(200.0f));
    const int tw = static_cast<int>(std::lround(table.Get("Columns").Get("Width").AsDouble()));
    EXPECT_EQ(tw, 200);
    table.Get("Columns").Get("Item", {1}).Call("SetWidth", {80, 0});
    table.Get("Columns").Get("Item", {2}).Call("SetWidth", {120, 0});

    const TCellFormat title{1, true, false, false, 0, 16, "Arial"};
    TextCell(table, 1, 1, "Name", title);
    TextCell(table, 1, 2, "City", title);
    TextCell(table, 1, 3, "Photo", title);
    EnsureRows(table, 2);
    TextCell(table, 2, 1, "Kauai Dive Shoppe", {0, false, true, false, 6, 0, "Courier New"});
    TextCell(table, 2, 2, "Kapaa Kauai", {2, false, false, true, 0, 7, ""});
    PictureCell(doc, table, 2, 3, scratch / "red.bmp");
    EnsureRows(table, 3);
    TextCell(table, 3, 1, "Unisco\tLtd", {});
    TextCell(table, 3, 2, "Freeport\r\nBahamas", {});
    PictureCell(doc, table, 3, 3, scratch / "same.bmp");
    EnsureRows(table, 4);
    TextCell(table, 4, 1, "Sight Diver", {});
    PictureCell(doc, table, 4, 3, scratch / "icon.ico");
    table.Get("Columns").Call("AutoFit");

    Line(doc, "3 records", 2);
    const std::string file = scratch / "export.DOC";
    Finish(app, doc, file, "Example");

    const std::string dump = DumpWithPythonDocx(file);
    // The last footer line re-aligned everything, table cells included.
    EXPECT_EQ(Lines(dump, {"P|", "C|", "S|", "X|"}),
              "P|RIGHT|Customer list\n"
              "P|RIGHT|As of <today> & \"now\"\n"
              "C|1|1|Name|RIGHT|b,h16,fArial|0\n"
              "C|1|2|City|RIGHT|b,h16,fArial|0\n"
              "C|1|3|Photo|RIGHT|b,h16,fArial|0\n"
              "C|2|1|Kauai Dive Shoppe|RIGHT|i,cFF0000,fCourier New|0\n"
              "C|2|2|Kapaa Kauai|RIGHT|u,h7|0\n"
              "C|2|3||RIGHT||1\n"
              "C|3|1|Unisco\tLtd|RIGHT||0\n"
              "C|3|2|Freeport\\nBahamas|RIGHT,RIGHT|;|0\n"
              "C|3|3||RIGHT||1\n"
              "C|4|1|Sight Diver|RIGHT||0\n"
              "C|4|2||RIGHT||0\n"
              "C|4|3||RIGHT||1\n"
              "P|RIGHT|3 records\n"
              "P|RIGHT|\n"
              "S|LANDSCAPE|15840|12240|1440|1134|720|720\n"
              "X|readOnly|1|hash\n");
    EXPECT_EQ(Lines(dump, {"I|"}), "I|3|609600x304800,609600x304800,152400x152400\n");
    EXPECT_EQ(Lines(dump, {"T|"}).substr(0, 6), "T|4|3|");

    // The same bitmap twice is one image part; the icon is a PNG of its own.
    int status = 0;
    EXPECT_EQ(ZipEntries(file),
              "[Content_Types].xml\n_rels/.rels\nword/document.xml\nword/_rels/document.xml.rels\n"
              "word/styles.xml\nword/settings.xml\nword/media/image1.png\nword/media/image2.png\n");

    const std::string pdfDir = scratch / "pdf";
    ASSERT_EQ(ConvertWithLibreOffice({file}, "pdf", pdfDir, scratch / "profile"), 0);
    ASSERT_TRUE(std::filesystem::exists(pdfDir + "/export.pdf"));
    // After AutoFit no cell text wraps: each title and record stands on one line of the page.
    const std::string text = RunProgram({"/usr/bin/pdftotext", "-layout", pdfDir + "/export.pdf", "-"}, status);
    EXPECT_EQ(status, 0);
    for (const char* line : {"Name", "Kauai Dive Shoppe", "Kapaa Kauai", "Sight Diver"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " is cut in\n" << text;
    RunProgram(
        {"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", pdfDir + "/export.pdf", pdfDir + "/page"},
        status);
    EXPECT_EQ(status, 0);
    if (const char* keep = std::getenv("TABULON_KEEP_OUTPUT"))
        std::filesystem::copy(
            scratch.Path(), keep,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}
