// Colour conversions: the fixed theme behind the system colours and the name table that form
// files read and write colours by.
#include "platform/graphics/Color.h"

#include <array>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

// The system colours of the default light desktop theme, by index; index 25 has no colour.
constexpr std::array<TColor, 31> SystemColors{
    RGB(200, 200, 200),  // clScrollBar
    RGB(0, 0, 0),        // clBackground
    RGB(153, 180, 209),  // clActiveCaption
    RGB(191, 205, 219),  // clInactiveCaption
    RGB(240, 240, 240),  // clMenu
    RGB(255, 255, 255),  // clWindow
    RGB(100, 100, 100),  // clWindowFrame
    RGB(0, 0, 0),        // clMenuText
    RGB(0, 0, 0),        // clWindowText
    RGB(0, 0, 0),        // clCaptionText
    RGB(180, 180, 180),  // clActiveBorder
    RGB(244, 247, 252),  // clInactiveBorder
    RGB(171, 171, 171),  // clAppWorkSpace
    RGB(0, 120, 215),    // clHighlight
    RGB(255, 255, 255),  // clHighlightText
    RGB(240, 240, 240),  // clBtnFace
    RGB(160, 160, 160),  // clBtnShadow
    RGB(109, 109, 109),  // clGrayText
    RGB(0, 0, 0),        // clBtnText
    RGB(0, 0, 0),        // clInactiveCaptionText
    RGB(255, 255, 255),  // clBtnHighlight
    RGB(105, 105, 105),  // cl3DDkShadow
    RGB(227, 227, 227),  // cl3DLight
    RGB(0, 0, 0),        // clInfoText
    RGB(255, 255, 225),  // clInfoBk
    RGB(0, 0, 0),        // (no colour)
    RGB(0, 102, 204),    // clHotLight
    RGB(185, 209, 234),  // clGradientActiveCaption
    RGB(215, 228, 242),  // clGradientInactiveCaption
    RGB(51, 153, 255),   // clMenuHighlight
    RGB(240, 240, 240),  // clMenuBar
};

struct TColorName {
    TColor Color;
    const char* Name;
};

// The named colours; a colour with two names is written with the first.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

}  // namespace

TColor ColorToRGB(TColor color) {
    if (color >= 0) return color;
    const auto index = static_cast<std::size_t>(color & 0xFF);
    return index < SystemColors.size() ? SystemColors[index] : clBlack;
}

std::string ColorToString(TColor color) {
    std::string ident;
    return ColorToIdent(color, ident) ? ident : "$" + IntToHex(color, 8);
}

TColor StringToColor(std::string_view text) {
    std::int64_t color = 0;
    return IdentToColor(text, color) ? static_cast<TColor>(color) : StrToInt(text);
}

bool ColorToIdent(std::int64_t color, std::string& ident) {
    for (const TColorName& entry : ColorNames)
        if (entry.Color == color) {
            ident = entry.Name;
            return true;
        }
    return false;
}

bool IdentToColor(std::string_view ident, std::int64_t& color) {
    for (const TColorName& entry : ColorNames)
        if (SameText(ident, entry.Name)) {
            color = entry.Color;
            return true;
        }
    return false;
}

const TTypeInfo* TColorTypeInfo() {
    static const TTypeInfo info = MakeIntegerTypeInfo<TColor>("TColor", IdentToColor, ColorToIdent);
    return &info;
}

}  // namespace platform
