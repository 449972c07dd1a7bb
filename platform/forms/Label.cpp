// The label, drawn by a widget of its own so that its text, colour and accelerator look the
// same on every style.
#include "platform/forms/Label.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/graphics/GraphicsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TLabel, TGraphicControl, p) {
    p.Enum("Align", &TLabel::Align, &TLabel::SetAlign, alNone);
    p.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, taLeftJustify);
    p.Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true);
    p.String("Caption", &TLabel::Caption, &TLabel::SetCaption);
    p.Integer("Color", TColorTypeInfo(), &TLabel::Color, &TLabel::SetColor).Stored([](const TLabel& l) { return !l.ParentColor(); });
    p.Boolean("Enabled", &TLabel::Enabled, &TLabel::SetEnabled, true);
    p.Class("Font", &TLabel::Font, &TLabel::SetFont).Stored([](const TLabel& c) { return !c.ParentFont(); });
    p.Boolean("ParentColor", &TLabel::ParentColor, &TLabel::SetParentColor, true);
    p.Boolean("ParentFont", &TLabel::ParentFont, &TLabel::SetParentFont, true);
    p.Boolean("Visible", &TLabel::Visible, &TLabel::SetVisible, true);
}

namespace {

int TextFlags(TAlignment alignment) {
    const int horizontal = alignment == taRightJustify ? Qt::AlignRight
                         : alignment == taCenter       ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
    return horizontal | Qt::AlignTop | Qt::TextShowMnemonic;
}

class TLabelWidget final : public forms_qt::TWidget<TLabel> {
public:
    using TWidget::TWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const TLabel* label = Owner();
        if (label == nullptr) return;
        QPainter painter(this);
        painter.fillRect(rect(), forms_qt::ToQColor(label->Color()));
        painter.setFont(font());
        painter.setPen(forms_qt::ToQColor(label->Enabled() ? label->Font()->Color() : clGrayText));
        painter.drawText(rect(), TextFlags(label->Alignment()), forms_qt::ToQString(label->Caption()));
    }
};

}  // namespace

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
    auto* widget = new TLabelWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

void TLabel::SetAlignment(TAlignment value) {
    if (value == FAlignment) return;
    FAlignment = value;
    Invalidate();
}

void TLabel::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    AdjustBounds();
}

void TLabel::FontChanged() {
    TGraphicControl::FontChanged();
    AdjustBounds();
}

void TLabel::CaptionChanged() {
    TGraphicControl::CaptionChanged();
    AdjustBounds();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

// The text's size in the font; an empty caption (or a lone &) measures as one blank, so that
// the label keeps the height of a line.
void TLabel::AdjustBounds() {
    if (!FAutoSize || IsLoading()) return;
    std::string text = Caption();
    if (text.empty() || text == "&") text += ' ';
    const QFontMetrics metrics(graphics_qt::ToQFont(*Font()));
    const QSize size = metrics.size(Qt::TextShowMnemonic, forms_qt::ToQString(text));
    const int left = FAlignment == taRightJustify ? Left() + Width() - size.width() : Left();
    SetBounds(left, Top(), size.width(), size.height());
}

}  // namespace platform
