// TBitmap: size rules, the BMP file it writes and reads back, and its error on bad data.
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Stream.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace platform;

namespace {

std::string BmpOf(const TBitmap& bitmap) {
    TStringStream stream;
    bitmap.SaveToStream(stream);
    return stream.DataString();
}

std::uint32_t U32At(const std::string& data, std::size_t offset) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(data[offset + i]);
    return v;
}

// The message of the EInvalidGraphic that loading `data` raises, or "" when it loads.
std::string LoadError(const std::string& data) {
    return testsupport::MessageOf<EInvalidGraphic>([&] {
        TBitmap bitmap;
        TStringStream stream(data);
        bitmap.LoadFromStream(stream);
    });
}

}  // namespace

TEST(Bitmap, NewBitmapIsEmptyThenWhite) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(BmpOf(bitmap), "");
    bitmap.SetWidth(5);  // one side at a time, as forms do
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetHeight(3);
    EXPECT_FALSE(bitmap.Empty());
    ASSERT_EQ(bitmap.Width(), 5);
    ASSERT_EQ(bitmap.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), clWhite) << x << "," << y;
}

TEST(Bitmap, ResizeKeepsPixelsAndPaintsNewAreaWhite) {
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    bitmap.Canvas()->SetPixels(1, 1, clRed);
    bitmap.SetSize(3, 4);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 3), clWhite);
    bitmap.SetSize(1, 1);
    bitmap.SetSize(2, 2);
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), clWhite);
}

TEST(Bitmap, SaveWritesA24BitBottomUpFileThatLoadsBack) {
    TBitmap bitmap;
    bitmap.SetSize(3, 2);  // 9 bytes a row, padded to 12
    TCanvas& canvas = *bitmap.Canvas();
    canvas.SetPixels(0, 0, clRed);
    canvas.SetPixels(2, 0, RGB(1, 2, 3));
    canvas.SetPixels(1, 1, clBlue);
    canvas.SetPixels(2, 1, clBtnFace);  // stored as its RGB

    const std::string bmp = BmpOf(bitmap);
    ASSERT_EQ(bmp.size(), 14u + 40u + 2 * 12u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32At(bmp, 2), bmp.size());
    EXPECT_EQ(U32At(bmp, 10), 54u);         // pixels right after the headers
    EXPECT_EQ(U32At(bmp, 22), 2u);          // positive height: bottom-up
    EXPECT_EQ(U32At(bmp, 28) & 0xFFFF, 24u);
    EXPECT_EQ(U32At(bmp, 30), 0u);          // uncompressed
    // The first row in the file is the bottom one: white, blue, button face, as B G R.
    EXPECT_EQ(bmp.substr(54, 12), std::string("\xFF\xFF\xFF\xFF\x00\x00\xF0\xF0\xF0\x00\x00\x00", 12));

    TBitmap loaded;
    TStringStream stream(bmp);
    loaded.LoadFromStream(stream);
    ASSERT_EQ(loaded.Width(), 3);
    ASSERT_EQ(loaded.Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(loaded.Canvas()->Pixels(x, y), ColorToRGB(canvas.Pixels(x, y))) << x << "," << y;
    EXPECT_EQ(BmpOf(loaded), bmp);
}

TEST(Bitmap, InvalidImageRaisesAndKeepsTheBitmap) {
    TBitmap good;
    good.SetSize(2, 2);
    const std::string bmp = BmpOf(good);
    struct Row {
        const char* name;
        std::string data;
        std::string reason;  // after the platform's text
    };
    // A header claiming `width` x `height` at 24 bits, uncompressed or RLE-compressed, followed
    // by `pixels` bytes.
    const auto header = [](std::int32_t width, std::int32_t height, std::uint32_t compression, std::size_t pixels) {
        std::string h = "BM";
        const auto u32 = [&h](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) h += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        u32(static_cast<std::uint32_t>(54 + pixels));
        u32(0);
        u32(54);
        u32(40);
        u32(static_cast<std::uint32_t>(width));
        u32(static_cast<std::uint32_t>(height));
        h += std::string("\x01\x00", 2) + (compression == 0 ? std::string("\x18\x00", 2) : std::string("\x08\x00", 2));
        u32(compression);
        h += std::string(20, '\0');
        return h + std::string(pixels, '\0');
    };
    const Row rows[] = {
        {"not an image", "hello, world", ""},
        {"a signature alone", "BM", ": its header is incomplete"},
        {"a cut header", bmp.substr(0, 20), ": its header is incomplete"},
        {"another format", "\x89PNG\r\n\x1a\n" + std::string(40, '\0'), ""},
        {"an icon", graphicsfixtures::Icon(16, 16), ""},
        {"a device-independent bitmap without its file header", bmp.substr(14), ""},
        {"a huge declared size", header(16000, 16000, 0, 64),
         ": it declares 16000 x 16000 pixels, more than 25000000 allowed"},
        {"a huge top-down size", header(16000, -16000, 1, 64),
         ": it declares 16000 x 16000 pixels, more than 25000000 allowed"},
        {"rows missing", header(100, 100, 0, 1000), ": its 100 x 100 pixels need 30000 bytes, but the file holds 1000"},
        {"an impossible compression ratio", header(4000, 4000, 1, 10),
         ": its 4000 x 4000 pixels cannot come from 10 compressed bytes"},
        {"no width", header(0, 10, 0, 64), ": its width or height is not positive"},
    };
    for (const Row& row : rows) EXPECT_EQ(LoadError(row.data), "Bitmap image is not valid" + row.reason) << row.name;

    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TStringStream bad("BM nonsense");
    EXPECT_THROW(bitmap.LoadFromStream(bad), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 4);
}

TEST(Bitmap, AssignCopiesFromBitmapAndPicture) {
    TBitmap source;
    source.SetSize(2, 1);
    source.Canvas()->SetPixels(1, 0, clGreen);
    TBitmap copy;
    copy.Assign(&source);
    source.Canvas()->SetPixels(1, 0, clRed);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Canvas()->Pixels(1, 0), clGreen);

    TPicture picture;
    picture.SetBitmap(&copy);
    TBitmap fromPicture;
    fromPicture.Assign(&picture);
    EXPECT_EQ(fromPicture.Canvas()->Pixels(1, 0), clGreen);

    fromPicture.Assign(nullptr);
    EXPECT_TRUE(fromPicture.Empty());
    EXPECT_EQ(fromPicture.Width(), 0);
}
