// The platform's message box (MessageDlg) with its types, buttons and results, and the dialog
// responder: one hook through which a test or a scripted run answers the message boxes, modal
// forms and file dialogs and sees what each showed. Without a responder the boxes are shown to
// the person at the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/rtl/Set.h"

namespace platform {

// The kind of box: its icon and its caption ("Warning", "Error", "Information", "Confirm";
// the application's title for mtCustom).
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;

enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using enum TMsgDlgBtn;
using TMsgDlgButtons = TSet<TMsgDlgBtn, std::uint16_t>;

// Shows `Msg` in a box of type `DlgType` with `Buttons` (in the platform's order: Yes, No, OK,
// Cancel, Abort, Retry, Ignore, All, No to All, Yes to All, Help) and returns the modal result
// of the button pressed (mrOk, mrCancel, mrYes, mrNo, ...). The OK button (else Yes) is the
// default; Cancel (else No, else OK) is what Esc and the close box answer. `HelpCtx` is the
// box's help context.
TModalResult MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx);

class TCustomForm;
class TOpenDialog;

enum class TDialogKind { dkMessage, dkModalForm, dkOpenFile, dkSaveFile, dkInputQuery };
using enum TDialogKind;

// What a box or modal form shows, as the responder sees it.
struct TDialogRequest {
    TDialogKind Kind = dkMessage;
    TMsgDlgType DlgType = mtCustom;  // a message: its type (mtCustom for a box without icon)
    std::string Caption;
    std::string Text;                // a message: its text
    TMsgDlgButtons Buttons{};        // a message: its buttons
    int HelpContext = 0;
    TCustomForm* Form = nullptr;     // a modal form: the form
    // A file dialog: the dialog (its Title, InitialDir, FileName, Filter, Options...), and the
    // list the responder fills with the chosen names, in order, before it answers mrOk.
    TOpenDialog* FileDialog = nullptr;
    std::vector<std::string>* FileNames = nullptr;
    // An input box (InputQuery): its prompt is in Text and the value it edits here; a
    // responder that answers mrOk may change the value first, any other answer cancels.
    std::string* Value = nullptr;
};

// Answers a box, modal form or file dialog with a modal result; mrNone lets it be shown as
// usual. A file dialog takes mrOk (with at least one name) as the names chosen and any other
// answer as a cancel.
using TDialogResponder = std::function<TModalResult(const TDialogRequest& request)>;

// Installs `responder` (an empty one removes it) and returns the one it replaces.
TDialogResponder SetDialogResponder(TDialogResponder responder);
const TDialogResponder& DialogResponder();

}  // namespace platform
