// The progress bar, drawn by a widget of its own so that its look does not depend on the
// style: a one-pixel sunken frame, the button face, and the filled part.
#include "platform/forms/ProgressBar.h"

#include <QPainter>

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TProgressBar, TWinControl, p) {
    p.Enum("Align", &TProgressBar::Align, &TProgressBar::SetAlign, alNone);
    p.Boolean("Enabled", &TProgressBar::Enabled, &TProgressBar::SetEnabled, true);
    p.Integer("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0);
    p.Integer("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100);
    p.Integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0);
    p.Integer("TabOrder", &TProgressBar::TabOrder, &TProgressBar::SetTabOrder);
    p.Boolean("Visible", &TProgressBar::Visible, &TProgressBar::SetVisible, true);
}

namespace {

class TProgressBarWidget final : public forms_qt::TWidget<TProgressBar> {
public:
    using TWidget::TWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const TProgressBar* bar = Owner();
        if (bar == nullptr) return;
        QPainter painter(this);
        QRect inside = rect();
        forms_qt::Frame3D(painter, inside, clBtnShadow, clBtnHighlight);
        painter.fillRect(inside, forms_qt::ToQColor(clBtnFace));
        const std::int64_t range = static_cast<std::int64_t>(bar->Max()) - bar->Min();
        if (range <= 0 || inside.width() <= 0) return;
        const std::int64_t done = static_cast<std::int64_t>(bar->Position()) - bar->Min();
        const int filled = static_cast<int>(done * inside.width() / range);
        painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), forms_qt::ToQColor(clHighlight));
    }
};

}  // namespace

TProgressBar::TProgressBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 150, 16);
    auto* widget = new TProgressBarWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

void TProgressBar::Clamp() {
    // A range with Min above Max keeps Position at Min.
    FPosition = std::max(std::min(FPosition, FMax), FMin);
    Invalidate();
}

void TProgressBar::SetMin(int value) {
    FMin = value;
    Clamp();
}

void TProgressBar::SetMax(int value) {
    FMax = value;
    Clamp();
}

void TProgressBar::SetPosition(int value) {
    FPosition = value;
    Clamp();
}

}  // namespace platform
