// The engine over a TDBGrid: export columns made from the grid's columns (every setting, in
// both directions, with and without a field), the selected-rows walk in the grid's order, the
// whole-dataset walk, and the grid reference. Built twice: against the default grid engine and,
// with TABULON_GRID_VISIBLE_FROM_FIELD, against the variant whose columns show as their fields do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/engines/TbnEngDB.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSource.h"
#include "platform/db/NumericFields.h"
#include "platform/forms/DBGrids.h"
#include "tests/library/engines/EngineFixtures.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace tabulon;
using enginetest::FieldNames;
using enginetest::Orders;
using enginetest::Walk;
using testsupport::ErrorOf;
using testsupport::MessageOf;

namespace {

#ifdef TABULON_GRID_VISIBLE_FROM_FIELD
constexpr bool VisibleFromField = true;
#else
constexpr bool VisibleFromField = false;
#endif

struct GridEngine : testing::Test {
    std::unique_ptr<TClientDataSet> ds = Orders(5);
    TDataSource source{nullptr};
    TDBGrid grid{nullptr};
    TTbnDBGridDataEngine engine{nullptr};
    TTbnColumns columns{nullptr};
    std::vector<std::string> events;
    GridEngine() {
        source.SetDataSet(ds.get());
        grid.SetDataSource(&source);
        grid.SetName("dbGrid");
        engine.SetDBGrid(&grid);
        engine.SetOnBeforeExecute([this](TObject*) { events.push_back("before"); });
        engine.SetOnFirst([this](TObject*) { events.push_back("first"); });
        engine.SetOnNext([this](TObject*, bool&) { events.push_back("next"); });
        engine.SetOnAfterExecute([this](TObject*) { events.push_back("after"); });
    }
    // Selects the records at the 1-based positions `recNos`, in that order.
    void Select(std::initializer_list<int> recNos) {
        grid.SetOptions(grid.Options() + TDBGridOptions{dgMultiSelect});
        for (int recNo : recNos) {
            ds->First();
            ds->MoveBy(recNo - 1);
            grid.SelectedRows()->SetCurrentRowSelected(true);
        }
    }
};

}  // namespace

TEST_F(GridEngine, ColumnsFollowTheGridsColumnsInEitherDirection) {
    engine.FillColumns(&columns, false);
    EXPECT_EQ(FieldNames(columns), "NAME QTY PRICE NOTE PAID SOLD") << "the grid's default columns";
    grid.Columns()->Clear();
    grid.Columns()->Add()->SetFieldName("PRICE");
    grid.Columns()->Add()->SetFieldName("NAME");
    grid.Columns()->Add()->SetFieldName("QTY");
    engine.FillColumns(&columns, false);
    EXPECT_EQ(FieldNames(columns), "PRICE NAME QTY");
    engine.FillColumns(&columns, true);
    EXPECT_EQ(FieldNames(columns), "QTY NAME PRICE");
}

TEST_F(GridEngine, ColumnTakesTheGridColumnsLooksAndTheFieldsWidthAndType) {
    static_cast<TFloatField*>(ds->FieldByName("PRICE"))->SetPrecision(7);
    ds->FieldByName("PRICE")->SetDisplayWidth(13);
    ds->FieldByName("PRICE")->SetDisplayLabel("Price label");
    grid.Columns()->Clear();
    TColumn* price = grid.Columns()->Add();
    price->SetFieldName("PRICE");
    price->SetAlignment(taCenter);
    price->SetColor(clYellow);
    price->Font()->SetName("Courier New");
    price->SetWidth(200);
    price->Title()->SetCaption("Price in grid");
    price->Title()->SetAlignment(taRightJustify);
    price->Title()->Font()->SetSize(15);
    price->Title()->SetColor(clTeal);
    engine.FillColumns(&columns, false);
    ASSERT_EQ(columns.Count(), 1);
    const TTbnColumn* c = columns.Items(0);
    EXPECT_EQ(c->FieldName(), "PRICE");
    EXPECT_EQ(c->Alignment(), taCenter);
    EXPECT_EQ(c->Width(), 13) << "the field's display width, not the grid's pixels";
    EXPECT_EQ(c->Precision(), 7);
    EXPECT_EQ(c->DataType(), ctDouble);
    EXPECT_EQ(c->Color(), clYellow);
    EXPECT_EQ(c->Font()->Name(), "Courier New");
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->Title()->Caption(), "Price in grid") << "the grid's caption, not the display label";
    EXPECT_EQ(c->Title()->Alignment(), taRightJustify);
    EXPECT_EQ(c->Title()->Font()->Size(), 15);
    EXPECT_EQ(c->Title()->Color(), clTeal);
}

TEST_F(GridEngine, DefaultsOfTheGridColumnReachTheExportColumn) {
    grid.SetColor(clCream);
    ds->FieldByName("QTY")->SetAlignment(taRightJustify);
    engine.FillColumns(&columns, false);
    const TTbnColumn* qty = columns.Items(1);
    EXPECT_EQ(qty->Color(), clCream) << "a grid column without a colour shows the grid's";
    EXPECT_EQ(qty->Alignment(), taRightJustify);
    EXPECT_EQ(qty->Title()->Caption(), "QTY");
    EXPECT_EQ(qty->Title()->Color(), clBtnFace);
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

TEST_F(GridEngine, VisibilityComesFromTheGridColumnOrInTheTableProgramFromTheField) {
    grid.Columns()->Clear();
    grid.Columns()->Add()->SetFieldName("NAME");
    grid.Columns()->Add()->SetFieldName("QTY");
    grid.Columns()->Add()->SetFieldName("GONE");
    grid.Columns()->Items(0)->SetVisible(false);  // hidden in the grid, field visible
    ds->FieldByName("QTY")->SetVisible(false);
    grid.Columns()->Items(1)->SetVisible(true);   // shown in the grid, field invisible
    grid.Columns()->Items(2)->SetVisible(false);  // hidden in the grid, no field
    engine.FillColumns(&columns, false);
    ASSERT_EQ(FieldNames(columns), "NAME QTY GONE");
    EXPECT_EQ(columns.Items(0)->Visible(), VisibleFromField);
    EXPECT_EQ(columns.Items(1)->Visible(), !VisibleFromField);
    EXPECT_EQ(columns.Items(2)->Visible(), VisibleFromField) << "without a field the column shows";
}

TEST_F(GridEngine, GridColumnWithoutAFieldIsTenWideText) {
    grid.Columns()->Clear();
    TColumn* gone = grid.Columns()->Add();
    gone->SetFieldName("GONE");
    gone->SetColor(clLime);
    engine.FillColumns(&columns, false);
    ASSERT_EQ(columns.Count(), 1);
    const TTbnColumn* c = columns.Items(0);
    EXPECT_EQ(c->Width(), 10);
    EXPECT_EQ(c->Precision(), 0);
    EXPECT_EQ(c->DataType(), ctString);
    EXPECT_EQ(c->Color(), clLime);
    EXPECT_EQ(c->Title()->Caption(), "GONE");
    TTbnColumn* column = columns.Items(0);
    EXPECT_TRUE(VarIsNull(engine.GetFieldValue(column)));
    EXPECT_FALSE(engine.RequiredByColumn(column));
    EXPECT_FALSE(engine.ReadOnlyByColumn(column));
}

TEST_F(GridEngine, FillingNeitherFiresOnFillColumnsNorKeepsOldColumns) {
    bool fired = false;
    engine.SetOnFillColumns([&](TObject*) { fired = true; });
    columns.Add()->SetFieldName("stale");
    grid.Columns()->Clear();
    engine.FillColumns(&columns, false);
    EXPECT_EQ(columns.Count(), 0) << "a grid without columns gives none";
    EXPECT_FALSE(fired);
}

TEST_F(GridEngine, SelectedRowsAreVisitedInTheGridsOrderAndThePositionComesBack) {
    Select({4, 1, 3});
    ds->First();
    ds->MoveBy(1);
    engine.SetSelectedRecord(true);
    EXPECT_TRUE(engine.SelectedRecordIsSupported());
    EXPECT_EQ(engine.RecordCount(), 3);
    EXPECT_EQ(Walk(engine), (std::vector<std::string>{"R4", "R1", "R3"}));
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after"})) << "OnFirst and OnNext are not fired";
    EXPECT_EQ(ds->RecNo(), 2);
}

TEST_F(GridEngine, NoSelectedRowsGiveNoRecordsAndLeaveTheDatasetAlone) {
    ds->MoveBy(2);
    engine.SetSelectedRecord(true);
    EXPECT_EQ(engine.RecordCount(), 0);
    engine.First();
    EXPECT_TRUE(engine.Eof());
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_TRUE(Walk(engine).empty());
}

TEST_F(GridEngine, WithoutTheFlagTheWholeDatasetIsWalkedWithEvents) {
    Select({2});
    EXPECT_EQ(engine.RecordCount(), 5);
    EXPECT_EQ(Walk(engine), (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5"}));
    EXPECT_EQ(events, (std::vector<std::string>{"before", "first", "next", "next", "next", "next", "next", "after"}));
}

TEST_F(GridEngine, DatasetErrorsPassUnchanged) {
    ds->Close();
    EXPECT_EQ(ErrorOf([&] { engine.First(); }),
              "EDatabaseError: cdsOrders: Cannot perform this operation on a closed dataset");
    EXPECT_EQ(ErrorOf([&] { engine.RecordCount(); }),
              "EDatabaseError: cdsOrders: Cannot perform this operation on a closed dataset");
}

TEST(GridEngineReference, IsPublishedWatchedAndSaysWhatIsMissing) {
    TTbnDBGridDataEngine engine(nullptr);
    TTbnColumns columns(nullptr);
    engine.FillColumns(&columns, false);
    EXPECT_EQ(columns.Count(), 0);
    EXPECT_EQ(engine.GetDataset(), nullptr);
    EXPECT_EQ(MessageOf([&] { engine.First(); }), "Property DBGrid is not specified.");
    engine.SetSelectedRecord(true);
    EXPECT_EQ(MessageOf([&] { engine.RecordCount(); }), "Property DBGrid is not specified.");
    engine.SetSelectedRecord(false);

    auto grid = std::make_unique<TDBGrid>(nullptr);
    SetObjectProp(&engine, "DBGrid", grid.get());
    EXPECT_EQ(engine.GetDBGrid(), grid.get());
    EXPECT_EQ(MessageOf([&] { engine.Eof(); }), "Property DBGrid.DataSource is not specified.");
    TDataSource source(nullptr);
    grid->SetDataSource(&source);
    EXPECT_EQ(MessageOf([&] { engine.Next(); }), "Property DBGrid.DataSource.DataSet is not specified.");
    TDataSource notAGrid(nullptr);
    EXPECT_EQ(ErrorOf([&] { SetObjectProp(&engine, "DBGrid", &notAGrid); }), "EInvalidCast: Invalid class typecast");
    grid.reset();
    EXPECT_EQ(engine.GetDBGrid(), nullptr);
    EXPECT_EQ(GetObjectProp(&engine, "DBGrid"), nullptr);
}
