// Format: specifier syntax, every argument type, argument positions and the two error texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/FormatSettingsGuard.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace testsupport;

namespace {



}  // namespace

TEST(Format, StringsWidthAndPrecision) {
    ExpectRows({
        {"width pads on the left", Format("[%5s]", {"abc"}), "[  abc]"},
        {"minus pads on the right", Format("[%-5s]", {"abc"}), "[abc  ]"},
        {"width never truncates", Format("[%2s]", {"abcd"}), "[abcd]"},
        {"precision is the maximum length", Format("[%.2s]", {"abc"}), "[ab]"},
        {"star width", Format("[%*s]", {6, "ab"}), "[    ab]"},
        {"star width left aligned", Format("[%-*s]", {6, "ab"}), "[ab    ]"},
        {"star precision", Format("[%.*s]", {1, "ab"}), "[a]"},
        {"negative star width pads nothing", Format("[%*s]", {-4, "ab"}), "[ab]"},
        {"char argument", Format("%s%s", {'x', std::string("yz")}), "xyz"},
        {"width counts characters, not bytes", Format("[%4s]", {"\xC3\xA9t\xC3\xA9"}), "[ \xC3\xA9t\xC3\xA9]"},
        {"precision keeps characters whole", Format("[%.2s]", {"\xC3\xA9t\xC3\xA9"}), "[\xC3\xA9t]"},
        {"percent sign", Format("100%% of %s", {"it"}), "100% of it"},
        {"text without specifiers", Format("plain", {}), "plain"},
    });
}

TEST(Format, Integers) {
    ExpectRows({
        {"negative", Format("%d", {-42}), "-42"},
        {"precision is the minimum digit count", Format("%.5d", {-42}), "-00042"},
        {"width", Format("%5d", {42}), "   42"},
        {"64-bit", Format("%d", {INT64_MIN}), "-9223372036854775808"},
        {"upper-case type letter", Format("%D", {7}), "7"},
        {"hex", Format("%x", {255}), "FF"},
        {"hex precision", Format("%.4x", {255}), "00FF"},
        {"hex of -1 is 32-bit", Format("%x", {-1}), "FFFFFFFF"},
        {"hex beyond 32 bits", Format("%x", {0x1234567890LL}), "1234567890"},
        {"hex of a negative beyond 32 bits", Format("%x", {-5000000000LL}), "FFFFFFFED5FA0E00"},
        {"unsigned of -1", Format("%u", {-1}), "4294967295"},
        {"unsigned", Format("%u", {123u}), "123"},
        {"pointer", Format("%p", {reinterpret_cast<const void*>(0xBEEF)}), "0000BEEF"},
        {"pointer width", Format("[%10p]", {static_cast<const void*>(nullptr)}), "[  00000000]"},
    });
}

TEST(Format, Floats) {
    ExpectRows({
        {"fixed defaults to two decimals", Format("%f", {3.14159}), "3.14"},
        {"fixed rounds half away from zero", Format("%.0f", {2.5}), "3"},
        {"fixed rounds the decimal digits", Format("%.1f", {2.25}), "2.3"},
        {"fixed negative half", Format("%.0f", {-2.5}), "-3"},
        {"fixed star width and precision", Format("%*.*f", {8, 3, 3.14159}), "   3.142"},
        {"fixed small negative prints as zero", Format("%.2f", {-0.001}), "0.00"},
        {"number groups thousands", Format("%n", {1234567.891}), "1,234,567.89"},
        {"number precision", Format("%.0n", {-1234567.5}), "-1,234,568"},
        {"money", Format("%m", {-1234.5}), "($1,234.50)"},
        {"money positive", Format("%m", {1234.5}), "$1,234.50"},
        {"money precision", Format("%.0m", {2.5}), "$3"},
        {"general", Format("%g", {1234.5}), "1234.5"},
        {"general precision", Format("%.3g", {1234.5}), "1.23E3"},
        {"general small", Format("%g", {0.00001}), "1E-5"},
        {"scientific default precision", Format("%e", {1234.5}), "1.23450000000000E+003"},
        {"scientific precision", Format("%.3e", {-0.000123456}), "-1.23E-004"},
        {"scientific zero", Format("%.2e", {0.0}), "0.0E+000"},
        {"single widened", Format("%g", {1.1f}), "1.10000002384186"},
        {"not a number", Format("%f", {std::nan("")}), "NAN"},
        {"infinity", Format("[%5g]", {-HUGE_VAL}), "[ -INF]"},
        {"currency is exact", Format("%.4f", {Currency::FromScaled(INT64_MAX)}), "922337203685477.5807"},
        {"currency money", Format("%m", {Currency::FromScaled(-12345000)}), "($1,234.50)"},
        {"currency general", Format("%g", {Currency::FromScaled(5)}), "0.0005"},
    });
}

TEST(Format, ArgumentPositions) {
    ExpectRows({
        {"explicit indexes", Format("%1:s %0:s", {"a", "b"}), "b a"},
        {"index moves the position for what follows", Format("%1:s %s %0:s %s", {"a", "b", "c"}), "b c a b"},
        {"index with width", Format("[%1:-3d]", {1, 2}), "[2  ]"},
        {"star index", Format("%*:s", {2, "a", "b"}), "b"},
        {"index reuse", Format("%0:s%0:s", {"ab"}), "abab"},
    });
}

TEST(Format, ErrorsNameTheSpecifier) {
    const struct {
        const char* Name;
        std::function<void()> Call;
        const char* Message;
    } rows[] = {
        {"float for %d", [] { Format("x %d y", {1.5}); }, "Format '%d' invalid or incompatible with argument"},
        {"integer for %f", [] { Format("%f", {1}); }, "Format '%f' invalid or incompatible with argument"},
        {"whole specifier text", [] { Format("a %-5.2f", {"x"}); },
         "Format '%-5.2f' invalid or incompatible with argument"},
        {"boolean for %s", [] { Format("%s", {true}); }, "Format '%s' invalid or incompatible with argument"},
        {"boolean for %d", [] { Format("%d", {false}); }, "Format '%d' invalid or incompatible with argument"},
        {"string for %x", [] { Format("%x", {"1"}); }, "Format '%x' invalid or incompatible with argument"},
        {"integer for %p", [] { Format("%p", {1}); }, "Format '%p' invalid or incompatible with argument"},
        {"string for %m", [] { Format("%m", {"1"}); }, "Format '%m' invalid or incompatible with argument"},
        {"currency for %d", [] { Format("%d", {Currency::FromScaled(1)}); },
         "Format '%d' invalid or incompatible with argument"},
        {"non-integer star", [] { Format("%*d", {"x", 1}); }, "Format '%*d' invalid or incompatible with argument"},
        {"unknown type letter", [] { Format("%q", {1}); }, "Format '%q' invalid or incompatible with argument"},
        {"format ends in a specifier", [] { Format("abc %5", {1}); }, "Format '%5' invalid or incompatible with argument"},
        {"lone percent at the end", [] { Format("50%", {}); }, "Format '%' invalid or incompatible with argument"},
        {"missing argument", [] { Format("%d %d", {1}); }, "No argument for format '%d'"},
        {"missing star argument", [] { Format("%*d", {5}); }, "No argument for format '%*d'"},
        {"index past the arguments", [] { Format("%3:s", {"a"}); }, "No argument for format '%3:s'"},
        {"no arguments", [] { Format("%s", {}); }, "No argument for format '%s'"},
    };
    for (const auto& row : rows) EXPECT_EQ(MessageOf<EConvertError>(row.Call), row.Message) << row.Name;
}

TEST(Format, ReadsTheSettingsAtEachCall) {
    testsupport::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    FormatSettings.CurrencyString = "\xE2\x82\xAC";  // euro sign
    FormatSettings.CurrencyFormat = 3;
    FormatSettings.NegCurrFormat = 8;
    FormatSettings.CurrencyDecimals = 1;
    ExpectRows({
        {"fixed", Format("%.2f", {1234.5}), "1234,50"},
        {"number", Format("%n", {1234567.891}), "1.234.567,89"},
        {"money positive", Format("%m", {1234.56}), "1.234,6 \xE2\x82\xAC"},
        {"money negative", Format("%m", {-1234.56}), "-1.234,6 \xE2\x82\xAC"},
        {"money width counts the symbol as one character", Format("[%8m]", {1.0}), "[   1,0 \xE2\x82\xAC]"},
        {"scientific", Format("%.2e", {1234.5}), "1,2E+003"},
    });
}
