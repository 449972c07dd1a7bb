// The animation: our copy-files clip drawn frame by frame into the control, centred, driven by
// a timer of the widget.
#include "platform/forms/Animate.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TCommonAVI, "aviNone", "aviFindFolder", "aviFindFile", "aviFindComputer", "aviCopyFiles",
                        "aviCopyFile", "aviRecycleFile", "aviEmptyRecycle", "aviDeleteFile")

PLATFORM_IMPLEMENT_PUBLISHED(TAnimate, TWinControl, p) {
    p.Enum("Align", &TAnimate::Align, &TAnimate::SetAlign, alNone);
    p.Boolean("Active", &TAnimate::Active, &TAnimate::SetActive, false);
    p.Boolean("AutoSize", &TAnimate::AutoSize, &TAnimate::SetAutoSize, true);
    p.Integer("Color", TColorTypeInfo(), &TAnimate::Color, &TAnimate::SetColor).Stored([](const TAnimate& a) { return !a.ParentColor(); });
    p.Enum("CommonAVI", &TAnimate::CommonAVI, &TAnimate::SetCommonAVI, aviNone);
    p.Boolean("ParentColor", &TAnimate::ParentColor, &TAnimate::SetParentColor, true);
    p.Integer("StopFrame", &TAnimate::StopFrame, &TAnimate::SetStopFrame, 0);
    p.Boolean("Transparent", &TAnimate::Transparent, &TAnimate::SetTransparent, true);
    p.Boolean("Visible", &TAnimate::Visible, &TAnimate::SetVisible, true);
}

namespace {

constexpr int CopyFramesCount = 34;
constexpr int ClipWidth = 272;
constexpr int ClipHeight = 60;
constexpr int FrameMilliseconds = 1000 / 15;

// A folder with its tab, its back at x,y.
void PaintFolder(QPainter& painter, int x, int y) {
    const QColor body(230, 190, 60);
    const QColor edge(150, 110, 20);
    painter.setPen(edge);
    painter.setBrush(body);
    painter.drawRect(x, y + 6, 44, 30);
    painter.drawRect(x, y, 16, 6);
    painter.setBrush(body.lighter(115));
    painter.drawRect(x + 2, y + 12, 44, 24);
}

// A sheet of paper with a few lines of text, its corner at x,y.
void PaintSheet(QPainter& painter, int x, int y) {
    painter.setPen(QColor(0, 0, 0));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawRect(x, y, 14, 18);
    painter.setPen(QColor(0, 0, 128));
    for (int line = 0; line < 4; ++line) painter.drawLine(x + 3, y + 4 + line * 3, x + 11, y + 4 + line * 3);
}

// Frame `frame` (1..CopyFramesCount) of the copy-files clip in the clip's box at origin.
void PaintCopyFiles(QPainter& painter, const QPoint& origin, int frame) {
    painter.save();
    painter.translate(origin);
    // Kept within the middle 44 rows, so that a control of a dialog's usual height shows it all.
    PaintFolder(painter, 8, 12);
    PaintFolder(painter, ClipWidth - 56, 12);
    // The sheet rises out of the left folder and drops into the right one along an arc.
    const double t = static_cast<double>(frame - 1) / (CopyFramesCount - 1);
    const int x = static_cast<int>(std::lround(30 + t * (ClipWidth - 84)));
    const int y = static_cast<int>(std::lround(20 - 11 * std::sin(t * 3.14159265358979)));
    PaintSheet(painter, x, y);
    painter.restore();
}

}  // namespace

class TAnimateWidget final : public forms_qt::TWidget<TAnimate> {
public:
    explicit TAnimateWidget(TAnimate* animate) : TWidget(animate) {
        FTimer.setInterval(FrameMilliseconds);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (TAnimate* owner = Owner()) forms_qt::Guarded(owner, [owner] { owner->NextFrame(); });
        });
    }
    QTimer& Timer() { return FTimer; }

protected:
    void paintEvent(QPaintEvent*) override {
        const TAnimate* animate = Owner();
        if (animate == nullptr) return;
        QPainter painter(this);
        if (!animate->Transparent()) painter.fillRect(rect(), forms_qt::ToQColor(animate->Color()));
        if (animate->CommonAVI() != aviCopyFiles || animate->Frame() == 0) return;
        painter.setClipRect(rect());
        const QPoint origin((width() - ClipWidth) / 2, (height() - ClipHeight) / 2);
        PaintCopyFiles(painter, origin, animate->Frame());
    }

private:
    QTimer FTimer{this};
};

namespace {

TAnimateWidget* WidgetOfAnimate(const TAnimate* animate) {
    return static_cast<TAnimateWidget*>(forms_qt::WidgetOf(animate));
}

}  // namespace

TAnimate::TAnimate(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 100, 80);
    auto* widget = new TAnimateWidget(this);
    forms_qt::TControlAccess::Attach(*this, widget, widget);
}

int TAnimate::FrameCount() const { return FCommonAVI == aviCopyFiles ? CopyFramesCount : 0; }

void TAnimate::SetActive(bool value) {
    if (IsLoading()) {
        FActivateWhenLoaded = value;
        return;
    }
    if (value && FrameCount() == 0) value = false;
    if (value == FActive) return;
    FActive = value;
    TAnimateWidget* widget = WidgetOfAnimate(this);
    if (value) {
        FFrame = 1;
        widget->Timer().start();
    } else {
        widget->Timer().stop();
    }
    Invalidate();
}

void TAnimate::SetAutoSize(bool value) {
    if (value == FAutoSize) return;
    FAutoSize = value;
    AdjustSize();
}

void TAnimate::SetCommonAVI(TCommonAVI value) {
    if (value == FCommonAVI) return;
    SetActive(false);
    FCommonAVI = value;
    FFrame = FrameCount() > 0 ? 1 : 0;
    FStopFrame = FrameCount();
    AdjustSize();
    Invalidate();
}

void TAnimate::SetTransparent(bool value) {
    if (value == FTransparent) return;
    FTransparent = value;
    Invalidate();
}

void TAnimate::Loaded() {
    TWinControl::Loaded();
    if (FActivateWhenLoaded) SetActive(true);
    FActivateWhenLoaded = false;
}

void TAnimate::NextFrame() {
    const int count = FrameCount();
    if (count == 0) return;
    const int stop = FStopFrame >= 1 && FStopFrame <= count ? FStopFrame : count;
    FFrame = FFrame >= stop ? 1 : FFrame + 1;
    Invalidate();
}

void TAnimate::AdjustSize() {
    if (FAutoSize && FrameCount() > 0) SetBounds(Left(), Top(), ClipWidth, ClipHeight);
}

}  // namespace platform
