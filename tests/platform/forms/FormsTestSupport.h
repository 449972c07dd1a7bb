// Helpers of the windows tests: a dialog recorder (the responder that answers and remembers
// every box and modal form), clicks and keys posted through the event queue, and a window's
// picture as the widget library renders it.
#pragma once

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/FormsQt_p.h"

namespace formstest {

// Installs itself as the dialog responder for its lifetime. Message boxes are answered with
// the queued answers, then with mrOk; modal forms with mrNone (shown for real) unless an
// answer is queued.
class TDialogRecorder {
public:
    TDialogRecorder() {
        FPrevious = platform::SetDialogResponder([this](const platform::TDialogRequest& request) {
            Requests.push_back(request);
            if (!Answers.empty()) {
                const platform::TModalResult answer = Answers.front();
                Answers.pop_front();
                return answer;
            }
            return request.Kind == platform::dkMessage ? platform::mrOk : platform::mrNone;
        });
    }
    ~TDialogRecorder() { platform::SetDialogResponder(std::move(FPrevious)); }
    TDialogRecorder(const TDialogRecorder&) = delete;
    TDialogRecorder& operator=(const TDialogRecorder&) = delete;

    std::vector<platform::TDialogRequest> Requests;
    std::deque<platform::TModalResult> Answers;

private:
    platform::TDialogResponder FPrevious;
};

inline QWidget* Widget(const platform::TControl* control) { return platform::forms_qt::WidgetOf(control); }

// A left click at the middle of the control, posted: it is handled by whatever loop runs next.
inline void PostClick(const platform::TControl* control) {
    QWidget* widget = Widget(control);
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// A key pressed on the control's widget, posted.
inline void PostKey(const platform::TControl* control, int key) {
    QCoreApplication::postEvent(Widget(control), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

// Runs `action` from the event loop that runs next (a modal loop, Run).
inline void Later(std::function<void()> action) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

// The control as the widget library paints it, in its own coordinates.
inline QImage Grab(const platform::TControl* control) { return Widget(control)->grab().toImage(); }

inline QRgb Rgb(platform::TColor color) { return platform::forms_qt::ToQColor(color).rgb(); }

}  // namespace formstest
