/*
 * Maps a platform module name to a shared object installed beside the executable. LoadLibraryA
 * upper-cases the name and adds ".DLL" through PlatformName, compares the whole result against the
 * Modules table, and asks that entry's Present check before loading anything. It then finds the
 * executable's folder through /proc/self/exe and loads the file there with dlopen. GetProcAddress
 * and FreeLibrary pass a handle straight to dlsym and dlclose.
 */
#include "platform/shell/Modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/shell/Process_p.h"

namespace platform {

namespace {

struct TModule {
    const char* Name;             // platform name, upper case
    const char* File;             // shared object beside the executable
    bool (*Present)();            // whether the system can serve it now
};

bool MailProgramPresent() {
    return !shell_detail::FindXdgEmail().empty() || !shell_detail::FindSendmail().empty();
}

const TModule Modules[] = {
    {"MAPI32.DLL", "mapi32.so", &MailProgramPresent},
};

// Worked cases: "mapi32" gives "MAPI32.DLL", and "mapi32." gives "MAPI32". In "a.b/mapi32" the dot
// lies before the slash, so ".DLL" is still added.
std::string PlatformName(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::size_t slash = name.find_last_of("\\/");
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".DLL";
    else if (dot + 1 == name.size()) name.pop_back();  // a trailing dot: no extension wanted
    return name;
}

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // If the link cannot be read, the path is empty and LoadLibraryA returns null.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

HMODULE LoadLibraryA(const char* lpLibFileName) {
    if (lpLibFileName == nullptr || *lpLibFileName == '\0') return nullptr;
    const std::string name = PlatformName(lpLibFileName);
    for (const TModule& module : Modules) {
        if (name != module.Name) continue;
        if (!module.Present()) return nullptr;
        const std::filesystem::path folder = ExecutableFolder();
        if (folder.empty()) return nullptr;
        // RTLD_NOW binds every symbol at load, so a module with an unresolved symbol fails here
        // instead of at its first call.
        return ::dlopen((folder / module.File).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return nullptr;
}

FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName) {
    if (hModule == nullptr || lpProcName == nullptr) return nullptr;
    return reinterpret_cast<FARPROC>(::dlsym(hModule, lpProcName));
}

bool FreeLibrary(HMODULE hModule) { return hModule != nullptr && ::dlclose(hModule) == 0; }

}  // namespace platform
