// TButton, a push button: its caption (with & before the accelerator character), the Default
// button that Enter presses, the Cancel button that Esc presses, and the ModalResult that a
// click gives its form, which ends the form's ShowModal (a form that is not modal only keeps
// it).
#pragma once

#include "platform/forms/Control.h"

namespace platform {

class TButton : public TWinControl {
    PLATFORM_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* AOwner);

    using TControl::Caption;
    using TControl::OnClick;
    using TControl::SetCaption;
    using TControl::SetOnClick;
    bool Default() const { return FDefault; }
    void SetDefault(bool value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool value) { FCancel = value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }

    // Gives the button's form the button's ModalResult, then fires OnClick.
    void Click() override;

protected:
    void CaptionChanged() override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

}  // namespace platform
