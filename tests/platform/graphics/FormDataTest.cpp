// Graphics in form files: colours and charsets by name, a font's properties nested under its
// holder, and a picture's image as binary data that reads back to the same pixels.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Component.h"
#include "platform/classes/Reader.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Writer.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Picture.h"
#include "tests/platform/graphics/GraphicFixtures.h"

using namespace platform;

namespace {

// A component that holds what a control holds: a colour, a font and a picture.
class TPictureHolder : public TComponent {
    PLATFORM_CLASS(TPictureHolder, TComponent)
public:
    explicit TPictureHolder(TComponent* AOwner) : TComponent(AOwner) {}
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value) { FFont->Assign(value); }
    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(TPicture* value) { FPicture->Assign(value); }

private:
    TColor FColor = clWindow;
    std::unique_ptr<TFont> FFont = std::make_unique<TFont>();
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TPictureHolder, TComponent, p) {
    p.Integer("Color", TColorTypeInfo(), &TPictureHolder::Color, &TPictureHolder::SetColor, clWindow);
    p.Class("Font", &TPictureHolder::Font, &TPictureHolder::SetFont);
    p.Class("Picture", &TPictureHolder::Picture, &TPictureHolder::SetPicture);
}

std::unique_ptr<TComponent> Read(const std::string& text) {
    RegisterClasses({TPictureHolder::StaticClass()});
    return std::unique_ptr<TComponent>(CreateComponentFromText(text));
}

}  // namespace

TEST(GraphicsFormData, ColoursAndCharsetsAreWrittenByName) {
    TPictureHolder holder(nullptr);
    holder.SetName("Holder");
    holder.SetColor(clBtnFace);
    holder.Font()->SetColor(RGB(1, 2, 3));
    holder.Font()->SetStyle(TFontStyles{fsBold});
    const std::string text = WriteComponentText(&holder);
    EXPECT_EQ(text,
              "object Holder: TPictureHolder\n"
              "  Color = clBtnFace\n"
              "  Font.Charset = DEFAULT_CHARSET\n"
              "  Font.Color = 197121\n"
              "  Font.Height = -11\n"
              "  Font.Name = 'MS Sans Serif'\n"
              "  Font.Style = [fsBold]\n"
              "end\n");
    const auto copy = Read(text);
    auto* read = dynamic_cast<TPictureHolder*>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Color(), clBtnFace);
    EXPECT_EQ(read->Font()->Color(), RGB(1, 2, 3));
    EXPECT_TRUE(read->Font()->Style().Contains(fsBold));
}

TEST(GraphicsFormData, PicturesRoundTripAsBinaryData) {
    TPictureHolder holder(nullptr);
    holder.SetName("Holder");
    TBitmap* bitmap = holder.Picture()->Bitmap();
    bitmap->SetSize(4, 3);
    bitmap->Canvas()->SetPixels(1, 2, clRed);
    const std::string text = WriteComponentText(&holder);
    EXPECT_NE(text.find("  Picture.Data = {\n    07544269746D6170"), std::string::npos) << text;  // "\x07TBitmap"

    const auto copy = Read(text);
    auto* read = dynamic_cast<TPictureHolder*>(copy.get());
    ASSERT_NE(read, nullptr);
    const auto* picture = dynamic_cast<const TBitmap*>(read->Picture()->Graphic());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), 4);
    EXPECT_EQ(picture->Height(), 3);
    EXPECT_EQ(read->Picture()->Bitmap()->Canvas()->Pixels(1, 2), clRed);
    EXPECT_EQ(WriteComponentText(read), text);

    holder.Picture()->LoadFromBytes(graphicsfixtures::Icon(16, 16));
    const auto icon = Read(WriteComponentText(&holder));
    EXPECT_EQ(dynamic_cast<TPictureHolder*>(icon.get())->Picture()->Graphic()->ClassName(), "TIcon");
}
