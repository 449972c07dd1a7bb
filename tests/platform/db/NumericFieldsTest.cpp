// Numeric fields: Precision and DisplayFormat shape DisplayText but not AsString, money texts,
// the settings read at the moment of the call, and conversions between number types.
#include "platform/db/NumericFields.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "tests/platform/classes/Raised.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace platform;

namespace {

std::unique_ptr<TClientDataSet> Numbers(const Variant& value) {
    return dbtest::MakeDataSet("cdsNumbers",
                               {{"F", ftFloat, 0}, {"C", ftCurrency, 0}, {"B", ftBCD, 4}, {"I", ftInteger, 0},
                                {"L", ftLargeint, 0}},
                               {{value, value, value, 12345, 5000000000LL}});
}

}  // namespace

TEST(NumericFields, FloatPrecisionShapesDisplayTextOnly) {
    auto ds = Numbers(1.0 / 3.0);
    auto* f = static_cast<TFloatField*>(ds->FieldByName("F"));
    EXPECT_EQ(f->Precision(), 15);
    EXPECT_EQ(f->AsString(), "0.333333333333333");
    EXPECT_EQ(f->DisplayText(), "0.333333333333333");
    f->SetPrecision(4);
    EXPECT_EQ(f->DisplayText(), "0.3333");
    EXPECT_EQ(f->AsString(), "0.333333333333333");
    f->SetPrecision(1);  // below 2 becomes 2
    EXPECT_EQ(f->Precision(), 2);
    EXPECT_EQ(f->DisplayText(), "0.33");
    f->SetPrecision(40);
    EXPECT_EQ(f->Precision(), 15);
}

TEST(NumericFields, DisplayFormatOverridesEachClassLayout) {
    auto ds = Numbers(1234.5);
    struct Row {
        const char* Field;
        const char* Format;
        const char* DisplayText;
        const char* AsString;
    };
    const Row rows[] = {
        {"F", "#,##0.00", "1,234.50", "1234.5"},
        {"C", "0.0", "1234.5", "1234.5"},
        {"B", "000000", "001235", "1234.5"},
        {"I", "#,##0", "12,345", "12345"},
        {"L", "#,##0", "5,000,000,000", "5000000000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Field);
        auto* field = static_cast<TNumericField*>(ds->FieldByName(row.Field));
        field->SetDisplayFormat(row.Format);
        EXPECT_EQ(field->DisplayText(), row.DisplayText);
        EXPECT_EQ(field->AsString(), row.AsString);
    }
}

TEST(NumericFields, MoneyTextsForCurrencyAndBCDFields) {
    auto ds = Numbers(-1234.5);
    auto* bcd = static_cast<TBCDField*>(ds->FieldByName("B"));
    EXPECT_EQ(ds->FieldByName("C")->DisplayText(), "($1,234.50)");
    EXPECT_EQ(bcd->DisplayText(), "-1234.5");
    bcd->SetCurrency(true);
    EXPECT_EQ(bcd->DisplayText(), "($1,234.50)");
    EXPECT_TRUE(VarType(bcd->AsVariant()) == varCurrency);
    EXPECT_EQ(bcd->AsInteger(), -1234);  // ties go to the even neighbour
    bcd->SetPrecision(8);
    EXPECT_EQ(bcd->DisplayWidth(), 9);
}

TEST(NumericFields, TextsFollowTheFormatSettingsOfTheMoment) {
    auto ds = Numbers(1234.5678);
    const TField* f = ds->FieldByName("F");
    const TField* c = ds->FieldByName("C");
    testsupport::FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = ',';
    FormatSettings.ThousandSeparator = '.';
    FormatSettings.CurrencyString = "EUR";
    FormatSettings.CurrencyFormat = 3;
    EXPECT_EQ(f->AsString(), "1234,5678");
    EXPECT_EQ(f->DisplayText(), "1234,5678");
    EXPECT_EQ(c->DisplayText(), "1.234,57 EUR");
    FormatSettings.DecimalSeparator = '.';
    EXPECT_EQ(f->AsString(), "1234.5678");
}

TEST(NumericFields, ConversionsBetweenNumberTypes) {
    auto ds = Numbers(2.5);
    EXPECT_EQ(ds->FieldByName("F")->AsInteger(), 2);  // ties to even
    EXPECT_EQ(ds->FieldByName("I")->AsFloat(), 12345.0);
    EXPECT_TRUE(VarType(ds->FieldByName("I")->AsVariant()) == varInteger);
    EXPECT_TRUE(VarType(ds->FieldByName("L")->AsVariant()) == varInt64);
    EXPECT_EQ(ds->FieldByName("L")->AsFloat(), 5e9);
    EXPECT_NE(Raised<EVariantOverflowError>([&] { ds->FieldByName("L")->AsInteger(); }), "nothing raised");
}
