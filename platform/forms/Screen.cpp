// The application-wide cursor, kept as the widget library's override cursor.
#include "platform/forms/Screen.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/forms/FormsQt_p.h"

namespace platform {

PLATFORM_IMPLEMENT_CLASS(TScreen, TComponent)

TScreen::~TScreen() {
    if (FOverriding && QCoreApplication::instance() != nullptr) QGuiApplication::restoreOverrideCursor();
}

void TScreen::SetCursor(TCursor value) {
    if (value == FCursor) return;
    FCursor = value;
    forms_qt::EnsureApplication();
    if (value == crDefault) {
        if (FOverriding) QGuiApplication::restoreOverrideCursor();
        FOverriding = false;
    } else if (FOverriding) {
        QGuiApplication::changeOverrideCursor(QCursor(forms_qt::ToCursorShape(value)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(forms_qt::ToCursorShape(value)));
        FOverriding = true;
    }
}

TScreen* TScreenObject::Get() const {
    // Kept until the process ends, like the widget application its cursor lives in.
    static TScreen* const screen = new TScreen(nullptr);
    return screen;
}

}  // namespace platform
