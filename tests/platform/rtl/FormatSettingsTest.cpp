#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/Program.h"

using namespace platform;

namespace {
// Sets an environment variable for the length of a test.
class EnvGuard {
public:
    EnvGuard(const char* name, const std::string& value) : FName(name) {
        if (const char* old = std::getenv(name)) FOld = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvGuard() {
        if (FOld) ::setenv(FName, FOld->c_str(), 1);
        else ::unsetenv(FName);
    }

private:
    const char* FName;
    std::optional<std::string> FOld;
};
}  // namespace

TEST(FormatSettings, CLocaleGivesTheUSDefaults) {
    EnvGuard all("LC_ALL", "C");
    const TFormatSettings fs = LocaleFormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, '.');
    EXPECT_EQ(fs.ThousandSeparator, ',');
    EXPECT_EQ(fs.DateSeparator, '/');
    EXPECT_EQ(fs.TimeSeparator, ':');
    EXPECT_EQ(fs.CurrencyString, "$");
    EXPECT_EQ(fs.ShortDateFormat, "M/d/yyyy");
    EXPECT_EQ(fs.LongTimeFormat, "h:mm:ss AMPM");
    EXPECT_EQ(fs.ShortTimeFormat, "h:mm AMPM");
    EXPECT_EQ(fs.CurrencyFormat, 0);
    EXPECT_EQ(fs.NegCurrFormat, 0);
    EXPECT_EQ(fs.CurrencyDecimals, 2);
    EXPECT_EQ(fs.TimeAMString, "AM");
    EXPECT_EQ(fs.LongMonthNames[6], "July");
    EXPECT_EQ(fs.ShortDayNames[5], "Fri");
}

// A German locale compiled into a folder of the test's own, so the test does not depend on
// which locales the machine has installed.
TEST(FormatSettings, GermanLocaleIsRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tbn-locale-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    int status = 0;
    const std::string out = testsupport::RunProgram(
        {"/usr/bin/localedef", "-i", "de_DE", "-f", "UTF-8", (dir / "de_DE.UTF-8").string()}, status, true);
    ASSERT_EQ(status, 0) << "localedef could not build de_DE.UTF-8: " << out;

    TFormatSettings s;
    {
        EnvGuard path("LOCPATH", dir.string());
        EnvGuard all("LC_ALL", "de_DE.UTF-8");
        s = LocaleFormatSettings();
    }
    fs::remove_all(dir);

    EXPECT_EQ(s.DecimalSeparator, ',');
    EXPECT_EQ(s.ThousandSeparator, '.');
    EXPECT_EQ(s.DateSeparator, '.');
    EXPECT_EQ(s.ShortDateFormat, "dd/MM/yyyy");  // '/' stands for DateSeparator
    EXPECT_EQ(s.TimeSeparator, ':');
    EXPECT_EQ(s.LongTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.ShortTimeFormat, "hh:nn");
    EXPECT_EQ(s.CurrencyString, "\xE2\x82\xAC");  // €
    EXPECT_EQ(s.CurrencyFormat, 3);                // "1 €"
    EXPECT_EQ(s.NegCurrFormat, 8);                 // "-1 €"
    EXPECT_EQ(s.LongMonthNames[2], "M\xC3\xA4rz");
    EXPECT_EQ(s.TimeAMString, "");
}
