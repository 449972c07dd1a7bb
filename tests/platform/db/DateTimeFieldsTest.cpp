// Date and time fields: the settings' layouts for AsString, DisplayFormat for DisplayText
// only, and the settings read at the moment of the call.
#include "platform/db/DateTimeFields.h"

#include <gtest/gtest.h>

#include "platform/rtl/FormatSettings.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace platform;

TEST(DateTimeFields, DisplayFormatChangesDisplayTextNotAsString) {
    auto ds = dbtest::AllTypes();
    auto* date = static_cast<TDateTimeField*>(ds->FieldByName("D"));
    auto* stamp = static_cast<TDateTimeField*>(ds->FieldByName("DT"));
    date->SetDisplayFormat("yyyy");
    stamp->SetDisplayFormat("dd mmm yyyy hh:nn");
    EXPECT_EQ(date->DisplayText(), "2003");
    EXPECT_EQ(date->AsString(), "7/4/2003");
    EXPECT_EQ(stamp->DisplayText(), "04 Jul 2003 15:05");
    EXPECT_EQ(stamp->AsString(), "7/4/2003 3:05:09 PM");
    EXPECT_TRUE(VarType(date->AsVariant()) == varDate);
    EXPECT_EQ(date->AsFloat(), EncodeDate(2003, 7, 4));
}

TEST(DateTimeFields, TextsFollowTheFormatSettingsOfTheMoment) {
    auto ds = dbtest::AllTypes();
    testsupport::FormatSettingsGuard guard;
    FormatSettings.ShortDateFormat = "dd/mm/yyyy";
    FormatSettings.DateSeparator = '.';
    FormatSettings.LongTimeFormat = "hh:nn:ss";
    EXPECT_EQ(ds->FieldByName("D")->AsString(), "04.07.2003");
    EXPECT_EQ(ds->FieldByName("D")->DisplayText(), "04.07.2003");
    EXPECT_EQ(ds->FieldByName("T")->AsString(), "15:05:09");
    EXPECT_EQ(ds->FieldByName("DT")->AsString(), "04.07.2003 15:05:09");
}
