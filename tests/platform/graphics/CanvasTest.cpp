// TCanvas on a bitmap: FillRect's excluded edges, text in the font with the brush behind it,
// and pixels.
#include "platform/graphics/Canvas.h"

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"

using namespace platform;

namespace {

constexpr int W = 40;
constexpr int H = 20;

// The number of pixels of `bitmap` inside `rect` that are not `color`.
int CountOther(TBitmap& bitmap, const TRect& rect, TColor color) {
    int count = 0;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x) count += bitmap.Canvas()->Pixels(x, y) != color;
    return count;
}

}  // namespace

TEST(Canvas, FillRectLeavesOutTheRightAndBottomEdges) {
    TBitmap bitmap;
    bitmap.SetSize(W, H);
    int changes = 0;
    bitmap.SetOnChange([&](TObject*) { ++changes; });
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Brush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, W - 1, H - 1));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(CountOther(bitmap, Rect(0, 0, W - 1, H - 1), clRed), 0);
    EXPECT_EQ(CountOther(bitmap, Rect(W - 1, 0, W, H), clWhite), 0);  // last column
    EXPECT_EQ(CountOther(bitmap, Rect(0, H - 1, W, H), clWhite), 0);  // last row

    canvas.Brush()->SetColor(clBtnFace);  // a system colour paints as its RGB
    canvas.FillRect(Rect(-5, -5, 1, 1));  // clipped to the bitmap
    EXPECT_EQ(canvas.Pixels(0, 0), RGB(240, 240, 240));
    canvas.Brush()->SetStyle(bsClear);
    canvas.FillRect(Rect(0, 0, W, H));
    EXPECT_EQ(canvas.Pixels(W - 1, H - 1), clWhite);
}

TEST(Canvas, TextOutDrawsInTheFontOverTheBrush) {
    TBitmap bitmap;
    bitmap.SetSize(W * 2, H * 2);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Font()->SetStyle({fsBold});
    canvas.Font()->SetColor(clBlack);
    canvas.Brush()->SetColor(clYellow);
    const int width = canvas.TextWidth("Hi");
    const int height = canvas.TextHeight("Hi");
    ASSERT_GT(width, 0);
    EXPECT_GE(height, 11);  // at least the character height of the 8-point default
    canvas.TextOut(2, 3, "Hi");

    // The text's box is the brush's, with dark glyph pixels in it; nothing outside changes.
    const TRect box = Rect(2, 3, 2 + width, 3 + height);
    int dark = 0;
    for (int y = box.Top; y < box.Bottom; ++y)
        for (int x = box.Left; x < box.Right; ++x) dark += GetRValue(canvas.Pixels(x, y)) < 128;
    EXPECT_GT(dark, 10);
    EXPECT_EQ(canvas.Pixels(box.Left, box.Top), clYellow);
    EXPECT_EQ(CountOther(bitmap, Rect(0, 0, W * 2, 3), clWhite), 0);
    EXPECT_EQ(CountOther(bitmap, Rect(box.Right, 0, W * 2, H * 2), clWhite), 0);

    // Bold text is wider than regular text; with a clear brush no background is painted.
    const int boldWidth = canvas.TextWidth("Hi there");
    canvas.Font()->SetStyle({});
    EXPECT_LT(canvas.TextWidth("Hi there"), boldWidth);
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(2, 3 + height, "Hi");
    EXPECT_EQ(canvas.Pixels(2, 3 + height), clWhite);
}

TEST(Canvas, PixelsOutsideTheBitmap) {
    TBitmap bitmap;
    TCanvas& canvas = *bitmap.Canvas();
    EXPECT_EQ(canvas.Pixels(0, 0), -1);
    canvas.SetPixels(0, 0, clRed);  // empty: nothing to draw on
    bitmap.SetSize(2, 2);
    EXPECT_EQ(canvas.Pixels(2, 0), -1);
    EXPECT_EQ(canvas.Pixels(-1, 1), -1);
    canvas.SetPixels(5, 5, clRed);
    EXPECT_EQ(canvas.Pixels(1, 1), clWhite);
}
