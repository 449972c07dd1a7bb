// The server's entry in the program-id registry.
#include "office/word/WordServer.h"

#include "office/word/Application.h"

namespace office::word {

namespace {

platform::TCLSID ClassId;

}  // namespace

void RegisterServer() {
    ClassId = platform::RegisterOleClass(ProgId, [] { return TApplication::Create(); });
}

void UnregisterServer() { platform::UnregisterOleClass(ProgId); }

platform::TCLSID ApplicationClassId() { return ClassId; }

}  // namespace office::word
