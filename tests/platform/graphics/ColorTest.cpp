// Colours: system colours resolved against the fixed theme, and colour names both ways.
#include "platform/graphics/Color.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

using namespace platform;

TEST(Color, ColorToRGBResolvesSystemColoursOnly) {
    struct Row {
        const char* name;
        TColor color;
        TColor rgb;
    };
    const Row rows[] = {
        {"window", clWindow, RGB(255, 255, 255)},
        {"window text", clWindowText, RGB(0, 0, 0)},
        {"button face", clBtnFace, RGB(240, 240, 240)},
        {"info background", clInfoBk, RGB(255, 255, 225)},
        {"menu bar, the last", clMenuBar, RGB(240, 240, 240)},
        {"index without a colour", clSystemColor | 25, clBlack},
        {"plain RGB", RGB(1, 2, 3), RGB(1, 2, 3)},
        {"none", clNone, clNone},
        {"default", clDefault, clDefault},
    };
    for (const Row& row : rows) EXPECT_EQ(ColorToRGB(row.color), row.rgb) << row.name;
}

TEST(Color, NamesAndHexBothWays) {
    struct Row {
        TColor color;
        const char* text;
    };
    const Row rows[] = {
        {clRed, "clRed"},
        {clSilver, "clSilver"},
        {clMedGray, "clMedGray"},
        {clWindowText, "clWindowText"},
        {clMenuBar, "clMenuBar"},
        {clNone, "clNone"},
        {clDefault, "clDefault"},
        {RGB(0x12, 0x34, 0x56), "$00563412"},
        {static_cast<TColor>(0x80000040u), "$80000040"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ColorToString(row.color), row.text);
        EXPECT_EQ(StringToColor(row.text), row.color) << row.text;
    }
    EXPECT_EQ(ColorToString(clLtGray), "clSilver");
    EXPECT_EQ(StringToColor("CLLTGRAY"), clSilver);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}
