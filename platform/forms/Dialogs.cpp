// MessageDlg, the dialog responder, and the message box that both MessageDlg and the
// application's MessageBox show when no responder answers.
#include "platform/forms/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

#include "platform/forms/Application.h"
#include "platform/forms/FormsConsts.h"
#include "platform/forms/FormsQt_p.h"

namespace platform {

namespace {

// The responder lives in a function-local static, so it is built on first use and the same object
// is read and replaced by SetDialogResponder, DialogResponder and RunMessageBox.
TDialogResponder& Responder() {
    static TDialogResponder responder;
    return responder;
}

// The order in which RunMessageBox adds the requested buttons to the box; walking this array
// instead of the set keeps that order fixed however the set was built.
constexpr TMsgDlgBtn AllButtons[] = {mbYes,   mbNo,     mbOK,  mbCancel,  mbAbort,    mbRetry,
                                     mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};

// What one button needs in the box: the caption it shows, its role in QMessageBox, and the modal
// result a click on it returns.
struct TButtonInfo {
    const char* Caption;
    QMessageBox::ButtonRole Role;
    TModalResult Result;
};

// Help maps to mrNone, so a click on Help gives mrNone as the box's result.
TButtonInfo InfoOf(TMsgDlgBtn button) {
    switch (button) {
        case mbYes: return {formsconsts::SMsgDlgYes, QMessageBox::YesRole, mrYes};
        case mbNo: return {formsconsts::SMsgDlgNo, QMessageBox::NoRole, mrNo};
        case mbOK: return {formsconsts::SMsgDlgOK, QMessageBox::AcceptRole, mrOk};
        case mbCancel: return {formsconsts::SMsgDlgCancel, QMessageBox::RejectRole, mrCancel};
        case mbAbort: return {formsconsts::SMsgDlgAbort, QMessageBox::RejectRole, mrAbort};
        case mbRetry: return {formsconsts::SMsgDlgRetry, QMessageBox::AcceptRole, mrRetry};
        case mbIgnore: return {formsconsts::SMsgDlgIgnore, QMessageBox::AcceptRole, mrIgnore};
        case mbAll: return {formsconsts::SMsgDlgAll, QMessageBox::YesRole, mrAll};
        case mbNoToAll: return {formsconsts::SMsgDlgNoToAll, QMessageBox::NoRole, mrNoToAll};
        case mbYesToAll: return {formsconsts::SMsgDlgYesToAll, QMessageBox::YesRole, mrYesToAll};
        case mbHelp: return {formsconsts::SMsgDlgHelp, QMessageBox::HelpRole, mrNone};
    }
    // Reached only for a value outside the enumerators: an empty caption with InvalidRole.
    return {"", QMessageBox::InvalidRole, mrNone};
}

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return QMessageBox::Warning;
        case mtError: return QMessageBox::Critical;
        case mtInformation: return QMessageBox::Information;
        case mtConfirmation: return QMessageBox::Question;
        case mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// mtCustom gives an empty caption here because MessageDlg puts the application's title in its
// place.
const char* CaptionOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return formsconsts::SMsgDlgWarning;
        case mtError: return formsconsts::SMsgDlgError;
        case mtInformation: return formsconsts::SMsgDlgInformation;
        case mtConfirmation: return formsconsts::SMsgDlgConfirm;
        case mtCustom: return "";
    }
    return "";
}

}  // namespace

// The old responder is moved out before the new one is moved in, so the caller gets it back;
// passing that value to SetDialogResponder again restores the earlier responder.
TDialogResponder SetDialogResponder(TDialogResponder responder) {
    TDialogResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

// The reference is to the shared object, so what it refers to changes with the next
// SetDialogResponder.
const TDialogResponder& DialogResponder() { return Responder(); }

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
    TDialogRequest request;
    request.Kind = dkMessage;
    request.DlgType = DlgType;
    // For example, mtError takes the Error caption, while mtCustom takes Application->Title().
    request.Caption = DlgType == mtCustom ? Application->Title() : CaptionOf(DlgType);
    request.Text = Msg;
    request.Buttons = Buttons;
    request.HelpContext = HelpCtx;
    return forms_qt::RunMessageBox(request);
}

namespace forms_qt {

TModalResult RunMessageBox(const TDialogRequest& request) {
    // An empty std::function converts to false, so without a responder the box goes straight to
    // the widget library.
    if (const TDialogResponder& responder = Responder()) {
        // A copy, so that a responder that replaces itself stays alive while it answers.
        const TDialogResponder answer = responder;
        const TModalResult result = answer(request);
        // A responder answering mrNone lets the box be shown to the person as usual.
        if (result != mrNone) return result;
    }
    EnsureApplication();
    // Owned by the window in front: a box raised during a run comes up above its progress window.
    QMessageBox box(IconOf(request.DlgType), ToQString(request.Caption), ToQString(request.Text),
                    QMessageBox::NoButton, DialogParent());
    KeepAboveParent(box);
    // results maps each added widget to the modal result a click returns; buttons maps each
    // requested button to its widget so the default and escape buttons can be chosen.
    std::map<QAbstractButton*, TModalResult> results;
    std::map<TMsgDlgBtn, QPushButton*> buttons;
    for (TMsgDlgBtn button : AllButtons) {
        if (!request.Buttons.Contains(button)) continue;
        const TButtonInfo info = InfoOf(button);
        QPushButton* pushButton = box.addButton(QString::fromUtf8(info.Caption), info.Role);
        results[pushButton] = info.Result;
        buttons[button] = pushButton;
    }
    // Returns the widget of the first button in `choices` that the box has, or null when it has
    // none of them.
    auto first = [&buttons](std::initializer_list<TMsgDlgBtn> choices) -> QPushButton* {
        for (TMsgDlgBtn b : choices)
            if (auto it = buttons.find(b); it != buttons.end()) return it->second;
        return nullptr;
    };
    // Example: {mbYes, mbNo} gives Yes as the default and No as the escape button; {mbOK} alone
    // makes OK both.
    if (QPushButton* defaultButton = first({mbOK, mbYes})) box.setDefaultButton(defaultButton);
    QPushButton* cancelButton = first({mbCancel, mbNo, mbOK});
    if (cancelButton != nullptr) box.setEscapeButton(cancelButton);
    box.exec();
    // No clicked button (the box closed some other way) counts as the escape button.
    QAbstractButton* clicked = box.clickedButton();
    if (clicked == nullptr) clicked = cancelButton;
    const auto it = results.find(clicked);
    // A box with only Abort, Retry and Ignore has no escape button, so closing it finds nothing in
    // results and returns mrCancel.
    return it != results.end() ? it->second : mrCancel;
}

}  // namespace forms_qt

}  // namespace platform
