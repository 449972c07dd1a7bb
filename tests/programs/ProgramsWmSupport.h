// Helpers of the programs' window tests under a window manager: a responder that answers the
// file dialogs with the names a test picks (or a cancel) and lets every box be shown for real,
// and the window shown and active with the control that then has the focus.
#pragma once

#include <QApplication>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/Dialogs.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsQt_p.h"
#include "tests/support/WindowSession.h"

namespace programstest {

class TFileAnswers {
public:
    TFileAnswers() {
        FPrevious = platform::SetDialogResponder([this](const platform::TDialogRequest& request) {
            if (request.Kind != platform::dkOpenFile && request.Kind != platform::dkSaveFile) return platform::mrNone;
            ++Asked;
            if (Files.empty() || !Files.front()) {
                if (!Files.empty()) Files.pop_front();
                return platform::mrCancel;
            }
            *request.FileNames = *Files.front();
            Files.pop_front();
            return platform::mrOk;
        });
    }
    ~TFileAnswers() { platform::SetDialogResponder(std::move(FPrevious)); }
    TFileAnswers(const TFileAnswers&) = delete;
    TFileAnswers& operator=(const TFileAnswers&) = delete;

    std::deque<std::optional<std::vector<std::string>>> Files;
    int Asked = 0;  // file dialogs asked for

private:
    platform::TDialogResponder FPrevious;
};

// The control that has the keyboard focus; null for none.
inline platform::TWinControl* Focused() {
    return dynamic_cast<platform::TWinControl*>(platform::forms_qt::ControlOf(QApplication::focusWidget()));
}

// Shows `form` and waits until it is the active window with a control focused.
inline bool ShowActive(platform::TCustomForm& form) {
    form.Show();
    return testsupport::WaitFor([&] {
        return QApplication::activeWindow() == platform::forms_qt::WidgetOf(&form) && Focused() != nullptr;
    });
}

}  // namespace programstest
