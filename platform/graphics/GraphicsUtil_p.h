// Private to the sources of platform/graphics: integer scaling as the platform does it and
// little-endian reads of the binary headers of image files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::graphics_util {

// number * numerator / denominator rounded half away from zero, as the platform's MulDiv;
// a denominator of 0 gives -1.
inline int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t d = denominator;
    if (d < 0) {
        product = -product;
        d = -d;
    }
    const std::int64_t half = d / 2;
    return static_cast<int>(product >= 0 ? (product + half) / d : (product - half) / d);
}

// The 16- and 32-bit little-endian values at `offset`; the caller checks that they fit.
inline std::uint16_t U16(std::string_view data, std::size_t offset) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[offset]) |
                                      static_cast<unsigned char>(data[offset + 1]) << 8);
}

inline std::uint32_t U32(std::string_view data, std::size_t offset) {
    return U16(data, offset) | static_cast<std::uint32_t>(U16(data, offset + 2)) << 16;
}

inline std::int16_t I16(std::string_view data, std::size_t offset) {
    return static_cast<std::int16_t>(U16(data, offset));
}

inline std::int32_t I32(std::string_view data, std::size_t offset) {
    return static_cast<std::int32_t>(U32(data, offset));
}

}  // namespace platform::graphics_util
