// What a call raised, as the automation tests compare it: the error's class, text, and the
// code and source where the error carries them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/ole/OleError.h"

namespace oletest {

struct Raised {
    std::string ClassName;
    std::string Message;
    platform::HRESULT Code = 0;
    std::string Source;

    friend bool operator==(const Raised&, const Raised&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Raised& r) {
        return out << r.ClassName << " \"" << r.Message << "\" code " << std::hex << r.Code << std::dec << " source \""
                   << r.Source << "\"";
    }
};

// The platform error that `f` raises, or nothing; other exceptions pass through.
template <class F>
std::optional<Raised> RaisedBy(F&& f) {
    try {
        f();
    } catch (const platform::EOleException& e) {
        return Raised{e.ClassName(), e.Message(), e.ErrorCode(), e.Source()};
    } catch (const platform::EOleSysError& e) {
        return Raised{e.ClassName(), e.Message(), e.ErrorCode(), ""};
    } catch (const platform::Exception& e) {
        return Raised{e.ClassName(), e.Message(), 0, ""};
    }
    return std::nullopt;
}

inline Raised SysError(platform::HRESULT code, std::string message) {
    return Raised{"EOleSysError", std::move(message), code, ""};
}

inline Raised OleError(std::string message) { return Raised{"EOleError", std::move(message), 0, ""}; }

}  // namespace oletest
