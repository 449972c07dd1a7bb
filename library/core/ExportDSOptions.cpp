// The option objects of an export component: row colour style, statistics, data formats and
// mail settings, with their published properties in declared order and their copies. The
// date-pattern builders read only the object's own fields, so a pattern never depends on the
// process-wide settings of the moment.
#include "library/core/ExportDS.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using platform::TPersistent;

PLATFORM_IMPLEMENT_PUBLISHED(TTabulonStyle, platform::TPersistent, p) {
    p.Enum("Style", &TTabulonStyle::Style, &TTabulonStyle::SetStyle);
    p.Integer("OddColor", platform::TColorTypeInfo(), &TTabulonStyle::OddColor, &TTabulonStyle::SetOddColor);
    p.Integer("EvenColor", platform::TColorTypeInfo(), &TTabulonStyle::EvenColor, &TTabulonStyle::SetEvenColor);
}

void TTabulonStyle::SetStyle(TTbnStyle value) {
    if (value == FStyle) return;
    FStyle = value;
    const TStyleColors& colors = arrStyleColor[static_cast<std::size_t>(value)];
    FOddColor = colors.Odd;
    FEvenColor = colors.Even;
}

void TTabulonStyle::Assign(const TPersistent* source) {
    if (const auto* style = dynamic_cast<const TTabulonStyle*>(source)) {
        SetStyle(style->FStyle);
        FOddColor = style->FOddColor;
        FEvenColor = style->FEvenColor;
        return;
    }
    inherited::Assign(source);
}

PLATFORM_IMPLEMENT_PUBLISHED(TTbnStatistic, platform::TPersistent, p) {
    p.Integer("TotalCount", &TTbnStatistic::TotalCount, &TTbnStatistic::SetTotalCount);
    p.Integer("TotalErrors", &TTbnStatistic::TotalErrors, &TTbnStatistic::SetTotalErrors).Stored(false);
    p.Integer("UpdateStep", &TTbnStatistic::UpdateStep, &TTbnStatistic::SetUpdateStep, 1);
    p.Enum("Result", &TTbnStatistic::Result, &TTbnStatistic::SetResult);
}

void TTbnStatistic::Assign(const TPersistent* source) {
    if (const auto* statistic = dynamic_cast<const TTbnStatistic*>(source)) {
        FTotalCount = statistic->FTotalCount;
        FTotalErrors = statistic->FTotalErrors;
        FUpdateStep = statistic->FUpdateStep;
        FResult = statistic->FResult;
        return;
    }
    inherited::Assign(source);
}

PLATFORM_IMPLEMENT_PUBLISHED(TTbnDataFormats, platform::TPersistent, p) {
    using F = TTbnDataFormats;
    p.Enum("DateOrder", &F::DateOrder, &F::SetDateOrder, doMDY);
    p.Char("DateSeparator", &F::DateSeparator, &F::SetDateSeparator);
    p.Char("TimeSeparator", &F::TimeSeparator, &F::SetTimeSeparator);
    p.Boolean("FourDigitYear", &F::FourDigitYear, &F::SetFourDigitYear);
    p.Boolean("LeadingZerosInDate", &F::LeadingZerosInDate, &F::SetLeadingZerosInDate);
    p.Char("ThousandSeparator", &F::ThousandSeparator, &F::SetThousandSeparator);
    p.Char("DecimalSeparator", &F::DecimalSeparator, &F::SetDecimalSeparator);
    p.String("CurrencyString", &F::CurrencyString, &F::SetCurrencyString);
    p.String("CustomDateTimeFormat", &F::CustomDateTimeFormat, &F::SetCustomDateTimeFormat);
    p.String("BooleanTrue", &F::BooleanTrue, &F::SetBooleanTrue);
    p.String("BooleanFalse", &F::BooleanFalse, &F::SetBooleanFalse);
    p.Boolean("UseRegionalSettings", &F::UseRegionalSettings, &F::SetUseRegionalSettings);
}

void TTbnDataFormats::LoadRegionalSettings() {
    const platform::TFormatSettings& settings = platform::FormatSettings;
    FDateOrder = doMDY;
    FDateSeparator = settings.DateSeparator;
    FTimeSeparator = settings.TimeSeparator;
    FDecimalSeparator = settings.DecimalSeparator;
    FThousandSeparator = settings.ThousandSeparator;
    FCurrencyString = settings.CurrencyString;
    FFourDigitYear = settings.ShortDateFormat.find("yyyy") != std::string::npos;
    FLeadingZerosInDate = settings.ShortDateFormat.find("dd") != std::string::npos;
    FCustomDateTimeFormat.clear();
}

std::string TTbnDataFormats::GetDTSeparator(char separator) const {
    return separator == '\0' ? std::string() : std::string(1, separator);
}

std::string TTbnDataFormats::DatePart(char letter) const {
    std::string part(FLeadingZerosInDate ? 2 : 1, letter);
    if (letter == 'Y' && FFourDigitYear) part.resize(4, 'Y');
    return part;
}

std::string TTbnDataFormats::GetDateFormat() const {
    if (!FCustomDateTimeFormat.empty()) return platform::UpperCase(FCustomDateTimeFormat);
    const char* order = nullptr;
    switch (FDateOrder) {
        case doMDY: order = "MDY"; break;
        case doDMY: order = "DMY"; break;
        case doYMD: order = "YMD"; break;
        case doYDM: order = "YDM"; break;
        case doDYM: order = "DYM"; break;
        case doMYD: order = "MYD"; break;
    }
    if (order == nullptr) return {};  // an ordinal outside the six orders
    const std::string separator = GetDTSeparator(FDateSeparator);
    return DatePart(order[0]) + separator + DatePart(order[1]) + separator + DatePart(order[2]);
}

std::string TTbnDataFormats::GetTimeFormat() const {
    const std::string separator = GetDTSeparator(FTimeSeparator);
    return "HH" + separator + "NN" + separator + "SS";
}

std::string TTbnDataFormats::GetDateTimeFormat() const { return GetDateFormat() + " " + GetTimeFormat(); }

void TTbnDataFormats::Assign(const TPersistent* source) {
    if (const auto* formats = dynamic_cast<const TTbnDataFormats*>(source)) {
        FDateOrder = formats->FDateOrder;
        FDateSeparator = formats->FDateSeparator;
        FTimeSeparator = formats->FTimeSeparator;
        FFourDigitYear = formats->FFourDigitYear;
        FLeadingZerosInDate = formats->FLeadingZerosInDate;
        FThousandSeparator = formats->FThousandSeparator;
        FDecimalSeparator = formats->FDecimalSeparator;
        FCurrencyString = formats->FCurrencyString;
        FCustomDateTimeFormat = formats->FCustomDateTimeFormat;
        FBooleanTrue = formats->FBooleanTrue;
        FBooleanFalse = formats->FBooleanFalse;
        FUseRegionalSettings = formats->FUseRegionalSettings;
        return;
    }
    inherited::Assign(source);
}

PLATFORM_IMPLEMENT_PUBLISHED(TTbnSendTo, platform::TPersistent, p) {
    p.String("EMailRecipient", &TTbnSendTo::EMailRecipient, &TTbnSendTo::SetEMailRecipient);
    p.String("EMailSubject", &TTbnSendTo::EMailSubject, &TTbnSendTo::SetEMailSubject);
    p.String("EMailBody", &TTbnSendTo::EMailBody, &TTbnSendTo::SetEMailBody);
    p.Boolean("EMailOpenBeforeSend", &TTbnSendTo::EMailOpenBeforeSend, &TTbnSendTo::SetEMailOpenBeforeSend, true);
}

void TTbnSendTo::Assign(const TPersistent* source) {
    if (const auto* sendTo = dynamic_cast<const TTbnSendTo*>(source)) {
        FEMailRecipient = sendTo->FEMailRecipient;
        FEMailSubject = sendTo->FEMailSubject;
        FEMailBody = sendTo->FEMailBody;
        FEMailOpenBeforeSend = sendTo->FEMailOpenBeforeSend;
        return;
    }
    inherited::Assign(source);
}

}  // namespace tabulon
