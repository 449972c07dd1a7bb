// TFrame, a container of controls that is placed on a form like a panel, without a border,
// in its parent's colour unless set.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

class TFrame : public TWinControl {
    PLATFORM_CLASS(TFrame, TWinControl)
public:
    explicit TFrame(TComponent* AOwner);
};

}  // namespace platform
