// Labels: AutoSize takes the size of the text (accelerator marks aside) and keeps a
// right-aligned label's right edge; without AutoSize the bounds stay.
#include "platform/forms/Label.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "FormsTestSupport.h"
#include "platform/forms/Form.h"
#include "platform/graphics/GraphicsQt_p.h"

using namespace platform;
using namespace formstest;

TEST(Label, AutoSizeTakesTheSizeOfTheText) {
    TForm form(nullptr);
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetBounds(10, 20, 200, 50);
    label->SetCaption("&Status");
    const QFontMetrics metrics(graphics_qt::ToQFont(*label->Font()));
    EXPECT_NEAR(label->Width(), metrics.horizontalAdvance("Status"), 1);  // the & takes no room
    EXPECT_NEAR(label->Height(), metrics.height(), 1);  // one line; text layout rounds up
    EXPECT_EQ(label->Left(), 10);

    const int height = label->Height();
    label->SetCaption("");  // an empty caption keeps a line's height
    EXPECT_EQ(label->Height(), height);
    EXPECT_GT(label->Width(), 0);

    const int right = label->Left() + label->Width();
    label->SetAlignment(taRightJustify);
    label->SetCaption("Longer status text");
    EXPECT_EQ(label->Left() + label->Width(), right);
    EXPECT_LT(label->Left(), 10);
    label->Font()->SetSize(14);
    EXPECT_GT(label->Height(), height);

    label->SetAutoSize(false);
    label->SetBounds(1, 2, 3, 4);
    label->SetCaption("Another text");
    EXPECT_EQ(label->BoundsRect(), Rect(1, 2, 4, 6));
}
