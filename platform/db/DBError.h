// The error of the data-access layer: every fault of a dataset, a field or a table file is an
// EDatabaseError carrying its text.
#pragma once

#include "platform/rtl/Exception.h"

namespace platform {

PLATFORM_DECLARE_EXCEPTION(EDatabaseError, Exception);

}  // namespace platform
