// The integer routines, StrToFloat, the trim family and the ASCII-only case routines.
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/Exception.h"
#include "tests/support/FormatSettingsGuard.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace testsupport;

namespace {


// "'<text>'" followed by `rest`.
std::string QuotedMessage(const char* text, const char* rest) {
    std::string message(1, '\'');
    message.append(text).append(1, '\'').append(rest);
    return message;
}

}  // namespace

TEST(IntToStr, SignAndNoPadding) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
}

TEST(IntToHex, UpperCaseAtLeastDigits) {
    const struct {
        std::int64_t Value;
        int Digits;
        const char* Expected;
    } rows[] = {
        {255, 2, "FF"},   {255, 4, "00FF"},      {4096, 2, "1000"},
        {10, 1, "A"},     {-1, 2, "FFFFFFFF"},   {0, 0, "0"},
        {INT32_MIN, 1, "80000000"},              {-5000000000LL, 1, "FFFFFFFED5FA0E00"},
        {0x123456789ALL, 16, "000000123456789A"},
    };
    for (const auto& row : rows) EXPECT_EQ(IntToHex(row.Value, row.Digits), row.Expected) << row.Value;
}

TEST(StrToInt, AcceptedInputs) {
    const struct {
        const char* Text;
        int Expected;
    } rows[] = {
        {"123", 123},     {" 123", 123},    {"+5", 5},          {"-42", -42},
        {"007", 7},       {"$FF", 255},     {"$ff", 255},       {"$FFFFFFFF", -1},
        {"-$10", -16},    {"$80000000", INT_MIN},
        {"2147483647", INT_MAX},            {"-2147483648", INT_MIN},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(StrToInt(row.Text), row.Expected) << row.Text;
        int value = 0;
        EXPECT_TRUE(TryStrToInt(row.Text, value)) << row.Text;
        EXPECT_EQ(value, row.Expected) << row.Text;
    }
}

TEST(StrToInt, RejectedInputs) {
    for (const char* text : {"", " ", "+", "-", "$", "12a", "1.0", "123 ", "$G1", "1 2", "0x1F",
                             "2147483648", "-2147483649", "$100000000", "99999999999999999999"}) {
        EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(text); }),
                  QuotedMessage(text, " is not a valid integer value"))
            << text;
        int value = 99;
        EXPECT_FALSE(TryStrToInt(text, value)) << text;
        EXPECT_EQ(value, 99) << "a failed TryStrToInt leaves the value: " << text;
        EXPECT_EQ(StrToIntDef(text, 7), 7) << text;
    }
    EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt("abc"); }), "'abc' is not a valid integer value");
}

TEST(StrToInt64, SixtyFourBitRange) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("2147483648"), 2147483648LL);
    EXPECT_EQ(StrToInt64("$FFFFFFFF"), 4294967295LL);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(MessageOf<EConvertError>([] { StrToInt64("9223372036854775808"); }),
              "'9223372036854775808' is not a valid integer value");
    std::int64_t value = 0;
    EXPECT_FALSE(TryStrToInt64("$10000000000000000", value));
    EXPECT_FALSE(TryStrToInt64("12 ", value));
}

TEST(StrToFloat, AcceptedInputs) {
    const struct {
        const char* Text;
        double Expected;
    } rows[] = {
        {"1.5", 1.5},   {" -2.5e3 ", -2500},  {"+.5", 0.5},   {"5.", 5},
        {"1E2", 100},   {"1e+2", 100},        {"0.1", 0.1},   {"007", 7},
        {"1e-400", 0},  {"4.9406564584124654e-324", 4.9406564584124654e-324},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(StrToFloat(row.Text), row.Expected) << row.Text;
        double value = 0;
        EXPECT_TRUE(TryStrToFloat(row.Text, value)) << row.Text;
    }
}

TEST(StrToFloat, RejectedInputs) {
    for (const char* text : {"", " ", ".", "-", "1,000", "1.5.2", "e5", "1e", "1e+", "--1", "1 5", "inf",
                             "nan", "0x1p3", "1e400", "\t1"}) {
        EXPECT_EQ(MessageOf<EConvertError>([&] { StrToFloat(text); }),
                  QuotedMessage(text, " is not a valid floating point value"))
            << text;
        EXPECT_EQ(StrToFloatDef(text, -1), -1) << text;
    }
}

TEST(StrToFloat, UsesTheDecimalSeparator) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    EXPECT_EQ(StrToFloat("1,5"), 1.5);
    EXPECT_EQ(MessageOf<EConvertError>([] { StrToFloat("1.5"); }), "'1.5' is not a valid floating point value");
    EXPECT_EQ(MessageOf<EConvertError>([] { StrToFloat("1.000,5"); }), "'1.000,5' is not a valid floating point value");
}

TEST(Trim, BlanksAndControlCharactersAtTheEnds) {
    const std::string withNul("\0x\0", 3);
    const struct {
        const char* Name;
        std::string Text, Both, Left, Right;
    } rows[] = {
        {"tab and line end", "\t a b \r\n", "a b", "a b \r\n", "\t a b"},
        {"only blanks", " \t ", "", "", ""},
        {"empty", "", "", "", ""},
        {"NUL counts as blank", withNul, "x", std::string("x\0", 2), std::string("\0x", 2)},
        {"no-break space is kept", "\xC2\xA0x ", "\xC2\xA0x", "\xC2\xA0x ", "\xC2\xA0x"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Trim(row.Text), row.Both) << row.Name;
        EXPECT_EQ(TrimLeft(row.Text), row.Left) << row.Name;
        EXPECT_EQ(TrimRight(row.Text), row.Right) << row.Name;
    }
}

TEST(CaseRoutines, FoldAsciiLettersOnly) {
    EXPECT_EQ(UpperCase("abc xyz \xC3\xA9 9"), "ABC XYZ \xC3\xA9 9");
    EXPECT_EQ(LowerCase("ABC XYZ \xC3\x89 @["), "abc xyz \xC3\x89 @[");
    EXPECT_EQ(CompareText("a", "A"), 0);
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_GT(CompareText("ab", "A"), 0);
    EXPECT_NE(CompareText("\xC3\xA9", "\xC3\x89"), 0);
    EXPECT_GT(CompareText("\xC3\xA9", "z"), 0) << "bytes compare unsigned";
    EXPECT_GT(CompareText("_", "a"), 0) << "letters fold to upper case, which sorts below '_'";
    EXPECT_TRUE(SameText("Hello", "hELLO"));
    EXPECT_FALSE(SameText("Hello", "Hello "));
    EXPECT_GT(CompareStr("a", "A"), 0);
    EXPECT_EQ(CompareStr("abc", "abc"), 0);
    EXPECT_LT(CompareStr("ab", "abc"), 0);
}
