#include "platform/rtl/Exception.h"

#include "platform/rtl/RtlConsts.h"

namespace platform {

void Abort() { throw EAbort(rtlconsts::SOperationAborted); }

}  // namespace platform
