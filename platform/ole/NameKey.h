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

// `sizeof(Word)` bytes at `at`, read at once whatever their alignment.
template <class Word>
Word LoadWord(const char* at) noexcept {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The same `n` bytes at `a` and `b`. Names are short: up to 16 bytes take two overlapping
// loads a side and no call.
inline bool SameBytes(const char* a, const char* b, std::size_t n) noexcept {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    if (n >= 8)
        return ((LoadWord<std::uint64_t>(a) ^ LoadWord<std::uint64_t>(b)) |
                (LoadWord<std::uint64_t>(a + n - 8) ^ LoadWord<std::uint64_t>(b + n - 8))) == 0;
    if (n >= 4)
        return ((LoadWord<std::uint32_t>(a) ^ LoadWord<std::uint32_t>(b)) |
                (LoadWord<std::uint32_t>(a + n - 4) ^ LoadWord<std::uint32_t>(b + n - 4))) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// True when `a` and `b` are the same name, case aside.
inline bool SameName(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    if (SameBytes(a.data(), b.data(), a.size())) return true;  // callers mostly spell a name as it was declared
    for (std::size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Eight bytes at a time, each with bit 5 set: that makes A-Z and a-z alike, so names that
// are the same case aside hash alike. The few other bytes it also makes alike ('@' and '`',
// say) only cost a comparison by SameName. Every late-bound call hashes its member's name, so
// the tail is read without a loop: the last word is the one that ends the name (overlapping
// the word before it), a name of four to seven bytes two overlapping halves.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
        constexpr std::uint64_t Fold = 0x2020202020202020ull;
        const char* at = name.data();
        const std::size_t size = name.size();
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ size;
        if (size >= 8) {
            for (std::size_t left = size; left > 8; at += 8, left -= 8)
                hash = Mix(hash ^ (LoadWord<std::uint64_t>(at) | Fold));
            hash = Mix(hash ^ (LoadWord<std::uint64_t>(name.data() + size - 8) | Fold));
        } else if (size >= 4) {
            const std::uint64_t low = LoadWord<std::uint32_t>(at);
            const std::uint64_t high = LoadWord<std::uint32_t>(at + size - 4);
            hash = Mix(hash ^ (low | high << 32 | Fold));
        } else if (size > 0) {
            const auto byte = [at](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(at[i])}; };
            hash = Mix(hash ^ (byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16 | (Fold >> 40)));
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
