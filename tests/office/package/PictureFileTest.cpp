// Picture files by their content: bitmaps and icons become PNG, other kinds stay as they are,
// each sized in pixels.
#include "office/package/PictureFile.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <zlib.h>

#include <cstdint>
#include <string>

#include "office/package/PackageErrors.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace office::package;

namespace {

// Encodes a solid-colour image of the given size with Qt's image writer in the named format, so
// the test gets a real file of that kind without a stored fixture.
std::string Encoded(const char* format, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// A PNG of `width` x `height` 8-bit RGB pixels, all black, or with `rows` of them only (a
// picture cut short); its data deflated a row at a time, so that a large one costs little.
std::string Png(std::uint32_t width, std::uint32_t height, std::uint32_t rows) {
    // Big-endian 32-bit encoding, the byte order PNG uses for chunk lengths, sizes and CRCs.
    const auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    const auto chunk = [&](const std::string& type, const std::string& data) {
        const std::string body = type + data;
        // The CRC covers the chunk type and its data but not the length, as PNG requires.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
        return be32(static_cast<std::uint32_t>(data.size())) + body + be32(crc);
    };
    z_stream z{};
    // The fastest level keeps the 6000 x 6000 case quick: its rows add up to 6000 * (1 + 18000) =
    // 108,006,000 bytes to compress.
    deflateInit(&z, Z_BEST_SPEED);
    // Each scanline is a filter byte of 0 (no filter) followed by width * 3 zero bytes, so every
    // row is the same black row and one buffer serves them all.
    std::string row(1 + std::size_t{width} * 3, '\0');
    std::string deflated;
    char out[65536];
    // Runs rows + 1 times: each of the first `rows` passes feeds one scanline, and the extra pass,
    // with no input, finishes the stream with Z_FINISH.
    for (std::uint32_t r = 0; r <= rows; ++r) {
        const bool last = r == rows;
        z.next_in = reinterpret_cast<Bytef*>(last ? nullptr : row.data());
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // Drains output while deflate fills the whole 64 KiB buffer; a buffer left partly empty
        // means deflate has nothing more to give for this input.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Keeps only the bytes deflate wrote, the buffer's size less what is still free.
            deflated.append(out, sizeof out - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    // Bit depth 8 and colour type 2 (RGB), then compression, filter and interlace methods all 0.
    const std::string header = be32(width) + be32(height) + std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflated) + chunk("IEND", "");
}

// Joins extension, content type and pixel size, e.g. "png image/png 7x3", so each case compares as
// one string.
std::string Summary(const TImage& image) {
    return image.Extension + " " + image.ContentType + " " + std::to_string(image.Width) + "x" +
           std::to_string(image.Height);
}

}  // namespace

// The bitmap and icon come from the hand-built Bmp and Ico helpers; the others are encoded by Qt
// or taken from the graphics fixtures.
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
    // A picture kept as it is must come back byte for byte as it was given.
    EXPECT_EQ(ReadPicture(png, "a.png").Data, png);
    EXPECT_EQ(ReadPicture(emf, "a.emf").Data, emf);
}

// Every case is read from disk through ReadPictureFile, so a file that does not exist is one of
// the cases.
TEST(PictureFileTest, WhatIsNoPictureFailsWithItsReason) {
    packagetest::TScratch scratch;
    packagetest::WriteFile(scratch / "text.bmp", "This is no picture");
    // Thirty bytes stop inside the 40-byte info header that starts at offset 14, hence the
    // incomplete header.
    packagetest::WriteFile(scratch / "cut.bmp", packagetest::Bmp(10, 5, 1).substr(0, 30));
    // A header that claims 16000 x 16000 pixels over a few bytes is refused before decoding.
    std::string huge = packagetest::Bmp(10, 5, 1).substr(0, 118);
    // Offsets 18 and 22 hold the width and height that Bmp writes; these bytes set both to 0x3E80,
    // which is 16000, little-endian.
    huge.replace(18, 8, std::string("\x80\x3e\x00\x00\x80\x3e\x00\x00", 8));
    packagetest::WriteFile(scratch / "huge.bmp", huge);
    // More pixels than the decoder may allocate: a whole picture, and a header over no pixels.
    packagetest::WriteFile(scratch / "large.png", Png(6000, 6000, 6000));
    // With zero rows the header alone claims 65000 x 65000 pixels, so the size must be refused
    // without any pixel data to decode.
    packagetest::WriteFile(scratch / "claims.png", Png(65000, 65000, 0));
    // The header declares 30 rows but only 5 are deflated, giving a picture cut short.
    packagetest::WriteFile(scratch / "cut.png", Png(40, 30, 5));
    // Prefixes the reason by whether the failure is BadPicture; "no failure" when the read
    // returns.
    const auto failure = [&](const std::string& name) -> std::string {
        try {
            ReadPictureFile(scratch / name);
        } catch (const EPackageError& e) {
            return (e.Failure() == TPackageFailure::BadPicture ? "bad picture: " : "other: ") + e.Reason();
        }
        return "no failure";
    };
    // "missing.bmp" is never written, which gives the case of a file that cannot be read.
    testsupport::ExpectRows({
        {"no picture", failure("text.bmp"), "bad picture: its content is no picture"},
        {"cut short", failure("cut.bmp"), "bad picture: its header is incomplete"},
        {"huge", failure("huge.bmp"), "bad picture: it declares 16000 x 16000 pixels, more than 25000000 allowed"},
        {"missing", failure("missing.bmp"), "bad picture: the file cannot be read"},
        {"too large", failure("large.png"),
         "bad picture: it is too large (6000 x 6000 pixels; pictures of up to 128 MB of pixels are read)"},
        {"declares too many pixels", failure("claims.png"),
         "bad picture: it is too large (65000 x 65000 pixels; pictures of up to 128 MB of pixels are read)"},
        {"damaged", failure("cut.png"), "bad picture: its image data is damaged"},
    });
}
