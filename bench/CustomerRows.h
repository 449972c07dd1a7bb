// The values of the benchmarks' customer rows: four text columns (a name, a street, a city
// and a balance), the same for every writer that is measured on them.
#pragma once

#include <string>

#include "platform/rtl/Variant.h"

namespace benchrows {

inline constexpr const char* CustomerColumns[] = {"Company", "Addr1", "City", "Balance"};

inline platform::Variant TextValue(int row, int column) {
    switch (column) {
        case 0: return "Customer " + std::to_string(row);
        case 1: return std::string("4-976 Sugarloaf Hwy");
        case 2: return std::string("Kapaa Kauai");
        default: return std::to_string(row * 37 % 10007) + ".50";
    }
}

}  // namespace benchrows
