// Field definitions: added in order, numbered from 1, looked up by name without regard to case.
#include "platform/db/FieldDefs.h"

#include <gtest/gtest.h>

#include "tests/platform/classes/Raised.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

TEST(FieldDefs, NamesAreUniqueAndFoundWithoutRegardToCase) {
    TClientDataSet ds(nullptr);
    ds.SetName("cds");
    TFieldDefs& defs = ds.FieldDefs();
    const TFieldDef* name = defs.Add("NAME", ftString, 10);
    const TFieldDef* bmp = defs.Add("BMP", ftGraphic, 1, true);
    EXPECT_EQ(defs.Count(), 2);
    EXPECT_EQ(name->FieldNo(), 1);
    EXPECT_EQ(bmp->FieldNo(), 2);
    EXPECT_EQ(bmp->DataType(), ftGraphic);
    EXPECT_EQ(bmp->Size(), 1);
    EXPECT_TRUE(bmp->Required());
    EXPECT_EQ(defs.IndexOf("bmp"), 1);
    EXPECT_EQ(defs.Find("Name"), name);
    EXPECT_EQ(defs.IndexOf("AREA"), -1);
    EXPECT_EQ(Raised<EDatabaseError>([&] { defs.Find("AREA"); }), "cds: Field 'AREA' not found");
    EXPECT_EQ(Raised<EDatabaseError>([&] { defs.Add("name", ftInteger); }), "cds: Duplicate field name 'name'");
    EXPECT_EQ(Raised<EDatabaseError>([&] { defs.Add("", ftInteger); }), "cds: Field name missing");
    EXPECT_EQ(defs.Count(), 2);
}
