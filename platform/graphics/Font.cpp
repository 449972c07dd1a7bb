// TFont's settings. The height in pixels is what the font keeps; the size in points is derived
// from it, so that a height set by a form file survives a round trip through Size.
#include "platform/graphics/Font.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/GraphicsUtil_p.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
PLATFORM_IMPLEMENT_ENUM(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

PLATFORM_IMPLEMENT_PUBLISHED(TFont, TGraphicsObject, p) {
    p.Integer("Charset", &TFont::Charset, &TFont::SetCharset);
    p.Integer("Color", &TFont::Color, &TFont::SetColor);
    p.Integer("Height", &TFont::Height, &TFont::SetHeight);
    p.String("Name", &TFont::Name, &TFont::SetName);
    p.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault);
    // Height carries the size in a form file.
    p.Integer("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    p.Set("Style", &TFont::Style, &TFont::SetStyle);
}

using graphics_util::MulDiv;

void TFont::SetName(const std::string& name) {
    if (name.empty() || name == FName) return;
    FName = name;
    Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(int size) { SetHeight(-MulDiv(size, PixelsPerInch, 72)); }

void TFont::SetHeight(int height) {
    if (height == FHeight) return;
    FHeight = height;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetCharset(TFontCharset charset) {
    if (charset == FCharset) return;
    FCharset = charset;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
    if (pitch == FPitch) return;
    FPitch = pitch;
    Changed();
}

void TFont::Assign(const TPersistent* source) {
    const auto* font = dynamic_cast<const TFont*>(source);
    if (font == nullptr) {
        inherited::Assign(source);
        return;
    }
    if (font == this) return;
    const bool same = font->FName == FName && font->FHeight == FHeight && font->FColor == FColor &&
                      font->FCharset == FCharset && font->FStyle == FStyle && font->FPitch == FPitch;
    if (same) return;
    FName = font->FName;
    FHeight = font->FHeight;
    FColor = font->FColor;
    FCharset = font->FCharset;
    FStyle = font->FStyle;
    FPitch = font->FPitch;
    Changed();
}

}  // namespace platform
