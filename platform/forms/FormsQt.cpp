// The bridge to the widget library: the QApplication (made for the graphics layer too, so
// that text painted before the first window does not make a lesser application object), the
// event loops that Terminate ends, and conversions.
#include "platform/forms/FormsQt_p.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/graphics/GraphicsQt_p.h"
#include "platform/rtl/FileName.h"

namespace platform::forms_qt {

namespace {

QApplication* widgetApplication = nullptr;
std::vector<QEventLoop*> runningLoops;

[[maybe_unused]] const bool makerSet = [] {
    graphics_qt::SetApplicationMaker(&EnsureApplication);
    return true;
}();

}  // namespace

void EnsureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // The QApplication keeps references to argc and argv, so they live as long as it does.
    static std::string program = ExecutableName();
    static int argc = 1;
    static char* argv[] = {program.data(), nullptr};
    widgetApplication = new QApplication(argc, argv);
    // Our loops end when the program says so, not when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
}

QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* active = QApplication::activeWindow();
    QWidget* onTop = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
        if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) continue;
        // The active one first, when several stay on top.
        if (onTop == nullptr || window == active) onTop = window;
    }
    return onTop != nullptr ? onTop : active;
}

void KeepAboveParent(QWidget& dialog) {
    const QWidget* parent = dialog.parentWidget();
    if (parent != nullptr && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void ExecLoop(QEventLoop& loop) {
    if (Application->Terminated()) return;
    runningLoops.push_back(&loop);
    loop.exec();
    std::erase(runningLoops, &loop);
}

void QuitLoops() {
    for (QEventLoop* loop : runningLoops) loop->quit();
}

void HandleCurrentException(TObject* sender) noexcept {
    try {
        Application->HandleException(sender);
    } catch (const std::exception& e) {
        // The error box itself failed; the event loop must still not see it.
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown error while showing an error\n");
    }
}

TControl* ControlOf(const QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget())
        if (const auto* back = dynamic_cast<const TControlWidget*>(widget))
            if (back->Control() != nullptr) return back->Control();
    return nullptr;
}

QColor ToQColor(TColor color) { return QColor::fromRgb(graphics_qt::ToQRgb(color)); }

void ApplyColors(QWidget& widget, TColor background, TColor text) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, ToQColor(background));
    const QColor foreground = ToQColor(text);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(QPalette::Active, role, foreground);
        palette.setColor(QPalette::Inactive, role, foreground);
    }
    widget.setPalette(palette);
}

Qt::CursorShape ToCursorShape(TCursor cursor) {
    switch (cursor) {
        case crHourGlass: return Qt::WaitCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
    }
}

void Frame3D(QPainter& painter, QRect& rect, TColor top, TColor bottom) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const QColor topColor = ToQColor(top);
    const QColor bottomColor = ToQColor(bottom);
    const int l = rect.left();
    const int t = rect.top();
    const int w = rect.width();
    const int h = rect.height();
    painter.fillRect(QRect(l, t, std::max(w - 1, 1), 1), topColor);
    painter.fillRect(QRect(l, t, 1, std::max(h - 1, 1)), topColor);
    painter.fillRect(QRect(l + w - 1, t, 1, h), bottomColor);
    painter.fillRect(QRect(l, t + h - 1, w, 1), bottomColor);
    rect.adjust(1, 1, -1, -1);
}

}  // namespace platform::forms_qt
