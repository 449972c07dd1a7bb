// Helpers shared by the table-driven tests: rows of named results, and the error a call raises.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/rtl/Exception.h"

namespace testsupport {

// One named result of a table: what a call gave and what it should give.
struct Row {
    const char* Name;
    std::string Actual;
    const char* Expected;
};

inline void ExpectRows(std::initializer_list<Row> rows) {
    for (const Row& row : rows) EXPECT_EQ(row.Actual, row.Expected) << row.Name;
}

// The message of the E that `call` raises, or "" when it raises none.
template <class E = platform::Exception>
std::string MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const E& e) {
        return e.Message();
    }
    return "";
}

// "<class>: <message>" of the platform error that `call` raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
    return "";
}

}  // namespace testsupport
