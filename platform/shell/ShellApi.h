// The shell's "open": a file handed to the program that the desktop associates with it.
#pragma once

#include <cstdint>

namespace platform {

// A window handle, the same type as the windows layer's.
using HWND = std::uintptr_t;
// What ShellExecuteA answers: above 32 when the program was started, else an error number.
using HINSTANCE = std::intptr_t;

inline constexpr int SW_SHOWNORMAL = 1;

inline constexpr HINSTANCE SE_ERR_FNF = 2;           // the file does not exist
inline constexpr HINSTANCE SE_ERR_PNF = 3;           // its folder does not exist
inline constexpr HINSTANCE SE_ERR_ACCESSDENIED = 5;
inline constexpr HINSTANCE SE_ERR_OOM = 8;
inline constexpr HINSTANCE SE_ERR_NOASSOC = 31;      // no program to do it with

// With the verb "open" (or none) starts the desktop's opener, xdg-open, on `lpFile` (relative
// to `lpDirectory` when that is given) and returns at once; the opener runs on by itself,
// detached from this process. `lpParameters`, `hwnd` and `nShowCmd` are not needed for a
// document. Other verbs, and a desktop without xdg-open, give SE_ERR_NOASSOC.
HINSTANCE ShellExecuteA(HWND hwnd, const char* lpOperation, const char* lpFile, const char* lpParameters,
                        const char* lpDirectory, int nShowCmd);

}  // namespace platform
