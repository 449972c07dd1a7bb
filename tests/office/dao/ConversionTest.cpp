// DAO's conversions of a value assigned to a field, by the locale's rules: each case stores one
// value into one field of its own record, and Python's sqlite3 reads what was stored (value and
// SQLite type) or the case names DAO's error.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/office/dao/DaoTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace daotest;
using platform::Variant;

namespace {

// Builds a zero-based byte array of `count` elements, all set to 7. The lock hands over the raw
// buffer for memset, and the unlock follows before the variant is returned. With count 4 the
// bounds are {0, 3}, and Python reads the stored blob as four \x07 bytes, which is what the "bytes
// that fit" case expects.
Variant Bytes(std::size_t count) {
    Variant array = platform::VarArrayCreate({0, static_cast<int>(count) - 1}, platform::varByte);
    std::memset(platform::VarArrayLock(array), 7, count);
    platform::VarArrayUnlock(array);
    return array;
}

// Starts from the US settings, so every member not overridden here keeps its US value. Swapping
// the two separators makes "1.234,5" read as 1234.5, and makes "1.5" read as the grouped number
// 15. The day-first short date format with '.' reads "31.12.1999". The case "German month name"
// expects element 2 of the short month names to give month 3.
platform::TFormatSettings German() {
    platform::TFormatSettings s = platform::USFormatSettings();
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    s.DateSeparator = '.';
    s.ShortDateFormat = "dd.MM.yyyy";
    s.CurrencyString = "\xe2\x82\xac";
    s.ShortMonthNames[2] = "M\xc3\xa4r";
    return s;
}

// One assignment of one value to one field. Expected is either Python's repr of the stored value
// and its type, or the line DaoError returns. InGerman picks German() instead of the US settings
// for that case.
struct TCase {
    const char* Name;
    const char* Field;
    Variant Value;
    const char* Expected;  // "<value>, '<sqlite type>'" as Python reads it, or DAO's error
    bool InGerman = false;
};

}  // namespace

// Each case opens a new record and fills only its Case number and its own field. That leaves the
// case's value as the only non-Null value beyond Case in each row, so coalesce over all the other
// fields picks it out.
TEST(ConversionTest, AssignedValuesConvertByTheLocaleWithDaosErrors) {
    // A case's index becomes its Case number. The expected rows are built in this order, and the
    // query sorts by Case, so both sides line up.
    const std::vector<TCase> cases = {
        {"grouped double", "Dbl", "1,234.5", "1234.5, 'real'"},
        {"exponent", "Dbl", " -1.5E3 ", "-1500.0, 'real'"},
        {"German double", "Dbl", "1.234,5", "1234.5, 'real'", true},
        {"US point in German is grouping", "Dbl", "1.5", "15.0, 'real'", true},
        {"not a number", "Dbl", "12abc", "3421 DAO.Field: Data type conversion error."},
        {"empty text to a number", "Dbl", "", "3421 DAO.Field: Data type conversion error."},
        {"long rounds half to even", "Lng", "2.5", "2, 'integer'"},
        {"long rounds half to even up", "Lng", "3.5", "4, 'integer'"},
        {"long overflow", "Lng", "2147483648", "3349 DAO.Field: Numeric field overflow."},
        {"long from a double", "Lng", 1e10, "3349 DAO.Field: Numeric field overflow."},
        {"integer below range", "Int", "-32769", "3349 DAO.Field: Numeric field overflow."},
        {"byte top", "Byt", "255", "255, 'integer'"},
        {"byte negative", "Byt", "-1", "3349 DAO.Field: Numeric field overflow."},
        {"bigint minimum", "Big", "-9223372036854775808", "-9223372036854775808, 'integer'"},
        {"bigint beyond", "Big", "9223372036854775808", "3349 DAO.Field: Numeric field overflow."},
        {"currency with symbol", "Cur", "$-1,234.56", "-1234.56, 'real'"},
        {"currency in parentheses", "Cur", "($12.00)", "-12, 'integer'"},
        {"currency rounds to four places", "Cur", "0.00015", "0.0002, 'real'"},
        {"currency in German", "Cur", "1.234,56 \xe2\x82\xac", "1234.56, 'real'", true},
        {"currency beyond a REAL", "Cur", "900000000000000.0001", "3349 DAO.Field: Numeric field overflow."},
        {"currency from a double", "Cur", 2.5, "2.5, 'real'"},
        {"currency past 2^53 ten-thousandths", "Cur", "92233720368547.7", "92233720368547.7, 'real'"},
        {"currency of fifteen digits", "Cur", "-12345678901.2345", "-12345678901.2345, 'real'"},
        {"currency whole maximum", "Cur", "922337203685477", "922337203685477, 'integer'"},
        {"currency whole minimum", "Cur", "-922337203685477", "-922337203685477, 'integer'"},
        {"currency minimum of the type", "Cur", "-922337203685477.5808", "3349 DAO.Field: Numeric field overflow."},
        {"currency maximum of the type", "Cur", "922337203685477.5807", "3349 DAO.Field: Numeric field overflow."},
        {"currency beyond the type", "Cur", "922337203685477.5808", "3349 DAO.Field: Numeric field overflow."},
        {"currency minimum as a currency", "Cur", Variant(platform::Currency::FromScaled(INT64_MIN)),
         "3349 DAO.Field: Numeric field overflow."},
        {"currency whole as a currency", "Cur", Variant(platform::Currency::FromScaled(-9223372036854770000)),
         "-922337203685477, 'integer'"},
        {"currency from a huge double", "Cur", 1e300, "3349 DAO.Field: Numeric field overflow."},
        {"boolean words", "Bln", "yes", "1, 'integer'"},
        {"boolean false", "Bln", "False", "0, 'integer'"},
        {"boolean number", "Bln", "-1", "1, 'integer'"},
        {"boolean variant", "Bln", false, "0, 'integer'"},
        {"boolean nonsense", "Bln", "maybe", "3421 DAO.Field: Data type conversion error."},
        {"single keeps its decimal", "Sng", "0.1", "0.1, 'real'"},
        {"single overflow", "Sng", "3.5e38", "3349 DAO.Field: Numeric field overflow."},
        {"US date", "Dat", "12/31/1999", "'1999-12-31', 'text'"},
        {"US date and time", "Dat", "2/29/2024 11:05:09 PM", "'2024-02-29 23:05:09', 'text'"},
        {"German date and time", "Dat", "31.12.1999 23:59:59", "'1999-12-31 23:59:59', 'text'", true},
        {"German decimal second", "Dat", "31.12.1999 23:59:59,5", "'1999-12-31 23:59:59.500', 'text'", true},
        {"German month name", "Dat", "1. M\xc3\xa4r 2021", "'2021-03-01', 'text'", true},
        {"ISO date", "Dat", "2026-12-16T08:05:00", "'2026-12-16 08:05:00', 'text'"},
        {"month name", "Dat", "Dec 16, 2026", "'2026-12-16', 'text'"},
        {"two-digit year", "Dat", "1/2/29", "'2029-01-02', 'text'"},
        {"time alone", "Dat", "7:30 AM", "'07:30:00', 'text'"},
        {"milliseconds", "Dat", "7:30:01.25", "'07:30:01.250', 'text'"},
        {"date variant", "Dat", platform::VarFromDateTime(platform::EncodeDate(2020, 2, 29)), "'2020-02-29', 'text'"},
        {"day of the wrong month", "Dat", "2/30/2024", "3421 DAO.Field: Data type conversion error."},
        {"day-month order of the locale", "Dat", "13/12/2024", "3421 DAO.Field: Data type conversion error."},
        {"not a date", "Dat", "soon", "3421 DAO.Field: Data type conversion error."},
        {"text that fits", "Txt", "Zo\xc3\xab", "'Zo\\xeb', 'text'"},
        {"text counted in characters", "Txt", "abcd", "3163 DAO.Field: The field is too small to accept the amount "
                                                       "of data you attempted to add. Try inserting or pasting less data."},
        {"invalid UTF-8", "Txt", "a\xff", "'a\\ufffd', 'text'"},
        {"number into text", "Txt", 1.5, "'1.5', 'text'"},
        {"memo", "Mem", std::string(1000, 'x').substr(0, 3), "'xxx', 'text'"},
        {"GUID without braces", "Gid", "6f9619ff-8b86-d011-b42d-00c04fc964ff",
         "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}', 'text'"},
        {"not a GUID", "Gid", "6f9619ff", "3421 DAO.Field: Data type conversion error."},
        {"bytes that fit", "Bin", Bytes(4), "b'\\x07\\x07\\x07\\x07', 'blob'"},
        {"bytes too many", "Bin", Bytes(5), "3163 DAO.Field: The field is too small to accept the amount of data "
                                            "you attempted to add. Try inserting or pasting less data."},
        {"text into long binary", "Blb", "BM", "b'BM', 'blob'"},
        {"number into long binary", "Blb", 5, "3421 DAO.Field: Data type conversion error."},
        {"Null", "Mem", platform::Null(), "None, 'null'"},
    };
    TScratch scratch;
    TServer server;
    // Kept for the whole test, because every case below reassigns the global
    // platform::FormatSettings.
    testsupport::FormatSettingsGuard guard;
    const std::string file = scratch / "conversions.mdb";
    const OleVariant db = NewEngine().Call("CreateDatabase", {file, LocaleText, 0});
    // Bin holds 4 bytes, so Bytes(4) fits and Bytes(5) fails with 3163. Txt holds 3, and the "text
    // counted in characters" case relies on that limit counting characters rather than bytes.
    const std::vector<TFieldSpec> fields = {
        {"Case", 4}, {"Bln", 1}, {"Byt", 2}, {"Int", 3}, {"Lng", 4}, {"Cur", 5}, {"Sng", 6}, {"Dbl", 7},
        {"Dat", 8},  {"Bin", 9, 4}, {"Txt", 10, 3}, {"Blb", 11}, {"Mem", 12}, {"Gid", 15}, {"Big", 16}};
    DefineTable(db, "Cases", fields);
    // One record set stays open across all cases. It is closed before Python reads the file.
    const OleVariant rs = db.Call("OpenRecordset", {"Cases", 1, 0, 2});
    std::string expectedRows;
    // Holds the quoted names of every field except Case, comma-separated, as in "\"Bln\", \"Byt\",
    // ..., \"Big\"".
    std::string coalesce;
    // Starting k at 1 skips Case, which holds the row's number rather than a case's value.
    for (std::size_t k = 1; k < fields.size(); ++k) coalesce += std::string(k > 1 ? ", " : "") + "\"" + fields[k].Name + "\"";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        // The locale is set before the assignment that converts by it. Resetting to US settings
        // for non-German cases stops a German case from leaking into the next one.
        platform::FormatSettings = c.InGerman ? German() : platform::USFormatSettings();
        rs.Call("AddNew");
        rs.Get("Fields", {"Case"}).Put("Value", static_cast<int>(i));
        // DaoError returns "" when the assignment succeeds; otherwise it returns the error line to
        // compare.
        const std::string error = DaoError([&] { rs.Get("Fields", {c.Field}).Put("Value", c.Value); });
        // A failed case skips Update and adds no expected row. The final query therefore also
        // requires that its abandoned new record was never stored.
        if (!error.empty()) {
            EXPECT_EQ(error, c.Expected) << c.Name;
            continue;
        }
        rs.Call("Update");
        // A leading digit 1-9 together with a colon marks an expected error line, as in "3421
        // DAO.Field: ...". Value expectations either have no colon, such as "2, 'integer'", or
        // start with a quote, such as "'07:30:00', 'text'". A case that expected an error but got
        // none is reported here.
        if (std::strchr(c.Expected, ':') != nullptr && c.Expected[0] >= '1' && c.Expected[0] <= '9')
            ADD_FAILURE() << c.Name << ": no error, expected " << c.Expected;
        else
            expectedRows += "(" + std::to_string(i) + ", " + c.Expected + ")\n";
    }
    rs.Call("Close");
    db.Call("Close");
    // Each row prints as Python's tuple: the case number, the first non-Null value and its SQLite
    // type. For example, case 0 gives "(0, 1234.5, 'real')", and the Null case gives "None,
    // 'null'" because every field is Null.
    EXPECT_EQ(Query(file, "SELECT \"Case\", coalesce(" + coalesce + "), typeof(coalesce(" + coalesce +
                              ")) FROM Cases ORDER BY \"Case\""),
              expectedRows);
}
