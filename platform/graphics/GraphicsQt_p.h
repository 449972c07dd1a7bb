// Private to the sources of platform/graphics: the bridge to the drawing library. No public
// header includes this one, so only these sources see Qt. It holds a bitmap's pixels, the
// conversions of colours and fonts, and the application object that text needs.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace platform {

// The size, and the pixels as 0xffRRGGBB: a null image while either side is 0.
struct TBitmap::TImage {
    int Width = 0;
    int Height = 0;
    QImage Pixels;
};

namespace graphics_qt {

// Makes sure a QGuiApplication exists, which fonts and text need. When the process has no
// application object yet, the maker set by SetApplicationMaker makes it; without one, one is
// made here for the rest of the process, on the off-screen platform, since it only ever paints
// into images.
void EnsureGuiApplication();
// Lets a layer that needs a richer application object (windows need a QApplication) make the
// one the process gets, so that text painted before its first window does not pre-empt it.
void SetApplicationMaker(void (*maker)());

// The colour to paint with: system colours resolved, the flag byte dropped.
QRgb ToQRgb(TColor color);
// A pixel's colour back as an RGB TColor.
TColor FromQRgb(QRgb rgb);

// The font to paint `font` with, sized in pixels. The family is asked for by name; "MS Sans
// Serif", "Arial", "Times New Roman" and "Courier New" paint as their metric-compatible
// Liberation families, and DejaVu Sans (DejaVu Sans Mono for fpFixed) is the fallback when the
// machine lacks a family.
QFont ToQFont(const TFont& font);

}  // namespace graphics_qt

}  // namespace platform
