// Callers' texts made storable, and UTF-16 counting.
#include "office/word/Text.h"

#include <gtest/gtest.h>

#include "tests/support/Expect.h"

using namespace office::word;

TEST(TextTest, StorableTextKeepsMarksAndDropsWhatXmlCannotHold) {
    testsupport::ExpectRows({
        {"plain", StorableText("abc"), "abc"},
        {"CR LF is one mark", StorableText("a\r\nb"), "a\rb"},
        {"lone LF and CR are marks", StorableText("a\nb\rc"), "a\rb\rc"},
        {"tab, line and page breaks stay", StorableText("a\tb\vc\fd"), "a\tb\vc\fd"},
        {"other controls go", StorableText(std::string("a\x01\x1f\x7f", 4) + std::string(1, '\0') + "b"), "ab"},
        {"invalid UTF-8 becomes U+FFFD", StorableText("a\xC3(\xFF"), "a\xEF\xBF\xBD(\xEF\xBF\xBD"},
        {"encoded surrogate is invalid", StorableText("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong form is invalid", StorableText("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"U+FFFE and U+FFFF go", StorableText("a\xEF\xBF\xBE\xEF\xBF\xBFz"), "az"},
        {"multi-byte stays", StorableText("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a name keeps no marks", StorableText("Ari\tal\r\n", false), "Arial"},
    });
}

TEST(TextTest, TheViewingFormAgreesAndCopiesNoTextStorableAsItStands) {
    for (const std::string text : {"abc", "a\r\nb", "a\tb", "tab\tand\x01control", "a\xC3(", "\xC3\xA9t\xC3\xA9", "~ \x7F"}) {
        std::string buffer;
        EXPECT_EQ(StorableText(text, buffer), StorableText(text)) << text;
    }
    const std::string plain = "Customer 12345, 4-976 Sugarloaf Hwy";
    std::string buffer;
    EXPECT_EQ(StorableText(plain, buffer).data(), plain.data());
    EXPECT_EQ(StorableText("a\nb", buffer, false), "ab");
}

TEST(TextTest, LengthsAndOffsetsCountUtf16Units) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a é € 😀 z
    EXPECT_EQ(Utf16Length(text), 6u);
    EXPECT_EQ(ByteOffset(text, 0), 0u);
    EXPECT_EQ(ByteOffset(text, 2), 3u);
    EXPECT_EQ(ByteOffset(text, 3), 6u);
    EXPECT_EQ(ByteOffset(text, 4), 10u);  // inside the pair: after it
    EXPECT_EQ(ByteOffset(text, 5), 10u);
    EXPECT_EQ(ByteOffset(text, 99), text.size());
}
