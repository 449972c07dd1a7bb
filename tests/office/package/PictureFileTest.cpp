// Picture files by their content: bitmaps and icons become PNG, other kinds stay as they are,
// each sized in pixels.
#include "office/package/PictureFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "office/package/PackageErrors.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace office::package;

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
        {"bitmap", Summary(ReadPicture(packagetest::Bmp(10, 5, 1), "a.bmp")), "png image/png 10x5"},
        {"icon", Summary(ReadPicture(packagetest::Ico(16, 0xFF00FF00u), "a.ico")), "png image/png 16x16"},
        {"png", Summary(ReadPicture(png, "a.png")), "png image/png 7x3"},
        {"jpeg", Summary(ReadPicture(jpeg, "a.jpg")), "jpeg image/jpeg 8x4"},
        {"enhanced metafile", Summary(ReadPicture(emf, "a.emf")), "emf image/x-emf 96x48"},
        {"placeable metafile", Summary(ReadPicture(wmf, "a.wmf")), "wmf image/x-wmf 96x48"},
        {"plain metafile, one inch square", Summary(ReadPicture(plainWmf, "b.wmf")), "wmf image/x-wmf 96x96"},
    });
    // Converted images are PNG files; kept ones keep their bytes.
    EXPECT_EQ(ReadPicture(packagetest::Bmp(10, 5, 1), "a.bmp").Data.substr(1, 3), "PNG");
    EXPECT_EQ(ReadPicture(png, "a.png").Data, png);
    EXPECT_EQ(ReadPicture(emf, "a.emf").Data, emf);
}

TEST(PictureFileTest, WhatIsNoPictureFailsWithItsReason) {
    packagetest::TScratch scratch;
    packagetest::WriteFile(scratch / "text.bmp", "This is no picture");
    packagetest::WriteFile(scratch / "cut.bmp", packagetest::Bmp(10, 5, 1).substr(0, 30));
    // A header that claims 16000 x 16000 pixels over a few bytes is refused before decoding.
    std::string huge = packagetest::Bmp(10, 5, 1).substr(0, 118);
    huge.replace(18, 8, std::string("\x80\x3e\x00\x00\x80\x3e\x00\x00", 8));
    packagetest::WriteFile(scratch / "huge.bmp", huge);
    const auto failure = [&](const std::string& name) -> std::string {
        try {
            ReadPictureFile(scratch / name);
        } catch (const EPackageError& e) {
            return (e.Failure() == TPackageFailure::BadPicture ? "bad picture: " : "other: ") + e.Reason();
        }
        return "no failure";
    };
    testsupport::ExpectRows({
        {"no picture", failure("text.bmp"), "bad picture: its content is no picture"},
        {"cut short", failure("cut.bmp"), "bad picture: its header is incomplete"},
        {"huge", failure("huge.bmp"), "bad picture: it declares 16000 x 16000 pixels, more than 25000000 allowed"},
        {"missing", failure("missing.bmp"), "bad picture: the file cannot be read"},
    });
}
