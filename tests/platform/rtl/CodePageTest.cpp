#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"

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

TEST(CodePage, ConversionsBetweenUtf8AndCodePages) {
    struct Case { const char* label; unsigned cp; const char* bytes; const char* utf8; };
    const Case cases[] = {
        {"ascii", 1252, "Fish 1", "Fish 1"},
        {"1252 letter", 1252, "\xE9", "\xC3\xA9"},                 // é
        {"1252 euro", 1252, "\x80", "\xE2\x82\xAC"},
        {"1252 curly quote", 1252, "\x93", "\xE2\x80\x9C"},
        {"1252 no-break space", 1252, "\xA0", "\xC2\xA0"},
        {"1252 unassigned byte", 1252, "\x81", "\xC2\x81"},
        {"437 letter", 437, "\x82", "\xC3\xA9"},                   // é
        {"437 box drawing", 437, "\xC9", "\xE2\x95\x94"},          // ╔
        {"437 control stays a control", 437, "\x07", "\x07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CodePageToUtf8(c.bytes, c.cp), c.utf8);
        EXPECT_EQ(Utf8ToCodePage(c.utf8, c.cp), c.bytes);
    }
    // Every byte survives the round trip through UTF-8.
    for (const unsigned cp : {437u, 1252u}) {
        std::string all;
        for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
        EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(all, cp), cp), all) << cp;
    }
    EXPECT_EQ(Utf8ToCodePage("\xC5\xA0", 437), "?");      // Š: no best fit here
    EXPECT_EQ(Utf8ToCodePage("\xE4\xB8\xAD" "a\xFF", 1252), "?a?");
    EXPECT_THROW(CodePageToUtf8("x", 850), EConvertError);
    EXPECT_THROW(Utf8ToCodePage("x", 65001), EConvertError);
}
