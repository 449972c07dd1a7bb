// Hashing and comparing automation names without regard to case. Member names and program ids
// are ASCII, and the platform folds only a-z against A-Z (as SameText does), so the fold here
// is ASCII too. Both functors are transparent: a map keyed by std::string is searched with a
// std::string_view and no string is built per look-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::detail {

constexpr unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// True when `a` and `b` are the same name, case aside.
constexpr bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// FNV-1a over the folded bytes: names are short, so a byte loop beats anything cleverer.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        std::uint64_t hash = 14695981039346656037ull;
        for (const char c : name) {
            hash ^= FoldAscii(static_cast<unsigned char>(c));
            hash *= 1099511628211ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameName(a, b); }
};

}  // namespace platform::detail
