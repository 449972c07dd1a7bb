// The push button, shown by the widget library's push button; its clicks (mouse, Space, its
// accelerator) come back through Click.
#include "platform/forms/Button.h"

#include <QPushButton>

#include "platform/classes/TypInfo.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TButton, TWinControl, p) {
    p.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel, false);
    p.String("Caption", &TButton::Caption, &TButton::SetCaption);
    p.Boolean("Default", &TButton::Default, &TButton::SetDefault, false);
    p.Boolean("Enabled", &TButton::Enabled, &TButton::SetEnabled, true);
    p.Class("Font", &TButton::Font, &TButton::SetFont).Stored([](const TButton& c) { return !c.ParentFont(); });
    p.Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, mrNone);
    p.Boolean("ParentFont", &TButton::ParentFont, &TButton::SetParentFont, true);
    p.Integer("TabOrder", &TButton::TabOrder, &TButton::SetTabOrder);
    p.Boolean("Visible", &TButton::Visible, &TButton::SetVisible, true);
    p.Event("OnClick", &TButton::OnClick, &TButton::SetOnClick);
}

namespace {

class TButtonWidget final : public forms_qt::TWidget<TButton, QPushButton> {
public:
    explicit TButtonWidget(TButton* button) : TWidget(button) {
        QObject::connect(this, &QPushButton::clicked, [this] {
            if (TButton* owner = Owner()) forms_qt::Guarded(owner, [owner] { owner->Click(); });
        });
    }
};

}  // namespace

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 75, 25);
    auto* widget = new TButtonWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

void TButton::SetDefault(bool value) {
    FDefault = value;
    if (auto* widget = static_cast<QPushButton*>(forms_qt::WidgetOf(this))) widget->setDefault(value);
}

void TButton::Click() {
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::CaptionChanged() {
    if (auto* widget = static_cast<QPushButton*>(forms_qt::WidgetOf(this)))
        widget->setText(forms_qt::ToQString(Caption()));
}

}  // namespace platform
