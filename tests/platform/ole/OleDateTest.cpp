// Dates to text and back by locale: the user's locale of this test environment is the C
// locale, whose dates take the US form; the process-wide settings, which an export run swaps,
// must not leak into either direction.
#include <gtest/gtest.h>

#include <string>

#include "platform/ole/OleDate.h"
#include "platform/rtl/DateTime.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace platform;

namespace {

TDateTime At(Word y, Word mo, Word d, Word h = 0, Word mi = 0, Word s = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, 0);
}

std::string Text(TDateTime value, unsigned long flags = 0, LCID lcid = LOCALE_USER_DEFAULT) {
    std::string out;
    EXPECT_EQ(VarBstrFromDate(value, lcid, flags, out), S_OK);
    return out;
}

}  // namespace

TEST(OleDate, DatesTimesAndBothReadBackAsTheSameValue) {
    struct Case {
        TDateTime value;
        unsigned long flags;
        const char* text;
    } cases[] = {
        {At(2026, 12, 16), 0, "12/16/2026"},
        {At(2026, 12, 16, 15, 4, 5), 0, "12/16/2026 3:04:05 PM"},
        {At(2026, 1, 2, 0, 0, 1), 0, "1/2/2026 12:00:01 AM"},
        {EncodeTime(15, 4, 5, 0), 0, "3:04:05 PM"},
        {0, 0, "12:00:00 AM"},
        {At(1900, 2, 28, 12, 0, 0), 0, "2/28/1900 12:00:00 PM"},
        {At(2026, 12, 16, 15, 4, 5), VAR_DATEVALUEONLY, "12/16/2026"},
        {At(2026, 12, 16, 15, 4, 5), VAR_TIMEVALUEONLY, "3:04:05 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(c.value, c.flags), c.text);
        EXPECT_EQ(Text(c.value, c.flags, LOCALE_EN_US), c.text);
        TDateTime back = -1;
        ASSERT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, back), S_OK);
        TDateTime expected = c.value;
        if (c.flags == VAR_DATEVALUEONLY) expected = At(2026, 12, 16);
        if (c.flags == VAR_TIMEVALUEONLY) expected = EncodeTime(15, 4, 5, 0);
        EXPECT_DOUBLE_EQ(back, expected);
    }
}

TEST(OleDate, TheSwappedProcessSettingsDoNotChangeTheLocaleText) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.DateSeparator = '.';
    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    FormatSettings.LongTimeFormat = "hh:nn";
    FormatSettings.TimePMString = "nachm.";
    EXPECT_EQ(Text(At(2026, 3, 4, 13, 0, 0)), "3/4/2026 1:00:00 PM");
    TDateTime back = 0;
    ASSERT_EQ(VarDateFromStr("3/4/2026", LOCALE_USER_DEFAULT, 0, back), S_OK);
    EXPECT_DOUBLE_EQ(back, At(2026, 3, 4));
}

TEST(OleDate, TextsAreReadInTheLocalesOrderWithTheUsualLeniency) {
    struct Case {
        const char* text;
        TDateTime value;
    } cases[] = {
        {"2026-12-16", At(2026, 12, 16)},
        {"2026-12-16 08:30", At(2026, 12, 16, 8, 30)},
        {"12-16-2026", At(2026, 12, 16)},
        {"  12.16.2026  ", At(2026, 12, 16)},
        {"1/2/29", At(2029, 1, 2)},
        {"1/2/30", At(1930, 1, 2)},
        {"23:59:59", EncodeTime(23, 59, 59, 0)},
        {"12 pm", EncodeTime(12, 0, 0, 0)},
        {"12:30 am", EncodeTime(0, 30, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TDateTime back = -1;
        ASSERT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, 0, back), S_OK);
        EXPECT_DOUBLE_EQ(back, c.value);
    }
}

TEST(OleDate, ErrorsLeaveTheResultAlone) {
    for (const char* text : {"", "abc", "13/45/2026", "2/30/2026", "12/16/2026 x", "25:00", "13 pm", "7"}) {
        SCOPED_TRACE(text);
        TDateTime back = 42;
        EXPECT_EQ(VarDateFromStr(text, LOCALE_USER_DEFAULT, 0, back), DISP_E_TYPEMISMATCH);
        EXPECT_EQ(back, 42);
    }
    std::string out = "kept";
    EXPECT_EQ(VarBstrFromDate(1, 0x0407, 0, out), E_INVALIDARG);
    EXPECT_EQ(VarBstrFromDate(1, LOCALE_USER_DEFAULT, 0x10, out), E_INVALIDARG);
    EXPECT_EQ(VarBstrFromDate(3e6, LOCALE_USER_DEFAULT, 0, out), DISP_E_OVERFLOW);
    EXPECT_EQ(out, "kept");
    TDateTime back = 0;
    EXPECT_EQ(VarDateFromStr("1/1/2000", 0x0407, 0, back), E_INVALIDARG);
}
