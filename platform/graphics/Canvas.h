// TCanvas, the drawing surface of a bitmap: a brush to fill with, a pen, a font for text, and
// the drawing routines. Drawing is clipped to the bitmap; on an empty bitmap it draws nothing.
// Every drawing call tells the bitmap it changed.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/Persistent.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsObject.h"
#include "platform/graphics/Rect.h"

namespace platform {

class TBitmap;

class TCanvas : public TPersistent {
    PLATFORM_CLASS(TCanvas, TPersistent)
public:
    // A canvas on `bitmap`, which must outlive it (a bitmap makes and owns its own canvas).
    explicit TCanvas(TBitmap& bitmap);
    ~TCanvas() override;

    TBrush* Brush() const { return FBrush.get(); }
    // Copies the settings of `brush` (Assign).
    void SetBrush(const TBrush* brush) { FBrush->Assign(brush); }
    TPen* Pen() const { return FPen.get(); }
    void SetPen(const TPen* pen) { FPen->Assign(pen); }
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { FFont->Assign(font); }

    // Fills from Left,Top up to but not including Right,Bottom with the brush colour; a clear
    // brush or an empty rectangle fills nothing.
    void FillRect(const TRect& rect);
    // Draws `text` in the font (family, size, style, colour) with its top-left corner at x,y.
    // Unless the brush is clear, the text's box (TextWidth x TextHeight) is first filled with
    // the brush colour.
    void TextOut(int x, int y, const std::string& text);
    // The width in pixels that TextOut takes for `text` in the font.
    int TextWidth(const std::string& text) const;
    // The height in pixels of a line of text in the font: its ascent plus its descent.
    int TextHeight(const std::string& text) const;

    // The colour of the pixel at x,y as RGB; -1 (no colour) outside the bitmap.
    TColor Pixels(int x, int y) const;
    // Sets the pixel at x,y (a system colour is resolved first); outside the bitmap, nothing.
    void SetPixels(int x, int y, TColor color);

private:
    void Changed();

    TBitmap& FBitmap;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
};

}  // namespace platform
