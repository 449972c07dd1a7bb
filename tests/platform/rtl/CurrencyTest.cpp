// Currency::FromDouble: rounding to the nearest ten-thousandth and the values it refuses.
#include "platform/rtl/Currency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/rtl/Exception.h"

using namespace platform;

TEST(Currency, FromDoubleRoundsToTenThousandths) {
    const struct {
        const char* Name;
        double Value;
        std::int64_t Scaled;
    } rows[] = {
        {"exact", 1.5, 15000},
        {"nearest", 0.12344, 1234},
        {"negative", -1234.56789, -12345679},
        {"tie goes to even, down", 0.03125, 312},
        {"tie goes to even, up", 0.09375, 938},
        {"negative tie", -0.03125, -312},
        {"product kept in extended precision", 0.00005, 1},
        {"largest", 922337203685477.0, 9223372036854770000},
    };
    for (const auto& row : rows) EXPECT_EQ(Currency::FromDouble(row.Value).Scaled(), row.Scaled) << row.Name;
}

TEST(Currency, FromDoubleRefusesWhatDoesNotFit) {
    for (double value : {1e15, -1e15, std::nan(""), HUGE_VAL}) {
        EXPECT_THROW(Currency::FromDouble(value), EConvertError) << value;
    }
}
