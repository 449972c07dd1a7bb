// Names in the class library (classes, properties, components, enumeration values) are matched
// without regard to case, folding ASCII letters only as the platform does; component names must
// be identifiers. Internal to platform/classes.
#pragma once

#include <string_view>

namespace platform::detail {

constexpr char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool SameIdentifier(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// A letter or underscore, then letters, digits and underscores (ASCII); never empty.
constexpr bool IsValidIdentifier(std::string_view s) {
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (s.empty() || !alpha(s[0])) return false;
    for (char c : s)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

}  // namespace platform::detail
