// Conversion of floating-point values to Currency. The product with 10000 is formed in long
// double (the x87 extended format on x86-64, as the platform's floating-point unit computes it)
// and rounded in the default rounding mode, which breaks ties to even.
#include "platform/rtl/Currency.h"

#include <cmath>

#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

// Raises EConvertError for NaN, an infinity or a value outside Currency's range.
Currency Currency::FromDouble(double value) {
    const long double scaled = std::nearbyint(static_cast<long double>(value) * 10000.0L);
    constexpr long double limit = 9223372036854775808.0L;  // 2^63
    if (!(scaled >= -limit && scaled < limit))
        throw EConvertError(Format(rtlconsts::SInvalidFloat, {FloatToStr(value)}));
    return FromScaled(static_cast<std::int64_t>(scaled));
}

}  // namespace platform
