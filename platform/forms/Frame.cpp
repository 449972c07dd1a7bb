// The frame's widget: a plain container that fills itself with the frame's colour.
#include "platform/forms/Frame.h"

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TFrame, TWinControl, p) {
    p.Enum("Align", &TFrame::Align, &TFrame::SetAlign, alNone);
    p.Boolean("Enabled", &TFrame::Enabled, &TFrame::SetEnabled, true);
    p.Integer("Color", TColorTypeInfo(), &TFrame::Color, &TFrame::SetColor).Stored([](const TFrame& f) { return !f.ParentColor(); });
    p.Class("Font", &TFrame::Font, &TFrame::SetFont).Stored([](const TFrame& c) { return !c.ParentFont(); });
    p.Boolean("ParentColor", &TFrame::ParentColor, &TFrame::SetParentColor, true);
    p.Boolean("ParentFont", &TFrame::ParentFont, &TFrame::SetParentFont, true);
    p.Integer("TabOrder", &TFrame::TabOrder, &TFrame::SetTabOrder);
    p.Boolean("Visible", &TFrame::Visible, &TFrame::SetVisible, true);
}

namespace {

class TFrameWidget final : public forms_qt::TWidget<TFrame> {
public:
    explicit TFrameWidget(TFrame* frame) : TWidget(frame) { setAutoFillBackground(true); }
};

}  // namespace

TFrame::TFrame(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 320, 240);
    auto* widget = new TFrameWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

}  // namespace platform
