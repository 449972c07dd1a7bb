// Animations: the copy-files clip sizes an auto-sized control, plays from its first frame to
// the stop frame and round again, and a control without a clip stays still.
#include "platform/forms/Animate.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "FormsTestSupport.h"
#include "platform/forms/Form.h"

using namespace platform;
using namespace formstest;

TEST(Animate, TheCopyFilesClipPlaysToItsStopFrameAndRepeats) {
    TForm form(nullptr);
    auto* animate = new TAnimate(&form);
    animate->SetParent(&form);
    animate->SetActive(true);
    EXPECT_FALSE(animate->Active());  // no clip
    animate->SetCommonAVI(aviCopyFiles);
    EXPECT_EQ(animate->FrameCount(), 34);
    EXPECT_EQ(animate->StopFrame(), 34);
    EXPECT_EQ(animate->BoundsRect(), Rect(0, 0, 272, 60));
    animate->SetAutoSize(false);
    animate->SetBounds(8, 4, 427, 45);
    animate->SetStopFrame(3);
    animate->SetActive(true);
    EXPECT_TRUE(animate->Active());
    EXPECT_EQ(animate->Frame(), 1);

    // The frames advance one at a time from the event loop, each at a turn of the timer.
    std::vector<int> frames{animate->Frame()};
    while (frames.size() < 5) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (frames.back() != animate->Frame()) frames.push_back(animate->Frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 1, 2}));
    animate->SetActive(false);
    EXPECT_FALSE(Widget(animate)->findChild<QTimer*>()->isActive());
}
