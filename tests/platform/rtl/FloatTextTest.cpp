// FloatToStr, FloatToStrF, CurrToStr and FormatFloat: the platform's examples as tables, the
// rounding rule, the sections of a picture and other format settings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/rtl/SysUtils.h"
#include "tests/support/FormatSettingsGuard.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace testsupport;

namespace {


}  // namespace

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
    ExpectRows({
        {"zero", FloatToStr(0), "0"},
        {"negative zero", FloatToStr(-0.0), "0"},
        {"negative fraction", FloatToStr(-0.1), "-0.1"},
        {"third", FloatToStr(1.0 / 3), "0.333333333333333"},
        {"binary noise rounded away", FloatToStr(0.1 + 0.2), "0.3"},
        {"integer", FloatToStr(100), "100"},
        {"fifteen integer digits", FloatToStr(123456789012345.0), "123456789012345"},
        {"sixteen integer digits", FloatToStr(1234567890123456.0), "1.23456789012346E15"},
        {"power of ten", FloatToStr(1e15), "1E15"},
        {"large", FloatToStr(1e100), "1E100"},
        {"threshold is fixed", FloatToStr(0.0001), "0.0001"},
        {"below the threshold", FloatToStr(0.00001), "1E-5"},
        {"small", FloatToStr(1.5e-7), "1.5E-7"},
        {"small negative", FloatToStr(-2.5e-10), "-2.5E-10"},
        {"single widened first", FloatToStr(1.1f), "1.10000002384186"},
        {"rounding carries into a new digit", FloatToStr(999999999999999.9), "1E15"},
        {"smallest denormal", FloatToStr(4.9406564584124654e-324), "4.94065645841247E-324"},
        {"not a number", FloatToStr(std::nan("")), "NAN"},
        {"infinity", FloatToStr(HUGE_VAL), "INF"},
        {"negative infinity", FloatToStr(-HUGE_VAL), "-INF"},
    });
}

TEST(FloatToStrF, TheFiveFormats) {
    ExpectRows({
        {"currency", FloatToStrF(1234.5, ffCurrency, 15, 2), "$1,234.50"},
        {"currency negative", FloatToStrF(-1234.5, ffCurrency, 15, 2), "($1,234.50)"},
        {"currency negative that rounds to zero", FloatToStrF(-0.001, ffCurrency, 15, 2), "$0.00"},
        {"general exponent digits", FloatToStrF(1e20, ffGeneral, 15, 3), "1E020"},
        {"general precision", FloatToStrF(123456, ffGeneral, 3, 0), "1.23E5"},
        {"general within precision", FloatToStrF(123.456, ffGeneral, 4, 0), "123.5"},
        {"exponent", FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03"},
        {"exponent negative", FloatToStrF(-0.00012345, ffExponent, 3, 0), "-1.23E-4"},
        {"exponent single digit", FloatToStrF(5, ffExponent, 1, 1), "5E+0"},
        {"fixed", FloatToStrF(2.5, ffFixed, 15, 0), "3"},
        {"fixed pads decimals", FloatToStrF(0.5, ffFixed, 15, 3), "0.500"},
        {"fixed limits significant digits", FloatToStrF(1.0 / 3, ffFixed, 4, 6), "0.333300"},
        {"fixed too large for precision", FloatToStrF(1e20, ffFixed, 15, 2), "1E20"},
        {"number", FloatToStrF(-1234567.891, ffNumber, 15, 2), "-1,234,567.89"},
        {"number below a thousand", FloatToStrF(999.999, ffNumber, 15, 2), "1,000.00"},
        {"precision above 18 is 18", FloatToStrF(1.0 / 3, ffGeneral, 30, 0), "0.333333333333333315"},
        {"precision below 1 is 1", FloatToStrF(2.5, ffGeneral, 0, 0), "3"},
        {"decimals above 18 are 18", FloatToStrF(0.5, ffFixed, 18, 25), "0.500000000000000000"},
        {"infinity in any format", FloatToStrF(-HUGE_VAL, ffCurrency, 15, 2), "-INF"},
    });
}

TEST(FloatToStrF, CurrencyPlacement) {
    testsupport::FormatSettingsGuard guard;
    const char* positive[] = {"$1", "1$", "$ 1", "1 $"};
    for (unsigned char form = 0; form < 4; ++form) {
        FormatSettings.CurrencyFormat = form;
        EXPECT_EQ(FloatToStrF(1, ffCurrency, 15, 0), positive[form]) << "CurrencyFormat " << int{form};
    }
    const char* negative[] = {"($1)", "-$1", "$-1", "$1-",  "(1$)", "-1$",  "1-$",  "1$-",
                              "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
    for (unsigned char form = 0; form < 16; ++form) {
        FormatSettings.NegCurrFormat = form;
        EXPECT_EQ(FloatToStrF(-1, ffCurrency, 15, 0), negative[form]) << "NegCurrFormat " << int{form};
    }
}

TEST(CurrToStr, ShortestFormUpToFourDecimals) {
    ExpectRows({
        {"one decimal", CurrToStr(Currency::FromScaled(12345000)), "1234.5"},
        {"negative", CurrToStr(Currency::FromScaled(-1250)), "-0.125"},
        {"whole", CurrToStr(Currency::FromScaled(30000)), "3"},
        {"zero", CurrToStr(Currency{}), "0"},
        {"smallest step", CurrToStr(Currency::FromScaled(1)), "0.0001"},
        {"largest, every digit", CurrToStr(Currency::FromScaled(INT64_MAX)), "922337203685477.5807"},
        {"smallest", CurrToStr(Currency::FromScaled(INT64_MIN)), "-922337203685477.5808"},
    });
}

TEST(FormatFloat, Pictures) {
    ExpectRows({
        {"two decimals", FormatFloat("0.00", 3.14159), "3.14"},
        {"grouping", FormatFloat("#,##0.00", 1234567.5), "1,234,567.50"},
        {"optional digits", FormatFloat("#.##", 0.5), ".5"},
        {"optional digits of zero", FormatFloat("#.##", 0), ""},
        {"point left out without fraction digits", FormatFloat("0.#", 1), "1"},
        {"leading zeros", FormatFloat("000", 7), "007"},
        {"half rounds up", FormatFloat("0", 2.5), "3"},
        {"half rounds up again", FormatFloat("0", 3.5), "4"},
        {"half away from zero", FormatFloat("0", -2.5), "-3"},
        {"half of the decimal digits", FormatFloat("0.0", 2.25), "2.3"},
        {"scientific", FormatFloat("0.00E+00", 1234.5), "1.23E+03"},
        {"scientific minus form", FormatFloat("0.00E-00", 1234.5), "1.23E03"},
        {"scientific small", FormatFloat("0.0E+0", 0.00012), "1.2E-4"},
        {"scientific lower case", FormatFloat("0.0e-0", 0.00012), "1.2e-4"},
        {"scientific optional digits", FormatFloat("#.###E-0", 0.5), "5E-1"},
        {"scientific zero", FormatFloat("#.###E-0", 0), "0E0"},
        {"scientific two integer digits", FormatFloat("00.0E+0", 1234.5), "12.3E+2"},
        {"scientific negative", FormatFloat("0.000E+00", -1234), "-1.234E+03"},
        {"negative section", FormatFloat("0.00;(0.00);\"zero\"", -2), "(2.00)"},
        {"zero section", FormatFloat("0.00;(0.00);\"zero\"", 0), "zero"},
        {"negative rounding to zero takes the zero section", FormatFloat("0.00;(0.00);\"zero\"", -0.001), "zero"},
        {"positive rounding to zero takes the zero section", FormatFloat("0;-0;\"nil\"", 0.4), "nil"},
        {"negative rounding to zero has no minus", FormatFloat("0", -0.4), "0"},
        {"empty negative section uses the first with a minus", FormatFloat("#,##0.00;;Zero", -1234), "-1,234.00"},
        {"unquoted letters are text", FormatFloat("#,##0.00;;Zero", 0), "Zero"},
        {"empty positive section", FormatFloat(";(0)", 2.5), "2.5"},
        {"quoted literal", FormatFloat("\"$\"#,##0", 1234), "$1,234"},
        {"quoted semicolon", FormatFloat("'a;b'0", 5), "a;b5"},
        {"literal between digits", FormatFloat("00-00", 1234), "12-34"},
        {"extra digits go to the first placeholder", FormatFloat("0-0", 12345), "1234-5"},
        {"digits without integer placeholders", FormatFloat(".00", 12.5), "12.50"},
        {"later points are ignored", FormatFloat("0.0.0", 1.25), "1.25"},
        {"E without a sign is text", FormatFloat("0 Each", 5), "5 Each"},
        {"large value in full", FormatFloat("#,##0", 1e20), "100,000,000,000,000,000,000"},
        {"empty picture is FloatToStr", FormatFloat("", 1.0 / 3), "0.333333333333333"},
        {"not a number", FormatFloat("0.00", std::nan("")), "NAN"},
        {"infinity", FormatFloat("0.00", -HUGE_VAL), "-INF"},
    });
}

TEST(FloatText, OtherSeparatorsAndSymbol) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = ' ';
    FormatSettings.CurrencyString = "kr";
    FormatSettings.CurrencyFormat = 3;
    FormatSettings.NegCurrFormat = 5;
    ExpectRows({
        {"FloatToStr", FloatToStr(-1.5), "-1,5"},
        {"FloatToStr scientific", FloatToStr(1.5e-7), "1,5E-7"},
        {"number", FloatToStrF(1234567.891, ffNumber, 15, 2), "1 234 567,89"},
        {"currency positive", FloatToStrF(1234.5, ffCurrency, 15, 2), "1 234,50 kr"},
        {"currency negative", FloatToStrF(-1234.5, ffCurrency, 15, 2), "-1 234,50kr"},
        {"CurrToStr", CurrToStr(Currency::FromScaled(12345000)), "1234,5"},
        {"FormatFloat", FormatFloat("#,##0.00", 1234567.5), "1 234 567,50"},
        {"FormatFloat literal point stays", FormatFloat("0\".\"0", 12), "1.2"},
    });
}
