// The speed button, drawn by a widget of its own: the face in the button colour with a raised
// (or, while pressed, lowered) frame, the glyph's picture for the state with its transparent
// colour left out, and the caption to the right of it.
#include "platform/forms/SpeedButton.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"
#include "platform/graphics/Bitmap.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TSpeedButton, TGraphicControl, p) {
    p.String("Caption", &TSpeedButton::Caption, &TSpeedButton::SetCaption);
    p.Boolean("Enabled", &TSpeedButton::Enabled, &TSpeedButton::SetEnabled, true);
    p.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false);
    p.Class("Font", &TSpeedButton::Font, &TSpeedButton::SetFont).Stored([](const TSpeedButton& c) { return !c.ParentFont(); });
    p.Class("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph);
    p.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1);
    p.Boolean("ParentFont", &TSpeedButton::ParentFont, &TSpeedButton::SetParentFont, true);
    p.Boolean("Visible", &TSpeedButton::Visible, &TSpeedButton::SetVisible, true);
    p.Event("OnClick", &TSpeedButton::OnClick, &TSpeedButton::SetOnClick);
}

namespace {

// The glyph as an image with alpha: every pixel of the bottom-left pixel's colour clear.
QImage TransparentImage(const TBitmap& glyph) {
    if (glyph.Empty()) return {};
    TMemoryStream stream;
    glyph.SaveToStream(stream);
    QImage image = QImage::fromData(static_cast<const uchar*>(stream.Memory()), static_cast<int>(stream.Size()), "BMP")
                       .convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return {};
    const QRgb clear = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == clear) image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

// The picture's shape, in `color`: each visible pixel that is not light.
QImage Silhouette(const QImage& picture, QRgb color) {
    QImage shape(picture.size(), QImage::Format_ARGB32);
    shape.fill(Qt::transparent);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (qAlpha(p) != 0 && qGray(p) < 192) shape.setPixel(x, y, color);
        }
    return shape;
}

}  // namespace

class TSpeedButtonWidgetAccess {
public:
    static TSpeedButton* Self(const TSpeedButton* button) { return const_cast<TSpeedButton*>(button); }
    static bool& Pressed(TSpeedButton& b) { return b.FPressed; }
    static bool& Hot(TSpeedButton& b) { return b.FHot; }

    static void Paint(QPainter& painter, const QRect& area, const TSpeedButton& button) {
        painter.fillRect(area, forms_qt::ToQColor(clBtnFace));
        QRect rect = area;
        const bool pressed = button.FPressed && button.FHot;
        if (pressed) {
            forms_qt::Frame3D(painter, rect, clBtnShadow, clBtnHighlight);
        } else if (!button.FFlat || (button.FHot && button.Enabled())) {
            forms_qt::Frame3D(painter, rect, clBtnHighlight, cl3DDkShadow);
            forms_qt::Frame3D(painter, rect, clBtnFace, clBtnShadow);
        }
        const int offset = pressed ? 1 : 0;
        QImage picture = Picture(button, pressed);
        const QString caption = forms_qt::ToQString(button.Caption());
        const QFontMetrics metrics(painter.font());
        const int gap = !picture.isNull() && !caption.isEmpty() ? 4 : 0;
        const int textWidth = caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption);
        const int total = picture.width() + gap + textWidth;
        int x = area.left() + (area.width() - total + 1) / 2 + offset;
        if (!picture.isNull()) {
            const int y = area.top() + (area.height() - picture.height() + 1) / 2 + offset;
            painter.drawImage(x, y, picture);
            x += picture.width() + gap;
        }
        if (!caption.isEmpty()) {
            painter.setPen(forms_qt::ToQColor(button.Enabled() ? button.Font()->Color() : clGrayText));
            painter.drawText(QRect(x, area.top() + offset, textWidth, area.height()),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, caption);
        }
    }

    // The picture for the button's state, from the glyph's pictures side by side.
    static QImage Picture(const TSpeedButton& button, bool pressed) {
        const QImage glyph = TransparentImage(*button.FGlyph);
        if (glyph.isNull()) return {};
        const int count = std::min(button.FNumGlyphs, std::max(glyph.width(), 1));
        const int width = glyph.width() / count;
        auto part = [&](int index) { return glyph.copy(index * width, 0, width, glyph.height()); };
        if (!button.Enabled()) {
            if (count >= 2) return part(1);
            // Embossed: the shape in the highlight colour one pixel down and right, and in the
            // shadow colour on top of it.
            const QImage up = part(0);
            QImage embossed(up.width() + 1, up.height() + 1, QImage::Format_ARGB32);
            embossed.fill(Qt::transparent);
            QPainter p(&embossed);
            p.drawImage(1, 1, Silhouette(up, forms_qt::ToQColor(clBtnHighlight).rgba()));
            p.drawImage(0, 0, Silhouette(up, forms_qt::ToQColor(clBtnShadow).rgba()));
            return embossed;
        }
        if (pressed && count >= 3) return part(2);
        return part(0);
    }
};

namespace {

class TSpeedButtonWidget final : public forms_qt::TWidget<TSpeedButton> {
public:
    explicit TSpeedButtonWidget(TSpeedButton* button) : TWidget(button) { setMouseTracking(true); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (const TSpeedButton* button = Owner()) {
            QPainter painter(this);
            painter.setFont(font());
            TSpeedButtonWidgetAccess::Paint(painter, rect(), *button);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        TSpeedButton* button = Owner();
        if (button == nullptr || event->button() != Qt::LeftButton) return;
        TSpeedButtonWidgetAccess::Pressed(*button) = true;
        TSpeedButtonWidgetAccess::Hot(*button) = true;
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (TSpeedButton* button = Owner()) SetHot(*button, rect().contains(event->position().toPoint()));
    }
    void leaveEvent(QEvent*) override {
        if (TSpeedButton* button = Owner()) SetHot(*button, false);
    }
    void enterEvent(QEnterEvent*) override {
        if (TSpeedButton* button = Owner()) SetHot(*button, true);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        TSpeedButton* button = Owner();
        if (button == nullptr || event->button() != Qt::LeftButton) return;
        const bool wasPressed = TSpeedButtonWidgetAccess::Pressed(*button);
        TSpeedButtonWidgetAccess::Pressed(*button) = false;
        const bool inside = rect().contains(event->position().toPoint());
        update();
        if (wasPressed && inside) forms_qt::Guarded(button, [button] { button->Click(); });
    }

private:
    void SetHot(TSpeedButton& button, bool hot) {
        if (TSpeedButtonWidgetAccess::Hot(button) == hot) return;
        TSpeedButtonWidgetAccess::Hot(button) = hot;
        update();
    }
};

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, 23, 22);
    auto* widget = new TSpeedButtonWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
    FGlyph->SetOnChange([this](TObject*) { Invalidate(); });
}

TSpeedButton::~TSpeedButton() { FGlyph->SetOnChange({}); }

void TSpeedButton::SetGlyph(const TBitmap* glyph) { FGlyph->Assign(glyph); }

void TSpeedButton::SetNumGlyphs(int value) {
    value = std::clamp(value, 1, 4);
    if (value == FNumGlyphs) return;
    FNumGlyphs = value;
    Invalidate();
}

void TSpeedButton::SetFlat(bool value) {
    if (value == FFlat) return;
    FFlat = value;
    Invalidate();
}

}  // namespace platform
