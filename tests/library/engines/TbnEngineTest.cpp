// The column model, the cell-type rules and the data-engine contract: defaults, published
// properties, assignment, look-ups by field name, and the order in which an export loop meets
// the events of the virtual engine.
#include "library/engines/TbnEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace tabulon;
using testsupport::ErrorOf;

namespace {

// "Name Type = default" per published property, in the registry's order; "(no default)"
// for an ordinal property without a declared default.
std::vector<std::string> Published(TClass cls) {
    std::vector<std::string> rows;
    for (const TPropInfo* p : GetPropList(cls)) {
        std::string row = p->Name + " " + p->PropType->Name;
        if (p->Default) {
            const std::string enumName = GetEnumName(p->PropType, *p->Default);
            row += " = " + (p->Kind() == tkEnumeration && !p->PropType->IsBoolean ? enumName
                                                                                    : std::to_string(*p->Default));
        } else if (p->Kind() == tkInteger || p->Kind() == tkEnumeration) {
            row += " (no default)";
        }
        if (p->Stored != TPropStored::Always) row += " not stored";
        rows.push_back(row);
    }
    return rows;
}

// A column collection that counts the updates it hears of.
class TCountingColumns : public TTbnColumns {
public:
    using TTbnColumns::TTbnColumns;
    int Updates = 0;

protected:
    void Update(TCollectionItem*) override { ++Updates; }
};

}  // namespace

TEST(TbnColumn, NewColumnAndTitleHaveTheirDefaults) {
    TComponent owner(nullptr);
    TTbnColumns columns(&owner);
    EXPECT_EQ(columns.GetOwner(), &owner);
    EXPECT_EQ(columns.Count(), 0);
    const TTbnColumn* c = columns.Add();
    EXPECT_EQ(columns.Count(), 1);
    EXPECT_EQ(c->Collection(), &columns);
    EXPECT_EQ(c->FieldName(), "");
    EXPECT_EQ(c->Color(), clWhite);
    EXPECT_EQ(c->Width(), 0);
    EXPECT_EQ(c->Precision(), 0);
    EXPECT_EQ(c->Alignment(), taLeftJustify);
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->DataType(), ctString);
    EXPECT_EQ(c->ColumnKind(), ckField);
    ASSERT_NE(c->Font(), nullptr);
    ASSERT_NE(c->Title(), nullptr);
    EXPECT_EQ(c->Title()->Caption(), "");
    EXPECT_EQ(c->Title()->Color(), clSilver);
    EXPECT_EQ(c->Title()->Alignment(), taLeftJustify);
    ASSERT_NE(c->Title()->Font(), nullptr);
    EXPECT_NE(c->Title()->Font(), c->Font());
}

TEST(TbnColumn, PublishedPropertiesInOrderWithStoredDefaults) {
    EXPECT_EQ(Published(TTbnColumn::StaticClass()), (std::vector<std::string>{
                                                        "Alignment TAlignment = taLeftJustify",
                                                        "Color Integer = 16777215",  // clWhite
                                                        "FieldName string",
                                                        "Font TFont",
                                                        "Width Integer = 0",
                                                        "Precision Integer = 0",
                                                        "Visible Boolean (no default)",
                                                        "Title TTbnColumnTitle",
                                                        "DataType TCellType = ctString",
                                                        "ColumnKind TTbnColumnKind = ckField",
                                                    }));
    EXPECT_EQ(Published(TTbnColumnTitle::StaticClass()), (std::vector<std::string>{
                                                             "Caption string",
                                                             "Alignment TAlignment = taLeftJustify",
                                                             "Font TFont",
                                                             "Color Integer = 12632256",  // clSilver
                                                         }));
    EXPECT_EQ(GetPropList(TTbnColumns::StaticClass()).size(), 0u);
}

TEST(TbnColumn, FontAndTitleAreWrittenByAssignmentNeverTakenOver) {
    TTbnColumn c(nullptr);
    TFont* ownFont = c.Font();
    TTbnColumnTitle* ownTitle = c.Title();
    TFont font;
    font.SetSize(14);
    TTbnColumnTitle title;
    title.SetCaption("Name");
    title.Font()->SetName("Arial");

    SetObjectProp(&c, "Font", &font);
    SetObjectProp(&c, "Title", &title);
    c.Title()->SetFont(&font);

    EXPECT_EQ(c.Font(), ownFont);
    EXPECT_EQ(c.Font()->Size(), 14);
    EXPECT_EQ(c.Title(), ownTitle);
    EXPECT_EQ(c.Title()->Caption(), "Name");
    EXPECT_EQ(c.Title()->Font()->Size(), 14);
    EXPECT_EQ(title.Font()->Name(), "Arial");
    EXPECT_EQ(ErrorOf([&] { c.SetTitle(nullptr); }), "EConvertError: Cannot assign a nil to a TTbnColumnTitle");
}

TEST(TbnColumn, AssignCopiesEverySettingWithinOneUpdate) {
    TCountingColumns columns(nullptr);
    TTbnColumn* target = columns.Add();
    TTbnColumn source(nullptr);
    source.SetFieldName("PRICE");
    source.Font()->SetSize(12);
    source.SetColor(clYellow);
    source.SetWidth(15);
    source.SetPrecision(2);
    source.SetAlignment(taRightJustify);
    source.SetVisible(false);
    source.SetDataType(ctCurrency);
    source.SetColumnKind(ckConstant);
    source.Title()->SetCaption("Price");
    source.Title()->SetAlignment(taCenter);
    source.Title()->Font()->SetName("Arial");
    source.Title()->SetColor(clNavy);

    columns.Updates = 0;
    target->Assign(&source);

    EXPECT_EQ(columns.Updates, 1);
    EXPECT_EQ(target->FieldName(), "PRICE");
    EXPECT_EQ(target->Font()->Size(), 12);
    EXPECT_NE(target->Font(), source.Font());
    EXPECT_EQ(target->Color(), clYellow);
    EXPECT_EQ(target->Width(), 15);
    EXPECT_EQ(target->Precision(), 2);
    EXPECT_EQ(target->Alignment(), taRightJustify);
    EXPECT_FALSE(target->Visible());
    EXPECT_EQ(target->DataType(), ctCurrency);
    EXPECT_EQ(target->ColumnKind(), ckConstant);
    EXPECT_EQ(target->Title()->Caption(), "Price");
    EXPECT_EQ(target->Title()->Alignment(), taCenter);
    EXPECT_EQ(target->Title()->Font()->Name(), "Arial");
    EXPECT_EQ(target->Title()->Color(), clNavy);
}

TEST(TbnColumn, UpdateEndsWhenACopyFails) {
    TCountingColumns columns(nullptr);
    TTbnColumn* target = columns.Add();
    target->Font()->SetOnChange([](TObject*) { throw Exception("font refused"); });
    TTbnColumn source(nullptr);
    source.SetFieldName("NAME");
    source.SetColor(clRed);
    source.Font()->SetSize(20);

    EXPECT_EQ(ErrorOf([&] { target->Assign(&source); }), "Exception: font refused");
    // Copied up to the font, in order; the collection is not left inside an update.
    EXPECT_EQ(target->FieldName(), "NAME");
    EXPECT_EQ(target->Color(), clWhite);
    columns.Updates = 0;
    columns.Add();
    EXPECT_EQ(columns.Updates, 1);
}

TEST(TbnColumn, AssignFromAnotherClassIsTheAssignmentError) {
    TTbnColumn c(nullptr);
    TTbnColumnTitle title;
    EXPECT_EQ(ErrorOf([&] { c.Assign(&title); }), "EConvertError: Cannot assign a TTbnColumnTitle to a TTbnColumn");
    EXPECT_EQ(ErrorOf([&] { title.Assign(&c); }), "EConvertError: Cannot assign a TTbnColumn to a TTbnColumnTitle");
}

TEST(TbnColumns, ColumnByFieldNameFindsTheFirstExactMatch) {
    TTbnColumns columns(nullptr);
    EXPECT_EQ(columns.ColumnByFieldName("NAME"), -1);
    for (const char* name : {"AREA", "NAME", "NAME", ""}) columns.Add()->SetFieldName(name);
    EXPECT_EQ(columns.ColumnByFieldName("NAME"), 1);
    EXPECT_EQ(columns.ColumnByFieldName("AREA"), 0);
    EXPECT_EQ(columns.ColumnByFieldName("Name"), -1);
    EXPECT_EQ(columns.ColumnByFieldName("NAME "), -1);
    EXPECT_EQ(columns.ColumnByFieldName(""), 3);
}

TEST(TbnColumns, AssignRebuildsTheItemsAndSetColumnAssignsIntoTheItem) {
    TComponent owner(nullptr);
    TTbnColumns target(&owner);
    target.Add()->SetFieldName("OLD");
    TTbnColumns source(nullptr);
    source.Add()->SetFieldName("A");
    TTbnColumn* b = source.Add();
    b->SetFieldName("B");
    b->Title()->SetCaption("Bee");

    target.Assign(&source);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.GetOwner(), &owner);
    EXPECT_EQ(target.GetColumn(0)->FieldName(), "A");
    EXPECT_EQ(target.GetColumn(1)->FieldName(), "B");
    EXPECT_EQ(target.GetColumn(1)->Title()->Caption(), "Bee");
    EXPECT_NE(target.GetColumn(1), b);

    TTbnColumn* first = target.GetColumn(0);
    target.SetColumn(0, b);
    EXPECT_EQ(target.GetColumn(0), first);
    EXPECT_EQ(first->FieldName(), "B");
    EXPECT_EQ(ErrorOf([&] { target.GetColumn(2); }), "EListError: List index out of bounds (2)");
    EXPECT_EQ(ErrorOf([&] { target.SetColumn(-1, b); }), "EListError: List index out of bounds (-1)");
}

TEST(CellTypes, GetValueTypeByFamilyAndZeroTest) {
    struct Case {
        const char* Name;
        TFieldType FieldType;
        Variant Value;
        bool BlankIfZero;
        TCellType Expected;
    };
    const Variant someDate = VarFromDateTime(EncodeDate(2024, 5, 17));
    const Case cases[] = {
        {"smallint", ftSmallint, 3, false, ctInteger},
        {"integer zero, flag off", ftInteger, 0, false, ctInteger},
        {"word", ftWord, 3, false, ctInteger},
        {"autoinc", ftAutoInc, 3, false, ctInteger},
        {"largeint", ftLargeint, 3, false, ctInteger},
        {"float", ftFloat, 1.5, false, ctDouble},
        {"bcd", ftBCD, 1.5, false, ctDouble},
        {"fmtbcd", ftFMTBcd, 1.5, false, ctDouble},
        {"currency", ftCurrency, Currency::FromDouble(2.5), false, ctCurrency},
        {"date", ftDate, someDate, false, ctDate},
        {"time", ftTime, someDate, false, ctTime},
        {"datetime", ftDateTime, someDate, false, ctDateTime},
        {"blob", ftBlob, "x", false, ctMEMO},
        {"memo, flag on, empty text", ftMemo, "", true, ctMEMO},
        {"fmtmemo", ftFmtMemo, Null(), true, ctMEMO},
        {"paradox ole", ftParadoxOle, 0, true, ctMEMO},
        {"dbase ole", ftDBaseOle, 0, false, ctMEMO},
        {"typed binary", ftTypedBinary, 0, false, ctMEMO},
        {"graphic, flag off", ftGraphic, "BM", false, ctGraphic},
        {"graphic, flag on, null", ftGraphic, Null(), true, ctGraphic},
        {"string zero, flag on", ftString, "0", true, ctString},
        {"boolean false, flag on", ftBoolean, false, true, ctString},
        {"boolean, flag off", ftBoolean, true, false, ctString},
        {"unknown", ftUnknown, 1, false, ctString},
        {"timestamp", ftTimeStamp, someDate, false, ctString},
        {"wide string", ftWideString, "a", true, ctString},
        // The zero test: Null, Empty and what equals "0" as variants compare.
        {"integer zero", ftInteger, 0, true, ctBlank},
        {"integer five", ftInteger, 5, true, ctString},
        {"integer null", ftInteger, Null(), true, ctBlank},
        {"integer empty", ftInteger, Unassigned(), true, ctBlank},
        {"largeint zero", ftLargeint, 0LL, true, ctBlank},
        {"float zero", ftFloat, 0.0, true, ctBlank},
        {"float small", ftFloat, 0.001, true, ctString},
        {"float text 0", ftFloat, "0", true, ctBlank},
        {"float text 0.0", ftFloat, "0.0", true, ctString},
        {"float text 00", ftFloat, "00", true, ctString},
        {"float text empty", ftFloat, "", true, ctString},
        {"integer text abc", ftInteger, "abc", true, ctString},
        {"currency zero", ftCurrency, Currency(), true, ctBlank},
        {"currency amount", ftCurrency, Currency::FromDouble(0.01), true, ctString},
        {"date zero", ftDate, VarFromDateTime(0.0), true, ctBlank},
        {"date", ftDate, someDate, true, ctString},
        {"time text 0", ftTime, "0", true, ctBlank},
        {"datetime null", ftDateTime, Null(), true, ctBlank},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetValueType(c.FieldType, c.Value, c.BlankIfZero), c.Expected) << c.Name;
}

TEST(CellTypes, CellType2FieldTypeAndBack) {
    struct Case {
        TCellType CellType;
        TFieldType FieldType;
        TCellType Back;  // through GetValueType, flag off
    };
    const Case cases[] = {
        {ctBlank, ftString, ctString},         {ctInteger, ftInteger, ctInteger},
        {ctDouble, ftFloat, ctDouble},         {ctString, ftString, ctString},
        {ctDateTime, ftDateTime, ctDateTime},  {ctDate, ftDate, ctDate},
        {ctCurrency, ftCurrency, ctCurrency},  {ctTime, ftTime, ctTime},
        {ctMEMO, ftMemo, ctMEMO},              {ctGraphic, ftGraphic, ctGraphic},
        {static_cast<TCellType>(42), ftString, ctString},
    };
    for (const Case& c : cases) {
        const int ordinal = static_cast<int>(c.CellType);
        EXPECT_EQ(CellType2FieldType(c.CellType), c.FieldType) << ordinal;
        EXPECT_EQ(GetValueType(CellType2FieldType(c.CellType), Null(), false), c.Back) << ordinal;
    }
}

TEST(DataEngine, BaseOperationsAnswerTheirDefaults) {
    TTbnCustomDataEngine engine(nullptr);
    TTbnColumn column(nullptr);
    column.SetDataType(ctDate);
    EXPECT_FALSE(engine.SelectedRecord());
    EXPECT_FALSE(engine.SelectedRecordIsSupported());
    EXPECT_TRUE(engine.Eof());
    EXPECT_TRUE(engine.IsDataRow(7));
    EXPECT_EQ(engine.RecordCount(), 0);
    EXPECT_TRUE(VarIsNull(engine.GetFieldValue(&column)));
    EXPECT_EQ(engine.FindFieldByColumn(&column), nullptr);
    EXPECT_EQ(engine.DataTypeByColumn(&column), ftDate);
    EXPECT_FALSE(engine.RequiredByColumn(&column));
    EXPECT_FALSE(engine.ReadOnlyByColumn(&column));

    TFont font;
    TFont* cellFont = &font;
    TAlignment alignment = taCenter;
    TColor color = clAqua;
    engine.ApplyCellColors(0, 0, alignment, cellFont, color);
    EXPECT_EQ(cellFont, &font);
    EXPECT_EQ(alignment, taCenter);
    EXPECT_EQ(color, clAqua);
}

TEST(DataEngine, FillColumnsClearsThenAsksTheHandlerWithTheCollectionAsSender) {
    TTbnVirtualDataEngine engine(nullptr);
    TTbnColumns columns(nullptr);
    columns.Add()->SetFieldName("OLD");
    engine.FillColumns(&columns, true);
    EXPECT_EQ(columns.Count(), 0);

    columns.Add()->SetFieldName("OLD");
    TObject* sender = nullptr;
    int countSeen = -1;
    engine.SetOnFillColumns([&](TObject* s) {
        sender = s;
        countSeen = columns.Count();
        static_cast<TTbnColumns*>(s)->Add()->SetFieldName("NEW");
    });
    engine.FillColumns(&columns, false);
    EXPECT_EQ(sender, &columns);
    EXPECT_EQ(countSeen, 0);
    ASSERT_EQ(columns.Count(), 1);
    EXPECT_EQ(columns.GetColumn(0)->FieldName(), "NEW");
}

// An engine over a small list, driven as the writers' record loops drive it.
class VirtualEngine : public ::testing::Test {
protected:
    void SetUp() override {
        FColumns.Add()->SetFieldName("NAME");
        FColumns.Add()->SetFieldName("SIZE");
        FEngine.SetOnFirst([this](TObject*) {
            Log.push_back("First");
            FRow = 0;
        });
        FEngine.SetOnNext([this](TObject*, bool& abort) {
            Log.push_back(abort ? "Next (abort kept)" : "Next");
            abort = true;
            ++FRow;
        });
        FEngine.SetOnCount([this](TObject*, int& count) {
            Log.push_back("Count");
            count = static_cast<int>(Rows.size());
        });
        FEngine.SetOnBeforeExecute([this](TObject*) { Log.push_back("BeforeExecute"); });
        FEngine.SetOnAfterExecute([this](TObject*) { Log.push_back("AfterExecute"); });
        FEngine.SetOnGetValue([this](TObject* sender, TTbnColumn* column, Variant& value) {
            EXPECT_EQ(sender, &FEngine);
            Log.push_back("Value " + column->FieldName());
            // SIZE is left alone on the second row.
            if (column->FieldName() == "NAME") value = Rows[FRow];
            else if (FRow == 0) value = 10;
        });
    }

    // The loop of a writer; the values it met, one text per cell ("null" for Null).
    std::vector<std::string> Walk() {
        std::vector<std::string> cells;
        FEngine.DisableControls();
        FEngine.SavePosition();
        FEngine.First();
        FEngine.RecordCount();
        while (!FEngine.Eof()) {
            for (int i = 0; i < FColumns.Count(); ++i) {
                const Variant v = FEngine.GetFieldValue(FColumns.GetColumn(i));
                cells.push_back(VarIsNull(v) ? "null" : v.AsString());
            }
            FEngine.Next();
        }
        FEngine.RestorePosition();
        FEngine.EnableControls();
        return cells;
    }

    TTbnVirtualDataEngine FEngine{nullptr};
    TTbnColumns FColumns{nullptr};
    std::vector<std::string> Rows{"cat", "dog"};
    std::vector<std::string> Log;
    int FRow = 0;
};

TEST_F(VirtualEngine, LoopMeetsTheEventsInOrderAndMissingValuesAreNull) {
    EXPECT_EQ(Walk(), (std::vector<std::string>{"cat", "10", "dog", "null"}));
    EXPECT_EQ(Log, (std::vector<std::string>{"BeforeExecute", "First", "Count",
                                             "Count", "Value NAME", "Value SIZE", "Next",
                                             "Count", "Value NAME", "Value SIZE", "Next (abort kept)",
                                             "Count", "AfterExecute"}));
}

TEST_F(VirtualEngine, FirstRestartsTheCountAndEofFollowsTheCountAtEveryCall) {
    EXPECT_EQ(Walk().size(), 4u);
    Rows.push_back("eel");
    // A set Abort left by the last run does not shorten this one.
    EXPECT_EQ(Walk(), (std::vector<std::string>{"cat", "10", "dog", "null", "eel", "null"}));
    Rows.clear();
    EXPECT_TRUE(FEngine.Eof());
}

TEST(DataEngine, VirtualEngineWithoutHandlersHasNoRowsAndNullValues) {
    TTbnVirtualDataEngine engine(nullptr);
    TTbnColumn column(nullptr);
    engine.First();
    EXPECT_EQ(engine.RecordCount(), 0);
    EXPECT_TRUE(engine.Eof());
    EXPECT_TRUE(VarIsNull(engine.GetFieldValue(&column)));
    engine.Next();
    engine.SavePosition();
    engine.RestorePosition();
    EXPECT_TRUE(engine.Eof());
}

TEST(DataEngine, RegisteredClassesAreMadeByNameWithTheirEventsPublished) {
    RegisterEngineClasses();
    RegisterEngineClasses();
    for (const char* name : {"TTbnColumnTitle", "TTbnColumn", "TTbnColumns", "TTbnCustomDataEngine"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    TComponent form(nullptr);
    TComponent* made = CreateComponent(FindClass("TTbnVirtualDataEngine"), &form);
    auto* engine = dynamic_cast<TTbnVirtualDataEngine*>(made);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Owner(), &form);

    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(engine))
        names.push_back(p->Name + (p->Kind() == tkMethod ? " event" : ""));
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "OnFirst event", "OnNext event", "OnCount event",
                                               "OnBeforeExecute event", "OnAfterExecute event",
                                               "OnFillColumns event", "OnGetValue event"}));

    SetMethodProp(engine, "OnCount", std::any(TTbnGetCount([](TObject*, int& count) { count = 3; })));
    EXPECT_EQ(engine->RecordCount(), 3);
    EXPECT_FALSE(engine->Eof());
}
