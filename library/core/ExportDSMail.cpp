// The after-export actions: opening the finished file through the shell, and mailing it (or a
// text) through the mail module, which is loaded only for the moment of sending so that a
// system without a mail program still runs every export.
#include <string>

#include "library/core/ExportDS.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/shell/Mapi.h"
#include "platform/shell/Modules.h"
#include "platform/shell/ShellApi.h"

namespace tabulon {

int TTbnCustomBaseComponent::SendMail(const std::string& fileName, const std::string& text) {
    using namespace platform;
    // The records point into these texts, which live until the call has returned.
    std::string subject = FSendTo->EMailSubject().empty() ? FKeyGenerator : FSendTo->EMailSubject();
    std::string note = text.empty() ? FSendTo->EMailBody() : FSendTo->EMailBody() + "\r\n" + text;
    std::string name = FSendTo->EMailRecipient();
    std::string address = name;
    std::string path = fileName;

    MapiMessage message{};
    MapiRecipDesc recipient{};
    MapiFileDesc file{};
    message.lpszSubject = subject.data();
    message.lpszNoteText = note.data();
    if (text.empty()) {
        file.nPosition = static_cast<ULONG>(-1);
        file.lpszPathName = path.data();
        message.nFileCount = 1;
        message.lpFiles = &file;
    }
    if (!name.empty()) {
        recipient.ulRecipClass = MAPI_TO;
        recipient.lpszName = name.data();
        recipient.lpszAddress = address.data();
        message.nRecipCount = 1;
        message.lpRecips = &recipient;
    }

    int result = -1;
    if (HMODULE module = LoadLibraryA("MAPI32.DLL"); module != nullptr) {
        struct TRelease {
            HMODULE Module;
            ~TRelease() { FreeLibrary(Module); }
        } release{module};
        const auto send = reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(module, "MAPISendMail"));
        if (send == nullptr) {
            result = 1;
        } else {
            FLAGS flags = MAPI_LOGON_UI;
            if (FSendTo->EMailOpenBeforeSend() || name.empty()) flags |= MAPI_DIALOG;
            result = static_cast<int>(send(0, Application->Handle(), &message, flags, 0));
        }
    }
    if (result != 0 && FOptions.Contains(soShowMessage))
        MessageDlg(IntToStr(result) + " Error sending mail", mtError, {mbOK}, 0);
    return result;
}

void TTabulonBaseComponent::AfterExport() {
    switch (FActionAfterExport) {
    case aeOpenView:
        platform::ShellExecuteA(0, "open", FFileName.c_str(), nullptr, nullptr, platform::SW_SHOWNORMAL);
        break;
    case aeEMail:
        SendMail(FFileName, {});
        break;
    default:
        break;
    }
}

}  // namespace tabulon
