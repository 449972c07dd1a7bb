// Registration of the database engine's automation server under the program ids
// "DAO.DBEngine.36" and "DAO.DBEngine.35" (one engine serves both). A program (or a test)
// calls RegisterServer at start-up; until then, or after UnregisterServer, the platform knows
// no database engine.
#pragma once

#include <string_view>

#include "platform/ole/OleRegistry.h"

namespace office::dao {

inline constexpr const char* ProgId36 = "DAO.DBEngine.36";
inline constexpr const char* ProgId35 = "DAO.DBEngine.35";

// Registers both program ids; calling it again changes nothing.
void RegisterServer();
void UnregisterServer();

// The class id `progId` was registered under (CLSID_NULL before RegisterServer).
platform::TCLSID EngineClassId(std::string_view progId);

}  // namespace office::dao
