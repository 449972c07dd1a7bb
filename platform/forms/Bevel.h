// TBevel, lines drawn on the parent: a box, a frame (two offset boxes that look etched or
// raised), or a line along one side, lowered or raised. It paints no background.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
using enum TBevelShape;
PLATFORM_DECLARE_ENUM(TBevelShape);

enum class TBevelStyle { bsLowered, bsRaised };
using enum TBevelStyle;
PLATFORM_DECLARE_ENUM(TBevelStyle);

class TBevel : public TGraphicControl {
    PLATFORM_CLASS(TBevel, TGraphicControl)
public:
    explicit TBevel(TComponent* AOwner);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

}  // namespace platform
