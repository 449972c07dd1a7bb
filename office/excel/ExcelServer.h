// Registration of the spreadsheet application's automation server under the program id
// "Excel.Application". A program (or a test) calls RegisterServer at start-up; until then, or
// after UnregisterServer, the platform knows no spreadsheet application.
#pragma once

#include "platform/ole/OleRegistry.h"

namespace office::excel {

inline constexpr const char* ProgId = "Excel.Application";

// Registers the server; calling it again changes nothing.
void RegisterServer();
void UnregisterServer();

// The class id the server was registered under (CLSID_NULL before RegisterServer).
platform::TCLSID ApplicationClassId();

}  // namespace office::excel
