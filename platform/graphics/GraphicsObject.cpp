// The change bookkeeping of the drawing tools: a setter that changes nothing fires no event.
#include "platform/graphics/GraphicsObject.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TGraphicsObject, TPersistent)
PLATFORM_IMPLEMENT_CLASS(TBrush, TGraphicsObject)
PLATFORM_IMPLEMENT_CLASS(TPen, TGraphicsObject)

void TGraphicsObject::Changed() {
    if (FOnChange) FOnChange(this);
}

void TBrush::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TBrush::Assign(const TPersistent* source) {
    const auto* brush = dynamic_cast<const TBrush*>(source);
    if (brush == nullptr) {
        inherited::Assign(source);
        return;
    }
    if (brush->FColor == FColor && brush->FStyle == FStyle) return;
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
}

void TPen::SetColor(TColor color) {
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TPen::SetWidth(int width) {
    if (width == FWidth) return;
    FWidth = width;
    Changed();
}

void TPen::Assign(const TPersistent* source) {
    const auto* pen = dynamic_cast<const TPen*>(source);
    if (pen == nullptr) {
        inherited::Assign(source);
        return;
    }
    if (pen->FColor == FColor && pen->FWidth == FWidth) return;
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    Changed();
}

}  // namespace platform
