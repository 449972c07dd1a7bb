// The open and save dialogs over the platform's file dialogs.
#include "library/core/TbnUtils.h"

#include <memory>

#include "platform/forms/FileDialogs.h"
#include "platform/rtl/Exception.h"

namespace tabulon {

bool TbnOpenSaveFileDialog(platform::HWND /*AOwner*/, const std::string& ADefExt, const std::string& AFilter,
                           const std::string& AInitialDir, const std::string& ATitle, std::string& AFileName,
                           bool AOpen) {
    // The platform's dialogs stand over the active window, which is the owner for every caller:
    // the application while nothing else is shown, or the modal dialog that asks.
    std::unique_ptr<platform::TOpenDialog> dialog =
        AOpen ? std::make_unique<platform::TOpenDialog>(nullptr) : std::make_unique<platform::TSaveDialog>(nullptr);
    // No overwrite question, no existence tests, nothing else.
    dialog->SetOptions({});
    dialog->SetFilter(AFilter);
    dialog->SetDefaultExt(ADefExt);
    dialog->SetInitialDir(AInitialDir);
    dialog->SetTitle(ATitle);
    if (AFileName.size() <= MaxDialogFileName) dialog->SetFileName(AFileName);
    try {
        if (!dialog->Execute()) return false;
    } catch (const platform::Exception&) {
        // A dialog that fails to open is a dialog the user could not confirm.
        return false;
    }
    AFileName = dialog->FileName();
    return true;
}

}  // namespace tabulon
