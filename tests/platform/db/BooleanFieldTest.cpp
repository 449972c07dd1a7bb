// Boolean fields: the DisplayValues pair as the texts of both AsString and DisplayText, and the
// default width it gives.
#include "platform/db/BooleanField.h"

#include <gtest/gtest.h>

#include "tests/platform/db/DbFixtures.h"

using namespace platform;

TEST(BooleanField, DisplayValuesGiveTheTextsAndTheWidth) {
    struct Row {
        const char* Name;
        const char* DisplayValues;
        const char* TrueText;
        const char* FalseText;
        int Width;
    };
    const Row rows[] = {
        {"empty means True;False", "", "True", "False", 5},
        {"a pair", "Yes;No", "Yes", "No", 3},
        {"empty true text", ";Fail", "", "Fail", 4},
        {"no semicolon leaves false empty", "Ja", "Ja", "", 2},
        {"only the first semicolon splits", "a;b;c", "a", "b;c", 3},
    };
    auto ds = dbtest::MakeDataSet("cds", {{"OK", ftBoolean, 0}}, {{true}, {false}});
    auto* field = static_cast<TBooleanField*>(ds->FieldByName("OK"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        field->SetDisplayValues(row.DisplayValues);
        EXPECT_EQ(field->DisplayWidth(), row.Width);
        ds->First();
        EXPECT_EQ(field->AsString(), row.TrueText);
        EXPECT_EQ(field->DisplayText(), row.TrueText);
        EXPECT_TRUE(field->AsBoolean());
        ds->Next();
        EXPECT_EQ(field->AsString(), row.FalseText);
        EXPECT_FALSE(field->AsBoolean());
    }
}
