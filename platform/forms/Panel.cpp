// The panel, drawn by a widget of its own: colour, bevels, caption.
#include "platform/forms/Panel.h"

#include <QPainter>

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TBevelCut, "bvNone", "bvLowered", "bvRaised", "bvSpace")

PLATFORM_IMPLEMENT_PUBLISHED(TPanel, TCustomControl, p) {
    p.Enum("Align", &TPanel::Align, &TPanel::SetAlign, alNone);
    p.Enum("BevelInner", &TPanel::BevelInner, &TPanel::SetBevelInner, bvNone);
    p.Enum("BevelOuter", &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised);
    p.String("Caption", &TPanel::Caption, &TPanel::SetCaption);
    p.Integer("Color", TColorTypeInfo(), &TPanel::Color, &TPanel::SetColor);
    p.Boolean("Enabled", &TPanel::Enabled, &TPanel::SetEnabled, true);
    p.Class("Font", &TPanel::Font, &TPanel::SetFont).Stored([](const TPanel& c) { return !c.ParentFont(); });
    p.Boolean("ParentColor", &TPanel::ParentColor, &TPanel::SetParentColor, false);
    p.Boolean("ParentFont", &TPanel::ParentFont, &TPanel::SetParentFont, true);
    p.Integer("TabOrder", &TPanel::TabOrder, &TPanel::SetTabOrder);
    p.Boolean("Visible", &TPanel::Visible, &TPanel::SetVisible, true);
}

namespace {

// A bevel's frame: raised is light above and left, lowered the other way round, a blank one
// is in the panel's own colour.
void PaintBevel(QPainter& painter, QRect& rect, TPanelBevel bevel, TColor color) {
    switch (bevel) {
        case bvNone: return;
        case bvRaised: forms_qt::Frame3D(painter, rect, clBtnHighlight, clBtnShadow); return;
        case bvLowered: forms_qt::Frame3D(painter, rect, clBtnShadow, clBtnHighlight); return;
        case bvSpace: forms_qt::Frame3D(painter, rect, color, color); return;
    }
}

class TPanelWidget final : public forms_qt::TWidget<TPanel> {
public:
    using TWidget::TWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const TPanel* panel = Owner();
        if (panel == nullptr) return;
        QPainter painter(this);
        painter.fillRect(rect(), forms_qt::ToQColor(panel->Color()));
        QRect inside = rect();
        PaintBevel(painter, inside, panel->BevelOuter(), panel->Color());
        PaintBevel(painter, inside, panel->BevelInner(), panel->Color());
        if (panel->Caption().empty()) return;
        painter.setFont(font());
        painter.setPen(forms_qt::ToQColor(panel->Enabled() ? panel->Font()->Color() : clGrayText));
        painter.drawText(inside, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
                         forms_qt::ToQString(panel->Caption()));
    }
};

}  // namespace

TPanel::TPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
    auto* widget = new TPanelWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

void TPanel::SetBevelInner(TPanelBevel value) {
    if (value == FBevelInner) return;
    FBevelInner = value;
    Realign();
    Invalidate();
}

void TPanel::SetBevelOuter(TPanelBevel value) {
    if (value == FBevelOuter) return;
    FBevelOuter = value;
    Realign();
    Invalidate();
}

void TPanel::AdjustClientRect(TRect& rect) const {
    const int bevels = (FBevelOuter != bvNone ? 1 : 0) + (FBevelInner != bvNone ? 1 : 0);
    rect.Left += bevels;
    rect.Top += bevels;
    rect.Right -= bevels;
    rect.Bottom -= bevels;
}

}  // namespace platform
