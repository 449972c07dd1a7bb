// TSet: the platform's small set over an enumeration, one bit per element (element of ordinal n
// is bit n), so that a set converts to and from the integer mask that published properties and
// settings files carry. The enumeration's ordinals start at 0; the mask type bounds the size.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace platform {

template <class E, class Bits = std::uint32_t>
class TSet {
    static_assert(std::is_enum_v<E>, "a set is over an enumeration");
    static_assert(std::is_unsigned_v<Bits>, "the mask of a set is unsigned");

public:
    using element_type = E;
    using mask_type = Bits;
    static constexpr int Capacity = static_cast<int>(sizeof(Bits) * 8);

    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> elements) {
        for (E e : elements) Include(e);
    }
    // Bits beyond Capacity cannot occur; any other bit is taken as it stands.
    static constexpr TSet FromMask(Bits mask) {
        TSet s;
        s.FMask = mask;
        return s;
    }

    constexpr Bits Mask() const { return FMask; }
    constexpr bool Empty() const { return FMask == 0; }
    // An element whose ordinal is outside the mask is never contained.
    constexpr bool Contains(E e) const { return (FMask & Bit(e)) != 0; }
    constexpr TSet& Include(E e) {
        FMask = static_cast<Bits>(FMask | Bit(e));
        return *this;
    }
    constexpr TSet& Exclude(E e) {
        FMask = static_cast<Bits>(FMask & ~Bit(e));
        return *this;
    }

    friend constexpr TSet operator+(TSet a, TSet b) { return FromMask(static_cast<Bits>(a.FMask | b.FMask)); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromMask(static_cast<Bits>(a.FMask & ~b.FMask)); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromMask(static_cast<Bits>(a.FMask & b.FMask)); }
    friend constexpr bool operator==(TSet a, TSet b) = default;

private:
    static constexpr Bits Bit(E e) {
        const auto ordinal = static_cast<long long>(e);
        return ordinal >= 0 && ordinal < Capacity ? static_cast<Bits>(Bits{1} << ordinal) : Bits{0};
    }

    Bits FMask = 0;
};

}  // namespace platform
