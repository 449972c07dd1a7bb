// Hashing and comparing automation names without regard to case. Member names and program ids
// are ASCII, and the platform folds only a-z against A-Z (as SameText does), so the fold here
// is ASCII too. Both functors are transparent: a map keyed by std::string is searched with a
// std::string_view and no string is built per look-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::detail {

constexpr unsigned char FoldAscii(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// True when `a` and `b` are the same name, case aside.
constexpr bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // callers mostly spell a name as it was declared
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Eight bytes at a time, each with bit 5 set: that makes A-Z and a-z alike, so names that
// are the same case aside hash alike. The few other bytes it also makes alike ('@' and '`',
// say) only cost a comparison by SameName. Every late-bound call hashes its member's name.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        constexpr std::uint64_t Fold = 0x2020202020202020ull;
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ name.size();
        const char* at = name.data();
        std::size_t left = name.size();
        for (; left >= 8; at += 8, left -= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            hash = Mix(hash ^ (word | Fold));
        }
        if (left > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, at, left);
            hash = Mix(hash ^ (word | (Fold >> (8 * (8 - left)))));
        }
        return static_cast<std::size_t>(hash);
    }

private:
    static std::uint64_t Mix(std::uint64_t x) noexcept {
        x *= 0xBF58476D1CE4E5B9ull;
        return x ^ (x >> 31);
    }
};

struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameName(a, b); }
};

}  // namespace platform::detail
