// Placeholder until the Variant type lands: Format's "%s" of a Variant argument.
#include "platform/rtl/SysUtils.h"

namespace platform {

std::string VariantToFormatString(const Variant&) { return {}; }

}  // namespace platform
