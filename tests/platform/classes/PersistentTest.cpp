#include "platform/classes/Persistent.h"

#include <gtest/gtest.h>

#include "platform/rtl/Exception.h"

using namespace platform;

TEST(Persistent, ClassRecordsFormOneTree) {
    TPersistent p;
    EXPECT_EQ(p.ClassName(), "TPersistent");
    EXPECT_TRUE(p.InheritsFrom(TObject::StaticClass()));
    EXPECT_FALSE(p.InheritsFrom(nullptr));
}
