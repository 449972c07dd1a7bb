// Text fields: the text as it stands, its width from the size, and the readings that parse it.
#include "platform/db/StringField.h"

#include <gtest/gtest.h>

#include "tests/platform/classes/Raised.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

TEST(StringField, ReadingsParseTheText) {
    auto ds = dbtest::MakeDataSet("cds", {{"S", ftString, 12}}, {{"42"}, {" 2.5 "}, {"yes"}, {"7/4/2003"}, {"abc"}});
    const TField* s = ds->FieldByName("S");
    EXPECT_EQ(s->DisplayWidth(), 12);  // the size of its data
    EXPECT_EQ(s->AsInteger(), 42);
    ds->Next();
    EXPECT_EQ(s->AsString(), " 2.5 ");
    EXPECT_EQ(s->AsFloat(), 2.5);
    ds->Next();
    EXPECT_TRUE(s->AsBoolean());
    ds->Next();
    EXPECT_EQ(s->AsDateTime(), EncodeDate(2003, 7, 4));
    ds->Next();
    EXPECT_FALSE(s->AsBoolean());
    EXPECT_EQ(Raised<EConvertError>([&] { s->AsInteger(); }), "'abc' is not a valid integer value");
    EXPECT_TRUE(VarType(s->AsVariant()) == varString);
}
