// TTable over dBASE files: opening on an alias or a folder with default fields of the classes
// that the dBASE types map to, persistent fields from a form, and the errors of opening.
#include "platform/db/Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/db/RegisterDBClasses.h"
#include "platform/db/Session.h"
#include "tests/platform/db/DbfTestSupport.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace dbftest;
using testsupport::MessageOf;

namespace {

// Points an alias of the process's session at a folder for one test, then puts it back.
class AliasGuard {
public:
    AliasGuard(const std::string& name, const std::string& folder)
        : FName(name), FOld(Session().AliasFolder(name)) {
        Session().AddAlias(name, folder);
    }
    ~AliasGuard() {
        if (FOld.empty())
            Session().DeleteAlias(FName);
        else
            Session().AddAlias(FName, FOld);
    }

private:
    std::string FName;
    std::string FOld;
};

// The example table as fish.dbf and fish.dbt in `folder`.
void WriteExample(const TempFolder& folder) {
    const TableFiles files = MeasuredExample();
    WriteBytes(folder.File("fish.dbf"), files.Dbf);
    WriteBytes(folder.File("fish.dbt"), files.Dbt);
}

}  // namespace

TEST(Table, OpensOnAnAliasWithDefaultFields) {
    TempFolder folder;
    WriteExample(folder);
    AliasGuard demos("DBDEMOS", folder.Path());

    TTable table(nullptr);
    table.SetName("tblFish");
    table.SetDatabaseName("DBDEMOS");
    table.SetTableName("fish.dbf");
    EXPECT_EQ(table.TableFileName(), folder.File("fish.dbf"));
    table.Open();
    ASSERT_TRUE(table.Active());
    EXPECT_TRUE(table.DefaultFields());
    EXPECT_EQ(table.RecordCount(), 2);

    struct Column { const char* Name; const char* Class; TFieldType Type; int Size; };
    const Column columns[] = {
        {"NAME", "TStringField", ftString, 10}, {"SIZE", "TSmallintField", ftSmallint, 0},
        {"WEIGHT", "TFloatField", ftFloat, 0},  {"BORN", "TDateField", ftDate, 0},
        {"OK", "TBooleanField", ftBoolean, 0},  {"NOTES", "TMemoField", ftMemo, 1},
        {"BMP", "TMemoField", ftMemo, 1},       {"PIC", "TBlobField", ftBlob, 1},
    };
    ASSERT_EQ(table.FieldCount(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(columns[i].Name);
        const TField* field = table.Fields().Fields(i);
        EXPECT_EQ(field->FieldName(), columns[i].Name);
        EXPECT_EQ(field->ClassName(), columns[i].Class);
        EXPECT_EQ(field->DataType(), columns[i].Type);
        EXPECT_EQ(field->Size(), columns[i].Size);
    }

    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Angel Fish");
    EXPECT_EQ(table.FieldByName("SIZE")->AsInteger(), 2);
    EXPECT_EQ(table.FieldByName("WEIGHT")->AsFloat(), 1.5);
    EXPECT_EQ(table.FieldByName("BORN")->AsDateTime(), EncodeDate(2003, 7, 4));
    EXPECT_TRUE(table.FieldByName("OK")->AsBoolean());
    EXPECT_EQ(table.FieldByName("NOTES")->AsString(), "memo one");
    EXPECT_EQ(table.FieldByName("BMP")->AsString(), ExampleBitmap());
    EXPECT_EQ(table.FieldByName("PIC")->AsString(), ExamplePicture());

    table.Next();
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Blue Tang");
    EXPECT_TRUE(table.FieldByName("SIZE")->IsNull());
    EXPECT_TRUE(table.FieldByName("PIC")->IsNull());
    table.Next();
    EXPECT_TRUE(table.Eof());

    EXPECT_EQ(MessageOf<EDatabaseError>([&] { table.SetTableName("other.dbf"); }),
              "tblFish: Cannot perform this operation on an open dataset");
    table.Close();
    EXPECT_EQ(table.FieldCount(), 0);
}

TEST(Table, FieldClassesOfEveryDbaseType) {
    TempFolder folder;
    {
        TDbfWriter writer(folder.File("types.dbf"),
                          {{"N4", 'N', 4, 0}, {"N5", 'N', 5, 0}, {"N9", 'N', 9, 0}, {"N10", 'N', 10, 0},
                           {"N18", 'N', 18, 0}, {"N19", 'N', 19, 0}, {"N8D2", 'N', 8, 2}, {"F10", 'F', 10, 3},
                           {"C3", 'C', 3, 0}, {"D", 'D', 0, 0}, {"L", 'L', 0, 0}, {"M", 'M', 0, 0},
                           {"B", 'B', 0, 0}, {"G", 'G', 0, 0}});
        writer.Append({-999, 99999, 999999999, 5000000000LL, 999999999999999999LL, 1e18, 12.25, 0.5, "abc",
                       VarFromDateTime(EncodeDate(1999, 12, 31)), false, "m", ExamplePicture(), "g"});
    }
    // A folder that is no alias serves as the database.
    TTable table(nullptr);
    table.SetDatabaseName(folder.Path().substr(0, folder.Path().size() - 1));
    table.SetTableName("types.dbf");
    table.Open();

    struct Column { const char* Class; TFieldType Type; std::string Text; };
    const Column columns[] = {
        {"TSmallintField", ftSmallint, "-999"},
        {"TIntegerField", ftInteger, "99999"},
        {"TIntegerField", ftInteger, "999999999"},
        {"TLargeintField", ftLargeint, "5000000000"},
        {"TLargeintField", ftLargeint, "999999999999999999"},
        {"TFloatField", ftFloat, "1E18"},
        {"TFloatField", ftFloat, "12.25"},
        {"TFloatField", ftFloat, "0.5"},
        {"TStringField", ftString, "abc"},
        {"TDateField", ftDate, "12/31/1999"},
        {"TBooleanField", ftBoolean, "False"},
        {"TMemoField", ftMemo, "m"},
        {"TBlobField", ftBlob, ExamplePicture()},
        {"TBlobField", ftBlob, "g"},
    };
    ASSERT_EQ(table.FieldCount(), 14);
    for (int i = 0; i < 14; ++i) {
        const TField* field = table.Fields().Fields(i);
        SCOPED_TRACE(field->FieldName());
        EXPECT_EQ(field->ClassName(), columns[i].Class);
        EXPECT_EQ(field->DataType(), columns[i].Type);
        EXPECT_EQ(field->AsString(), columns[i].Text);
    }
}

TEST(Table, OpensFromAFormAfterItsPersistentFields) {
    TempFolder folder;
    WriteExample(folder);
    AliasGuard fish("FISHDATA", folder.Path());
    RegisterDBClasses();
    const char* const form =
        "object frmFish: TComponent\n"
        "  object tblFish: TTable\n"
        "    Active = True\n"
        "    DatabaseName = 'FISHDATA'\n"
        "    TableName = 'fish.dbf'\n"
        "    object tblFishNAME: TStringField\n"
        "      FieldName = 'NAME'\n"
        "      Size = 10\n"
        "    end\n"
        "    object tblFishSIZE: TSmallintField\n"
        "      FieldName = 'SIZE'\n"
        "    end\n"
        "    object tblFishPIC: TBlobField\n"
        "      FieldName = 'PIC'\n"
        "      BlobType = ftGraphic\n"
        "      Size = 1\n"
        "    end\n"
        "  end\n"
        "end\n";
    std::unique_ptr<TComponent> root(CreateComponentFromText(form));
    auto* table = dynamic_cast<TTable*>(root->FindComponent("tblFish"));
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->Active());
    EXPECT_FALSE(table->DefaultFields());
    ASSERT_EQ(table->FieldCount(), 3);
    EXPECT_EQ(table->FieldByName("NAME")->AsString(), "Angel Fish");
    EXPECT_EQ(table->FieldByName("SIZE")->AsInteger(), 2);
    // A blob declared as a picture binds to the binary field and stays a picture.
    const TField* pic = table->FieldByName("PIC");
    EXPECT_EQ(pic->DataType(), ftGraphic);
    EXPECT_EQ(pic->AsString(), ExamplePicture());
    EXPECT_EQ(WriteComponentText(root.get()), form);

    std::unique_ptr<TComponent> made(CreateComponent(FindClass("TTable"), nullptr));
    EXPECT_EQ(made->ClassName(), "TTable");
}

TEST(Table, ErrorsOfOpening) {
    TempFolder folder;
    WriteExample(folder);
    TableFiles broken = MeasuredExample();
    PutLe(broken.Dbf, 4, 9, 4);
    WriteBytes(folder.File("broken.dbf"), broken.Dbf);
    TableFiles badMemo = MeasuredExample();
    badMemo.Dbt.resize(1100);
    WriteBytes(folder.File("badmemo.dbf"), badMemo.Dbf);
    WriteBytes(folder.File("badmemo.dbt"), badMemo.Dbt);
    AliasGuard fish("FISHDATA", folder.Path());

    struct Case { const char* label; const char* database; const char* table; std::string message; };
    const Case cases[] = {
        {"unknown alias", "NOSUCH", "fish.dbf", "Unknown alias or folder 'NOSUCH'"},
        {"missing table", "FISHDATA", "none.dbf", "Table '" + folder.File("none.dbf") + "' does not exist"},
        {"no table name", "FISHDATA", "", "tblFish: Missing TableName property"},
        {"corrupt table", "FISHDATA", "broken.dbf",
         "Table '" + folder.File("broken.dbf") + "' is corrupt: the record count 9 goes beyond the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TTable table(nullptr);
        table.SetName("tblFish");
        table.SetDatabaseName(c.database);
        table.SetTableName(c.table);
        EXPECT_EQ(MessageOf<EDatabaseError>([&] { table.Open(); }), c.message);
        EXPECT_FALSE(table.Active());
        EXPECT_EQ(table.FieldCount(), 0);
    }

    // A memo value outside its file fails when the field is read; the table stays usable.
    TTable table(nullptr);
    table.SetDatabaseName("FISHDATA");
    table.SetTableName("badmemo.dbf");
    table.Open();
    EXPECT_EQ(table.FieldByName("NOTES")->AsString(), "memo one");
    EXPECT_EQ(MessageOf<EDatabaseError>([&] { table.FieldByName("BMP")->AsString(); }),
              "Memo file '" + folder.File("badmemo.dbt") + "' is corrupt: the value at block 2 runs beyond its end");
    EXPECT_EQ(table.FieldByName("NAME")->AsString(), "Angel Fish");
}
