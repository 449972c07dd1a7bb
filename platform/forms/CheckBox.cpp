// The check box, shown by the widget library's check box; a toggle by the person comes back
// through SetChecked, so that code and clicks take one way.
#include "platform/forms/CheckBox.h"

#include <QCheckBox>

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TCheckBox, TWinControl, p) {
    p.String("Caption", &TCheckBox::Caption, &TCheckBox::SetCaption);
    p.Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false);
    p.Boolean("Enabled", &TCheckBox::Enabled, &TCheckBox::SetEnabled, true);
    p.Class("Font", &TCheckBox::Font, &TCheckBox::SetFont).Stored([](const TCheckBox& c) { return !c.ParentFont(); });
    p.Boolean("ParentFont", &TCheckBox::ParentFont, &TCheckBox::SetParentFont, true);
    p.Integer("TabOrder", &TCheckBox::TabOrder, &TCheckBox::SetTabOrder);
    p.Boolean("Visible", &TCheckBox::Visible, &TCheckBox::SetVisible, true);
    p.Event("OnClick", &TCheckBox::OnClick, &TCheckBox::SetOnClick);
}

namespace {

class TCheckBoxWidget final : public forms_qt::TWidget<TCheckBox, QCheckBox> {
public:
    explicit TCheckBoxWidget(TCheckBox* box) : TWidget(box) {
        QObject::connect(this, &QCheckBox::toggled, [this](bool checked) {
            if (TCheckBox* owner = Owner())
                forms_qt::Guarded(owner, [owner, checked] { owner->SetChecked(checked); });
        });
    }
};

}  // namespace

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 97, 17);
    auto* widget = new TCheckBoxWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

void TCheckBox::SetChecked(bool value) {
    if (value == FChecked) return;
    FChecked = value;
    if (auto* widget = static_cast<QCheckBox*>(forms_qt::WidgetOf(this)); widget != nullptr && widget->isChecked() != value) {
        const QSignalBlocker quiet(widget);
        widget->setChecked(value);
    }
    if (!IsLoading()) TWinControl::Click();
}

void TCheckBox::CaptionChanged() {
    if (auto* widget = static_cast<QCheckBox*>(forms_qt::WidgetOf(this)))
        widget->setText(forms_qt::ToQString(Caption()));
}

}  // namespace platform
