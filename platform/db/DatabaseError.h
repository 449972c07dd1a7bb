// EDatabaseError, the error family of the data layer, and the routine that raises it with the
// platform's habit of naming the component at fault: "<name>: <message>" when the component
// has a name, the bare message otherwise.
#pragma once

#include <string>

#include "platform/rtl/Exception.h"

namespace platform {

class TComponent;

PLATFORM_DECLARE_EXCEPTION(EDatabaseError, Exception);

// Raises EDatabaseError with `message`, prefixed by the name of `component` when it has one.
[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);

}  // namespace platform
