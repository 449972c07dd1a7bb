#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodePage, CodePageNumbers) {
    EXPECT_EQ(GetACP(), 65001u);
    EXPECT_EQ(GetOEMCP(), 437u);
}

TEST(CodePage, CharToOemRows) {
    struct Case { const char* label; const char* utf8; const char* oem; };
    const Case cases[] = {
        {"ascii unchanged", "Name 1;=", "Name 1;="},
        {"437 has it", "\xC3\xA9", "\x82"},            // é
        {"best fit to a letter", "\xC5\xA0", "S"},      // Š
        {"copyright", "\xC2\xA9", "c"},                 // ©
        {"registered", "\xC2\xAE", "r"},                // ®
        {"three quarters", "\xC2\xBE", "_"},            // ¾
        {"bullet to a glyph", "\xE2\x80\xA2", "\x07"},  // •
        {"pilcrow", "\xC2\xB6", "\x14"},                // ¶
        {"no-break space", "\xC2\xA0", "\xFF"},
        {"437's own box drawing", "\xE2\x95\x94", "\xC9"},  // ╔
        {"437's own Greek", "\xCE\xB1", "\xE0"},             // α
        {"euro has no look-alike", "\xE2\x82\xAC", "?"},
        {"outside both tables", "\xE4\xB8\xAD", "?"},    // 中
        {"invalid byte", "a\xFF" "b", "a?b"},
        {"truncated sequence", "a\xC3", "a?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CharToOem(c.utf8), c.oem);
    }
    EXPECT_EQ(CharToOem(""), "");
}
