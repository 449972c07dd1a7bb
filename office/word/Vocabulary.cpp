// The code tables of the automation model, in code order.
#include "office/word/Vocabulary.h"

#include <array>
#include <utility>

namespace office::word {

namespace {

template <std::size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& table, int code) {
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[static_cast<std::size_t>(code)] : std::string_view();
}

constexpr std::array<std::string_view, 5> Alignments = {"left", "center", "right", "both", "distribute"};

// Index 0 is "no colour"; the names and RGB values follow the 16 colour indexes.
constexpr std::array<std::string_view, 17> Highlights = {
    "",         "black",    "blue",      "cyan",        "green",   "magenta",    "red",      "yellow",   "white",
    "darkBlue", "darkCyan", "darkGreen", "darkMagenta", "darkRed", "darkYellow", "darkGray", "lightGray"};
constexpr std::array<std::string_view, 17> Colors = {"",       "000000", "0000FF", "00FFFF", "00FF00", "FF00FF",
                                                     "FF0000", "FFFF00", "FFFFFF", "000080", "008080", "008000",
                                                     "800080", "800000", "808000", "808080", "C0C0C0"};

constexpr std::pair<int, std::string_view> Underlines[] = {
    {0, "none"},         {1, "single"},       {2, "words"},         {3, "double"},           {4, "dotted"},
    {6, "thick"},        {7, "dash"},         {9, "dotDash"},       {10, "dotDotDash"},      {11, "wave"},
    {20, "dottedHeavy"}, {23, "dashedHeavy"}, {25, "dashDotHeavy"}, {26, "dashDotDotHeavy"}, {27, "wavyHeavy"},
    {39, "dashLong"},    {43, "wavyDouble"},  {55, "dashLongHeavy"}};

constexpr std::array<std::string_view, 9> Borders = {"nil",     "single",     "dotted", "dashSmallGap", "dashed",
                                                     "dotDash", "dotDotDash", "double", "triple"};

}  // namespace

std::string_view AlignmentValue(int alignment) { return Lookup(Alignments, alignment); }

int AlignmentCode(std::string_view value) {
    if (value == "start") return 0;
    if (value == "end") return 2;
    for (std::size_t i = 0; i < Alignments.size(); ++i)
        if (Alignments[i] == value) return static_cast<int>(i);
    return 0;
}

std::string_view HighlightValue(int index) { return index == 0 ? std::string_view() : Lookup(Highlights, index); }

std::string_view ColorValue(int index) { return index == 0 ? std::string_view() : Lookup(Colors, index); }

std::string_view UnderlineValue(int code) {
    for (const auto& [value, name] : Underlines)
        if (value == code) return name;
    return {};
}

std::string_view BorderValue(int lineStyle) { return Lookup(Borders, lineStyle); }

}  // namespace office::word
