// The server's entry in the program-id registry.
#include "office/excel/ExcelServer.h"

#include "office/excel/Application.h"

namespace office::excel {

namespace {

platform::TCLSID ClassId;

}  // namespace

void RegisterServer() {
    ClassId = platform::RegisterOleClass(ProgId, [] { return TApplication::Create(); });
}

void UnregisterServer() { platform::UnregisterOleClass(ProgId); }

platform::TCLSID ApplicationClassId() { return ClassId; }

}  // namespace office::excel
