// TCheckBox, a box that is ticked or not, with its caption beside it. A change of Checked (by a
// click, the Space key, or in code once the form is read) fires OnClick; a disabled box keeps
// its state and gives it back as before.
#pragma once

#include "platform/forms/Control.h"

namespace platform {

class TCheckBox : public TWinControl {
    PLATFORM_CLASS(TCheckBox, TWinControl)
public:
    explicit TCheckBox(TComponent* AOwner);

    using TControl::Caption;
    using TControl::OnClick;
    using TControl::SetCaption;
    using TControl::SetOnClick;
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);

protected:
    void CaptionChanged() override;

private:
    bool FChecked = false;
};

}  // namespace platform
