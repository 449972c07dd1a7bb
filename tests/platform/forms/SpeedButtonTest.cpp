// Speed buttons: the glyph a form file gives, drawn with its transparent colour left out and
// embossed while disabled, and OnClick from a press and release over the button only.
#include "platform/forms/SpeedButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "FormsTestSupport.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsClasses.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

using namespace platform;
using namespace formstest;

namespace {

// A 4 by 4 glyph: red, with its bottom-left pixel (and so every pixel of that colour) green.
void PaintGlyph(TBitmap& glyph) {
    glyph.SetSize(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) glyph.Canvas()->SetPixels(x, y, x == 0 || y == 3 ? clLime : clRed);
}

int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

}  // namespace

TEST(SpeedButton, ReadsAndWritesItsGlyphAndSettings) {
    RegisterFormsClasses();
    TForm source(nullptr);
    source.SetName("frmButtons");
    auto* button = new TSpeedButton(&source);
    button->SetName("btnBrowse");
    button->SetParent(&source);
    button->SetBounds(366, 240, 21, 21);
    PaintGlyph(*button->Glyph());
    button->SetFlat(true);
    button->SetNumGlyphs(2);
    const std::string text = WriteComponentText(&source);
    EXPECT_NE(text.find("Glyph.Data = {"), std::string::npos) << text;
    std::unique_ptr<TComponent> form(CreateComponentFromText(text));
    auto* read = dynamic_cast<TSpeedButton*>(form->FindComponent("btnBrowse"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->BoundsRect(), Rect(366, 240, 387, 261));
    EXPECT_TRUE(read->Flat());
    EXPECT_EQ(read->NumGlyphs(), 2);
    ASSERT_EQ(read->Glyph()->Width(), 4);
    EXPECT_EQ(read->Glyph()->Canvas()->Pixels(2, 1), clRed);
    EXPECT_EQ(read->Glyph()->Canvas()->Pixels(0, 3), clLime);
}

TEST(SpeedButton, DrawsTheGlyphWithoutItsTransparentColourAndEmbossedWhenDisabled) {
    TForm form(nullptr);
    auto* button = new TSpeedButton(&form);
    button->SetParent(&form);
    button->SetBounds(0, 0, 21, 21);
    PaintGlyph(*button->Glyph());
    QImage up = Grab(button);
    EXPECT_EQ(Count(up, Rgb(clRed)), 9);
    EXPECT_EQ(Count(up, Rgb(clLime)), 0);
    button->SetEnabled(false);
    QImage disabled = Grab(button);
    EXPECT_EQ(Count(disabled, Rgb(clRed)), 0);
    EXPECT_GE(Count(disabled, Rgb(clBtnShadow)), 9);
}

TEST(SpeedButton, ClicksWhenPressedAndReleasedOverIt) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 100);
    auto* button = new TSpeedButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 21, 21);
    int clicks = 0;
    button->SetOnClick([&](TObject* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    });
    QWidget* widget = Widget(button);
    auto send = [widget](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, {5, 5});
    send(QEvent::MouseButtonRelease, {6, 6});
    EXPECT_EQ(clicks, 1);
    send(QEvent::MouseButtonPress, {5, 5});
    send(QEvent::MouseButtonRelease, {40, 40});  // let go beside it
    EXPECT_EQ(clicks, 1);
    button->Click();  // from code
    EXPECT_EQ(clicks, 2);
}
