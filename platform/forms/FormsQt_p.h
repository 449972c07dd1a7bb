// Private to the sources of platform/forms (and to its tests): the bridge to the widget
// library. No public header includes this one, so only these sources see Qt. It holds the
// widget application object, the guard that keeps exceptions out of the event loop, the link
// between a control and its widget, and conversions of colours, fonts and cursors.
#pragma once

#include <QColor>
#include <QEventLoop>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>

#include "platform/forms/Control.h"

namespace platform {
struct TDialogRequest;
}  // namespace platform

namespace platform::forms_qt {

// Asks the dialog responder about the box `request` describes (its DlgType, Caption, Text and
// Buttons) and, when it does not answer, shows the box and waits for a button; returns the
// modal result of the button.
TModalResult RunMessageBox(const TDialogRequest& request);

// The window that a box or dialog opened now belongs to, so that it comes up above every
// window of ours that the person sees: the modal window in front, else a shown window that
// stays on top (the progress window of a run), else the active window; null when none is shown.
QWidget* DialogParent();
// Gives `dialog`, made with DialogParent() as its parent, the stays-on-top flag when its parent
// has it, so that it is not shown in a lower layer than the window it belongs to.
void KeepAboveParent(QWidget& dialog);

// Makes sure the QApplication exists: made once, on the platform the environment names, and
// kept until the process ends (it cannot be destroyed after main returns).
void EnsureApplication();

// Runs `loop` (Run's or a modal form's) until it is quit or the application terminates;
// returns at once once terminated.
void ExecLoop(QEventLoop& loop);
// Quits every loop that ExecLoop runs.
void QuitLoops();

// Hands the exception being handled to Application's HandleException; never throws.
void HandleCurrentException(TObject* sender) noexcept;

// Runs `action`, a handler that the widget library calls (a click, a close, a timer, a key):
// an exception it raises goes to the application's HandleException and stops here, so that no
// exception crosses the event loop.
template <class F>
void Guarded(TObject* sender, F&& action) noexcept {
    try {
        action();
    } catch (...) {
        HandleCurrentException(sender);
    }
}

// The way back from a widget to the control it shows; null once the control is being
// destroyed, so that a late event reaches nothing.
class TControlWidget {
public:
    virtual ~TControlWidget() = default;
    TControl* Control() const { return FControl; }
    void SetControl(TControl* control) { FControl = control; }

private:
    TControl* FControl = nullptr;
};

namespace detail {

// A base that makes the QApplication before the widget's own base needs it.
struct TApplicationFirst {
    TApplicationFirst() { EnsureApplication(); }
};

}  // namespace detail

// A widget of class W showing a control of class C. Owner() is null once the control is
// being destroyed; every handler checks it.
template <class C, class W = QWidget>
class TWidget : private detail::TApplicationFirst, public W, public TControlWidget {
public:
    explicit TWidget(C* control) : W(nullptr) { SetControl(control); }
    C* Owner() const { return static_cast<C*>(Control()); }
};

// What a control keeps of its widget.
struct TWidgetLink {
    QPointer<QWidget> Widget;
    TControlWidget* Back = nullptr;
};

struct TControlAccess {
    // Gives `control` the widget its class made and shows the control's settings on it. Called
    // once, from the constructor of the class that makes the widget.
    static void Attach(TControl& control, QWidget* widget, TControlWidget* back);
    static QWidget* Widget(const TControl& control) { return control.FWidget->Widget.data(); }
    // Shows the control's bounds, visibility, colours and font on its widget again.
    static void Refresh(TControl& control);
};

// The widget that shows `control`; null for none.
inline QWidget* WidgetOf(const TControl* control) {
    return control != nullptr ? TControlAccess::Widget(*control) : nullptr;
}
// The control that `widget`, or the nearest widget around it, shows; null when none.
TControl* ControlOf(const QWidget* widget);

inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }
inline std::string FromQString(const QString& text) { return text.toStdString(); }
// A colour to paint with: system colours resolved against the fixed theme.
QColor ToQColor(TColor color);
// The background colour and the text colour of `widget`'s palette.
void ApplyColors(QWidget& widget, TColor background, TColor text);
// The shape of a platform cursor; the arrow for a number without one.
Qt::CursorShape ToCursorShape(TCursor cursor);

// One pixel of frame around `rect`: its top row and left column in `top`, its right column
// and bottom row in `bottom` (which has the top-right and bottom-left corners); `rect` then
// shrinks by a pixel on each side.
void Frame3D(QPainter& painter, QRect& rect, TColor top, TColor bottom);

}  // namespace platform::forms_qt
