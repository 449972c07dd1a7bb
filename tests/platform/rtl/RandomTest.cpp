#include "platform/rtl/Random.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {
// One press of the picture generator: count, then per picture width, height, blue, green, red.
struct Picture { int width, height, blue, green, red; };

std::vector<Picture> DrawPictures() {
    std::vector<Picture> pictures(static_cast<size_t>(Random(10) + 6));
    for (auto& p : pictures) {
        p.width = Random(100) + 50;
        p.height = Random(100) + 50;
        p.blue = Random(191) + 64;
        p.green = Random(191) + 64;
        p.red = Random(191) + 64;
    }
    return pictures;
}
}  // namespace

TEST(Random, UnseededSequenceIsTheSameAtEveryStart) {
    RandSeed = 0;
    const auto first = DrawPictures();
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0].width, 53);
    EXPECT_EQ(first[0].height, 136);
    EXPECT_EQ(first[0].red, 192);
    EXPECT_EQ(first[0].green, 116);
    EXPECT_EQ(first[0].blue, 102);
    EXPECT_EQ(first[1].width, 81);
    EXPECT_EQ(first[1].height, 66);

    const auto second = DrawPictures();  // continues the sequence
    ASSERT_EQ(second.size(), 7u);
    EXPECT_EQ(second[0].width, 137);
    EXPECT_EQ(second[0].height, 78);
}

TEST(Random, StepAndRangeEdges) {
    RandSeed = 0;
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandSeed, 1u);  // 0 * 134775813 + 1
    RandSeed = 0xFFFFFFFFu;
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(RandSeed, 0xFFFFFFFFu * 134775813u + 1u);
    RandSeed = 0xFFFFFFFEu;
    const double x = Random();
    EXPECT_GE(x, 0.0);
    EXPECT_LT(x, 1.0);
    EXPECT_DOUBLE_EQ(x, RandSeed / 4294967296.0);
}
