// Opening documents: files made by independent writers (python3-docx; LibreOffice from an
// HTML source) open, take what a run appends after their own content, and save with their
// paragraphs, tables, pictures, styles and other parts intact; a template saves as a
// document; damaged and hostile packages fail with their own error and no crash.
#include "office/word/DocumentLoader.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <functional>
#include <utility>
#include <vector>

#include "office/word/WordErrors.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"
#include "tests/support/Expect.h"

using namespace wordtest;
using platform::OleVariant;

namespace {

class DocumentLoaderTest : public testing::Test {
protected:
    TServer server;
    TScratch scratch;

    // Writes a document made by python3-docx (kind "document" or "template").
    std::string MakeWithPythonDocx(const std::string& kind, const std::string& name) {
        WriteFile(scratch / "picture.bmp", Bmp(40, 20, 0x80));
        int status = 0;
        const std::string out = RunProgram(
            {SystemPython, SourceDir() + "/make_docx.py", kind, scratch / name, scratch / "picture.bmp"}, status);
        EXPECT_EQ(status, 0) << out;
        return scratch / name;
    }
};

// A zip of the given entries, stored as they are.
void MakeZip(const std::string& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(archive), 0);
}

const char* const MinimalTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
const char* const MinimalRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";
const char* const MinimalDocument =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:p><w:r>"
    "<w:t>Hello</w:t></w:r></w:p></w:body></w:document>";

// The bytes of entry `name` of a zip file; "" when it has none.
std::string ZipEntry(const std::string& file, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return "";
    std::string data;
    if (zip_file_t* entry = zip_fopen(archive, name.c_str(), 0)) {
        char buffer[4096];
        for (zip_int64_t n; (n = zip_fread(entry, buffer, sizeof buffer)) > 0;)
            data.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(entry);
    }
    zip_discard(archive);
    return data;
}

// The lines of `dump` before its section line: the body as python3-docx reads it.
std::string BodyOf(const std::string& dump) { return dump.substr(0, dump.find("S|")); }

// A PNG of width x height red pixels, in Base64, for an HTML source.
std::string PngBase64(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64().toStdString();
}

// Line `n` (from 0) of `text`.
std::string LineOf(const std::string& text, int n) {
    std::size_t start = 0;
    for (int i = 0; i < n && start != std::string::npos; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

TEST_F(DocumentLoaderTest, PythonDocxDocumentKeepsItsContentAndTakesTheRunAfterIt) {
    const std::string original = MakeWithPythonDocx("document", "original.docx");
    const std::string before = DumpWithPythonDocx(original);

    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app, original);
    // The paragraphs (heading, memo, picture, empty) and the table's cells and row marks.
    EXPECT_EQ(doc.Get("Content").Get("End").AsInteger(), 18 + 31 + 2 + 1 + (4 * 4 + 2));
    Line(doc, "Appended line", 0);
    OleVariant table = AddTable(doc, 2, true, false);
    TextCell(table, 1, 1, "new");
    EnsureRows(table, 2);
    TextCell(table, 2, 2, "row two");
    const std::string saved = scratch / "appended.docx";
    Finish(app, doc, saved);

    EXPECT_EQ(DumpWithPythonDocx(saved),
              "P|LEFT|Quarterly figures\n"
              "P|LEFT|Prepared by the accounts team.\n"
              "T|2|2|4320,4320\n"
              "C|1|1|k11|LEFT||0\nC|1|2|k12|LEFT||0\nC|2|1|k21|LEFT||0\nC|2|2|k22|LEFT||0\n"
              "P|LEFT|\n"
              "P|LEFT|Appended line\n"
              "T|2|2|4320,4320\n"
              "C|1|1|new|-||0\nC|1|2||-||0\nC|2|1||-||0\nC|2|2|row two|-||0\n"
              "P|LEFT|\n" +
                  LineOf(before, 9) + "\n" + LineOf(before, 10) + "\n" + LineOf(before, 11) + "\n");
    // Every part of the original is still there, the styles and the picture as they were.
    EXPECT_EQ(ZipEntry(saved, "word/styles.xml"), ZipEntry(original, "word/styles.xml"));
    EXPECT_EQ(ZipEntry(saved, "word/media/image1.bmp"), ZipEntry(original, "word/media/image1.bmp"));
    EXPECT_FALSE(ZipEntry(original, "word/media/image1.bmp").empty());
    const std::string entries = ZipEntries(saved);
    std::size_t start = 0;
    const std::string originalEntries = ZipEntries(original);
    while (start < originalEntries.size()) {
        const std::size_t end = originalEntries.find('\n', start);
        const std::string name = originalEntries.substr(start, end - start);
        EXPECT_NE(entries.find(name + "\n"), std::string::npos) << name;
        start = end + 1;
    }
}

TEST_F(DocumentLoaderTest, LibreOfficeDocumentFromHtmlKeepsItsContentAndStyles) {
    WriteFile(scratch / "source.html",
              "<html><body><h1>Stock report</h1><p>Counted <b>by hand</b></p>"
              "<table border=\"1\"><tr><td>a1</td><td>b1</td></tr><tr><td>a2</td><td>b2</td></tr></table>"
              "<p>Logo <img src=\"data:image/png;base64," +
                  PngBase64(20, 10) +
                  "\" width=\"20\" height=\"10\"></p>"
                  "</body></html>");
    ASSERT_EQ(ConvertWithLibreOffice({scratch / "source.html"}, "docx:Office Open XML Text", scratch.Path(),
                                     scratch / "profile"),
              0);
    const std::string original = scratch / "source.docx";
    const std::string before = DumpWithPythonDocx(original);
    ASSERT_NE(before.find("|Stock report\n"), std::string::npos) << before;

    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app, original);
    // No header lines: the table follows the picture's paragraph, which ends the document.
    OleVariant table = AddTable(doc, 2, false, true);
    // Text that names no font takes the font the document names as its default, whichever
    // family the converter picked on this machine.
    const std::string styles = ZipEntry(original, "word/styles.xml");
    const std::size_t defaults = styles.find("<w:docDefaults>");
    ASSERT_NE(defaults, std::string::npos);
    const std::string ascii = "w:ascii=\"";
    const std::size_t name = styles.find(ascii, defaults) + ascii.size();
    const std::string defaultFont = styles.substr(name, styles.find('"', name) - name);
    ASSERT_FALSE(defaultFont.empty());
    EXPECT_EQ(table.Call("Cell", {1, 1}).Get("Range").Get("Font").Get("Name").AsString(), defaultFont);
    TextCell(table, 1, 1, "x1");
    TextCell(table, 1, 2, "y1", {2, true, false, false, 0, 0, ""});
    Line(doc, "Footer", 0);
    const std::string saved = scratch / "appended.docx";
    Finish(app, doc, saved);

    const std::string after = DumpWithPythonDocx(saved);
    // Everything the run did not touch reads back as before, but the footer line re-aligned
    // every paragraph left (written "left" where the file had the later edition's "start").
    std::string body = BodyOf(before);
    for (std::size_t at; (at = body.find("|start|")) != std::string::npos;) body.replace(at, 7, "|LEFT|");
    EXPECT_EQ(BodyOf(after), body +
                                 "T|1|2|5102,5102\nC|1|1|x1|LEFT||0\nC|1|2|y1|LEFT|b|0\n"
                                 "P|LEFT|Footer\nP|LEFT|\n");
    EXPECT_EQ(after.substr(after.find("S|")), before.substr(before.find("S|")));
    EXPECT_EQ(ZipEntry(saved, "word/styles.xml"), ZipEntry(original, "word/styles.xml"));
    EXPECT_EQ(ZipEntry(saved, "word/media/image1.png"), ZipEntry(original, "word/media/image1.png"));
    EXPECT_EQ(ZipEntry(saved, "word/fontTable.xml"), ZipEntry(original, "word/fontTable.xml"));
}

TEST_F(DocumentLoaderTest, TemplateOpensAndSavesAsDocument) {
    const std::string templ = MakeWithPythonDocx("template", "letter.dotx");
    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app, templ);
    Line(doc, "Dear reader", 0);
    const std::string saved = scratch / "letter.docx";
    Finish(app, doc, saved);
    // python3-docx refuses a template's main part, so reading it shows its type changed.
    const std::string dump = DumpWithPythonDocx(saved);
    EXPECT_NE(dump.find("P|LEFT|Dear reader\nP|LEFT|\n"), std::string::npos) << dump;
    const std::string types = ZipEntry(saved, "[Content_Types].xml");
    EXPECT_NE(types.find("wordprocessingml.document.main+xml"), std::string::npos);
    EXPECT_EQ(types.find("template.main+xml"), std::string::npos);
}

TEST_F(DocumentLoaderTest, DamagedAndHostilePackagesFailWithTheirOwnError) {
    const std::string good = scratch / "good.docx";
    MakeZip(
        good,
        {{"[Content_Types].xml", MinimalTypes}, {"_rels/.rels", MinimalRels}, {"word/document.xml", MinimalDocument}});
    const std::string whole = ReadFile(good);
    WriteFile(scratch / "truncated.docx", whole.substr(0, whole.size() / 2));
    WriteFile(scratch / "text.docx", "This is a plain text file, not a package.\n");
    MakeZip(scratch / "nomain.docx", {{"[Content_Types].xml", MinimalTypes}});
    MakeZip(scratch / "dotdot.docx", {{"[Content_Types].xml", MinimalTypes}, {"word/../../evil.xml", "x"}});
    MakeZip(scratch / "absolute.docx", {{"/etc/evil.xml", "x"}});
    MakeZip(scratch / "twice.docx", {{"[Content_Types].xml", MinimalTypes},
                                     {"word/document.xml", MinimalDocument},
                                     {"Word/Document.xml", MinimalDocument}});
    MakeZip(
        scratch / "badxml.docx",
        {{"[Content_Types].xml", MinimalTypes}, {"_rels/.rels", MinimalRels}, {"word/document.xml", "<w:document"}});
    std::string sheetTypes = MinimalTypes;
    sheetTypes.replace(sheetTypes.find("wordprocessingml.document"), 25, "spreadsheetml.sheet");
    MakeZip(
        scratch / "sheet.docx",
        {{"[Content_Types].xml", sheetTypes}, {"_rels/.rels", MinimalRels}, {"word/document.xml", MinimalDocument}});
    std::vector<std::pair<std::string, std::string>> many;
    for (int i = 0; i <= 10000; ++i) many.emplace_back("part" + std::to_string(i) + ".xml", "");
    MakeZip(scratch / "many.docx", many);

    OleVariant app = StartWord();
    const OleVariant documents = app.Get("Documents");
    const std::string cannot = "EOleException: The file '" + scratch.Path() + "/";
    // The texts that carry a detail of the parser or the zip library are compared up to it.
    const struct {
        const char* Name;
        const char* File;
        std::string Expected;
    } rows[] = {
        {"missing file", "missing.docx", cannot + "missing.docx' could not be found"},
        {"not a zip", "text.docx", cannot + "text.docx' cannot be opened: it is not a document package"},
        {"no main part", "nomain.docx", cannot + "nomain.docx' cannot be opened: it has no main document part"},
        {"entry with ..", "dotdot.docx",
         cannot + "dotdot.docx' cannot be opened: the entry 'word/../../evil.xml' has an unsafe name"},
        {"absolute entry", "absolute.docx",
         cannot + "absolute.docx' cannot be opened: the entry '/etc/evil.xml' has an unsafe name"},
        {"part stored twice", "twice.docx",
         cannot + "twice.docx' cannot be opened: the part 'Word/Document.xml' is stored twice"},
        {"main part not XML", "badxml.docx",
         cannot + "badxml.docx' cannot be opened: the part 'word/document.xml' is not well-formed XML ("},
        {"another kind of package", "sheet.docx",
         cannot + "sheet.docx' cannot be opened: its main part is not a word-processing document ("
                  "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml)"},
        {"too many entries", "many.docx", cannot + "many.docx' cannot be opened: it holds more than 10000 entries"},
        {"truncated", "truncated.docx", cannot + "truncated.docx' cannot be opened: it is damaged ("},
    };
    for (const auto& row : rows) {
        const std::string actual = testsupport::ErrorOf([&] { documents.Call("Open", {scratch / row.File}); });
        EXPECT_EQ(actual.substr(0, row.Expected.size()), row.Expected) << row.Name;
    }
    EXPECT_EQ(documents.Get("Count").AsInteger(), 0);
    documents.Call("Open", {good});
    EXPECT_EQ(app.Get("ActiveDocument").Get("Content").Get("Text").AsString(), "Hello\r");
}
