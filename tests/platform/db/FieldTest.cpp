// The field family as a whole: each class's defaults and published properties, its texts for
// a value and for null, the conversions a class refuses, and a field's place in its dataset.
#include "platform/db/Field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/BlobFields.h"
#include "platform/db/NumericFields.h"
#include "platform/db/RegisterDBClasses.h"
#include "platform/db/StringField.h"
#include "tests/platform/classes/Raised.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

namespace {

struct ClassDefaults {
    const char* ClassName;
    TFieldType DataType;
    int DisplayWidth;
    TAlignment Alignment;
    int Size;
    bool IsBlob;
};

std::vector<std::string> PropNames(const TObject* obj) {
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(obj)) names.push_back(p->Name);
    return names;
}

}  // namespace

TEST(Field, EachClassMadeByNameHasThePlatformDefaults) {
    RegisterDBClasses();
    const ClassDefaults rows[] = {
        {"TStringField", ftString, 20, taLeftJustify, 20, false},
        {"TSmallintField", ftSmallint, 10, taRightJustify, 0, false},
        {"TIntegerField", ftInteger, 10, taRightJustify, 0, false},
        {"TWordField", ftWord, 10, taRightJustify, 0, false},
        {"TAutoIncField", ftAutoInc, 10, taRightJustify, 0, false},
        {"TLargeintField", ftLargeint, 10, taRightJustify, 0, false},
        {"TFloatField", ftFloat, 10, taRightJustify, 0, false},
        {"TCurrencyField", ftCurrency, 10, taRightJustify, 0, false},
        {"TBCDField", ftBCD, 10, taRightJustify, 4, false},
        {"TBooleanField", ftBoolean, 5, taLeftJustify, 0, false},
        {"TDateField", ftDate, 10, taLeftJustify, 0, false},
        {"TTimeField", ftTime, 10, taLeftJustify, 0, false},
        {"TDateTimeField", ftDateTime, 10, taLeftJustify, 0, false},
        {"TBlobField", ftBlob, 10, taLeftJustify, 0, true},
        {"TMemoField", ftMemo, 10, taLeftJustify, 0, true},
        {"TGraphicField", ftGraphic, 10, taLeftJustify, 0, true},
    };
    for (const ClassDefaults& row : rows) {
        SCOPED_TRACE(row.ClassName);
        std::unique_ptr<TComponent> made(CreateComponent(FindClass(row.ClassName), nullptr));
        auto* field = dynamic_cast<TField*>(made.get());
        ASSERT_NE(field, nullptr);
        field->SetFieldName("X");
        EXPECT_EQ(field->DataType(), row.DataType);
        EXPECT_EQ(field->DisplayWidth(), row.DisplayWidth);
        EXPECT_EQ(field->Alignment(), row.Alignment);
        EXPECT_EQ(field->Size(), row.Size);
        EXPECT_EQ(field->IsBlob(), row.IsBlob);
        EXPECT_EQ(field->DisplayLabel(), "X");
        EXPECT_TRUE(field->Visible());
        EXPECT_FALSE(field->Required());
        EXPECT_FALSE(field->ReadOnly());
        EXPECT_EQ(field->DataSet(), nullptr);
        EXPECT_EQ(field->Index(), -1);
        EXPECT_EQ(field->FieldNo(), 0);
    }
}

TEST(Field, PublishedPropertiesFollowThePlatformsOrderAndDefaults) {
    TStringField text(nullptr);
    TIntegerField number(nullptr);
    TFloatField real(nullptr);
    TBlobField blob(nullptr);
    const std::vector<std::string> base{"Name", "Tag", "Alignment", "DisplayLabel", "DisplayWidth",
                                        "FieldName", "Index", "ReadOnly", "Required", "Visible"};
    auto with = [&base](std::initializer_list<const char*> extra) {
        std::vector<std::string> names = base;
        names.insert(names.end(), extra.begin(), extra.end());
        return names;
    };
    EXPECT_EQ(PropNames(&text), with({"Size"}));
    EXPECT_EQ(PropNames(&number), with({"DisplayFormat"}));
    EXPECT_EQ(PropNames(&real), with({"DisplayFormat", "Currency", "Precision"}));
    EXPECT_EQ(PropNames(&blob), with({"BlobType", "Size"}));

    // Numbers redeclare Alignment with another default; the place stays the inherited one.
    EXPECT_EQ(GetPropInfo(&number, "Alignment")->Default, 1);
    EXPECT_EQ(GetPropInfo(&text, "Alignment")->Default, 0);
    EXPECT_EQ(GetPropInfo(&text, "Size")->Default, 20);
    EXPECT_EQ(GetPropInfo(&real, "Precision")->Default, 15);
    EXPECT_FALSE(GetPropInfo(&blob, "BlobType")->Default.has_value());
    TMemoField memo(nullptr);
    EXPECT_EQ(GetPropInfo(&memo, "BlobType")->Default, static_cast<int>(ftMemo));

    // Label and width are kept only when set; a label equal to the field name is no label.
    text.SetFieldName("NAME");
    EXPECT_FALSE(IsStoredProp(&text, "DisplayLabel"));
    EXPECT_FALSE(IsStoredProp(&text, "DisplayWidth"));
    EXPECT_FALSE(IsStoredProp(&text, "Index"));
    SetStrProp(&text, "DisplayLabel", "NAME");
    EXPECT_FALSE(IsStoredProp(&text, "DisplayLabel"));
    SetStrProp(&text, "DisplayLabel", "Name of animal");
    SetOrdProp(&text, "DisplayWidth", 30);
    EXPECT_TRUE(IsStoredProp(&text, "DisplayLabel"));
    EXPECT_EQ(text.DisplayLabel(), "Name of animal");
    EXPECT_EQ(text.DisplayWidth(), 30);

    // A form file sets the blob type by name; the field's type follows it.
    SetEnumProp(&blob, "BlobType", "ftGraphic");
    EXPECT_EQ(blob.DataType(), ftGraphic);
    EXPECT_EQ(Raised<EPropertyConvertError>([&] { SetEnumProp(&blob, "BlobType", "ftInteger"); }),
              "Invalid property value");
    EXPECT_EQ(blob.BlobType(), ftGraphic);
}

TEST(Field, AsStringAndDisplayTextPerClass) {
    struct Row {
        const char* Field;
        std::string AsString;
        std::string DisplayText;
    };
    const Row rows[] = {
        {"S", "Ann", "Ann"},
        {"SI", "-12", "-12"},
        {"I", "123456", "123456"},
        {"W", "65535", "65535"},
        {"AI", "7", "7"},
        {"L", "5000000000", "5000000000"},
        {"F", "1234.5678", "1234.5678"},
        {"C", "1234.5", "$1,234.50"},
        {"B", "1234.5", "1234.5"},
        {"OK", "True", "True"},
        {"D", "7/4/2003", "7/4/2003"},
        {"T", "3:05:09 PM", "3:05:09 PM"},
        {"DT", "7/4/2003 3:05:09 PM", "7/4/2003 3:05:09 PM"},
        {"BL", std::string("AB\0CD", 5), "(BLOB)"},
        {"M", "memo one", "(MEMO)"},
        {"G", dbtest::GraphicBlob(), "(GRAPHIC)"},
    };
    auto ds = dbtest::AllTypes();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Field);
        const TField* field = ds->FieldByName(row.Field);
        EXPECT_FALSE(field->IsNull());
        EXPECT_EQ(field->AsString(), row.AsString);
        EXPECT_EQ(field->DisplayText(), row.DisplayText);
    }
}

TEST(Field, NullValuesReadAsEmptyZeroAndFalse) {
    auto ds = dbtest::AllTypes();
    ds->Last();
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const TField* field = ds->Fields()[i];
        SCOPED_TRACE(field->FieldName());
        EXPECT_TRUE(field->IsNull());
        EXPECT_EQ(field->AsString(), "");
        EXPECT_TRUE(VarIsNull(field->AsVariant()));
        const TFieldType t = field->DataType();
        if (dynamic_cast<const TNumericField*>(field) != nullptr || t == ftString) {
            EXPECT_EQ(field->AsInteger(), 0);
            EXPECT_EQ(field->AsFloat(), 0);
        }
        if (t == ftBoolean || t == ftString) {
            EXPECT_FALSE(field->AsBoolean());
        }
        if (t == ftDate || t == ftTime || t == ftDateTime || t == ftString) {
            EXPECT_EQ(field->AsDateTime(), 0);
        }
        if (!field->IsBlob()) {
            EXPECT_EQ(field->DisplayText(), "");
        }
    }
    // An empty blob is no value either; the class name shows in its own case.
    EXPECT_EQ(ds->FieldByName("BL")->DisplayText(), "(Blob)");
    EXPECT_EQ(ds->FieldByName("M")->DisplayText(), "(Memo)");
    EXPECT_EQ(ds->FieldByName("G")->DisplayText(), "(Graphic)");
}

TEST(Field, ConversionsAClassDoesNotOfferRaiseNamingTheField) {
    auto ds = dbtest::AllTypes();
    ds->FieldByName("D")->SetDisplayLabel("Born");
    const std::vector<std::pair<std::function<void()>, std::string>> cases{
        {[&] { ds->FieldByName("OK")->AsInteger(); }, "Cannot access field 'OK' as type Integer"},
        {[&] { ds->FieldByName("D")->AsBoolean(); }, "Cannot access field 'Born' as type Boolean"},
        {[&] { ds->FieldByName("BL")->AsFloat(); }, "Cannot access field 'BL' as type Float"},
        {[&] { ds->FieldByName("I")->AsDateTime(); }, "Cannot access field 'I' as type DateTime"},
        {[&] { ds->FieldByName("F")->AsBoolean(); }, "Cannot access field 'F' as type Boolean"},
    };
    for (const auto& [call, message] : cases) EXPECT_EQ(Raised<EDatabaseError>(call), message);
    ds->Last();  // null or not
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->FieldByName("OK")->AsInteger(); }),
              "Cannot access field 'OK' as type Integer");
}

TEST(Field, AFieldWithoutADatasetHasNoValue) {
    TStringField field(nullptr);
    field.SetFieldName("NAME");
    EXPECT_EQ(Raised<EDatabaseError>([&] { field.AsString(); }), "Field 'NAME' has no dataset");
    EXPECT_EQ(Raised<EDatabaseError>([&] { field.IsNull(); }), "Field 'NAME' has no dataset");
}

TEST(Field, JoinsAClosedDatasetOnlyUnderAFreeName) {
    auto ds = dbtest::People(2);
    TStringField extra(nullptr);
    extra.SetFieldName("NAME");
    EXPECT_EQ(Raised<EDatabaseError>([&] { extra.SetDataSet(ds.get()); }),
              "cdsPeople: Cannot perform this operation on an open dataset");
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->FieldByName("NAME")->SetFieldName("X"); }),
              "cdsPeople: Cannot perform this operation on an open dataset");
    ds->Close();

    TStringField first(nullptr), second(nullptr), third(nullptr);
    first.SetFieldName("A");
    second.SetFieldName("B");
    third.SetFieldName("a");
    first.SetDataSet(ds.get());
    second.SetDataSet(ds.get());
    EXPECT_EQ(Raised<EDatabaseError>([&] { third.SetDataSet(ds.get()); }), "cdsPeople: Duplicate field name 'a'");
    EXPECT_EQ(Raised<EDatabaseError>([&] { second.SetFieldName("A"); }), "cdsPeople: Duplicate field name 'A'");
    EXPECT_EQ(first.Index(), 0);
    EXPECT_EQ(second.Index(), 1);

    second.SetIndex(0);
    EXPECT_EQ(ds->Fields()[0], &second);
    EXPECT_EQ(first.Index(), 1);
    EXPECT_EQ(Raised<EListError>([&] { ds->Fields()[2]; }), "List index out of bounds (2)");

    first.SetDataSet(nullptr);
    EXPECT_EQ(ds->FieldCount(), 1);
    EXPECT_EQ(first.Index(), -1);
}
