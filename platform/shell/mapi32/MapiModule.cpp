// The mail module: MAPISendMail of Simple MAPI over the desktop's mail programs. With
// MAPI_DIALOG the message opens in the user's compose window through xdg-email, waited for
// the way a modal window is (the program's windows keep painting, the user's input to them is
// dropped); without it the message goes straight to the system's sendmail interface. Every text of the message reaches
// those programs only as one argument of its own or inside an encoded header, so none can add
// an option, a header line or a recipient.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/shell/Mapi.h"
#include "platform/shell/Process_p.h"
#include "platform/shell/mapi32/MimeMessage.h"
#include "platform/shell/mapi32/ModalWait.h"

namespace {

using namespace platform;
using platform::mapi::TMimeAttachment;
using platform::mapi::TMimeMessage;
using platform::mapi::TMimeRecipient;

std::string Text(const char* text) { return text != nullptr ? text : std::string(); }

// A text without its "SMTP:" address type, which names how to send, not whom.
std::string WithoutAddressType(std::string text) {
    if (text.size() > 5 && (text.compare(0, 5, "SMTP:") == 0 || text.compare(0, 5, "smtp:") == 0)) text.erase(0, 5);
    return text;
}

// The address of a recipient: its address member, else its name.
std::string AddressOf(const MapiRecipDesc& recipient) {
    const std::string address = WithoutAddressType(Text(recipient.lpszAddress));
    return address.empty() ? WithoutAddressType(Text(recipient.lpszName)) : address;
}

struct TFile {
    std::string Path;  // absolute, so that it can never read as an option
    std::string Name;
};

// The attachments, checked: each must be a readable regular file.
ULONG CheckFiles(const MapiMessage& message, std::vector<TFile>& files) {
    for (ULONG i = 0; i < message.nFileCount; ++i) {
        const MapiFileDesc& desc = message.lpFiles[i];
        const std::string path = Text(desc.lpszPathName);
        struct stat info {};
        if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            return errno == EACCES ? MAPI_E_ATTACHMENT_OPEN_FAILURE : MAPI_E_ATTACHMENT_NOT_FOUND;
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (error) return MAPI_E_ATTACHMENT_NOT_FOUND;
        std::string name = std::filesystem::path(Text(desc.lpszFileName)).filename().string();
        if (name.empty()) name = absolute.filename().string();
        files.push_back({absolute.lexically_normal().string(), name});
    }
    return SUCCESS_SUCCESS;
}

ULONG FromXdgEmail(const shell_detail::TRunResult& run) {
    if (run.Error != 0 || !run.Exited) return MAPI_E_FAILURE;
    switch (run.ExitCode) {
    case 0: return SUCCESS_SUCCESS;
    case 2: return MAPI_E_ATTACHMENT_NOT_FOUND;     // a file did not exist
    case 5: return MAPI_E_ATTACHMENT_OPEN_FAILURE;  // no permission to read a file
    default: return MAPI_E_FAILURE;                 // syntax, a tool missing, the action failed
    }
}

ULONG FromSendmail(const shell_detail::TRunResult& run) {
    if (run.Error != 0 || !run.Exited) return MAPI_E_FAILURE;
    switch (run.ExitCode) {
    case 0: return SUCCESS_SUCCESS;
    case 67:                                        // EX_NOUSER: addressee unknown
    case 68: return MAPI_E_UNKNOWN_RECIPIENT;       // EX_NOHOST: host name unknown
    case 77: return MAPI_E_ACCESS_DENIED;           // EX_NOPERM
    default: return MAPI_E_FAILURE;
    }
}

// A header text for the compose window's one-line subject field: line breaks become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

ULONG Compose(const MapiMessage& message, const std::vector<std::string>& addresses, const std::vector<TFile>& files) {
    const std::string program = shell_detail::FindXdgEmail();
    if (program.empty()) return MAPI_E_FAILURE;
    std::vector<std::string> argv = {program, "--utf8", "--subject", OneLine(Text(message.lpszSubject)),
                                     "--body", Text(message.lpszNoteText)};
    for (const TFile& file : files) {
        argv.push_back("--attach");
        argv.push_back(file.Path);
    }
    // Checked addresses never begin with "-", so none can be taken for an option.
    argv.insert(argv.end(), addresses.begin(), addresses.end());
    // Synchronous, as the caller expects, but its windows keep painting while the user writes.
    return FromXdgEmail(shell_detail::RunAndWait(argv, {}, platform::mapi::HandleEventsUntilEnded));
}

std::string NewBoundary() {
    std::random_device random;
    std::string boundary = "=_tabulon_";
    static const char Hex[] = "0123456789abcdef";
    for (int i = 0; i < 24; ++i) boundary += Hex[random() % 16];
    return boundary;
}

ULONG Send(const MapiMessage& message, const std::vector<std::string>& addresses, const std::vector<TFile>& files) {
    if (addresses.empty()) return MAPI_E_UNKNOWN_RECIPIENT;
    const std::string program = shell_detail::FindSendmail();
    if (program.empty()) return MAPI_E_FAILURE;
    TMimeMessage mime;
    for (ULONG i = 0; i < message.nRecipCount; ++i)
        mime.To.push_back({WithoutAddressType(Text(message.lpRecips[i].lpszName)), addresses[i]});
    mime.Subject = Text(message.lpszSubject);
    mime.Body = Text(message.lpszNoteText);
    for (const TFile& file : files) {
        std::ifstream in(file.Path, std::ios::binary);
        if (!in.is_open()) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        mime.Attachments.push_back({file.Name, std::move(data)});
    }
    mime.Date = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    mime.Boundary = NewBoundary();
    // -t: the recipients are those of the To header; -oi: a line of one dot does not end it.
    return FromSendmail(shell_detail::RunAndWait({program, "-t", "-oi"}, platform::mapi::ComposeMessage(mime)));
}

ULONG SendMail(const MapiMessage& message, FLAGS flags) {
    std::vector<std::string> addresses;
    for (ULONG i = 0; i < message.nRecipCount; ++i) {
        const MapiRecipDesc& recipient = message.lpRecips[i];
        if (recipient.ulRecipClass != MAPI_TO) return MAPI_E_BAD_RECIPTYPE;
        const std::string address = AddressOf(recipient);
        if (!platform::mapi::IsMailAddress(address)) return MAPI_E_INVALID_RECIPS;
        addresses.push_back(address);
    }
    std::vector<TFile> files;
    if (const ULONG checked = CheckFiles(message, files); checked != SUCCESS_SUCCESS) return checked;
    return (flags & MAPI_DIALOG) != 0 ? Compose(message, addresses, files) : Send(message, addresses, files);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) platform::ULONG MAPISendMail(platform::LHANDLE, platform::ULONG_PTR,
                                                                               platform::MapiMessage* lpMessage,
                                                                               platform::FLAGS flFlags,
                                                                               platform::ULONG) {
    if (lpMessage == nullptr) return platform::MAPI_E_FAILURE;
    if ((lpMessage->nRecipCount > 0 && lpMessage->lpRecips == nullptr) ||
        (lpMessage->nFileCount > 0 && lpMessage->lpFiles == nullptr))
        return platform::MAPI_E_FAILURE;
    // Nothing may leave the module as an exception: the caller is C.
    try {
        return SendMail(*lpMessage, flFlags);
    } catch (const std::bad_alloc&) {
        return platform::MAPI_E_INSUFFICIENT_MEMORY;
    } catch (...) {
        return platform::MAPI_E_FAILURE;
    }
}
