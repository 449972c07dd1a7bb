// TColor, the platform's colour value, with its named colours and conversions. A colour whose
// high byte is $00 is RGB as $00BBGGRR (red in the low byte); one with the top bit set is a
// system colour ($80000000 + index) that ColorToRGB resolves against one fixed light theme, so
// output never depends on the desktop it is made on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clLtGray = clSilver;
inline constexpr TColor clDkGray = clGray;
inline constexpr TColor clMoneyGreen = 0xC0DCC0;
inline constexpr TColor clSkyBlue = 0xF0CAA6;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clMedGray = 0xA4A0A0;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// System colours: the top bit and the index of the colour in the desktop's colour table.
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clScrollBar = clSystemColor | 0;
inline constexpr TColor clBackground = clSystemColor | 1;
inline constexpr TColor clActiveCaption = clSystemColor | 2;
inline constexpr TColor clInactiveCaption = clSystemColor | 3;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowFrame = clSystemColor | 6;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clCaptionText = clSystemColor | 9;
inline constexpr TColor clActiveBorder = clSystemColor | 10;
inline constexpr TColor clInactiveBorder = clSystemColor | 11;
inline constexpr TColor clAppWorkSpace = clSystemColor | 12;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnShadow = clSystemColor | 16;
inline constexpr TColor clGrayText = clSystemColor | 17;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInactiveCaptionText = clSystemColor | 19;
inline constexpr TColor clBtnHighlight = clSystemColor | 20;
inline constexpr TColor cl3DDkShadow = clSystemColor | 21;
inline constexpr TColor cl3DLight = clSystemColor | 22;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clHotLight = clSystemColor | 26;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;
inline constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
inline constexpr TColor clMenuHighlight = clSystemColor | 29;
inline constexpr TColor clMenuBar = clSystemColor | 30;

// The RGB value of a system colour in the fixed theme (an index without a colour gives black);
// every other value unchanged.
TColor ColorToRGB(TColor color);

// The colour's name ("clRed", "clWindowText", "clNone") when it has one, else "$00BBGGRR" as
// eight upper-case hexadecimal digits. The aliases clLtGray and clDkGray are written as
// clSilver and clGray.
std::string ColorToString(TColor color);
// A colour name (any case), or an integer in decimal or "$" hexadecimal. Anything else raises
// EConvertError "'<text>' is not a valid integer value".
TColor StringToColor(std::string_view text);

// The colour's name when it has one (as ColorToString names it); false otherwise.
bool ColorToIdent(std::int64_t color, std::string& ident);
// The colour of a name (any case); false for a text that names no colour.
bool IdentToColor(std::string_view ident, std::int64_t& color);

struct TTypeInfo;
// The type of a published TColor property: form files write named colours by their names.
const TTypeInfo* TColorTypeInfo();

// The red, green and blue parts of an RGB colour and back.
constexpr std::uint8_t GetRValue(TColor rgb) { return static_cast<std::uint8_t>(rgb & 0xFF); }
constexpr std::uint8_t GetGValue(TColor rgb) { return static_cast<std::uint8_t>((rgb >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(TColor rgb) { return static_cast<std::uint8_t>((rgb >> 16) & 0xFF); }
constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return r | (g << 8) | (b << 16); }

}  // namespace platform
