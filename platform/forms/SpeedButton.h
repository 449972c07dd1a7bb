// TSpeedButton, a small button drawn on its parent that shows a picture (its glyph) and an
// optional caption, and takes no focus. A press and a release of the left mouse button over it
// fire OnClick. The glyph is a bitmap owned by the button; its bottom-left pixel names the
// colour that is left transparent. With NumGlyphs above 1 the bitmap holds that many pictures
// side by side: up, disabled, down, then held down; a disabled button without a picture of its
// own shows the up picture embossed in the system's grey.
#pragma once

#include <memory>

#include "platform/forms/Control.h"

namespace platform {

class TBitmap;

class TSpeedButton : public TGraphicControl {
    PLATFORM_CLASS(TSpeedButton, TGraphicControl)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;

    using TControl::Caption;
    using TControl::OnClick;
    using TControl::SetCaption;
    using TControl::SetOnClick;
    TBitmap* Glyph() const { return FGlyph.get(); }
    // Copies `glyph`'s pixels (Assign); null empties it.
    void SetGlyph(const TBitmap* glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    // 1 to 4.
    void SetNumGlyphs(int value);
    // A flat button shows its frame only while the mouse is over it.
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);

private:
    friend class TSpeedButtonWidgetAccess;

    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    bool FFlat = false;
    bool FPressed = false;  // the mouse button is held over the button
    bool FHot = false;      // the mouse is over the button
};

}  // namespace platform
