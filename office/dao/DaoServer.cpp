// The server's entries in the program-id registry.
#include "office/dao/DaoServer.h"

#include "office/dao/DBEngine.h"
#include "platform/rtl/SysUtils.h"

namespace office::dao {

namespace {

// RegisterServer fills these; EngineClassId and the factories read them.
platform::TCLSID ClassId36;
platform::TCLSID ClassId35;

}  // namespace

void RegisterServer() {
    // The factory reads ClassId36 when it runs, not when it is made, so each engine is recorded as
    // running under the id this line stores.
    ClassId36 = platform::RegisterOleClass(ProgId36, [] { return TDBEngine::Create(ClassId36); });
    ClassId35 = platform::RegisterOleClass(ProgId35, [] { return TDBEngine::Create(ClassId35); });
}

void UnregisterServer() {
    platform::UnregisterOleClass(ProgId36);
    platform::UnregisterOleClass(ProgId35);
}

// Compares with SameText; any other program id gives CLSID_NULL.
platform::TCLSID EngineClassId(std::string_view progId) {
    if (platform::SameText(progId, ProgId36)) return ClassId36;
    if (platform::SameText(progId, ProgId35)) return ClassId35;
    return platform::CLSID_NULL;
}

}  // namespace office::dao
