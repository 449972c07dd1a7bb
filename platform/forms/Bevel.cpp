// The bevel's drawing. Two colours: the first (shadow when lowered, highlight when raised)
// goes on the top and left lines, the second on the bottom and right ones.
#include "platform/forms/Bevel.h"

#include <QPainter>

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TBevelShape, "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
                        "bsSpacer")
PLATFORM_IMPLEMENT_ENUM(TBevelStyle, "bsLowered", "bsRaised")

PLATFORM_IMPLEMENT_PUBLISHED(TBevel, TGraphicControl, p) {
    p.Enum("Align", &TBevel::Align, &TBevel::SetAlign, alNone);
    p.Enum("Shape", &TBevel::Shape, &TBevel::SetShape, bsBox);
    p.Enum("Style", &TBevel::Style, &TBevel::SetStyle, bsLowered);
    p.Boolean("Visible", &TBevel::Visible, &TBevel::SetVisible, true);
}

namespace {

// The box from left,top to right,bottom (both inclusive): the left column and the top row
// (but its last pixel) in `first`, the right column (but its last pixel) and the bottom row
// (but its first pixel) in `second`.
void BevelRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& first,
               const QColor& second) {
    if (right < left || bottom < top) return;
    painter.fillRect(QRect(left, top, 1, bottom - top + 1), first);
    painter.fillRect(QRect(left, top, right - left, 1), first);
    painter.fillRect(QRect(right, top, 1, bottom - top), second);
    painter.fillRect(QRect(left + 1, bottom, right - left, 1), second);
}

class TBevelWidget final : public forms_qt::TWidget<TBevel> {
public:
    using TWidget::TWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const TBevel* bevel = Owner();
        if (bevel == nullptr) return;
        QPainter painter(this);
        const bool lowered = bevel->Style() == bsLowered;
        const QColor first = forms_qt::ToQColor(lowered ? clBtnShadow : clBtnHighlight);
        const QColor second = forms_qt::ToQColor(lowered ? clBtnHighlight : clBtnShadow);
        const int w = width();
        const int h = height();
        switch (bevel->Shape()) {
            case bsBox: BevelRect(painter, 0, 0, w - 1, h - 1, first, second); break;
            case bsFrame:
                BevelRect(painter, 1, 1, w - 1, h - 1, second, second);
                BevelRect(painter, 0, 0, w - 2, h - 2, first, first);
                break;
            case bsTopLine:
                painter.fillRect(QRect(0, 0, w, 1), first);
                painter.fillRect(QRect(0, 1, w, 1), second);
                break;
            case bsBottomLine:
                painter.fillRect(QRect(0, h - 2, w, 1), first);
                painter.fillRect(QRect(0, h - 1, w, 1), second);
                break;
            case bsLeftLine:
                painter.fillRect(QRect(0, 0, 1, h), first);
                painter.fillRect(QRect(1, 0, 1, h), second);
                break;
            case bsRightLine:
                painter.fillRect(QRect(w - 2, 0, 1, h), first);
                painter.fillRect(QRect(w - 1, 0, 1, h), second);
                break;
            case bsSpacer: break;
        }
    }
};

}  // namespace

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 50, 50);
    auto* widget = new TBevelWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

void TBevel::SetShape(TBevelShape value) {
    if (value == FShape) return;
    FShape = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    Invalidate();
}

}  // namespace platform
