/*
 * Maps the shell's "open" onto the desktop's opener. The verb is checked first, then the file is
 * made absolute and normalised and tested with stat. xdg-open is then started detached on it, and
 * each failure becomes one of the SE_ERR numbers.
 */
#include "platform/shell/ShellApi.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/shell/Process_p.h"

namespace platform {

namespace {

// Null or empty counts as "open". Otherwise the verb must be exactly four characters, compared
// with ASCII case ignored through bit 0x20, so "Open" and "OPEN" both match.
bool IsOpenVerb(const char* verb) {
    if (verb == nullptr || *verb == '\0') return true;
    const std::string text = verb;
    if (text.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if ((text[i] | 0x20) != "open"[i]) return false;
    return true;
}

}  // namespace

HINSTANCE ShellExecuteA(HWND, const char* lpOperation, const char* lpFile, const char*, const char* lpDirectory,
                        int) {
    if (!IsOpenVerb(lpOperation)) return SE_ERR_NOASSOC;
    if (lpFile == nullptr || *lpFile == '\0') return SE_ERR_FNF;
    std::filesystem::path file = lpFile;
    // With no lpDirectory, a relative file is resolved below against the current folder.
    if (file.is_relative() && lpDirectory != nullptr && *lpDirectory != '\0') file = lpDirectory / file;
    std::error_code error;
    // An absolute path: the opener's one argument can never read as an option or a URL.
    file = std::filesystem::absolute(file, error).lexically_normal();
    if (error) return SE_ERR_FNF;

    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        if (errno == EACCES) return SE_ERR_ACCESSDENIED;
        struct stat folder {};
        // The file cannot be statted: if its parent folder exists the answer is SE_ERR_FNF, else
        // SE_ERR_PNF.
        return ::stat(file.parent_path().c_str(), &folder) == 0 ? SE_ERR_FNF : SE_ERR_PNF;
    }
    const std::string opener = shell_detail::FindProgram("xdg-open");
    if (opener.empty()) return SE_ERR_NOASSOC;
    switch (shell_detail::StartDetached({opener, file.string()})) {
    // Any value above 32 tells the caller that the opener was started.
    case 0: return 42;
    case ENOMEM:
    case EAGAIN: return SE_ERR_OOM;
    case EACCES: return SE_ERR_ACCESSDENIED;
    default: return SE_ERR_NOASSOC;
    }
}

}  // namespace platform
