// TLabel, a line of text drawn on its parent: the caption (& underlines the next character,
// && shows one &) in the label's font, on its colour (its parent's unless set), aligned left,
// right or centred. With AutoSize the label takes the size of its text; a right-aligned label
// keeps its right edge.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

class TLabel : public TGraphicControl {
    PLATFORM_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* AOwner);

    using TControl::Caption;
    using TControl::SetCaption;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

protected:
    void FontChanged() override;
    void CaptionChanged() override;
    void Loaded() override;

private:
    void AdjustBounds();

    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
};

}  // namespace platform
