// The error of the data-access layer: every fault of a dataset, a field or a table file is an
// EDatabaseError carrying its text. DatabaseError raises it the platform's way, naming the
// component at fault: "<name>: <message>" when the component has a name, the bare message
// otherwise.
#pragma once

#include <string>

#include "platform/rtl/Exception.h"

namespace platform {

class TComponent;

PLATFORM_DECLARE_EXCEPTION(EDatabaseError, Exception);

// Raises EDatabaseError with `message`, prefixed by the name of `component` when it has one.
[[noreturn]] void DatabaseError(const std::string& message, const TComponent* component = nullptr);

}  // namespace platform
