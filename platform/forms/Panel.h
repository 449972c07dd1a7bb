// TPanel, a box that holds other controls: its colour (clBtnFace unless set), an outer and an
// inner bevel of one pixel each (raised, lowered, or a blank one), and a caption centred in
// it. Aligned controls fill what lies inside the bevels.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;
PLATFORM_DECLARE_ENUM(TBevelCut);
using TPanelBevel = TBevelCut;

class TPanel : public TCustomControl {
    PLATFORM_CLASS(TPanel, TCustomControl)
public:
    explicit TPanel(TComponent* AOwner);

    using TControl::Caption;
    using TControl::SetCaption;
    TPanelBevel BevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel value);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel value);

protected:
    void AdjustClientRect(TRect& rect) const override;

private:
    TPanelBevel FBevelInner = bvNone;
    TPanelBevel FBevelOuter = bvRaised;
};

}  // namespace platform
