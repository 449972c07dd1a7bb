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

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "office/package/ZipWriter.h"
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

// A document package whose main part is `count` empty paragraphs, streamed into the zip. With
// `varied`, every 50th paragraph carries a pseudo-random revision id, which keeps the part within
// the compression ratio that the package's directory is checked against.
void MakeEmptyParagraphs(const std::string& file, std::size_t count, bool varied = false) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(descriptor, 0);
    {
        office::package::TZipWriter zip(descriptor, file);
        zip.AddBytes("[Content_Types].xml", MinimalTypes);
        zip.AddBytes("_rels/.rels", MinimalRels);
        zip.AddStreamed("word/document.xml", [count, varied](office::package::TXmlOut& out) -> office::package::TPartGenerator {
            out.Raw("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
            if (varied) {
                std::uint32_t seed = 12345;
                char id[16];
                for (std::size_t i = 0; i < count; ++i) {
                    if (i % 50 == 0) {
                        seed = seed * 1664525u + 1013904223u;
                        std::snprintf(id, sizeof id, "%08X", seed);
                        out.Raw("<w:p w:rsidR=\"");
                        out.Raw(id);
                        out.Raw("\"/>");
                    } else {
                        out.Raw("<w:p/>");
                    }
                    if (i % 100000 == 99999) co_yield 0;
                }
            } else {
                std::string chunk;
                for (std::size_t i = 0; i < 100000; ++i) chunk += "<w:p/>";
                for (std::size_t done = 0; done < count; done += 100000) {
                    out.Raw(std::string_view(chunk).substr(0, 6 * std::min<std::size_t>(100000, count - done)));
                    co_yield 0;
                }
            }
            out.Raw("</w:body></w:document>");
        });
        zip.Close();
    }
    ::close(descriptor);
}

// The process's resident memory (field "VmRSS:") or its peak ("VmHWM:") in kB.
long MemoryKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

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

// A body of odd but valid markup: comments, entities, single quotes, CDATA, white space between
// blocks, a foreign element, a text box inside a drawing, content before and after the body.
TEST_F(DocumentLoaderTest, UneditedBlocksAreSavedByteForByte) {
    const std::string blocks[] = {
        "<w:p><!-- a note --><w:r><w:t xml:space='preserve'>Fish &amp; chips </w:t></w:r></w:p>",
        "<x:custom x:a=\"&lt;kept&gt;\"><![CDATA[raw <data>]]></x:custom>",
        "<w:tbl><w:tblGrid><w:gridCol w:w=\"100\"/><w:gridCol w:w=\"100\"/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>",
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"9525\" cy=\"9525\"/><wp:docPr id=\"41\" name=\"Box\"/><a:graphic><a:graphicData>"
        "<w:txbxContent><w:p><w:r><w:t>in the box</w:t></w:r></w:p></w:txbxContent></a:graphicData></a:graphic>"
        "</wp:inline></w:drawing></w:r></w:p>",
    };
    const std::string last = "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Last</w:t></w:r></w:p>";
    std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:x=\"urn:other\" x:keep='1'>"
        "<w:background w:color=\"FFFFFF\"/>\r\n<w:body>\r\n";
    for (const std::string& block : blocks) document += "  " + block + "\r\n";
    document += "  " + last +
                "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body>\r\n<x:after/></w:document>";
    const std::string original = scratch / "odd.docx";
    MakeZip(original,
            {{"[Content_Types].xml", MinimalTypes}, {"_rels/.rels", MinimalRels}, {"word/document.xml", document}});

    OleVariant app = StartWord();
    OleVariant doc = StartDocument(app, original);
    // The drawing is one position; the text box's paragraph is a story of its own.
    EXPECT_EQ(doc.Get("Content").Get("Text").AsString(), "Fish & chips \ra\r\a\r\a\r\a/\rLast\r");
    EXPECT_EQ(doc.Get("Content").Get("End").AsInteger(), 14 + 4 + 2 + 5);
    doc.Get("Range").Call("InsertAfter", {" appended"});
    OleVariant table = AddTable(doc, 1, true, false);
    WriteFile(scratch / "picture.bmp", Bmp(8, 8, 0x40));
    PictureCell(doc, table, 1, 1, scratch / "picture.bmp");
    const std::string saved = scratch / "saved.docx";
    Finish(app, doc, saved);

    const std::string part = ZipEntry(saved, "word/document.xml");
    for (const std::string& block : blocks) EXPECT_NE(part.find(block), std::string::npos) << block;
    EXPECT_NE(part.find("<w:background w:color=\"FFFFFF\"/>\r\n<w:body>"), std::string::npos) << part;
    EXPECT_NE(part.find("</w:body>\r\n<x:after/></w:document>"), std::string::npos) << part;
    EXPECT_NE(part.find(" x:keep=\"1\""), std::string::npos) << part;
    // The edited paragraph is written anew, its new run formatted like its last one; the new
    // picture takes the next drawing id.
    EXPECT_EQ(part.find(last), std::string::npos);
    EXPECT_NE(part.find("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\"> appended</w:t></w:r></w:p>"),
              std::string::npos)
        << part;
    EXPECT_NE(part.find("<wp:docPr id=\"42\""), std::string::npos) << part;
    EXPECT_EQ(BodyOf(DumpWithPythonDocx(saved)),
              "P|-|Fish & chips \n"
              "T|1|2|100,100\n"
              "C|1|1|a|-||0\nC|1|2||-||0\n"
              "P|-|\n"
              "P|CENTER|Last appended\n"
              "T|1|1|9026\n"
              "C|1|1||-||1\n"
              "P|-|\n");
    // LibreOffice opens it too and shows the kept and the appended text.
    ASSERT_EQ(ConvertWithLibreOffice({saved}, "pdf", scratch / "pdf", scratch / "profile"), 0);
    int status = 0;
    const std::string text = RunProgram({"/usr/bin/pdftotext", scratch / "pdf/saved.pdf", "-"}, status);
    EXPECT_EQ(status, 0);
    for (const char* shown : {"Fish & chips", "Last appended"}) EXPECT_NE(text.find(shown), std::string::npos) << text;
}

// The body's blocks are capped where they are scanned, while the main part is inflated: a
// package of 33 million empty paragraphs (198 MB of markup in a few hundred kB) is refused
// after its first megabytes.
TEST_F(DocumentLoaderTest, ABodyOfMillionsOfParagraphsIsRefusedWithLittleMemory) {
    const std::string hostile = scratch / "paragraphs.docx";
    MakeEmptyParagraphs(hostile, 33000000);
    EXPECT_LT(ReadFile(hostile).size(), 1u << 20);

    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const long start = MemoryKb("VmRSS:");
    // Its main part is compressed far more than 100:1, so the package's directory refuses it
    // before the scan starts; the cap on the body's blocks stays for packages within the ratio.
    const std::string refused = "EOleException: The file '" + hostile +
                                "' cannot be opened: the part 'word/document.xml' is compressed more than 100:1";
    EXPECT_EQ(testsupport::ErrorOf([&] { office::word::LoadPackage(hostile); }), refused);
    const long growth = MemoryKb("VmHWM:") - start;
    EXPECT_LT(growth, 100 * 1024) << "kB";
}

// Within the ratio, the scan itself stops at the cap on the body's blocks, long before the end of
// the part; one block fewer opens.
TEST_F(DocumentLoaderTest, ABodyOfMoreBlocksThanTheCapIsRefusedByTheScan) {
    const std::string hostile = scratch / "varied.docx";
    MakeEmptyParagraphs(hostile, office::word::MaxBodyBlocks + 1, true);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long start = MemoryKb("VmRSS:");
    EXPECT_EQ(testsupport::ErrorOf([&] { office::word::LoadPackage(hostile); }),
              "EOleException: The file '" + hostile + "' cannot be opened: the part 'word/document.xml' holds more than " +
                  std::to_string(office::word::MaxBodyBlocks) + " paragraphs and tables");
    EXPECT_LT(MemoryKb("VmHWM:") - start, 100 * 1024) << "kB";

    const std::string within = scratch / "within.docx";
    MakeEmptyParagraphs(within, office::word::MaxBodyBlocks, true);
    EXPECT_EQ(testsupport::ErrorOf([&] { office::word::LoadPackage(within); }), "");
}

// Markup the scan refuses, and a main part in UTF-16, which opens as UTF-8.
TEST_F(DocumentLoaderTest, MainPartsInOtherEncodingsOrWithADocumentTypeAreTakenOrRefused) {
    const std::string utf8 = std::string(MinimalDocument).insert(0, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    std::string utf16 = "\xFF\xFE";
    for (const char c : utf8) utf16 += std::string{c, '\0'};
    const struct {
        const char* File;
        std::string Document;
        std::string Expected;  // "" when it opens
    } rows[] = {
        {"utf16.docx", utf16, ""},
        {"latin1.docx", std::string(MinimalDocument).insert(0, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
         "its main part is in the encoding iso-8859-1, not UTF-8 or UTF-16"},
        {"doctype.docx", std::string(MinimalDocument).insert(0, "<!DOCTYPE w:document>"),
         "the part 'word/document.xml' is not well-formed XML (a document type declaration, which is not "
         "allowed at byte 0)"},
        {"mismatch.docx", "<w:document><w:body></w:document>",
         "the part 'word/document.xml' is not well-formed XML (an end tag that does not match its start at byte "
         "20)"},
        {"other.docx", "<w:glossaryDocument/>", "its main part is not a word-processing document in the usual markup"},
    };
    for (const auto& row : rows) {
        const std::string file = scratch / row.File;
        MakeZip(file,
                {{"[Content_Types].xml", MinimalTypes}, {"_rels/.rels", MinimalRels}, {"word/document.xml", row.Document}});
        const std::string error = testsupport::ErrorOf([&] {
            EXPECT_EQ(office::word::KeptText(std::get<office::word::TKeptStoryBlock>(
                                                 office::word::LoadPackage(file)->Story.Blocks().front())
                                                 .Markup),
                      "Hello\r");
        });
        EXPECT_EQ(error, row.Expected.empty() ? "" : "EOleException: The file '" + file + "' cannot be opened: " + row.Expected)
            << row.File;
    }
}
