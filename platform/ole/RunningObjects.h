// The table of running objects: a server records its application object here while it runs,
// and a caller attaches to it by program id instead of starting a new one. The table holds
// each object weakly, so an object counts as running while it lives and until its server
// revokes it (an application does so in its Quit); the table never keeps an object alive.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/ole/OleError.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"
#include "platform/rtl/Dispatch.h"

namespace platform {

// Records `object` as a running object of `classId` and answers the registration's number
// (never 0). A null object records nothing and answers 0.
std::uint32_t RegisterActiveObject(const std::shared_ptr<IDispatch>& object, TCLSID classId);
// Ends a registration; 0, an unknown or an already revoked number is ignored.
void RevokeActiveObject(std::uint32_t registration);

// S_OK and the earliest registered object of `classId` that still runs; MK_E_UNAVAILABLE and
// null when none does.
HRESULT GetActiveObject(TCLSID classId, std::shared_ptr<IDispatch>& object);

// The running object of the class registered as `progId`. Raises EOleSysError "Invalid class
// string" for an unknown program id and "Operation unavailable" when no object of it runs.
OleVariant GetActiveOleObject(std::string_view progId);

}  // namespace platform
