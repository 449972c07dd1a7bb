// TFont's settings. The height in pixels is what the font keeps; the size in points is derived
// from it, so that a height set by a form file survives a round trip through Size.
#include "platform/graphics/Font.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/GraphicsUtil_p.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
PLATFORM_IMPLEMENT_ENUM(TFontPitch, "fpDefault", "fpVariable", "fpFixed")

namespace {

struct TCharsetName {
    std::uint8_t Charset;
    const char* Name;
};

constexpr TCharsetName CharsetNames[] = {
    {0, "ANSI_CHARSET"},         {1, "DEFAULT_CHARSET"},   {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},         {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},      {134, "GB2312_CHARSET"},   {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},      {162, "TURKISH_CHARSET"},  {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},     {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},    {222, "THAI_CHARSET"},     {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

const TTypeInfo* TFontCharsetTypeInfo() {
    static const TTypeInfo info = MakeIntegerTypeInfo<TFontCharset>("TFontCharset", IdentToCharset, CharsetToIdent);
    return &info;
}

}  // namespace

bool CharsetToIdent(std::int64_t charset, std::string& ident) {
    for (const TCharsetName& entry : CharsetNames)
        if (entry.Charset == charset) {
            ident = entry.Name;
            return true;
        }
    return false;
}

bool IdentToCharset(std::string_view ident, std::int64_t& charset) {
    for (const TCharsetName& entry : CharsetNames)
        if (SameText(ident, entry.Name)) {
            charset = entry.Charset;
            return true;
        }
    return false;
}

PLATFORM_IMPLEMENT_PUBLISHED(TFont, TGraphicsObject, p) {
    p.Integer("Charset", TFontCharsetTypeInfo(), &TFont::Charset, &TFont::SetCharset);
    p.Integer("Color", TColorTypeInfo(), &TFont::Color, &TFont::SetColor);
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
    Assign(*font);
}

void TFont::Assign(const TFont& font) {
    if (&font == this) return;
    const bool same = font.FName == FName && font.FHeight == FHeight && font.FColor == FColor &&
                      font.FCharset == FCharset && font.FStyle == FStyle && font.FPitch == FPitch;
    if (same) return;
    FName = font.FName;
    FHeight = font.FHeight;
    FColor = font.FColor;
    FCharset = font.FCharset;
    FStyle = font.FStyle;
    FPitch = font.FPitch;
    Changed();
}

}  // namespace platform
