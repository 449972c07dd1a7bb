// The registry of program ids: each id ("Test.Application") names a class and the factory that
// makes its objects. Registration is explicit: a program calls the registration routine of
// each server it links at start-up (a registration run by static initialisation would vanish
// with an object file that the linker drops), so a process that links no server has an empty
// registry, answers CO_E_CLASSSTRING to every look-up and creates nothing. Program ids are
// matched without regard to case; the registry serves the user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/ole/OleError.h"
#include "platform/ole/OleVariant.h"
#include "platform/rtl/Dispatch.h"

namespace platform {

// A class as the registry knows it: a number given to a program id when it is first
// registered and kept for the rest of the process. CLSID_NULL is no class.
struct TCLSID {
    std::uint32_t Value = 0;
    friend bool operator==(TCLSID, TCLSID) = default;
};

inline constexpr TCLSID CLSID_NULL{};

// Makes one new object of a class; null means the server could not make it.
using TOleClassFactory = std::function<std::shared_ptr<IDispatch>()>;

// Registers `progId` with the factory of its objects and answers its class id. Registering a
// program id again replaces its factory and keeps its class id. An empty program id raises
// EOleSysError "Invalid class string"; a program id registered without a factory is known to
// CLSIDFromProgID but cannot be created (REGDB_E_CLASSNOTREG).
TCLSID RegisterOleClass(std::string_view progId, TOleClassFactory factory);
// Forgets the factory of `progId`, which look-ups then no longer find; an unknown id is ignored.
void UnregisterOleClass(std::string_view progId);

// S_OK and the class id of `progId` when it is registered; CO_E_CLASSSTRING and CLSID_NULL
// otherwise. This is the probe a caller uses to ask whether a server is installed.
HRESULT CLSIDFromProgID(std::string_view progId, TCLSID& classId);

// A new object of the class registered as `progId`. Raises EOleSysError "Invalid class string"
// for an unknown program id, "Class not registered" for one without a factory and "Server
// execution failed" when the factory makes nothing; an error the factory raises passes through.
OleVariant CreateOleObject(std::string_view progId);

}  // namespace platform
