// Picture files by their content: bitmaps and icons become PNG, other kinds stay as they are,
// each sized in pixels; what is no picture fails with the picture error.
#include "office/word/PictureFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "tests/office/word/OleRaisedText.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/office/word/WriterCalls.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace office::word;

namespace {

std::string Encoded(const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

std::string Summary(const TImage& image) {
    return image.Extension + " " + image.ContentType + " " + std::to_string(image.Width) + "x" +
           std::to_string(image.Height);
}

}  // namespace

TEST(PictureFileTest, KindsAreTakenFromTheContent) {
    namespace fx = graphicsfixtures;
    const std::string png = Encoded("PNG", 7, 3);
    const std::string jpeg = Encoded("JPEG", 8, 4);
    const std::string emf = fx::EnhancedMetafile(2540, 1270);
    const std::string wmf = fx::PlaceableMetafile(1440, 720, 1440);
    std::string plainWmf = wmf.substr(22);  // without the placeable header
    testsupport::ExpectRows({
        {"bitmap", Summary(ReadPicture(wordtest::Bmp(10, 5, 1), "a.bmp")), "png image/png 10x5"},
        {"icon", Summary(ReadPicture(wordtest::Ico(16, 0xFF00FF00u), "a.ico")), "png image/png 16x16"},
        {"png", Summary(ReadPicture(png, "a.png")), "png image/png 7x3"},
        {"jpeg", Summary(ReadPicture(jpeg, "a.jpg")), "jpeg image/jpeg 8x4"},
        {"enhanced metafile", Summary(ReadPicture(emf, "a.emf")), "emf image/x-emf 96x48"},
        {"placeable metafile", Summary(ReadPicture(wmf, "a.wmf")), "wmf image/x-wmf 96x48"},
        {"plain metafile, one inch square", Summary(ReadPicture(plainWmf, "b.wmf")), "wmf image/x-wmf 96x96"},
    });
    // Converted images are PNG files; kept ones keep their bytes.
    EXPECT_EQ(ReadPicture(wordtest::Bmp(10, 5, 1), "a.bmp").Data.substr(1, 3), "PNG");
    EXPECT_EQ(ReadPicture(png, "a.png").Data, png);
    EXPECT_EQ(ReadPicture(emf, "a.emf").Data, emf);
}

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
    EXPECT_EQ(add("cut.bmp"), prefix + "cut.bmp' cannot be inserted: its image data is damaged");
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
