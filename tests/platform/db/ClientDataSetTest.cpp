// The in-memory dataset: creating it from definitions, appending records with conversion to
// each field's type, and the errors that leave the data as it was.
#include "platform/db/ClientDataSet.h"

#include <gtest/gtest.h>

#include "platform/rtl/RtlConsts.h"
#include "tests/platform/classes/Raised.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

TEST(ClientDataSet, AppendedValuesAreConvertedToTheFieldTypes) {
    auto ds = dbtest::MakeDataSet("cds",
                                  {{"I", ftInteger, 0}, {"F", ftFloat, 0}, {"OK", ftBoolean, 0}, {"D", ftDate, 0},
                                   {"T", ftTime, 0}, {"S", ftString, 5}, {"B", ftBCD, 4}},
                                  {});
    ds->AppendRecord({"12", "2.5", "True", EncodeDate(2003, 7, 4) + 0.75, EncodeDate(2003, 7, 4) + 0.75, 42, 1.23456});
    EXPECT_EQ(ds->RecNo(), 1);
    EXPECT_TRUE(VarType(ds->FieldByName("I")->AsVariant()) == varInteger);
    EXPECT_EQ(ds->FieldByName("I")->AsInteger(), 12);
    EXPECT_EQ(ds->FieldByName("F")->AsFloat(), 2.5);
    EXPECT_TRUE(ds->FieldByName("OK")->AsBoolean());
    EXPECT_EQ(ds->FieldByName("D")->AsDateTime(), EncodeDate(2003, 7, 4));  // the day only
    EXPECT_EQ(ds->FieldByName("T")->AsDateTime(), 0.75);                     // the time only
    EXPECT_EQ(ds->FieldByName("S")->AsString(), "42");
    EXPECT_EQ(ds->FieldByName("B")->AsString(), "1.2346");

    ds->AppendRecord({7});  // the rest have no value
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_TRUE(ds->FieldByName("S")->IsNull());
    EXPECT_TRUE(ds->FieldByName("OK")->IsNull());
}

TEST(ClientDataSet, ABadRecordIsNotAppended) {
    auto ds = dbtest::MakeDataSet("cds", {{"SI", ftSmallint, 0}, {"W", ftWord, 0}}, {{1, 2}});
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->AppendRecord({40000, 1}); }),
              "40000 is not a valid value for field 'SI'. The allowed range is -32768 to 32767");
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->AppendRecord({1, -1}); }),
              "-1 is not a valid value for field 'W'. The allowed range is 0 to 65535");
    EXPECT_NE(Raised<EVariantTypeCastError>([&] { ds->AppendRecord({"abc"}); }), "nothing raised");
    EXPECT_EQ(Raised<EListError>([&] { ds->AppendRecord({1, 2, 3}); }), "List index out of bounds (2)");
    EXPECT_EQ(ds->RecordCount(), 1);
}

TEST(ClientDataSet, CreateDataSetComesBeforeOpenAndNeedsItClosed) {
    TClientDataSet ds(nullptr);
    ds.SetName("cds");
    ds.FieldDefs().Add("N", ftInteger);
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds.Open(); }), "cds: Missing data provider or data packet");
    EXPECT_FALSE(ds.Active());
    ds.CreateDataSet();
    ds.AppendRecord({1});
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds.CreateDataSet(); }),
              "cds: Cannot perform this operation on an open dataset");
    ds.Close();
    ds.Open();
    EXPECT_EQ(ds.RecordCount(), 1);  // closing keeps the records
    ds.Close();
    ds.CreateDataSet();  // a new, empty data set
    EXPECT_TRUE(ds.IsEmpty());
}
