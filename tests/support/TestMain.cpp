// The main of every test program. The format settings start from the platform's US defaults,
// so that no test depends on the locale of the machine that runs it.
#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"

// glibc keeps the data of every locale it loads for the life of the process, fontconfig the
// fonts that the widget application (alive until the process ends) asked it for, and libdbus
// what the application's X11 platform set up for it (window tests); none is a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\nleak:_nl_find_locale\nleak:_nl_load_locale\nleak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    platform::FormatSettings = platform::USFormatSettings();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
