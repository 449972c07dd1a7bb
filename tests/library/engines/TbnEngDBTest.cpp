// The dataset engines: columns made from the fields (order, every setting, the cell type by
// field type, a handler's columns first), the record loop with its events and the dataset's
// position, field look-ups that find nothing, an engine without a dataset, and the reference
// that goes with its dataset.
#include "library/engines/TbnEngDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/TypInfo.h"
#include "platform/db/NumericFields.h"
#include "tests/library/engines/EngineFixtures.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace tabulon;
using enginetest::FieldNames;
using enginetest::Orders;
using enginetest::Walk;
using testsupport::MessageOf;

namespace {

struct DatasetEngine : testing::Test {
    std::unique_ptr<TClientDataSet> ds = Orders(4);
    TTbnDatasetDataEngine engine{nullptr};
    TTbnColumns columns{nullptr};
    DatasetEngine() { engine.SetDataset(ds.get()); }
};

}  // namespace

TEST_F(DatasetEngine, ColumnsComeFromEveryFieldInEitherDirection) {
    ds->FieldByName("QTY")->SetVisible(false);
    engine.FillColumns(&columns, false);
    EXPECT_EQ(FieldNames(columns), "NAME QTY PRICE NOTE PAID SOLD");
    EXPECT_FALSE(columns.Items(1)->Visible()) << "an invisible field still gives its column";
    EXPECT_TRUE(columns.Items(0)->Visible());
    engine.FillColumns(&columns, true);
    EXPECT_EQ(FieldNames(columns), "SOLD PAID NOTE PRICE QTY NAME");
}

TEST_F(DatasetEngine, ColumnTakesTheFieldsSettingsAndATitleBoldOnSilver) {
    TField* price = ds->FieldByName("PRICE");
    price->SetAlignment(taCenter);
    price->SetDisplayWidth(17);
    price->SetDisplayLabel("Unit price");
    static_cast<TFloatField*>(price)->SetPrecision(9);
    engine.FillColumns(&columns, false);
    const TTbnColumn* c = columns.Items(2);
    EXPECT_EQ(c->FieldName(), "PRICE");
    EXPECT_EQ(c->Alignment(), taCenter);
    EXPECT_EQ(c->Width(), 17);
    EXPECT_EQ(c->Precision(), 9);
    EXPECT_EQ(c->Color(), clWhite);
    EXPECT_EQ(c->Title()->Caption(), "Unit price");
    EXPECT_EQ(c->Title()->Alignment(), taCenter);
    EXPECT_EQ(c->Title()->Color(), clSilver);
    EXPECT_TRUE(c->Title()->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(c->Title()->Font()->Style().Contains(fsItalic));
    EXPECT_FALSE(c->Font()->Style().Contains(fsBold)) << "only the title is bold";
    EXPECT_EQ(columns.Items(0)->Width(), ds->FieldByName("NAME")->DisplayWidth());
}

TEST_F(DatasetEngine, FieldTypeAloneDecidesCellTypeAndPrecision) {
    // The current record's values are no zeros or blanks; the type rules still ignore them.
    engine.FillColumns(&columns, false);
    struct {
        const char* Field;
        TCellType Type;
        int Precision;
    } const rows[] = {
        {"NAME", ctString, 0}, {"QTY", ctInteger, 0}, {"PRICE", ctDouble, 15},
        {"NOTE", ctMEMO, 0},   {"PAID", ctString, 0}, {"SOLD", ctDate, 0},
    };
    for (const auto& row : rows) {
        const TTbnColumn* c = columns.Items(columns.ColumnByFieldName(row.Field));
        EXPECT_EQ(c->DataType(), row.Type) << row.Field;
        EXPECT_EQ(c->Precision(), row.Precision) << row.Field;
    }
}

TEST_F(DatasetEngine, HandlersColumnStaysFirst) {
    columns.Add()->SetFieldName("stale");
    std::vector<int> countsSeen;
    engine.SetOnFillColumns([&](TObject* sender) {
        auto* target = dynamic_cast<TTbnColumns*>(sender);
        ASSERT_EQ(target, &columns);
        countsSeen.push_back(target->Count());
        target->Add()->SetFieldName("MINE");
    });
    engine.FillColumns(&columns, false);
    EXPECT_EQ(countsSeen, std::vector<int>{0}) << "cleared before the handler";
    EXPECT_EQ(FieldNames(columns), "MINE NAME QTY PRICE NOTE PAID SOLD");
}

TEST_F(DatasetEngine, LoopVisitsEveryRecordWithEventsAndReturnsToTheRecord) {
    ds->MoveBy(2);
    std::vector<std::string> events;
    engine.SetOnBeforeExecute([&](TObject*) { events.push_back("before"); });
    engine.SetOnNext([&](TObject*, bool&) { events.push_back("next"); });
    engine.SetOnAfterExecute([&](TObject*) { events.push_back("after"); });
    engine.SetOnCount([&](TObject*, int& count) { count = 99; });
    bool disabledDuringLoop = false;
    engine.SetOnFirst([&](TObject*) {
        events.push_back("first");
        disabledDuringLoop = ds->ControlsDisabled();
    });

    EXPECT_EQ(engine.RecordCount(), 4) << "the dataset's count, OnCount not asked";
    EXPECT_EQ(Walk(engine), (std::vector<std::string>{"R1", "R2", "R3", "R4"}));
    EXPECT_EQ(events, (std::vector<std::string>{"before", "first", "next", "next", "next", "next", "after"}));
    EXPECT_TRUE(disabledDuringLoop);
    EXPECT_FALSE(ds->ControlsDisabled());
    EXPECT_EQ(ds->RecNo(), 3);
}

TEST_F(DatasetEngine, ColumnWithoutAFieldGivesNullAndNeitherRequiredNorReadOnly) {
    ds->FieldByName("QTY")->SetRequired(true);
    ds->FieldByName("QTY")->SetReadOnly(true);
    TTbnColumn* missing = columns.Add();
    missing->SetFieldName("NOSUCH");
    TTbnColumn* qty = columns.Add();
    qty->SetFieldName("qty");
    EXPECT_TRUE(VarIsNull(engine.GetFieldValue(missing)));
    EXPECT_FALSE(engine.RequiredByColumn(missing));
    EXPECT_FALSE(engine.ReadOnlyByColumn(missing));
    EXPECT_EQ(engine.FindFieldByColumn(missing), nullptr);
    EXPECT_EQ(engine.FindFieldByColumn(nullptr), nullptr);
    EXPECT_TRUE(VarIsNull(engine.GetFieldValue(nullptr)));
    EXPECT_EQ(engine.FindFieldByColumn(qty), ds->FieldByName("QTY")) << "found without regard to case";
    EXPECT_EQ(engine.GetFieldValue(qty).AsInteger(), 1);
    EXPECT_TRUE(engine.RequiredByColumn(qty));
    EXPECT_TRUE(engine.ReadOnlyByColumn(qty));
    qty->SetDataType(ctCurrency);
    EXPECT_EQ(engine.DataTypeByColumn(qty), ftCurrency) << "the column's own type, not the field's";
}

TEST(DatasetEngineWithoutDataset, SaysWhatIsMissingAndFindsNoFields) {
    TTbnDatasetDataEngine engine(nullptr);
    TTbnColumns columns(nullptr);
    engine.SetOnFillColumns([](TObject* sender) { static_cast<TTbnColumns*>(sender)->Add()->SetFieldName("X"); });
    engine.FillColumns(&columns, false);
    EXPECT_EQ(FieldNames(columns), "X");
    EXPECT_TRUE(VarIsNull(engine.GetFieldValue(columns.Items(0))));
    EXPECT_FALSE(engine.RequiredByColumn(columns.Items(0)));
    const std::string missing = "Property Dataset is not specified.";
    EXPECT_EQ(MessageOf([&] { engine.First(); }), missing);
    EXPECT_EQ(MessageOf([&] { engine.Eof(); }), missing);
    EXPECT_EQ(MessageOf([&] { engine.RecordCount(); }), missing);
    EXPECT_EQ(MessageOf([&] { engine.DisableControls(); }), missing);
    EXPECT_EQ(MessageOf([&] { engine.SavePosition(); }), missing);
}

TEST(DatasetEngineReference, IsPublishedAndClearedWhenTheDatasetGoes) {
    auto ds = Orders(1);
    TComponent owner(nullptr);
    auto* engine = new TTbnDatasetDataEngine(&owner);
    SetObjectProp(engine, "Dataset", ds.get());
    EXPECT_EQ(engine->GetDataset(), ds.get());
    EXPECT_EQ(GetObjectProp(engine, "Dataset"), ds.get());
    ds.reset();
    EXPECT_EQ(engine->GetDataset(), nullptr);
    EXPECT_EQ(GetObjectProp(engine, "Dataset"), nullptr);
}

TEST(DatasetEngineReference, ReplacedDatasetNoLongerReports) {
    auto first = Orders(1);
    auto second = Orders(2);
    TTbnDatasetDataEngine engine(nullptr);
    engine.SetDataset(first.get());
    engine.SetDataset(second.get());
    first.reset();
    EXPECT_EQ(engine.GetDataset(), second.get());
    EXPECT_EQ(engine.RecordCount(), 2);
}

TEST(CustomDBDataEngine, HasNoDatasetOfItsOwn) {
    TTbnCustomDBDataEngine engine(nullptr);
    EXPECT_EQ(engine.GetDataset(), nullptr);
    EXPECT_FALSE(engine.SelectedRecordIsSupported());
    EXPECT_TRUE(engine.IsDataRow(0));
}
