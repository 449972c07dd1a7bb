// The spreadsheet's reading of assigned texts, by the regional settings it is given.
#include "office/excel/CellText.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/Expect.h"

using namespace office::excel;

namespace {

// Turns a reading into one short line a row can compare: the kind, the value for booleans and
// numbers, and for a number its format in brackets when the reading set one. For example,
// "1,234.5" under US settings gives "number 1234.5 [#,##0.00]".
std::string Read(const std::string& text, const platform::TFormatSettings& settings, bool asText = false) {
    const TCellReading reading = ReadCellText(text, asText, settings);
    char number[64];
    // %.10g rounds to ten significant digits and drops trailing zeros, so 42 prints as "42" and
    // 1:30:15 PM as 0.5626736111.
    std::snprintf(number, sizeof number, "%.10g", reading.Number);
    // Blank and String return before the format is looked at; only Number falls through to the
    // line that adds it.
    switch (reading.Kind) {
        case TCellReading::TKind::Blank:
            return "blank";
        case TCellReading::TKind::String:
            return "text";
        case TCellReading::TKind::Boolean:
            return std::string("bool ") + number;
        case TCellReading::TKind::Number:
            break;
    }
    return std::string("number ") + number + (reading.Format.empty() ? "" : " [" + reading.Format + "]");
}

// German-style settings built on the US ones. Only the decimal, thousand and date separators and
// the short date order change, so each German row differs from its US counterpart by these alone.
platform::TFormatSettings German() {
    platform::TFormatSettings settings = platform::USFormatSettings();
    settings.DecimalSeparator = ',';
    settings.ThousandSeparator = '.';
    settings.DateSeparator = '.';
    settings.ShortDateFormat = "dd.MM.yyyy";
    return settings;
}

}  // namespace

// Each row holds a label, the reading and the expected line. Dates count days with 1/1/1900 as 1,
// so 3/15/2024 reads as 45366 under both settings. A time is the fraction of a day: 13:30 is
// 13.5/24 = 0.5625.
TEST(CellTextTest, TextsReadAsTheRegionalSettingsSay) {
    const platform::TFormatSettings us = platform::USFormatSettings();
    const platform::TFormatSettings de = German();
    testsupport::ExpectRows({
        {"empty", Read("", us), "blank"},
        {"integer", Read("42", us), "number 42"},
        {"signs and decimals", Read("-3.25", us), "number -3.25"},
        {"leading plus, spaces around", Read(" +7 ", us), "number 7"},
        {"parenthesized negative", Read("(12)", us), "number -12"},
        {"thousands", Read("1,234,567", us), "number 1234567 [#,##0]"},
        {"thousands and decimals", Read("1,234.5", us), "number 1234.5 [#,##0.00]"},
        {"misplaced separator stays text", Read("12,34", us), "text"},
        {"exponent", Read("1.5E3", us), "number 1500 [0.00E+00]"},
        {"percent", Read("12%", us), "number 0.12 [0%]"},
        {"percent with decimals", Read("2.5%", us), "number 0.025 [0.00%]"},
        {"leading zeros are a number", Read("007", us), "number 7"},
        {"date", Read("3/15/2024", us), "number 45366 [m/d/yyyy]"},
        {"two-digit year", Read("1/2/05", us), "number 38354 [m/d/yyyy]"},
        {"date before March 1900", Read("1/1/1900", us), "number 1 [m/d/yyyy]"},
        {"impossible date", Read("2/30/2024", us), "text"},
        {"time", Read("13:30", us), "number 0.5625 [h:mm]"},
        {"time with seconds and marker", Read("1:30:15 PM", us), "number 0.5626736111 [h:mm:ss AM/PM]"},
        {"date and time", Read("3/15/2024 6:00", us), "number 45366.25 [m/d/yyyy h:mm]"},
        {"TRUE", Read("TRUE", us), "bool 1"},
        {"false in any case", Read("False", us), "bool 0"},
        {"words", Read("Hello", us), "text"},
        {"number then words", Read("12 apples", us), "text"},
        {"formula stays text", Read("=1+2", us), "text"},
        {"text format keeps digits", Read("42", us, true), "text"},
        {"text format keeps an empty text blank", Read("", us, true), "blank"},
        {"German decimals", Read("3,25", de), "number 3.25"},
        {"German thousands", Read("1.234,5", de), "number 1234.5 [#,##0.00]"},
        {"US decimals in German settings", Read("3.25", de), "text"},
        {"German date order", Read("15.03.2024", de), "number 45366 [dd.mm.yyyy]"},
    });
}

TEST(CellTextTest, InvalidUtf8BecomesReplacementCharacters) {
    // A stray byte and a sequence cut short at the end each become one U+FFFD (EF BF BD).
    EXPECT_EQ(ValidUtf8("a\xFF" "b\xC3"), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    // Each of the three bytes of an encoded surrogate is replaced on its own.
    EXPECT_EQ(ValidUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
    // Valid two- and four-byte sequences pass through unchanged.
    EXPECT_EQ(ValidUtf8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
}
