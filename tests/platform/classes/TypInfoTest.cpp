// Published properties on the two-level test components: order and kinds, defaults and
// stored tests, reading and writing by name, and the errors of the get/set routines.
#include "platform/classes/TypInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "platform/rtl/Exception.h"
#include "tests/platform/classes/Raised.h"
#include "tests/platform/classes/TestClasses.h"

using namespace platform;
using namespace testclasses;

namespace {

std::vector<std::string> Names(const TPropList& list) {
    std::vector<std::string> names;
    for (const TPropInfo* p : list) names.push_back(p->Name);
    return names;
}

}  // namespace

TEST(TypInfo, ListsInheritedPropertiesFirstInDeclarationOrder) {
    const std::vector<std::string> base = {"Name", "Tag", "Count", "Letter", "Alignment", "Active",
                                           "Styles", "Ratio", "Caption", "Version"};
    std::vector<std::string> derived = base;
    derived.insert(derived.end(), {"Buddy", "OnChange"});  // the redeclared Count keeps its place
    EXPECT_EQ(Names(GetPropList(TTestBase::StaticClass())), base);
    TTestDerived obj(nullptr);
    EXPECT_EQ(Names(GetPropList(&obj)), derived);
    EXPECT_EQ(GetPropList(&obj)[2], GetPropInfo(&obj, "Count"));
    EXPECT_EQ(GetPropInfo(&obj, "Count")->Default, 9);
    EXPECT_EQ(GetPropInfo(TTestBase::StaticClass(), "Count")->Default, 7);
}

TEST(TypInfo, KindsAndTypeDetails) {
    struct Row {
        const char* name;
        TTypeKind kind;
        const char* typeName;
    };
    const Row rows[] = {
        {"Tag", tkInteger, "Integer"},         {"Letter", tkChar, "Char"},
        {"Alignment", tkEnumeration, "TAlignment"}, {"Active", tkEnumeration, "Boolean"},
        {"Styles", tkSet, "set of TTestStyle"}, {"Ratio", tkFloat, "Double"},
        {"Caption", tkString, "string"},       {"Buddy", tkClass, "TComponent"},
        {"OnChange", tkMethod, "TMethod"},
    };
    TTestDerived obj(nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TPropInfo* p = GetPropInfo(&obj, row.name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Kind(), row.kind);
        EXPECT_EQ(p->PropType->Name, row.typeName);
        EXPECT_TRUE(PropIsType(&obj, row.name, row.kind));
        EXPECT_TRUE(p->IsWritable());
    }
    EXPECT_FALSE(PropIsType(&obj, "Active", tkSet));
    EXPECT_TRUE(GetPropInfo(&obj, "Active")->PropType->IsBoolean);
    EXPECT_FALSE(GetPropInfo(&obj, "Alignment")->PropType->IsBoolean);
    EXPECT_EQ(GetPropInfo(&obj, "Alignment")->PropType, TypeInfoOf(taCenter));
    EXPECT_EQ(GetPropInfo(&obj, "Styles")->PropType->CompType, TypeInfoOf(tsBold));
    EXPECT_EQ(GetPropInfo(&obj, "Buddy")->PropType->ClassType, TComponent::StaticClass());
    EXPECT_EQ(*GetPropInfo(&obj, "OnChange")->PropType->MethodType, typeid(TNotifyEvent));
    EXPECT_FALSE(GetPropInfo(&obj, "Version")->IsWritable());
}

TEST(TypInfo, DeclaredDefaultsAndStoredTests) {
    struct Row {
        const char* name;
        std::optional<std::int64_t> def;
    };
    const Row rows[] = {{"Tag", 0},    {"Letter", 'A'}, {"Alignment", 0},       {"Active", 0},
                        {"Styles", 1}, {"Ratio", {}},   {"Caption", {}},        {"Buddy", {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetPropInfo(TTestDerived::StaticClass(), row.name)->Default, row.def);
    }

    TTestDerived obj(nullptr);
    EXPECT_FALSE(IsStoredProp(&obj, "Name"));
    EXPECT_TRUE(IsStoredProp(&obj, "Count"));
    EXPECT_FALSE(IsStoredProp(&obj, "Caption"));  // "Default"
    obj.SetCaption("Sales");
    EXPECT_TRUE(IsStoredProp(&obj, "Caption"));
}

TEST(TypInfo, ReadsAndWritesEveryKindByName) {
    TTestDerived obj(nullptr);
    TTestBase buddy(nullptr);

    SetOrdProp(&obj, "Count", -42);
    EXPECT_EQ(obj.Count(), -42);
    EXPECT_EQ(GetOrdProp(&obj, "Count"), -42);
    SetOrdProp(&obj, "Letter", 0xE9);  // chars are bytes 0..255
    EXPECT_EQ(obj.Letter(), '\xE9');
    EXPECT_EQ(GetOrdProp(&obj, "Letter"), 0xE9);
    SetOrdProp(&obj, "Alignment", 2);
    EXPECT_EQ(obj.Alignment(), taCenter);
    EXPECT_EQ(GetEnumProp(&obj, "Alignment"), "taCenter");
    SetOrdProp(&obj, "Active", 1);
    EXPECT_TRUE(obj.Active());
    EXPECT_EQ(GetEnumProp(&obj, "Active"), "True");
    SetOrdProp(&obj, "Styles", 6);
    EXPECT_EQ(obj.Styles(), (TTestStyles{tsItalic, tsUnderline}));
    EXPECT_EQ(GetOrdProp(&obj, "Styles"), 6);
    SetFloatProp(&obj, "Ratio", 2.25);
    EXPECT_EQ(obj.Ratio(), 2.25);
    EXPECT_EQ(GetFloatProp(&obj, "Ratio"), 2.25);
    SetStrProp(&obj, "Caption", "Sales");
    EXPECT_EQ(obj.Caption(), "Sales");
    EXPECT_EQ(GetStrProp(&obj, "Caption"), "Sales");
    EXPECT_EQ(GetOrdProp(&obj, "Version"), 3);

    SetObjectProp(&obj, "Buddy", &buddy);
    EXPECT_EQ(obj.Buddy(), &buddy);
    EXPECT_EQ(GetObjectProp(&obj, "Buddy"), &buddy);
    EXPECT_EQ(GetObjectProp(&obj, "Buddy", TTestBase::StaticClass()), &buddy);
    EXPECT_EQ(GetObjectProp(&obj, "Buddy", TTestDerived::StaticClass()), nullptr);

    int calls = 0;
    SetMethodProp(&obj, "OnChange", std::any(TNotifyEvent([&](TObject* sender) { calls += sender == &obj; })));
    obj.Change();
    EXPECT_EQ(calls, 1);
    const std::any handler = GetMethodProp(&obj, "OnChange");
    ASSERT_EQ(handler.type(), typeid(TNotifyEvent));
    std::any_cast<TNotifyEvent>(handler)(&obj);
    EXPECT_EQ(calls, 2);
    SetMethodProp(&obj, "OnChange", std::any());
    EXPECT_FALSE(obj.OnChange());

    // The same through a property record, as a form writer walks the list.
    const TPropInfo* tag = GetPropInfo(&obj, "Tag");
    SetOrdProp(&obj, tag, 5);
    EXPECT_EQ(obj.Tag(), 5);
    EXPECT_EQ(GetOrdProp(&obj, tag), 5);
}

TEST(TypInfo, EnumerationNamesIgnoreCase) {
    TTestDerived obj(nullptr);
    SetEnumProp(&obj, "alignment", "TARIGHTJUSTIFY");
    EXPECT_EQ(obj.Alignment(), taRightJustify);
    SetEnumProp(&obj, "Active", "true");
    EXPECT_TRUE(obj.Active());

    const TTypeInfo* alignment = TypeInfoOf(taCenter);
    EXPECT_EQ(GetEnumValue(alignment, "TaCenter"), 2);
    EXPECT_EQ(GetEnumValue(alignment, "taMiddle"), -1);
    EXPECT_EQ(GetEnumName(alignment, 1), "taRightJustify");
    EXPECT_EQ(GetEnumName(alignment, 3), "");
    EXPECT_EQ(GetEnumValue(GetPropInfo(&obj, "Styles")->PropType->CompType, "TSITALIC"), 1);

    EXPECT_EQ(Raised<EPropertyConvertError>([&] { SetEnumProp(&obj, "Alignment", "taMiddle"); }),
              "Invalid property element: taMiddle");
    EXPECT_EQ(obj.Alignment(), taRightJustify);
}

TEST(TypInfo, UnknownNameIsMissingOnLookupAndRaisesOnAccess) {
    TTestDerived obj(nullptr);
    EXPECT_EQ(GetPropInfo(&obj, "Colour"), nullptr);
    EXPECT_EQ(GetPropInfo(TTestDerived::StaticClass(), "Colour"), nullptr);
    EXPECT_EQ(GetPropInfo(static_cast<const TObject*>(nullptr), "Tag"), nullptr);
    EXPECT_FALSE(IsPublishedProp(&obj, "Colour"));
    EXPECT_TRUE(IsPublishedProp(&obj, "caption"));

    const std::function<void()> accesses[] = {
        [&] { GetOrdProp(&obj, "Colour"); },       [&] { SetOrdProp(&obj, "Colour", 1); },
        [&] { GetEnumProp(&obj, "Colour"); },      [&] { SetEnumProp(&obj, "Colour", "x"); },
        [&] { GetStrProp(&obj, "Colour"); },       [&] { SetStrProp(&obj, "Colour", "x"); },
        [&] { GetFloatProp(&obj, "Colour"); },     [&] { SetFloatProp(&obj, "Colour", 1); },
        [&] { GetObjectProp(&obj, "Colour"); },    [&] { SetObjectProp(&obj, "Colour", nullptr); },
        [&] { GetMethodProp(&obj, "Colour"); },    [&] { SetMethodProp(&obj, "Colour", std::any()); },
        [&] { IsStoredProp(&obj, "Colour"); },     [&] { PropIsType(&obj, "Colour", tkInteger); },
    };
    for (const auto& access : accesses) EXPECT_EQ(Raised<EPropertyError>(access), "Unknown property: 'Colour'");
}

TEST(TypInfo, RejectsWrongKindsReadOnlyPropertiesAndValuesOutsideTheType) {
    TTestDerived obj(nullptr);
    TPersistent notAComponent;
    struct Row {
        const char* label;
        std::function<std::string()> error;
        const char* text;
    };
    const Row rows[] = {
        {"string read as ordinal", [&] { return Raised<EPropertyError>([&] { GetOrdProp(&obj, "Caption"); }); },
         "Invalid property type: string"},
        {"integer read as string", [&] { return Raised<EPropertyError>([&] { GetStrProp(&obj, "Count"); }); },
         "Invalid property type: Integer"},
        {"integer read as enumeration", [&] { return Raised<EPropertyError>([&] { GetEnumProp(&obj, "Count"); }); },
         "Invalid property type: Integer"},
        {"read-only", [&] { return Raised<EPropertyError>([&] { SetOrdProp(&obj, "Version", 4); }); },
         "Property is read-only"},
        {"integer beyond 32 bits",
         [&] { return Raised<EPropertyConvertError>([&] { SetOrdProp(&obj, "Count", std::int64_t{1} << 40); }); },
         "Invalid property value"},
        {"char beyond a byte", [&] { return Raised<EPropertyConvertError>([&] { SetOrdProp(&obj, "Letter", 256); }); },
         "Invalid property value"},
        {"enumeration ordinal past the last",
         [&] { return Raised<EPropertyConvertError>([&] { SetOrdProp(&obj, "Alignment", 3); }); },
         "Invalid property value"},
        {"boolean 2", [&] { return Raised<EPropertyConvertError>([&] { SetOrdProp(&obj, "Active", 2); }); },
         "Invalid property value"},
        {"set bit without element",
         [&] { return Raised<EPropertyConvertError>([&] { SetOrdProp(&obj, "Styles", 8); }); },
         "Invalid property value"},
        {"event of another type",
         [&] { return Raised<EPropertyConvertError>([&] { SetMethodProp(&obj, "OnChange", std::any(42)); }); },
         "Invalid property value"},
        {"object of another class",
         [&] { return Raised<EInvalidCast>([&] { SetObjectProp(&obj, "Buddy", &notAComponent); }); },
         "Invalid class typecast"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.error(), row.text) << row.label;
    // Nothing was changed by the rejected writes.
    EXPECT_EQ(obj.Count(), 7);
    EXPECT_EQ(obj.Alignment(), taLeftJustify);
    EXPECT_EQ(obj.Styles(), TTestStyles{tsBold});
    EXPECT_EQ(obj.Buddy(), nullptr);
}
