// Loading a module by its platform name. Each name that the library asks for maps to a shared
// object that this project builds and installs beside the executable; it is loaded with dlopen
// and its entries are found by name.
#pragma once

namespace platform {

// An opaque handle of a loaded module; null when loading failed.
using HMODULE = void*;
// An entry of a module, to be cast to its real type.
using FARPROC = void (*)();

// Loads the module of platform name `lpLibFileName` (letter case ignored, ".DLL" assumed when
// the name has no extension). Known: "MAPI32.DLL", the mail interface, present only while the
// system has a mail program (xdg-email or sendmail). Null for any other name, a module that
// is absent and one that cannot be loaded.
HMODULE LoadLibraryA(const char* lpLibFileName);
// The entry `lpProcName` of the module; null when it has none.
FARPROC GetProcAddress(HMODULE hModule, const char* lpProcName);
// Releases a module that LoadLibraryA loaded; False for a null handle or one dlclose refuses.
bool FreeLibrary(HMODULE hModule);

}  // namespace platform
