// Datasets in form files: persistent fields are read nested in their dataset, join it before
// it opens, and are written back nested; default fields are never written.
#include <gtest/gtest.h>

#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/db/BlobFields.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/NumericFields.h"
#include "platform/db/RegisterDBClasses.h"
#include "platform/db/StringField.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

namespace {

const char* const kForm =
    "object frmData: TComponent\n"
    "  object cdsAnimals: TClientDataSet\n"
    "    object cdsAnimalsNAME: TStringField\n"
    "      FieldName = 'NAME'\n"
    "      Size = 10\n"
    "    end\n"
    "    object cdsAnimalsSIZE: TSmallintField\n"
    "      FieldName = 'SIZE'\n"
    "    end\n"
    "    object cdsAnimalsBMP: TBlobField\n"
    "      FieldName = 'BMP'\n"
    "      BlobType = ftGraphic\n"
    "    end\n"
    "  end\n"
    "end\n";

}  // namespace

TEST(DataSetFormFile, PersistentFieldsAreReadIntoTheirDatasetAndWrittenBack) {
    RegisterDBClasses();
    std::unique_ptr<TComponent> root(CreateComponentFromText(kForm));
    auto* data = dynamic_cast<TClientDataSet*>(root->FindComponent("cdsAnimals"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->FieldCount(), 3);
    EXPECT_EQ(data->Fields()[0]->FieldName(), "NAME");
    EXPECT_EQ(data->Fields()[2]->DataType(), ftGraphic);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(data->Fields()[i]->DataSet(), data);
        EXPECT_EQ(data->Fields()[i]->Owner(), root.get());  // the form owns its fields
    }
    EXPECT_EQ(WriteComponentText(root.get()), kForm);

    // Bound by name when the data arrives.
    data->FieldDefs().Add("NAME", ftString, 10);
    data->FieldDefs().Add("SIZE", ftSmallint);
    data->FieldDefs().Add("BMP", ftBlob);
    data->CreateDataSet();
    data->AppendRecord({"Angel Fish", 2, dbtest::GraphicBlob()});
    data->First();
    EXPECT_FALSE(data->DefaultFields());
    EXPECT_EQ(data->FieldByName("NAME")->AsString(), "Angel Fish");
}

TEST(DataSetFormFile, DefaultFieldsAreNotWritten) {
    RegisterDBClasses();
    TComponent root(nullptr);
    root.SetName("frmData");
    auto people = dbtest::People(2);
    auto* data = people.release();
    root.InsertComponent(data);
    ASSERT_TRUE(data->DefaultFields());
    EXPECT_EQ(WriteComponentText(&root),
              "object frmData: TComponent\n"
              "  object cdsPeople: TClientDataSet\n"
              "    Active = True\n"
              "  end\n"
              "end\n");
}
