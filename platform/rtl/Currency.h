// The platform's Currency: a fixed-point number with four decimals held as a 64-bit integer
// (the value times 10000), so that money adds up without binary rounding.
#pragma once

#include <compare>
#include <cstdint>

namespace platform {

class Currency {
public:
    constexpr Currency() = default;
    // From a floating-point value, rounded to the nearest ten-thousandth (ties to even, as the
    // platform's floating-point unit rounds).
    static Currency FromDouble(double value);
    static constexpr Currency FromScaled(std::int64_t scaled) {
        Currency c;
        c.FScaled = scaled;
        return c;
    }
    constexpr std::int64_t Scaled() const { return FScaled; }
    constexpr double ToDouble() const { return static_cast<double>(FScaled) / 10000.0; }

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    std::int64_t FScaled = 0;
};

}  // namespace platform
