// Progress bars: Position stays inside Min..Max, and the filled part follows it.
#include "platform/forms/ProgressBar.h"

#include <gtest/gtest.h>

#include "FormsTestSupport.h"

using namespace platform;
using namespace formstest;

TEST(ProgressBar, PositionStaysInsideTheRange) {
    TProgressBar bar(nullptr);
    EXPECT_EQ(bar.Max(), 100);
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetMax(250);
    bar.SetPosition(40);
    EXPECT_EQ(bar.Position(), 40);
    bar.SetMax(30);  // a narrower range takes the position along
    EXPECT_EQ(bar.Position(), 30);
    bar.SetMin(35);
    EXPECT_EQ(bar.Position(), 35);
    bar.SetMin(0);
    bar.SetMax(0);
    bar.SetPosition(5);
    EXPECT_EQ(bar.Position(), 0);
}

TEST(ProgressBar, TheFilledPartFollowsThePosition) {
    TProgressBar bar(nullptr);
    bar.SetBounds(0, 0, 102, 10);  // 100 pixels inside the frame
    auto filled = [&bar] {
        const QImage image = Grab(&bar);
        int count = 0;
        for (int x = 1; x < 101; ++x) count += (image.pixel(x, 5) & 0xFFFFFF) == (Rgb(clHighlight) & 0xFFFFFF);
        return count;
    };
    EXPECT_EQ(filled(), 0);
    bar.SetPosition(25);
    EXPECT_EQ(filled(), 25);
    bar.SetMin(20);
    bar.SetMax(30);
    EXPECT_EQ(filled(), 50);
    bar.SetMax(20);  // an empty range fills nothing
    EXPECT_EQ(filled(), 0);
}
