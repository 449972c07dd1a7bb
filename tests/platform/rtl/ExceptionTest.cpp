#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Exception, AbortRaisesTheSilentExceptionWithItsText) {
    try {
        Abort();
        FAIL() << "Abort returned";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EAbort");
        EXPECT_EQ(e.Message(), "Operation aborted");
        EXPECT_NE(dynamic_cast<const EAbort*>(&e), nullptr);
    }
}

TEST(Exception, DerivedErrorsAreCaughtAsTheirBase) {
    try {
        throw EFOpenError("Cannot open file x");
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.ClassName(), "EFOpenError");
        EXPECT_STREQ(e.what(), "Cannot open file x");
    }
}
