// Registration of the word processor's automation server under the program id
// "Word.Application". A program (or a test) calls RegisterServer at start-up; until then, or
// after UnregisterServer, the platform knows no word processor.
#pragma once

#include "platform/ole/OleRegistry.h"

namespace office::word {

inline constexpr const char* ProgId = "Word.Application";

// Registers the server; calling it again changes nothing.
void RegisterServer();
void UnregisterServer();

// The class id the server was registered under (CLSID_NULL before RegisterServer).
platform::TCLSID ApplicationClassId();

}  // namespace office::word
