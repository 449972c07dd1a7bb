// TSet: elements as bits of the mask, and the set operations.
#include "platform/rtl/Set.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

enum class TColour { clRed, clGreen, clBlue };
using enum TColour;
using TColours = TSet<TColour, std::uint16_t>;

}  // namespace

TEST(Set, ElementOfOrdinalNIsBitN) {
    const TColours s{clRed, clBlue};
    EXPECT_EQ(s.Mask(), 0b101);
    EXPECT_TRUE(s.Contains(clBlue));
    EXPECT_FALSE(s.Contains(clGreen));
    EXPECT_EQ(TColours::FromMask(0b101), s);
    EXPECT_FALSE(s.Contains(static_cast<TColour>(40)));  // beyond the mask: never contained
    EXPECT_TRUE(TColours().Empty());
}

TEST(Set, UnionDifferenceIntersection) {
    const TColours rg{clRed, clGreen}, gb{clGreen, clBlue};
    EXPECT_EQ(rg + gb, (TColours{clRed, clGreen, clBlue}));
    EXPECT_EQ(rg - gb, TColours{clRed});
    EXPECT_EQ(rg * gb, TColours{clGreen});
    TColours s = rg;
    s.Exclude(clRed).Include(clBlue);
    EXPECT_EQ(s, gb);
}
