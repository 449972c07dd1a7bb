// Minimal Format (only %s and %d) until the full routines land.
#include "platform/rtl/SysUtils.h"

namespace platform {

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string Format(std::string_view fmt, TVarRecs args) {
    std::string out;
    auto arg = args.begin();
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            out += fmt[i];
            continue;
        }
        const char type = fmt[++i];
        if (type == '%') {
            out += '%';
        } else if (arg != args.end()) {
            out += type == 'd' ? IntToStr(arg->AsInt64()) : arg->AsString();
            ++arg;
        }
    }
    return out;
}

}  // namespace platform
