// TCanvas on a bitmap, painting with QPainter into the bitmap's image. Text is laid out with
// the font's metrics: the top of a line is at y, its baseline at y plus the ascent.
#include "platform/graphics/Canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TCanvas, TPersistent)

TCanvas::TCanvas(TBitmap& bitmap)
    : FBitmap(bitmap),
      FFont(std::make_unique<TFont>()),
      FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

void TCanvas::Changed() { FBitmap.CanvasChanged(); }

void TCanvas::FillRect(const TRect& rect) {
    QImage& image = FBitmap.Image().Pixels;
    if (image.isNull() || FBrush->Style() == bsClear || rect.Right <= rect.Left || rect.Bottom <= rect.Top) return;
    const QRect area = QRect(QPoint(rect.Left, rect.Top), QPoint(rect.Right - 1, rect.Bottom - 1)) & image.rect();
    if (area.isEmpty()) return;
    const QRgb color = graphics_qt::ToQRgb(FBrush->Color());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, color);
    }
    Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    QImage& image = FBitmap.Image().Pixels;
    if (image.isNull() || text.empty()) return;
    const QFont font = graphics_qt::ToQFont(*FFont);
    const QFontMetrics metrics(font);
    const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    {
        QPainter painter(&image);
        if (FBrush->Style() != bsClear)
            painter.fillRect(QRect(x, y, metrics.horizontalAdvance(line), metrics.height()),
                             QColor(graphics_qt::ToQRgb(FBrush->Color())));
        painter.setFont(font);
        painter.setPen(QColor(graphics_qt::ToQRgb(FFont->Color())));
        painter.drawText(QPoint(x, y + metrics.ascent()), line);
    }
    Changed();
}

int TCanvas::TextWidth(const std::string& text) const {
    const QFontMetrics metrics(graphics_qt::ToQFont(*FFont));
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

int TCanvas::TextHeight(const std::string&) const { return QFontMetrics(graphics_qt::ToQFont(*FFont)).height(); }

TColor TCanvas::Pixels(int x, int y) const {
    const QImage& image = FBitmap.Image().Pixels;
    if (!image.valid(x, y)) return -1;
    return graphics_qt::FromQRgb(image.pixel(x, y));
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    QImage& image = FBitmap.Image().Pixels;
    if (!image.valid(x, y)) return;
    image.setPixel(x, y, graphics_qt::ToQRgb(color));
    Changed();
}

}  // namespace platform
