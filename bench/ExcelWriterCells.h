// The cells of the spreadsheet writer's benchmark, also read back whole by the writer's tests:
// per record five texts, three integers and two decimal texts.
#pragma once

#include <string>

namespace excelbench {

inline constexpr int ColumnCount = 10;

inline bool IsInteger(int column) { return column >= 5 && column <= 7; }

// The text of cell (row, column); the integer columns hold digits only.
inline std::string CellText(int row, int column) {
    switch (column) {
        case 0: return "Customer " + std::to_string(row);
        case 1: return "4-976 Sugarloaf Hwy";
        case 2: return "Kapaa Kauai";
        case 3: return "HI";
        case 4: return "Suite " + std::to_string(row % 300);
        case 5: return std::to_string(row);
        case 6: return std::to_string(row * 37 % 10007);
        case 7: return std::to_string(1000 + row % 9000);
        case 8: return std::to_string(row % 1000) + ".50";
        default: return std::to_string(row % 77) + ".25";
    }
}

inline std::string ColumnName(int column) { return "Column" + std::to_string(column + 1); }

}  // namespace excelbench
