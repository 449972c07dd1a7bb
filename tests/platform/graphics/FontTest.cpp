// TFont: the platform's defaults, size and height kept in step, change events and Assign.
#include "platform/graphics/Font.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Exception.h"

using namespace platform;

TEST(Font, Defaults) {
    TFont font;
    EXPECT_EQ(font.Name(), "MS Sans Serif");
    EXPECT_EQ(font.Size(), 8);
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Charset(), 1);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_TRUE(font.Style().Empty());
    EXPECT_EQ(font.Pitch(), fpDefault);
}

TEST(Font, SizeAndHeightFollowEachOther) {
    struct Row {
        int size;
        int height;
    };
    // Height = -round(size * 96 / 72), half away from zero.
    const Row rows[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {0, 0}, {-8, 11}};
    for (const Row& row : rows) {
        TFont font;
        font.SetSize(row.size);
        EXPECT_EQ(font.Height(), row.height) << row.size;
        EXPECT_EQ(font.Size(), row.size) << row.size;
    }
    TFont font;
    font.SetHeight(-15);  // 11.25 points
    EXPECT_EQ(font.Size(), 11);
    EXPECT_EQ(font.Height(), -15);
}

TEST(Font, OnChangeFiresOncePerRealChange) {
    TFont font;
    int changes = 0;
    font.SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, &font);
        ++changes;
    });
    font.SetStyle({fsBold});
    font.SetStyle({fsBold});
    font.SetSize(8);  // the height it has
    font.SetName("");  // ignored
    font.SetColor(clRed);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(font.Name(), "MS Sans Serif");
}

TEST(Font, AssignCopiesEverySettingWithOneChange) {
    TFont source;
    source.SetName("DejaVu Serif");
    source.SetSize(12);
    source.SetColor(clNavy);
    source.SetCharset(0);
    source.SetStyle({fsItalic, fsStrikeOut});
    source.SetPitch(fpFixed);

    TFont font;
    int changes = 0;
    font.SetOnChange([&](TObject*) { ++changes; });
    font.Assign(&source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(font.Name(), "DejaVu Serif");
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Color(), clNavy);
    EXPECT_EQ(font.Charset(), 0);
    EXPECT_EQ(font.Style(), (TFontStyles{fsItalic, fsStrikeOut}));
    EXPECT_EQ(font.Style().Mask(), 2 | 8);
    EXPECT_EQ(font.Pitch(), fpFixed);
    font.Assign(&source);
    EXPECT_EQ(changes, 1);

    TBrush brush;
    try {
        font.Assign(&brush);
        FAIL() << "a brush was assigned to a font";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TBrush to a TFont");
    }
}

TEST(Font, PublishesItsSettingsInThePlatformsOrder) {
    TFont font;
    std::string names;
    for (const TPropInfo* prop : GetPropList(&font)) names += prop->Name + " ";
    EXPECT_EQ(names, "Charset Color Height Name Pitch Size Style ");
    EXPECT_FALSE(IsStoredProp(&font, "Size"));  // Height carries it
    EXPECT_EQ(GetPropInfo(&font, "Pitch")->Default, 0);

    SetOrdProp(&font, "Style", 1 | 4);
    EXPECT_EQ(font.Style(), (TFontStyles{fsBold, fsUnderline}));
    SetEnumProp(&font, "Pitch", "fpFixed");
    EXPECT_EQ(font.Pitch(), fpFixed);
    SetOrdProp(&font, "Size", 10);
    EXPECT_EQ(GetOrdProp(&font, "Height"), -13);
    EXPECT_EQ(GetOrdProp(&font, "Color"), clWindowText);
}
