// Bevels: the pixels of each shape, raised and lowered.
#include "platform/forms/Bevel.h"

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "platform/forms/Form.h"

using namespace platform;
using namespace formstest;

TEST(Bevel, EachShapeDrawsItsLinesInTheColoursOfItsStyle) {
    TForm form(nullptr);
    form.SetColor(clWhite);
    auto* bevel = new TBevel(&form);
    bevel->SetParent(&form);
    bevel->SetBounds(0, 0, 20, 10);
    const QRgb light = Rgb(clBtnHighlight);
    const QRgb dark = Rgb(clBtnShadow);
    struct Case {
        const char* Name;
        TBevelShape Shape;
        TBevelStyle Style;
        QPoint At;
        QRgb Expected;
    };
    const Case cases[] = {
        {"box lowered, top", bsBox, bsLowered, {5, 0}, dark},
        {"box lowered, bottom-left corner", bsBox, bsLowered, {0, 9}, dark},
        {"box lowered, right", bsBox, bsLowered, {19, 5}, light},
        {"box raised, left", bsBox, bsRaised, {0, 5}, light},
        {"frame raised, outer top", bsFrame, bsRaised, {5, 0}, light},
        {"frame raised, inner top", bsFrame, bsRaised, {5, 1}, dark},
        {"frame raised, outer bottom", bsFrame, bsRaised, {5, 8}, light},
        {"frame raised, inner bottom", bsFrame, bsRaised, {5, 9}, dark},
        {"frame lowered, outer left", bsFrame, bsLowered, {0, 5}, dark},
        {"top line lowered, first row", bsTopLine, bsLowered, {19, 0}, dark},
        {"top line lowered, second row", bsTopLine, bsLowered, {0, 1}, light},
        {"top line, nothing below", bsTopLine, bsLowered, {5, 5}, Rgb(clWhite)},
        {"bottom line raised", bsBottomLine, bsRaised, {5, 8}, light},
        {"right line raised", bsRightLine, bsRaised, {19, 5}, dark},
        {"spacer", bsSpacer, bsRaised, {0, 0}, Rgb(clWhite)},
    };
    for (const Case& c : cases) {
        bevel->SetShape(c.Shape);
        bevel->SetStyle(c.Style);
        EXPECT_EQ(Grab(&form).pixel(c.At) & 0xFFFFFF, c.Expected & 0xFFFFFF) << c.Name;
    }
}
