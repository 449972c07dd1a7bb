// The option objects: date and time patterns, regional settings, style colours, copies and
// their refusals, and the published properties that form files go through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/library/core/PublishedList.h"
#include "tests/support/Expect.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using coretest::PublishedOf;

TEST(TTbnDataFormats, DatePatterns) {
    struct Row {
        const char* Name;
        TTbnDateOrder Order;
        char Separator;
        bool FourDigitYear;
        bool LeadingZeros;
        const char* Custom;
        const char* Expected;
    };
    const Row rows[] = {
        {"DMY full stop both flags", doDMY, '.', true, true, "", "DD.MM.YYYY"},
        {"MDY slash no flags", doMDY, '/', false, false, "", "M/D/Y"},
        {"YMD hyphen four-digit year only", doYMD, '-', true, false, "", "YYYY-M-D"},
        {"MDY slash leading zeros only", doMDY, '/', false, true, "", "MM/DD/YY"},
        {"no separator", doDMY, '\0', true, true, "", "DDMMYYYY"},
        {"YDM", doYDM, '/', false, false, "", "Y/D/M"},
        {"DYM", doDYM, '/', false, false, "", "D/Y/M"},
        {"MYD", doMYD, '/', false, false, "", "M/Y/D"},
        {"custom format wins", doYMD, '-', false, true, "dd/mm/yyyy hh:nn", "DD/MM/YYYY HH:NN"},
        {"order outside the six", static_cast<TTbnDateOrder>(6), '/', true, true, "", ""},
    };
    TTbnDataFormats formats;
    for (const Row& row : rows) {
        formats.SetDateOrder(row.Order);
        formats.SetDateSeparator(row.Separator);
        formats.SetFourDigitYear(row.FourDigitYear);
        formats.SetLeadingZerosInDate(row.LeadingZeros);
        formats.SetCustomDateTimeFormat(row.Custom);
        EXPECT_EQ(formats.GetDateFormat(), row.Expected) << row.Name;
    }
}

TEST(TTbnDataFormats, TimeAndDateTimePatterns) {
    TTbnDataFormats formats;
    formats.SetDateOrder(doDMY);
    formats.SetDateSeparator('.');
    formats.SetFourDigitYear(true);
    formats.SetLeadingZerosInDate(true);
    formats.SetTimeSeparator(':');
    testsupport::ExpectRows({
        {"time", formats.GetTimeFormat(), "HH:NN:SS"},
        {"date and time", formats.GetDateTimeFormat(), "DD.MM.YYYY HH:NN:SS"},
        {"separator", formats.GetDTSeparator(':'), ":"},
        {"no separator", formats.GetDTSeparator('\0'), ""},
    });
    formats.SetTimeSeparator('\0');
    EXPECT_EQ(formats.GetTimeFormat(), "HHNNSS");
}

TEST(TTbnDataFormats, LoadRegionalSettingsCopiesTheProcessSettings) {
    testsupport::FormatSettingsGuard guard;
    platform::FormatSettings.DateSeparator = '-';
    platform::FormatSettings.TimeSeparator = '.';
    platform::FormatSettings.DecimalSeparator = ',';
    platform::FormatSettings.ThousandSeparator = ' ';
    platform::FormatSettings.CurrencyString = "EUR";
    TTbnDataFormats formats;
    formats.SetDateOrder(doYMD);
    formats.SetCustomDateTimeFormat("yyyy");
    formats.SetBooleanTrue("Ja");
    formats.SetBooleanFalse("Nein");
    formats.SetUseRegionalSettings(true);

    struct Row {
        const char* ShortDateFormat;
        bool FourDigitYear;
        bool LeadingZeros;
    };
    for (const Row& row : {Row{"M/d/yy", false, false}, Row{"dd.MM.yyyy", true, true},
                           Row{"DD.MM.YYYY", false, false}, Row{"d/M/yyyy", true, false}}) {
        platform::FormatSettings.ShortDateFormat = row.ShortDateFormat;
        formats.LoadRegionalSettings();
        EXPECT_EQ(formats.FourDigitYear(), row.FourDigitYear) << row.ShortDateFormat;
        EXPECT_EQ(formats.LeadingZerosInDate(), row.LeadingZeros) << row.ShortDateFormat;
    }
    EXPECT_EQ(formats.DateOrder(), doMDY);
    EXPECT_EQ(formats.DateSeparator(), '-');
    EXPECT_EQ(formats.TimeSeparator(), '.');
    EXPECT_EQ(formats.DecimalSeparator(), ',');
    EXPECT_EQ(formats.ThousandSeparator(), ' ');
    EXPECT_EQ(formats.CurrencyString(), "EUR");
    EXPECT_EQ(formats.CustomDateTimeFormat(), "");
    EXPECT_EQ(formats.BooleanTrue(), "Ja");
    EXPECT_EQ(formats.BooleanFalse(), "Nein");
    EXPECT_TRUE(formats.UseRegionalSettings());
}

TEST(TTabulonStyle, SetStyleLoadsColoursOnlyOnAChange) {
    TTabulonStyle style;
    EXPECT_EQ(style.Style(), esNormal);
    EXPECT_EQ(style.OddColor(), 0);
    EXPECT_EQ(style.EvenColor(), 0);
    style.SetStyle(esBrick);
    EXPECT_EQ(style.OddColor(), 0xCFDFDF);
    EXPECT_EQ(style.EvenColor(), 0xA0BFBF);
    style.SetOddColor(platform::clRed);
    style.SetStyle(esBrick);
    EXPECT_EQ(style.OddColor(), platform::clRed);
    style.SetStyle(esPriceList);
    EXPECT_EQ(style.OddColor(), platform::cl3DLight);
    EXPECT_EQ(style.EvenColor(), platform::clWindow);
}

TEST(TTabulonStyle, AssignTakesTheStyleThenTheSourceColours) {
    TTabulonStyle source;
    source.SetStyle(esRose);
    source.SetEvenColor(platform::clAqua);
    TTabulonStyle target;
    target.Assign(&source);
    EXPECT_EQ(target.Style(), esRose);
    EXPECT_EQ(target.OddColor(), 0xB8B0D0);
    EXPECT_EQ(target.EvenColor(), platform::clAqua);
}

TEST(OptionObjects, AssignCopiesEveryField) {
    TTbnDataFormats formats;
    formats.SetDateOrder(doDYM);
    formats.SetDateSeparator('.');
    formats.SetTimeSeparator('-');
    formats.SetFourDigitYear(true);
    formats.SetLeadingZerosInDate(true);
    formats.SetThousandSeparator('\'');
    formats.SetDecimalSeparator(',');
    formats.SetCurrencyString("CHF");
    formats.SetCustomDateTimeFormat("yyyy");
    formats.SetBooleanTrue("Y");
    formats.SetBooleanFalse("N");
    formats.SetUseRegionalSettings(true);
    TTbnDataFormats formatsCopy;
    formatsCopy.Assign(&formats);
    EXPECT_EQ(formatsCopy.DateOrder(), doDYM);
    EXPECT_EQ(formatsCopy.DateSeparator(), '.');
    EXPECT_EQ(formatsCopy.TimeSeparator(), '-');
    EXPECT_TRUE(formatsCopy.FourDigitYear());
    EXPECT_TRUE(formatsCopy.LeadingZerosInDate());
    EXPECT_EQ(formatsCopy.ThousandSeparator(), '\'');
    EXPECT_EQ(formatsCopy.DecimalSeparator(), ',');
    EXPECT_EQ(formatsCopy.CurrencyString(), "CHF");
    EXPECT_EQ(formatsCopy.CustomDateTimeFormat(), "yyyy");
    EXPECT_EQ(formatsCopy.BooleanTrue(), "Y");
    EXPECT_EQ(formatsCopy.BooleanFalse(), "N");
    EXPECT_TRUE(formatsCopy.UseRegionalSettings());

    TTbnStatistic statistic;
    statistic.SetTotalCount(7);
    statistic.SetTotalErrors(2);
    statistic.SetUpdateStep(10);
    statistic.SetResult(erCanceled);
    TTbnStatistic statisticCopy;
    statisticCopy.Assign(&statistic);
    EXPECT_EQ(statisticCopy.TotalCount(), 7);
    EXPECT_EQ(statisticCopy.TotalErrors(), 2);
    EXPECT_EQ(statisticCopy.UpdateStep(), 10);
    EXPECT_EQ(statisticCopy.Result(), erCanceled);

    TTbnSendTo sendTo;
    sendTo.SetEMailRecipient("a@b.example");
    sendTo.SetEMailSubject("S");
    sendTo.SetEMailBody("B");
    sendTo.SetEMailOpenBeforeSend(false);
    TTbnSendTo sendToCopy;
    sendToCopy.Assign(&sendTo);
    EXPECT_EQ(sendToCopy.EMailRecipient(), "a@b.example");
    EXPECT_EQ(sendToCopy.EMailSubject(), "S");
    EXPECT_EQ(sendToCopy.EMailBody(), "B");
    EXPECT_FALSE(sendToCopy.EMailOpenBeforeSend());
}

TEST(OptionObjects, AssignFromAnotherClassRaisesAndChangesNothing) {
    TTabulonStyle style;
    style.SetStyle(esWheat);
    TTbnStatistic statistic;
    statistic.SetTotalCount(3);
    TTbnDataFormats formats;
    formats.SetBooleanTrue("Y");
    TTbnSendTo sendTo;
    sendTo.SetEMailRecipient("r");
    using testsupport::ErrorOf;
    testsupport::ExpectRows({
        {"style from nil", ErrorOf([&] { style.Assign(nullptr); }),
         "EConvertError: Cannot assign a nil to a TTabulonStyle"},
        {"style from statistic", ErrorOf([&] { style.Assign(&statistic); }),
         "EConvertError: Cannot assign a TTbnStatistic to a TTabulonStyle"},
        {"statistic from mail", ErrorOf([&] { statistic.Assign(&sendTo); }),
         "EConvertError: Cannot assign a TTbnSendTo to a TTbnStatistic"},
        {"formats from style", ErrorOf([&] { formats.Assign(&style); }),
         "EConvertError: Cannot assign a TTabulonStyle to a TTbnDataFormats"},
        {"mail from formats", ErrorOf([&] { sendTo.Assign(&formats); }),
         "EConvertError: Cannot assign a TTbnDataFormats to a TTbnSendTo"},
    });
    EXPECT_EQ(style.Style(), esWheat);
    EXPECT_EQ(style.OddColor(), 0xA0E0E0);
    EXPECT_EQ(statistic.TotalCount(), 3);
    EXPECT_EQ(formats.BooleanTrue(), "Y");
    EXPECT_EQ(sendTo.EMailRecipient(), "r");
}

TEST(OptionObjects, NewObjectsKeepTheirDefaults) {
    TTbnStatistic statistic;
    EXPECT_EQ(statistic.TotalCount(), 0);
    EXPECT_EQ(statistic.TotalErrors(), 0);
    EXPECT_EQ(statistic.UpdateStep(), 1);
    EXPECT_EQ(statistic.Result(), erInProgress);
    TTbnSendTo sendTo;
    EXPECT_TRUE(sendTo.EMailOpenBeforeSend());
    EXPECT_EQ(sendTo.EMailRecipient(), "");
    TTbnDataFormats formats;
    EXPECT_EQ(formats.DateOrder(), doMDY);
    EXPECT_EQ(formats.DateSeparator(), '\0');
    EXPECT_EQ(formats.BooleanTrue(), "");
    EXPECT_FALSE(formats.UseRegionalSettings());
}

TEST(OptionObjects, PublishedPropertiesInOrderWithTheirDefaults) {
    EXPECT_EQ(PublishedOf(TTabulonStyle::StaticClass()),
              (std::vector<std::string>{"Style: TTbnStyle", "OddColor: TColor", "EvenColor: TColor"}));
    EXPECT_EQ(PublishedOf(TTbnStatistic::StaticClass()),
              (std::vector<std::string>{"TotalCount: Integer", "TotalErrors: Integer, not stored",
                                        "UpdateStep: Integer = 1", "Result: TTbnResult"}));
    EXPECT_EQ(PublishedOf(TTbnDataFormats::StaticClass()),
              (std::vector<std::string>{"DateOrder: TTbnDateOrder = 0", "DateSeparator: Char", "TimeSeparator: Char",
                                        "FourDigitYear: Boolean", "LeadingZerosInDate: Boolean",
                                        "ThousandSeparator: Char", "DecimalSeparator: Char", "CurrencyString: string",
                                        "CustomDateTimeFormat: string", "BooleanTrue: string", "BooleanFalse: string",
                                        "UseRegionalSettings: Boolean"}));
    EXPECT_EQ(PublishedOf(TTbnSendTo::StaticClass()),
              (std::vector<std::string>{"EMailRecipient: string", "EMailSubject: string", "EMailBody: string",
                                        "EMailOpenBeforeSend: Boolean = 1"}));
}

TEST(TTabulonStyle, PublishedStyleGoesThroughSetStyle) {
    TTabulonStyle style;
    platform::SetEnumProp(&style, "Style", "esMaple");
    EXPECT_EQ(style.OddColor(), 0xA8D8EB);
    EXPECT_EQ(style.EvenColor(), 0x48A8C8);
}
