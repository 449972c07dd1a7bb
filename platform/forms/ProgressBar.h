// TProgressBar, a sunken bar filled from the left in the highlight colour as far as Position
// lies between Min and Max. Position is kept inside Min..Max, as the platform's bar does.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

class TProgressBar : public TWinControl {
    PLATFORM_CLASS(TProgressBar, TWinControl)
public:
    explicit TProgressBar(TComponent* AOwner);

    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    // Clamped to Min..Max (a range set later clamps it again).
    int Position() const { return FPosition; }
    void SetPosition(int value);

private:
    void Clamp();

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
};

}  // namespace platform
