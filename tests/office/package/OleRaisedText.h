// The automation error a call raises, as one line: class, code, source and text.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/ole/OleError.h"

namespace packagetest {

// Answers an empty string when the call returns normally; an exception of any other type passes
// through to the caller.
inline std::string OleRaisedText(const std::function<void()>& call) {
    // Eight hex digits and the terminator fit in 16 bytes; the code is cast to unsigned first, so
    // code 5 prints as 00000005.
    char code[16];
    try {
        call();
    } catch (const platform::EOleException& e) {
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(e.ErrorCode()));
        return std::string("EOleException ") + code + " " + e.Source() + ": " + e.Message();
    } catch (const platform::EOleSysError& e) {
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(e.ErrorCode()));
        return std::string("EOleSysError ") + code + ": " + e.Message();
    } catch (const platform::Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
    // Reached only when the call raised nothing.
    return "";
}

}  // namespace packagetest
