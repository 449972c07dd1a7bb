// The main of every test program. The format settings start from the platform's US defaults,
// so that no test depends on the locale of the machine that runs it.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

int main(int argc, char** argv) {
    platform::FormatSettings = platform::USFormatSettings();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
