// The markup of word/document.xml: each element as written, and a whole small part.
#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <utility>

#include "office/word/DocumentLoader.h"
#include "office/word/Parts.h"
#include "office/word/Text.h"

using namespace office::word;

namespace {

std::string Part(const TDocumentModel& model) {
    TStringSink sink;
    TXmlOut out(sink);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < model.Images().size(); ++i) ids.push_back("rId" + std::to_string(i + 10));
    const TDocumentPartContext context{model, ids};
    AssembleDocumentPart(out, context).Run();
    return sink.Data();
}

// The body's content between <w:body> and the section properties.
std::string Body(const TDocumentModel& model) {
    const std::string part = Part(model);
    const std::size_t start = part.find("<w:body>") + 8;
    return part.substr(start, part.find("<w:sectPr") - start);
}

TParagraph& FirstParagraph(TDocumentModel& model) {
    return const_cast<TParagraph&>(std::get<TParagraph>(model.Story.Blocks().front()));
}

}  // namespace

TEST(DocumentPartTest, WholePartOfANewDocument) {
    TDocumentModel model;
    model.Story.InsertText(0, StorableText("Hello"));
    EXPECT_EQ(Part(model),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
              "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
              "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
              "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>"
              "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>"
              "<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
              "w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
              "<w:cols w:space=\"720\"/></w:sectPr></w:body></w:document>");
}

TEST(DocumentPartTest, ParagraphsAndRunsWithTheirProperties) {
    const struct {
        const char* Name;
        std::function<void(TDocumentModel&, TParagraph&)> Make;
        const char* Expected;
    } rows[] = {
        {"alignment and escaped text",
         [](TDocumentModel&, TParagraph& p) {
             p.Alignment = 1;
             p.InsertText(0, StorableText("a<b&c>\"d\""));
         },
         "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t>a&lt;b&amp;c&gt;\"d\"</w:t></w:r></w:p>"},
        {"tab, line and page breaks",
         [](TDocumentModel&, TParagraph& p) { p.InsertText(0, StorableText("x\ty\vz\f")); },
         "<w:p><w:r><w:t>x</w:t><w:tab/><w:t>y</w:t><w:br/><w:t>z</w:t><w:br w:type=\"page\"/></w:r></w:p>"},
        {"leading and trailing blanks kept",
         [](TDocumentModel&, TParagraph& p) { p.InsertText(0, StorableText(" two  words ")); },
         "<w:p><w:r><w:t xml:space=\"preserve\"> two  words </w:t></w:r></w:p>"},
        {"control characters dropped",
         [](TDocumentModel&, TParagraph& p) { p.InsertText(0, StorableText(std::string("a\x02\x1b", 3) + "b")); },
         "<w:p><w:r><w:t>ab</w:t></w:r></w:p>"},
        {"run properties in schema order",
         [](TDocumentModel& m, TParagraph& p) {
             p.Mark = TRunProps{1, 0, 1, 6, 16, m.FontIndex("Courier New")};
             p.InsertText(0, "r");
         },
         "<w:p><w:pPr><w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:cs=\"Courier New\"/><w:b/>"
         "<w:i w:val=\"0\"/><w:color w:val=\"FF0000\"/><w:highlight w:val=\"lightGray\"/><w:u w:val=\"single\"/>"
         "</w:rPr></w:pPr><w:r><w:rPr><w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:cs=\"Courier "
         "New\"/><w:b/><w:i w:val=\"0\"/><w:color w:val=\"FF0000\"/><w:highlight w:val=\"lightGray\"/>"
         "<w:u w:val=\"single\"/></w:rPr><w:t>r</w:t></w:r></w:p>"},
        {"inline picture sized at 96 pixels per inch",
         [](TDocumentModel& m, TParagraph& p) {
             TImage image;
             image.Data = "png";
             image.Extension = "png";
             image.Width = 64;
             image.Height = 32;
             p.InsertPicture(0, m.AddImage(image));
         },
         "<w:p><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent cx=\"609600\" "
         "cy=\"304800\"/><wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/><wp:docPr id=\"1\" name=\"Picture 1\"/>"
         "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
         "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
         "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic "
         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"0\" "
         "name=\"image1.png\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId10\"/><a:stretch>"
         "<a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"609600\" "
         "cy=\"304800\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
         "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"},
    };
    for (const auto& row : rows) {
        TDocumentModel model;
        row.Make(model, FirstParagraph(model));
        EXPECT_EQ(Body(model), row.Expected) << row.Name;
    }
}

TEST(DocumentPartTest, TableWithGridCellWidthsBordersAndLinesInACell) {
    TDocumentModel model;
    auto table = model.Story.AddTable(0, 1, 2, 2000);
    table->Widths[1] = 3000;
    table->Borders = {1, 0, 1, 0, 1, 0};
    table->Cell(0, 1).InsertText(0, StorableText("one\r\ntwo"));
    EXPECT_EQ(Body(model),
              "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"dxa\"/><w:tblBorders>"
              "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:left w:val=\"nil\"/>"
              "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:right w:val=\"nil\"/>"
              "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/><w:insideV w:val=\"nil\"/>"
              "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"108\" w:type=\"dxa\"/>"
              "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar><w:tblLook w:val=\"0000\" w:firstRow=\"0\" "
              "w:lastRow=\"0\" w:firstColumn=\"0\" w:lastColumn=\"0\" w:noHBand=\"0\" w:noVBand=\"0\"/></w:tblPr>"
              "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid>"
              "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/></w:tcPr><w:p></w:p></w:tc>"
              "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>one</w:t></w:r></w:p>"
              "<w:p><w:r><w:t>two</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p></w:p>");
    // Fitted tables let the application fit them again: automatic width, no fixed layout.
    table->AutoFit = true;
    const std::string body = Body(model);
    EXPECT_NE(body.find("<w:tblW w:w=\"0\" w:type=\"auto\"/>"), std::string::npos);
    EXPECT_EQ(body.find("tblLayout"), std::string::npos);
}

TEST(DocumentPartTest, KeptMarkupIsWrittenBackAroundTheRunsAdditions) {
    const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Override "
        "PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    const std::string document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"\">"
        "<w:background w:color=\"FFFFFF\"/><w:body><w:p><w:pPr><w:pStyle w:val=\"Title\"/><w:rPr><w:b/></w:rPr>"
        "</w:pPr><w:bookmarkStart w:id=\"0\" w:name=\"top\"/><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\"> "
        "</w:t></w:r></w:p><w:sectPr w:rsidR=\"1\"><w:headerReference w:type=\"default\" r:id=\"rId7\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/><w:pgSz w:w=\"11906\" "
        "w:h=\"16838\" w:code=\"9\"/><w:docGrid w:linePitch=\"360\"/></w:sectPr></w:body></w:document>";
    // A package of three stored parts, built in memory.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    for (const auto& [name, data] : {std::pair{"[Content_Types].xml", &types}, std::pair{"_rels/.rels", &rels},
                                     std::pair{"word/document.xml", &document}})
        zip_file_add(archive, name, zip_source_buffer(archive, data->data(), data->size(), 0), 0);
    zip_close(archive);
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    std::string package(stat.size, '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, package.data(), stat.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);

    auto model = LoadPackageFromMemory(package, "kept.docx");
    model->Story.SetAlignment(0, model->Story.Length(), 2);
    model->Story.InsertText(model->Story.Length(), StorableText("added\rnext"));
    model->Page.Landscape = true;
    std::swap(model->Page.Width, model->Page.Height);
    const std::string part = Part(*model);
    EXPECT_EQ(part.substr(part.find("<w:document")),
              "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
              "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
              "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
              "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
              "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
              "<w:background w:color=\"FFFFFF\"/><w:body>"
              "<w:p><w:pPr><w:pStyle w:val=\"Title\"/><w:jc w:val=\"right\"/><w:rPr><w:b/></w:rPr></w:pPr>"
              "<w:bookmarkStart w:id=\"0\" w:name=\"top\"/><w:r><w:rPr><w:i/></w:rPr><w:t xml:space=\"preserve\"> "
              "</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>added</w:t></w:r></w:p>"
              "<w:p><w:pPr><w:jc w:val=\"right\"/></w:pPr><w:r><w:t>next</w:t></w:r></w:p>"
              "<w:sectPr w:rsidR=\"1\"><w:headerReference w:type=\"default\" r:id=\"rId7\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/>"
              "<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\" w:code=\"9\"/><w:pgMar w:top=\"1440\" "
              "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/>"
              "<w:docGrid w:linePitch=\"360\"/></w:sectPr></w:body></w:document>");
}
