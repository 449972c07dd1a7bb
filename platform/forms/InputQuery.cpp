// The input box: the request to the responder, and the widget library's input dialog when
// none answers.
#include "platform/forms/InputQuery.h"

#include <QApplication>
#include <QInputDialog>

#include "platform/forms/Dialogs.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

bool InputQuery(const std::string& ACaption, const std::string& APrompt, std::string& Value) {
    if (const TDialogResponder& responder = DialogResponder()) {
        // The responder edits a copy, so that a cancel leaves Value alone whatever it did.
        std::string edited = Value;
        TDialogRequest request;
        request.Kind = dkInputQuery;
        request.Caption = ACaption;
        request.Text = APrompt;
        request.Value = &edited;
        const TDialogResponder answer = responder;
        const TModalResult result = answer(request);
        if (result != mrNone) {
            if (result != mrOk) return false;
            Value = std::move(edited);
            return true;
        }
    }
    forms_qt::EnsureApplication();
    QInputDialog dialog(forms_qt::DialogParent());
    forms_qt::KeepAboveParent(dialog);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(forms_qt::ToQString(ACaption));
    dialog.setLabelText(forms_qt::ToQString(APrompt));
    dialog.setTextValue(forms_qt::ToQString(Value));
    if (dialog.exec() != QDialog::Accepted) return false;
    Value = forms_qt::FromQString(dialog.textValue());
    return true;
}

}  // namespace platform
