/*
 * Converts between 1-based row and column numbers and A1 text. ParseArea splits a reference at its
 * colon and reads each side with ParsePart. It then requires both sides to be of one kind and
 * orders the corners.
 */
#include "office/excel/CellRef.h"

#include <algorithm>
#include <cctype>

namespace office::excel {

namespace {

// A field left 0 marks a whole column or a whole row for ParseArea.
struct TRefPart {
    int Row = 0;     // 0 when the part names no row
    int Column = 0;  // 0 when it names no column
};

// Takes an optional '$', up to three letters, a '$' only after letters, then up to eight digits,
// and must use the whole text. "AB12" gives column 1*26+2 = 28, row 12, while "ABCD1", "" and "A0"
// fail.
std::optional<TRefPart> ParsePart(std::string_view text) {
    TRefPart part;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '$') ++i;
    long column = 0;
    const std::size_t letters = i;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0 && i - letters < 3) {
        column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
        ++i;
    }
    if (i > letters && i < text.size() && text[i] == '$') ++i;
    long row = 0;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 8) row = row * 10 + (text[i++] - '0');
    if (i != text.size() || (column == 0 && row == 0)) return std::nullopt;
    if (column > MaxColumns || row > MaxRows || (digits < text.size() && i > digits && row == 0)) return std::nullopt;
    part.Column = static_cast<int>(column);
    part.Row = static_cast<int>(row);
    return part;
}

}  // namespace

// Bijective base 26, built from the last letter: 28 gives (27%26) "B", then 27/26 = 1 gives "A",
// so "AB".
std::string ColumnName(int column) {
    std::string name;
    if (column < 1 || column > MaxColumns) return name;
    while (column > 0) {
        name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return name;
}

std::string CellName(int row, int column) { return ColumnName(column) + std::to_string(row); }

std::string AreaName(const TArea& area) {
    const std::string first = CellName(area.Top, area.Left);
    if (area.Top == area.Bottom && area.Left == area.Right) return first;
    return first + ":" + CellName(area.Bottom, area.Right);
}

// Without a colon the single part is both corners and must name a cell; "B:C" and "2:5" need the
// colon. "D7:A1" gives the same area as "A1:D7".
std::optional<TArea> ParseArea(std::string_view reference) {
    const std::size_t colon = reference.find(':');
    const auto first = ParsePart(reference.substr(0, colon));
    if (!first) return std::nullopt;
    const auto second = colon == std::string_view::npos ? first : ParsePart(reference.substr(colon + 1));
    if (!second) return std::nullopt;
    // Both parts name cells, or both whole columns, or both whole rows.
    const bool cells = first->Row != 0 && first->Column != 0 && second->Row != 0 && second->Column != 0;
    const bool columns = colon != std::string_view::npos && first->Row == 0 && second->Row == 0;
    const bool rows = colon != std::string_view::npos && first->Column == 0 && second->Column == 0;
    if (!cells && !columns && !rows) return std::nullopt;
    TArea area;
    area.Top = columns ? 1 : std::min(first->Row, second->Row);
    area.Bottom = columns ? MaxRows : std::max(first->Row, second->Row);
    area.Left = rows ? 1 : std::min(first->Column, second->Column);
    area.Right = rows ? MaxColumns : std::max(first->Column, second->Column);
    return area;
}

}  // namespace office::excel
