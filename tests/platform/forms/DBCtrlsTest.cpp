// The data-aware picture: it paints the current record's picture from a graphic field and
// follows the record, not while the dataset's controls are disabled.
#include "platform/forms/DBCtrls.h"

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "platform/classes/Stream.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"

using namespace platform;
using namespace formstest;

namespace {

// The bytes of a BMP file of `width` x `height` pixels in one colour.
std::string BitmapBytes(int width, int height, TColor color) {
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    bitmap.Canvas()->Brush()->SetColor(color);
    bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
    TMemoryStream stream;
    bitmap.SaveToStream(stream);
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

QRgb PixelAt(const TDBImage& image, int x, int y) { return Grab(&image).pixel(x, y) & 0xFFFFFF; }
QRgb RgbOf(TColor color) { return Rgb(color) & 0xFFFFFF; }

}  // namespace

TEST(DBImage, ShowsThePictureOfTheCurrentRecordAndFollowsIt) {
    TClientDataSet pictures(nullptr);
    pictures.FieldDefs().Add("NAME", ftString, 10);
    pictures.FieldDefs().Add("PIC", ftGraphic);
    pictures.CreateDataSet();
    pictures.AppendRecord({"red", BitmapBytes(10, 10, clRed)});
    pictures.AppendRecord({"blue", BitmapBytes(10, 10, clBlue)});
    pictures.AppendRecord({"none", Null()});
    pictures.AppendRecord({"broken", std::string("not a picture")});
    pictures.First();
    TDataSource source(nullptr);
    source.SetDataSet(&pictures);

    TDBImage image(nullptr);
    image.SetBounds(0, 0, 40, 30);
    image.SetDataSource(&source);
    EXPECT_EQ(PixelAt(image, 20, 15), RgbOf(clWindow));  // no field yet
    image.SetDataField("PIC");
    EXPECT_EQ(image.Field(), pictures.FieldByName("PIC"));
    EXPECT_EQ(image.Picture()->Width(), 10);
    // Centred: the picture in the middle, the control's colour around it.
    EXPECT_EQ(PixelAt(image, 20, 15), RgbOf(clRed));
    EXPECT_EQ(PixelAt(image, 2, 2), RgbOf(clWindow));

    pictures.Next();
    EXPECT_EQ(PixelAt(image, 20, 15), RgbOf(clBlue));

    // Not while the controls are disabled; at once when they are enabled again.
    pictures.DisableControls();
    pictures.Next();
    EXPECT_EQ(PixelAt(image, 20, 15), RgbOf(clBlue));
    pictures.EnableControls();
    EXPECT_EQ(PixelAt(image, 20, 15), RgbOf(clWindow));
    EXPECT_EQ(image.Picture()->Graphic(), nullptr);

    // Bytes that hold no picture show none.
    pictures.Next();
    EXPECT_EQ(image.Picture()->Graphic(), nullptr);

    // Top-left without Center; the whole control with Stretch.
    pictures.First();
    image.SetCenter(false);
    EXPECT_EQ(PixelAt(image, 2, 2), RgbOf(clRed));
    EXPECT_EQ(PixelAt(image, 20, 15), RgbOf(clWindow));
    image.SetStretch(true);
    EXPECT_EQ(PixelAt(image, 38, 28), RgbOf(clRed));

    pictures.Close();
    EXPECT_EQ(image.Field(), nullptr);
    EXPECT_EQ(PixelAt(image, 2, 2), RgbOf(clWindow));
}
