// Tests of the date and time routines: the calendar over the whole range of years, time
// rounding, the encode errors, the local clock, and FormatDateTime token by token on the
// measured value 2003-07-04 15:05:09.045.
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <ostream>
#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace platform;

namespace {

const TDateTime Sample = EncodeDate(2003, 7, 4) + EncodeTime(15, 5, 9, 45);

struct FormatCase {
    const char* name;
    const char* format;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << '"' << c.format << '"'; }

TDateTime LocalClockValue(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    return EncodeDate(static_cast<Word>(local.tm_year + 1900), static_cast<Word>(local.tm_mon + 1),
                      static_cast<Word>(local.tm_mday)) +
           EncodeTime(static_cast<Word>(local.tm_hour), static_cast<Word>(local.tm_min),
                      static_cast<Word>(std::min(local.tm_sec, 59)), 0);
}

}  // namespace

TEST(DateTime, LeapYearsFollowTheGregorianRule) {
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2004));
    EXPECT_FALSE(IsLeapYear(2003));
    EXPECT_FALSE(IsLeapYear(2100));
    EXPECT_TRUE(IsLeapYear(4));
}

TEST(DateTime, EncodeDateCountsDaysFrom30December1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1899, 12, 31), 1);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(1900, 3, 1), 61);  // 1900 has no 29 February
    EXPECT_EQ(EncodeDate(1996, 1, 1), 35065);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_NEAR(Sample, 37806.6285769097, 1e-10);
}

// Walks every day of the years 1..9999: each decodes to the calendar successor of the one
// before, encodes back to itself, and the weekdays cycle.
TEST(DateTime, EveryDayOfTheRangeRoundTrips) {
    Word year = 1, month = 1, day = 1;
    DecodeDate(EncodeDate(1, 1, 1), year, month, day);
    ASSERT_EQ(year, 1);
    ASSERT_EQ(month, 1);
    ASSERT_EQ(day, 1);
    EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);  // a Monday
    int weekday = 2;
    for (auto value = EncodeDate(1, 1, 2); value <= EncodeDate(9999, 12, 31); value += 1) {
        Word y = 0, m = 0, d = 0;
        DecodeDate(value, y, m, d);
        Word ey = year, em = month, ed = static_cast<Word>(day + 1);
        TDateTime unused = 0;
        if (!TryEncodeDate(ey, em, ed, unused)) {
            ed = 1;
            if (++em > 12) {
                em = 1;
                ++ey;
            }
        }
        ASSERT_EQ(y, ey) << value;
        ASSERT_EQ(m, em) << value;
        ASSERT_EQ(d, ed) << value;
        ASSERT_EQ(EncodeDate(y, m, d), value);
        weekday = weekday % 7 + 1;
        ASSERT_EQ(DayOfWeek(value), weekday) << value;
        year = y;
        month = m;
        day = d;
    }
    EXPECT_EQ(year, 9999);
}

TEST(DateTime, DayOfWeekRunsFromSundayToSaturday) {
    EXPECT_EQ(DayOfWeek(Sample), 6);               // Friday
    EXPECT_EQ(DayOfWeek(0), 7);                    // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2023, 1, 1)), 1);  // a Sunday
    EXPECT_EQ(DayOfWeek(-1.25), 6);                // 1899-12-29, a Friday
}

// Every second of a day at three magnitudes (small, the last day, the first day, where the
// value is negative) decodes back to its fields.
TEST(DateTime, EveryTimeOfDayRoundTripsAtEveryMagnitude) {
    for (const TDateTime date :
         {EncodeDate(1899, 12, 30), EncodeDate(9999, 12, 31), EncodeDate(1, 1, 1)}) {
        for (Word h = 0; h < 24; ++h) {
            for (Word n = 0; n < 60; ++n) {
                for (Word s = 0; s < 60; ++s) {
                    for (const Word ms : {Word{0}, Word{499}, Word{500}, Word{999}}) {
                        const TDateTime time = EncodeTime(h, n, s, ms);
                        const TDateTime value = date < 0 ? date - time : date + time;
                        Word hh = 0, nn = 0, ss = 0, zz = 0, y = 0, m = 0, d = 0;
                        DecodeTime(value, hh, nn, ss, zz);
                        DecodeDate(value, y, m, d);
                        ASSERT_EQ(hh, h);
                        ASSERT_EQ(nn, n);
                        ASSERT_EQ(ss, s);
                        ASSERT_EQ(zz, ms);
                        ASSERT_EQ(EncodeDate(y, m, d), date);
                    }
                }
            }
        }
    }
}

TEST(DateTime, DecodeTimeRoundsToTheNearestMillisecond) {
    Word h = 0, n = 0, s = 0, ms = 0;
    DecodeTime(EncodeTime(1, 2, 3, 4) + 0.4 / MSecsPerDay, h, n, s, ms);
    EXPECT_EQ(ms, 4);
    DecodeTime(EncodeTime(1, 2, 3, 4) + 0.6 / MSecsPerDay, h, n, s, ms);
    EXPECT_EQ(ms, 5);
    DecodeTime(EncodeTime(1, 2, 59, 999) + 0.6 / MSecsPerDay, h, n, s, ms);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(ms, 0);
}

TEST(DateTime, ATimeThatRoundsToAFullDayIsMidnightOfTheNextDay) {
    for (const TDateTime value : {37806.99999999999, 0.999999999999}) {
        Word h = 99, n = 99, s = 99, ms = 9999;
        DecodeTime(value, h, n, s, ms);
        EXPECT_EQ(h, 0) << value;
        EXPECT_EQ(n, 0) << value;
        EXPECT_EQ(s, 0) << value;
        EXPECT_EQ(ms, 0) << value;
    }
    EXPECT_EQ(DateTimeToStr(37806.99999999999), "7/5/2003");
    EXPECT_EQ(DayOfWeek(37806.99999999999), 7);
    // 1899-12-29 just before midnight is the start of 1899-12-30.
    EXPECT_EQ(DateTimeToStr(-1.999999999999), "12/30/1899");
}

TEST(DateTime, ValuesOutsideTheCalendarDecodeToZeros) {
    for (const TDateTime value :
         {-693594.0, 2958466.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity()}) {
        Word y = 1, m = 1, d = 1;
        DecodeDate(value, y, m, d);
        EXPECT_EQ(y, 0) << value;
        EXPECT_EQ(m, 0) << value;
        EXPECT_EQ(d, 0) << value;
        EXPECT_EQ(DayOfWeek(value), 0) << value;
        EXPECT_EQ(FormatDateTime("mmm dddd", value), " ") << value;
    }
}

TEST(DateTime, EncodeRejectsFieldsOutOfRangeWithThePlatformText) {
    struct DateArgs {
        Word year, month, day;
    };
    for (const DateArgs& a :
         {DateArgs{0, 1, 1}, DateArgs{10000, 1, 1}, DateArgs{2003, 0, 1}, DateArgs{2003, 13, 1},
          DateArgs{2003, 1, 0}, DateArgs{2003, 1, 32}, DateArgs{2003, 4, 31}, DateArgs{1900, 2, 29},
          DateArgs{2000, 2, 30}}) {
        TDateTime kept = 123;
        EXPECT_FALSE(TryEncodeDate(a.year, a.month, a.day, kept));
        EXPECT_EQ(kept, 123);
        try {
            EncodeDate(a.year, a.month, a.day);
            ADD_FAILURE() << a.year << "-" << a.month << "-" << a.day << " encoded";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
    }
    struct TimeArgs {
        Word hour, min, sec, msec;
    };
    for (const TimeArgs& a : {TimeArgs{24, 0, 0, 0}, TimeArgs{0, 60, 0, 0}, TimeArgs{0, 0, 60, 0},
                              TimeArgs{0, 0, 0, 1000}}) {
        TDateTime kept = 123;
        EXPECT_FALSE(TryEncodeTime(a.hour, a.min, a.sec, a.msec, kept));
        EXPECT_EQ(kept, 123);
        try {
            EncodeTime(a.hour, a.min, a.sec, a.msec);
            ADD_FAILURE() << a.hour << ":" << a.min << ":" << a.sec << "." << a.msec << " encoded";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to time encode");
        }
    }
    EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
    EXPECT_EQ(EncodeTime(23, 59, 59, 999), 86399999 / MSecsPerDay);
}

TEST(DateTime, DateTimeToStrLeavesOutTheTimeAtMidnight) {
    const struct {
        TDateTime value;
        const char* expected;
    } cases[] = {
        {0, "12/30/1899"},
        {1, "12/31/1899"},
        {0.5, "12/30/1899 12:00:00 PM"},
        {2.75, "1/1/1900 6:00:00 PM"},
        {-1.25, "12/29/1899 6:00:00 AM"},
        {35065, "1/1/1996"},
        {36526.75, "1/1/2000 6:00:00 PM"},
        {Sample, "7/4/2003 3:05:09 PM"},
        {5 / MSecsPerDay, "12/30/1899"},  // milliseconds alone print no time
        {1 / SecsPerDay, "12/30/1899 12:00:01 AM"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeToStr(c.value), c.expected) << c.value;
    EXPECT_EQ(DateToStr(Sample), "7/4/2003");
    EXPECT_EQ(TimeToStr(Sample), "3:05:09 PM");
    EXPECT_EQ(TimeToStr(0), "12:00:00 AM");
}

class FormatDateTimeTokens : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTimeTokens, FormatTheSampleValue) {
    EXPECT_EQ(FormatDateTime(GetParam().format, Sample), GetParam().expected)
        << "format " << GetParam().format;
}

INSTANTIATE_TEST_SUITE_P(
    DateTime, FormatDateTimeTokens,
    testing::Values(
        FormatCase{"c", "c", "7/4/2003 3:05:09 PM"},
        FormatCase{"empty_means_c", "", "7/4/2003 3:05:09 PM"},
        FormatCase{"d", "d", "4"},
        FormatCase{"dd", "dd", "04"},
        FormatCase{"ddd", "ddd", "Fri"},
        FormatCase{"dddd", "dddd", "Friday"},
        FormatCase{"ddddd", "ddddd", "7/4/2003"},
        FormatCase{"dddddd", "dddddd", "Friday, July 04, 2003"},
        FormatCase{"m", "m", "7"},
        FormatCase{"mm", "mm", "07"},
        FormatCase{"mmm", "mmm", "Jul"},
        FormatCase{"mmmm", "mmmm", "July"},
        FormatCase{"yy", "yy", "03"},
        FormatCase{"yyyy", "yyyy", "2003"},
        FormatCase{"y_as_yy", "y", "03"},
        FormatCase{"yyy_as_yyyy", "yyy", "2003"},
        FormatCase{"h", "h", "15"},
        FormatCase{"hh", "hh", "15"},
        FormatCase{"n", "n", "5"},
        FormatCase{"nn", "nn", "05"},
        FormatCase{"s", "s", "9"},
        FormatCase{"ss", "ss", "09"},
        FormatCase{"z", "z", "45"},
        FormatCase{"zzz", "zzz", "045"},
        FormatCase{"t", "t", "3:05 PM"},
        FormatCase{"tt", "tt", "3:05:09 PM"},
        FormatCase{"upper_case_letters", "DD/MM/YYYY HH:NN:SS ZZZ", "04/07/2003 15:05:09 045"},
        FormatCase{"upper_case_names", "DDDD MMMM", "Friday July"},
        FormatCase{"am_pm_lower", "h am/pm", "3 pm"},
        FormatCase{"am_pm_upper", "h AM/PM", "3 PM"},
        FormatCase{"am_pm_mixed_case", "h Am/pM", "3 pM"},
        FormatCase{"a_p_lower", "h a/p", "3 p"},
        FormatCase{"a_p_upper", "h A/P", "3 P"},
        FormatCase{"ampm_settings", "h ampm", "3 PM"},
        FormatCase{"hh_twelve_hour", "hh:nn AMPM", "03:05 PM"},
        FormatCase{"ampm_before_h_keeps_24_hours", "AMPM h", "PM 15"},
        FormatCase{"quoted_am_pm_is_no_marker", "h \"am/pm\"", "15 am/pm"},
        FormatCase{"quoted_literals", "\"d\" 'm'", "d m"},
        FormatCase{"quote_inside_other_quotes", "\"it's\" d", "it's 4"},
        FormatCase{"unclosed_quote_runs_to_end", "d 'mm", "4 mm"},
        FormatCase{"other_characters_copied", "[yyyy-mm-dd] x", "[2003-07-04] x"},
        FormatCase{"minutes_after_hh_colon", "hh:mm:ss", "15:05:09"},
        FormatCase{"minutes_after_h_colon", "h:m", "15:5"},
        FormatCase{"minutes_through_literal", "hh\"h\"mm", "15h05"},
        FormatCase{"month_after_blank", "h mm", "15 07"},
        FormatCase{"month_before_seconds", "mm:ss", "07:09"},
        FormatCase{"mmm_after_h_is_month_name", "hmmm", "15Jul"},
        FormatCase{"second_m_after_minutes_is_month", "h:mm:mm", "15:05:07"},
        FormatCase{"long_runs_split", "ddddddd", "Friday, July 04, 20034"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(DateTime, TwelveHourClockAroundMidnightAndNoon) {
    const struct {
        TDateTime value;
        const char* format;
        const char* expected;
    } cases[] = {
        {EncodeTime(0, 7, 0, 0), "h:nn am/pm", "12:07 am"},
        {EncodeTime(12, 0, 0, 0), "h:nn AM/PM", "12:00 PM"},
        {EncodeTime(0, 0, 0, 0), "hh:nn a/p", "12:00 a"},
        {EncodeTime(11, 59, 0, 0), "h:nn ampm", "11:59 AM"},
        {EncodeTime(23, 59, 0, 0), "h:nn ampm", "11:59 PM"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, c.value), c.expected) << c.format;
}

TEST(DateTime, SeparatorsAndNamesComeFromTheSettingsOfTheCall) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.DateSeparator = '-';
    FormatSettings.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("yyyy/mm/dd hh:nn", Sample), "2003-07-04 15.05");
    EXPECT_EQ(DateTimeToStr(Sample), "7-4-2003 3.05.09 PM");

    FormatSettings.ShortDateFormat = "dd.MM.yyyy";
    FormatSettings.LongTimeFormat = "HH:nn:ss";
    FormatSettings.ShortTimeFormat = "h:nn ampm";
    FormatSettings.TimePMString = "nachm.";
    FormatSettings.LongMonthNames[6] = "Juli";
    FormatSettings.ShortMonthNames[6] = "Jul.";
    FormatSettings.LongDayNames[5] = "Freitag";
    FormatSettings.ShortDayNames[5] = "Fr";
    EXPECT_EQ(DateToStr(Sample), "04.07.2003");
    EXPECT_EQ(TimeToStr(Sample), "15.05.09");
    EXPECT_EQ(DateTimeToStr(Sample), "04.07.2003 15.05.09");
    EXPECT_EQ(FormatDateTime("t", Sample), "3.05 nachm.");
    EXPECT_EQ(FormatDateTime("dddd, d. mmmm yyyy (ddd mmm)", Sample),
              "Freitag, 4. Juli 2003 (Fr Jul.)");
}

TEST(DateTime, ASettingThatNamesItselfDoesNotRecurseWithoutEnd) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.ShortDateFormat = "[c]";
    FormatSettings.LongDateFormat = "dddddd";
    FormatSettings.LongTimeFormat = "tt";
    // Two levels below the caller's format expand; the third prints nothing (the blanks are
    // those of "c" before its long time).
    EXPECT_EQ(DateToStr(Sample), "[[[] ] ]");
    EXPECT_EQ(FormatDateTime("dddddd", Sample), "");
}

TEST(DateTime, NowDateAndTimeReadTheLocalClock) {
    const std::time_t before = std::time(nullptr);
    const TDateTime now = Now();
    const TDateTime date = Date();
    const TDateTime time = Time();
    const std::time_t after = std::time(nullptr);

    EXPECT_GE(now, LocalClockValue(before));
    EXPECT_LT(now, LocalClockValue(after) + 1 / SecsPerDay);
    EXPECT_EQ(date, std::trunc(date));
    EXPECT_GE(date, std::trunc(LocalClockValue(before)));
    EXPECT_LE(date, std::trunc(LocalClockValue(after)));
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 1);
}
