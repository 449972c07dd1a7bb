// TFont, the platform's font description: family name, size in points or height in pixels,
// colour, character set, style and pitch, with a change event so that the canvas or control
// that owns a font can react. Sizes are taken at a fixed 96 pixels per inch, so Size 8 is
// Height -11; a negative height is the character height, a positive one the cell height.
// Published: Charset, Color, Height, Name, Pitch, Size (not stored: Height carries it), Style.
#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsObject.h"
#include "platform/rtl/Set.h"

namespace platform {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
PLATFORM_DECLARE_ENUM(TFontStyle);
// fsBold is bit 1, fsItalic 2, fsUnderline 4, fsStrikeOut 8.
using TFontStyles = TSet<TFontStyle, std::uint8_t>;

enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using enum TFontPitch;
PLATFORM_DECLARE_ENUM(TFontPitch);

using TFontCharset = std::uint8_t;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;
// The charset's name ("DEFAULT_CHARSET") and back, as form files write them.
bool CharsetToIdent(std::int64_t charset, std::string& ident);
bool IdentToCharset(std::string_view ident, std::int64_t& charset);

class TFont : public TGraphicsObject {
    PLATFORM_CLASS(TFont, TGraphicsObject)
public:
    static constexpr int PixelsPerInch = 96;

    // The family name; an empty name is ignored, as the platform does.
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // The size in points: -round(Height * 72 / 96). Setting it sets Height to
    // -round(size * 96 / 72), both rounded half away from zero.
    int Size() const;
    void SetSize(int size);
    int Height() const { return FHeight; }
    void SetHeight(int height);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset charset);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch pitch);

    // From another TFont: every setting, with one OnChange when any differed. Anything else
    // raises as TPersistent does.
    void Assign(const TPersistent* source) override;
    // The same from a font known to be one, without the class check (a writer does it per cell).
    void Assign(const TFont& font);

private:
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
    TFontStyles FStyle{};
    TFontPitch FPitch = fpDefault;
};

}  // namespace platform
