// The message of the platform error of type E that `f` raises, or "nothing raised"; an error
// of another type passes through and fails the test.
#pragma once

#include <string>

template <class E, class F>
std::string Raised(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return "nothing raised";
}
