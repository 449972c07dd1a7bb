// Grids of other makes, known only by their published properties: small control classes here
// publish DataSource with Selected (the ww kind), DataSource with Fields (the Adv kind) or
// Columns of several sorts, and the tests check the grid-kind test on each, the property
// look-ups, the list of grids on a form, and both engines' columns, rows and grid references.
#include "library/engines/TbnEngWW.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/core/ExCnst.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSource.h"
#include "platform/forms/DBGrids.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Panel.h"
#include "tests/library/engines/EngineFixtures.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace tabulon;
using enginetest::FieldNames;
using enginetest::Orders;
using enginetest::Walk;
using testsupport::MessageOf;

namespace {

// --- Controls that look like grids of other makes ---

// The ww kind: DataSource and a Selected list, with a colour, a font and a title font.
class TTestWWGrid : public TCustomControl {
    PLATFORM_CLASS(TTestWWGrid, TCustomControl)
public:
    explicit TTestWWGrid(TComponent* owner) : TCustomControl(owner) {}
    TDataSource* Source = nullptr;
    std::unique_ptr<TStringList> Selected = std::make_unique<TStringList>();
    std::unique_ptr<TFont> TitleFont = std::make_unique<TFont>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestWWGrid, TCustomControl, p) {
    p.Class("DataSource", [](const TTestWWGrid& g) { return g.Source; }, nullptr);
    p.Class("Selected", [](const TTestWWGrid& g) { return g.Selected.get(); }, nullptr);
    p.Integer("Color", &TTestWWGrid::Color, &TTestWWGrid::SetColor);
    p.Class("Font", &TTestWWGrid::Font, nullptr);
    p.Class("TitleFont", [](const TTestWWGrid& g) { return g.TitleFont.get(); }, nullptr);
}

// A title object of an Adv grid's column.
class TTestAdvTitle : public TPersistent {
    PLATFORM_CLASS(TTestAdvTitle, TPersistent)
public:
    std::string Caption;
    TAlignment Alignment = taLeftJustify;
    std::unique_ptr<TFont> Font = std::make_unique<TFont>();
    TColor Color = clBtnFace;
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestAdvTitle, TPersistent, p) {
    p.String("Caption", [](const TTestAdvTitle& t) { return t.Caption; }, nullptr);
    p.Enum("Alignment", [](const TTestAdvTitle& t) { return t.Alignment; }, nullptr);
    p.Class("Font", [](const TTestAdvTitle& t) { return t.Font.get(); }, nullptr);
    p.Integer("Color", [](const TTestAdvTitle& t) { return t.Color; }, nullptr);
}

// A column of an Adv grid with everything the engine reads; Title may hold no object.
class TTestAdvItem : public TCollectionItem {
    PLATFORM_CLASS(TTestAdvItem, TCollectionItem)
public:
    explicit TTestAdvItem(TCollection* collection) : TCollectionItem(collection) {}
    std::string FieldName;
    TAlignment Alignment = taLeftJustify;
    TColor Color = clWindow;
    std::unique_ptr<TFont> Font = std::make_unique<TFont>();
    bool Visible = true;
    std::unique_ptr<TTestAdvTitle> Title = std::make_unique<TTestAdvTitle>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestAdvItem, TCollectionItem, p) {
    p.String("FieldName", [](const TTestAdvItem& i) { return i.FieldName; }, nullptr);
    p.Enum("Alignment", [](const TTestAdvItem& i) { return i.Alignment; }, nullptr);
    p.Integer("Color", [](const TTestAdvItem& i) { return i.Color; }, nullptr);
    p.Class("Font", [](const TTestAdvItem& i) { return i.Font.get(); }, nullptr);
    p.Boolean("Visible", [](const TTestAdvItem& i) { return i.Visible; }, nullptr);
    p.Class("Title", [](const TTestAdvItem& i) { return i.Title.get(); }, nullptr);
}

// A column of an Adv grid whose title is a string.
class TTestAdvTextItem : public TCollectionItem {
    PLATFORM_CLASS(TTestAdvTextItem, TCollectionItem)
public:
    explicit TTestAdvTextItem(TCollection* collection) : TCollectionItem(collection) {}
    std::string FieldName;
    std::string Title;
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestAdvTextItem, TCollectionItem, p) {
    p.String("FieldName", [](const TTestAdvTextItem& i) { return i.FieldName; }, nullptr);
    p.String("Title", [](const TTestAdvTextItem& i) { return i.Title; }, nullptr);
}

// An item that publishes no FieldName.
class TTestCaptionItem : public TCollectionItem {
    PLATFORM_CLASS(TTestCaptionItem, TCollectionItem)
public:
    explicit TTestCaptionItem(TCollection* collection) : TCollectionItem(collection) {}
};

PLATFORM_IMPLEMENT_CLASS(TTestCaptionItem, TCollectionItem)

// The Adv kind: DataSource and a Fields collection of `itemClass`.
class TTestAdvGrid : public TCustomControl {
    PLATFORM_CLASS(TTestAdvGrid, TCustomControl)
public:
    explicit TTestAdvGrid(TComponent* owner, TClass itemClass = TTestAdvItem::StaticClass())
        : TCustomControl(owner), Fields(std::make_unique<TCollection>(itemClass)) {}
    TDataSource* Source = nullptr;
    std::unique_ptr<TCollection> Fields;
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestAdvGrid, TCustomControl, p) {
    p.Class("DataSource", [](const TTestAdvGrid& g) { return g.Source; }, nullptr);
    p.Class("Fields", [](const TTestAdvGrid& g) { return g.Fields.get(); }, nullptr);
}

// DataSource, a Columns object of any class (or none, or a getter that fails) and Selected.
class TTestColumnsGrid : public TCustomControl {
    PLATFORM_CLASS(TTestColumnsGrid, TCustomControl)
public:
    explicit TTestColumnsGrid(TComponent* owner) : TCustomControl(owner) {}
    TDataSource* Source = nullptr;
    TPersistent* ColumnsObject = nullptr;
    bool ColumnsFail = false;
    std::unique_ptr<TStringList> Selected = std::make_unique<TStringList>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestColumnsGrid, TCustomControl, p) {
    p.Class("DataSource", [](const TTestColumnsGrid& g) { return g.Source; }, nullptr);
    p.Class("Columns",
            [](const TTestColumnsGrid& g) -> TPersistent* {
                if (g.ColumnsFail) throw EPropertyError("columns unavailable");
                return g.ColumnsObject;
            },
            nullptr);
    p.Class("Selected", [](const TTestColumnsGrid& g) { return g.Selected.get(); }, nullptr);
}

// Columns as a number beside Selected and Fields.
class TTestNumberColumnsGrid : public TCustomControl {
    PLATFORM_CLASS(TTestNumberColumnsGrid, TCustomControl)
public:
    explicit TTestNumberColumnsGrid(TComponent* owner) : TCustomControl(owner) {}
    TDataSource* Source = nullptr;
    std::unique_ptr<TStringList> Selected = std::make_unique<TStringList>();
    std::unique_ptr<TCollection> Fields = std::make_unique<TCollection>(TTestAdvItem::StaticClass());
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestNumberColumnsGrid, TCustomControl, p) {
    p.Class("DataSource", [](const TTestNumberColumnsGrid& g) { return g.Source; }, nullptr);
    p.Integer("Columns", [](const TTestNumberColumnsGrid&) { return 3; }, nullptr);
    p.Class("Selected", [](const TTestNumberColumnsGrid& g) { return g.Selected.get(); }, nullptr);
    p.Class("Fields", [](const TTestNumberColumnsGrid& g) { return g.Fields.get(); }, nullptr);
}

// Selected without DataSource.
class TTestNoSourceGrid : public TCustomControl {
    PLATFORM_CLASS(TTestNoSourceGrid, TCustomControl)
public:
    explicit TTestNoSourceGrid(TComponent* owner) : TCustomControl(owner) {}
    std::unique_ptr<TStringList> Selected = std::make_unique<TStringList>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestNoSourceGrid, TCustomControl, p) {
    p.Class("Selected", [](const TTestNoSourceGrid& g) { return g.Selected.get(); }, nullptr);
}

// DataSource as a number, beside Selected.
class TTestNumberSourceGrid : public TCustomControl {
    PLATFORM_CLASS(TTestNumberSourceGrid, TCustomControl)
public:
    explicit TTestNumberSourceGrid(TComponent* owner) : TCustomControl(owner) {}
    std::unique_ptr<TStringList> Selected = std::make_unique<TStringList>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestNumberSourceGrid, TCustomControl, p) {
    p.Integer("DataSource", [](const TTestNumberSourceGrid&) { return 1; }, nullptr);
    p.Class("Selected", [](const TTestNumberSourceGrid& g) { return g.Selected.get(); }, nullptr);
}

// DataSource alone.
class TTestSourceOnlyGrid : public TCustomControl {
    PLATFORM_CLASS(TTestSourceOnlyGrid, TCustomControl)
public:
    explicit TTestSourceOnlyGrid(TComponent* owner) : TCustomControl(owner) {}
    TDataSource* Source = nullptr;
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestSourceOnlyGrid, TCustomControl, p) {
    p.Class("DataSource", [](const TTestSourceOnlyGrid& g) { return g.Source; }, nullptr);
}

// A component (no control) that publishes what a ww grid does.
class TTestGridLikeComponent : public TComponent {
    PLATFORM_CLASS(TTestGridLikeComponent, TComponent)
public:
    explicit TTestGridLikeComponent(TComponent* owner) : TComponent(owner) {}
    TDataSource* Source = nullptr;
    std::unique_ptr<TStringList> Selected = std::make_unique<TStringList>();
};

PLATFORM_IMPLEMENT_PUBLISHED(TTestGridLikeComponent, TComponent, p) {
    p.Class("DataSource", [](const TTestGridLikeComponent& g) { return g.Source; }, nullptr);
    p.Class("Selected", [](const TTestGridLikeComponent& g) { return g.Selected.get(); }, nullptr);
}

// A, B and C; C is invisible, B labelled "Bee" and right-aligned. 10 records.
std::unique_ptr<TClientDataSet> Letters() {
    auto ds = std::make_unique<TClientDataSet>(nullptr);
    ds->FieldDefs().Add("A", ftString, 8);
    ds->FieldDefs().Add("B", ftInteger);
    ds->FieldDefs().Add("C", ftString, 4);
    ds->CreateDataSet();
    for (int i = 0; i < 10; ++i) ds->AppendRecord({"a" + std::to_string(i), i, "c"});
    ds->First();
    ds->FieldByName("A")->SetDisplayWidth(7);
    ds->FieldByName("B")->SetDisplayLabel("Bee");
    ds->FieldByName("B")->SetAlignment(taRightJustify);
    ds->FieldByName("B")->SetDisplayWidth(5);
    ds->FieldByName("C")->SetVisible(false);
    return ds;
}

std::string Lines(const TStrings& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += list.Strings(i) + "|";
    return text;
}

}  // namespace

// --- PropIsDBGrid ---

TEST(PropIsDBGrid, TellsEachKindOfGridByItsProperties) {
    TTbnColumns fieldNameItems(nullptr);
    TCollection captionItems(TTestCaptionItem::StaticClass());
    TStringList notACollection;
    auto columnsGrid = [](TPersistent* columns, bool fail = false) {
        auto grid = std::make_unique<TTestColumnsGrid>(nullptr);
        grid->ColumnsObject = columns;
        grid->ColumnsFail = fail;
        return grid;
    };
    struct Case {
        const char* Name;
        std::unique_ptr<TComponent> Component;
        bool Result;
        bool WW;
        bool Adv;
    };
    // Flags start True, so a row that expects True for both shows them untouched.
    Case cases[] = {
        {"the platform's TDBGrid", std::make_unique<TDBGrid>(nullptr), true, false, false},
        {"ww: DataSource and Selected", std::make_unique<TTestWWGrid>(nullptr), true, true, false},
        {"Adv: DataSource and Fields", std::make_unique<TTestAdvGrid>(nullptr), true, false, true},
        {"plain: Columns of items with FieldName", columnsGrid(&fieldNameItems), true, false, false},
        {"Columns of items without FieldName", columnsGrid(&captionItems), false, false, false},
        {"Columns no collection, Selected too", columnsGrid(&notACollection), false, true, true},
        {"Columns holding nothing", columnsGrid(nullptr), false, true, true},
        {"Columns that cannot be read", columnsGrid(&fieldNameItems, true), false, true, true},
        {"Columns a number: Selected decides", std::make_unique<TTestNumberColumnsGrid>(nullptr), true, true, false},
        {"no DataSource", std::make_unique<TTestNoSourceGrid>(nullptr), false, true, true},
        {"DataSource a number", std::make_unique<TTestNumberSourceGrid>(nullptr), false, true, true},
        {"DataSource alone", std::make_unique<TTestSourceOnlyGrid>(nullptr), false, true, true},
        {"no control", std::make_unique<TTestGridLikeComponent>(nullptr), false, true, true},
        {"a panel", std::make_unique<TPanel>(nullptr), false, true, true},
    };
    for (Case& c : cases) {
        bool ww = true;
        bool adv = true;
        EXPECT_EQ(PropIsDBGrid(c.Component.get(), ww, adv), c.Result) << c.Name;
        EXPECT_EQ(ww, c.WW) << c.Name;
        EXPECT_EQ(adv, c.Adv) << c.Name;
    }
    bool ww = true;
    bool adv = true;
    EXPECT_FALSE(PropIsDBGrid(nullptr, ww, adv));
}

TEST(PropIsDBGrid, FieldsClearsAWWFlagLeftFromBefore) {
    TTestAdvGrid grid(nullptr);
    bool ww = true;
    bool adv = false;
    EXPECT_TRUE(PropIsDBGrid(&grid, ww, adv));
    EXPECT_FALSE(ww);
    EXPECT_TRUE(adv);
}

// --- Property look-ups ---

TEST(GridPropertyLookups, ReadDataSetSelectedAndColumnsOnlyWhereTheyFit) {
    auto ds = Orders(1);
    TDataSource source(nullptr);
    TTestWWGrid ww(nullptr);
    EXPECT_EQ(GetPropAsDataSet(&ww), nullptr) << "no data source yet";
    ww.Source = &source;
    EXPECT_EQ(GetPropAsDataSet(&ww), nullptr) << "a data source without a dataset";
    source.SetDataSet(ds.get());
    EXPECT_EQ(GetPropAsDataSet(&ww), ds.get());
    EXPECT_EQ(GetPropAsSelected(&ww), ww.Selected.get());
    EXPECT_EQ(GetPropAsColumns(&ww), nullptr) << "neither Columns nor Fields";

    TTestAdvGrid adv(nullptr);
    adv.Source = &source;
    EXPECT_EQ(GetPropAsDataSet(&adv), ds.get());
    EXPECT_EQ(GetPropAsColumns(&adv), adv.Fields.get()) << "Fields when there is no Columns";
    EXPECT_EQ(GetPropAsSelected(&adv), nullptr);

    TTestNumberColumnsGrid numberColumns(nullptr);
    EXPECT_EQ(GetPropAsColumns(&numberColumns), nullptr) << "Columns of another kind; Fields not tried";

    TStringList notACollection;
    TTestColumnsGrid columns(nullptr);
    columns.ColumnsObject = &notACollection;
    EXPECT_EQ(GetPropAsColumns(&columns), nullptr) << "an object that is no collection";
    columns.ColumnsFail = true;
    EXPECT_EQ(GetPropAsColumns(&columns), nullptr) << "a failing read gives nothing";

    TTestGridLikeComponent component(nullptr);
    component.Source = &source;
    EXPECT_EQ(GetPropAsDataSet(&component), nullptr) << "no control";
    EXPECT_EQ(GetPropAsSelected(&component), nullptr);
    TTestNoSourceGrid noSource(nullptr);
    EXPECT_EQ(GetPropAsSelected(&noSource), nullptr) << "Selected needs DataSource beside it";
    EXPECT_EQ(GetPropAsDataSet(nullptr), nullptr);
    EXPECT_EQ(GetPropAsSelected(nullptr), nullptr);
    EXPECT_EQ(GetPropAsColumns(nullptr), nullptr);
}

// --- FillGridList ---

TEST(FillGridList, ListsTheFormsGridsAndQualifiesThoseOfAFrame) {
    TForm form(nullptr);
    (new TDBGrid(&form))->SetName("G1");
    auto* frame = new TFrame(&form);
    frame->SetName("F");
    (new TDBGrid(frame))->SetName("G2");
    (new TTestAdvGrid(frame))->SetName("G5");
    auto* inner = new TFrame(frame);
    inner->SetName("F2");
    (new TTestWWGrid(inner))->SetName("G4");
    auto* panel = new TPanel(&form);
    panel->SetName("P");
    (new TTestWWGrid(panel))->SetName("G3");
    (new TTestNoSourceGrid(&form))->SetName("NotAGrid");
    (new TTestGridLikeComponent(&form))->SetName("NoControl");

    TStringList list;
    list.Add("kept");
    FillGridList(&form, &list);
    EXPECT_EQ(Lines(list), "kept|G1|F.G2|F.G5|F2.G4|G3|");
    FillGridList(nullptr, &list);
    FillGridList(&form, nullptr);
}

// --- The ww engine ---

namespace {

struct WWEngine : testing::Test {
    std::unique_ptr<TClientDataSet> ds = Letters();
    TDataSource source{nullptr};
    TTestWWGrid grid{nullptr};
    TTbnwwDBGridDataEngine engine{nullptr};
    TTbnColumns columns{nullptr};
    WWEngine() {
        source.SetDataSet(ds.get());
        grid.Source = &source;
        grid.SetName("wwGrid");
        engine.SetDBGrid(&grid);
    }
};

}  // namespace

TEST_F(WWEngine, EmptySelectedListIsFilledWithTheVisibleFields) {
    bool fired = false;
    engine.SetOnFillColumns([&](TObject*) { fired = true; });
    engine.FillColumns(&columns, false);
    EXPECT_EQ(Lines(*grid.Selected), "A\t7\tA|B\t5\tBee|") << "the grid keeps the lines";
    EXPECT_EQ(FieldNames(columns), "A B");
    EXPECT_FALSE(fired);
    engine.FillColumns(&columns, true);
    EXPECT_EQ(FieldNames(columns), "B A");
    EXPECT_EQ(grid.Selected->Count(), 2) << "a filled list is not filled again";
}

TEST_F(WWEngine, ColumnsTakeTheFieldsAndTheGridsLooksNotTheLines) {
    grid.Selected->Add("B\t99\tOther label");
    grid.Selected->Add("C\t3\tSee");
    grid.SetColor(clYellow);
    grid.Font()->SetName("Courier New");
    grid.TitleFont->SetSize(14);
    engine.FillColumns(&columns, false);
    ASSERT_EQ(FieldNames(columns), "B C");
    const TTbnColumn* b = columns.Items(0);
    EXPECT_EQ(b->Width(), 5) << "the field's display width, not the line's";
    EXPECT_EQ(b->Alignment(), taRightJustify);
    EXPECT_EQ(b->Color(), clYellow);
    EXPECT_EQ(b->Font()->Name(), "Courier New");
    EXPECT_TRUE(b->Visible());
    EXPECT_EQ(b->Title()->Caption(), "Bee") << "the field's label, not the line's";
    EXPECT_EQ(b->Title()->Alignment(), taRightJustify);
    EXPECT_EQ(b->Title()->Font()->Size(), 14);
    EXPECT_EQ(b->Title()->Color(), clSilver);
    EXPECT_EQ(b->DataType(), ctString) << "the column defaults stay";
    EXPECT_EQ(b->Precision(), 0);
    EXPECT_FALSE(columns.Items(1)->Visible()) << "a listed invisible field keeps its field's visibility";
}

TEST_F(WWEngine, LineWithoutTabOrFieldStillGivesItsColumn) {
    grid.Selected->Add("A");
    grid.Selected->Add("GONE\t4\tGone");
    engine.FillColumns(&columns, false);
    ASSERT_EQ(FieldNames(columns), "A GONE");
    EXPECT_EQ(columns.Items(0)->Width(), 7);
    const TTbnColumn* gone = columns.Items(1);
    EXPECT_EQ(gone->Width(), 10);
    EXPECT_EQ(gone->Title()->Caption(), "GONE");
    EXPECT_TRUE(VarIsNull(engine.GetFieldValue(columns.Items(1))));
    EXPECT_EQ(engine.GetFieldValue(columns.Items(0)).AsString(), "a0");
}

TEST_F(WWEngine, ExportFootersMakesTheLastRecordAFooter) {
    EXPECT_TRUE(engine.SelectedRecordIsSupported());
    EXPECT_FALSE(engine.ExportFooters());
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(engine.IsDataRow(i)) << i;
    SetOrdProp(&engine, "ExportFooters", 1);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(engine.IsDataRow(i)) << i;
    EXPECT_FALSE(engine.IsDataRow(9));
    EXPECT_FALSE(engine.IsDataRow(10));
    EXPECT_EQ(engine.RecordCount(), 10) << "the count stays the dataset's";
}

TEST_F(WWEngine, WalksTheGridsDatasetWithItsEvents) {
    int nexts = 0;
    engine.SetOnNext([&](TObject*, bool&) { ++nexts; });
    engine.SetSelectedRecord(true);
    EXPECT_EQ(Walk(engine, "A").size(), 10u) << "the ww engine walks every row";
    EXPECT_EQ(nexts, 10);
}

TEST_F(WWEngine, AcceptsOnlyGridsOfItsKind) {
    TDBGrid dbGrid(nullptr);
    dbGrid.SetName("DBGrid1");
    EXPECT_EQ(MessageOf([&] { engine.SetDBGrid(&dbGrid); }), "Assigned DBGrid (DBGrid1) is not a supported type");
    TTestAdvGrid adv(nullptr);
    adv.SetName("advGrid");
    EXPECT_EQ(MessageOf([&] { engine.SetDBGrid(&adv); }), "Assigned DBGrid (advGrid) is not a supported type");
    EXPECT_EQ(engine.GetDBGrid(), &grid) << "the grid stays as it was";
    TPanel panel(nullptr);
    panel.SetName("pnl");
    EXPECT_EQ(MessageOf([&] { engine.SetDBGrid(&panel); }), "Assigned DBGrid (pnl) is not a supported type");
    EXPECT_EQ(MessageOf([&] { SetObjectProp(&engine, "DBGrid", &adv); }),
              "Assigned DBGrid (advGrid) is not a supported type");
    engine.SetDBGrid(nullptr);
    EXPECT_EQ(engine.GetDBGrid(), nullptr);
}

TEST_F(WWEngine, TextOfTheRefusalIsTheProcesssNotAComponentsEvent) {
    const std::string saved = strIsNotDBGrid;
    strIsNotDBGrid = "No grid: %s";
    TTestAdvGrid adv(nullptr);
    adv.SetName("advGrid");
    const std::string message = MessageOf([&] { engine.SetDBGrid(&adv); });
    strIsNotDBGrid = saved;
    EXPECT_EQ(message, "No grid: advGrid");
}

TEST(WWEngineReference, GoesWithTheGridAndSaysWhatIsMissing) {
    TTbnwwDBGridDataEngine engine(nullptr);
    TTbnColumns columns(nullptr);
    EXPECT_EQ(MessageOf([&] { engine.First(); }), "Property DBGrid is not specified.");
    engine.FillColumns(&columns, false);
    EXPECT_EQ(columns.Count(), 0) << "no grid, no columns";
    auto grid = std::make_unique<TTestWWGrid>(nullptr);
    engine.SetDBGrid(grid.get());
    EXPECT_EQ(MessageOf([&] { engine.RecordCount(); }), "Property DBGrid.DataSource is not specified.");
    TDataSource source(nullptr);
    grid->Source = &source;
    EXPECT_EQ(MessageOf([&] { engine.Eof(); }), "Property DBGrid.DataSource.DataSet is not specified.");
    engine.FillColumns(&columns, false);
    EXPECT_EQ(columns.Count(), 0) << "no dataset: the empty list stays empty";
    grid.reset();
    EXPECT_EQ(engine.GetDBGrid(), nullptr);
    EXPECT_EQ(engine.GetDataset(), nullptr);
}

// --- The Adv engine ---

namespace {

struct AdvEngine : testing::Test {
    std::unique_ptr<TClientDataSet> ds = Letters();
    TDataSource source{nullptr};
    TTestAdvGrid grid{nullptr};
    TTbnDBAdvStringGridDataEngine engine{nullptr};
    TTbnColumns columns{nullptr};
    AdvEngine() {
        source.SetDataSet(ds.get());
        grid.Source = &source;
        grid.SetName("advGrid");
        engine.SetDBGrid(&grid);
    }
    TTestAdvItem* AddItem(const std::string& fieldName) {
        auto* item = static_cast<TTestAdvItem*>(grid.Fields->Add());
        item->FieldName = fieldName;
        return item;
    }
};

}  // namespace

TEST_F(AdvEngine, ColumnsComeFromTheItemsPropertyByProperty) {
    TTestAdvItem* b = AddItem("B");
    b->Alignment = taCenter;
    b->Color = clAqua;
    b->Font->SetName("Arial");
    b->Visible = false;
    b->Title->Caption = "Column B";
    b->Title->Alignment = taRightJustify;
    b->Title->Font->SetSize(16);
    b->Title->Color = clNavy;
    AddItem("MISSING")->Title.reset();
    engine.FillColumns(&columns, false);
    ASSERT_EQ(FieldNames(columns), "B MISSING");
    const TTbnColumn* c = columns.Items(0);
    EXPECT_EQ(c->Alignment(), taCenter);
    EXPECT_EQ(c->Width(), 5);
    EXPECT_EQ(c->Color(), clAqua);
    EXPECT_EQ(c->Font()->Name(), "Arial");
    EXPECT_FALSE(c->Visible());
    EXPECT_EQ(c->Title()->Caption(), "Column B");
    EXPECT_EQ(c->Title()->Alignment(), taRightJustify);
    EXPECT_EQ(c->Title()->Font()->Size(), 16);
    EXPECT_EQ(c->Title()->Color(), clNavy);
    EXPECT_EQ(c->DataType(), ctString);
    const TTbnColumn* missing = columns.Items(1);
    EXPECT_EQ(missing->Width(), 10) << "no such field";
    EXPECT_EQ(missing->Title()->Caption(), "") << "no title object: the title keeps its defaults";
    EXPECT_EQ(missing->Title()->Color(), clSilver);
    engine.FillColumns(&columns, true);
    EXPECT_EQ(FieldNames(columns), "MISSING B");
}

TEST_F(AdvEngine, EmptyCollectionGivesTheDatasetsFields) {
    int fired = 0;
    engine.SetOnFillColumns([&](TObject*) { ++fired; });
    engine.FillColumns(&columns, false);
    EXPECT_EQ(FieldNames(columns), "A B C");
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(columns.Items(0)->Title()->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(engine.SelectedRecordIsSupported());
    EXPECT_EQ(Walk(engine, "A").size(), 10u);
}

TEST(AdvEngineTitles, StringTitleIsTheCaption) {
    auto ds = Letters();
    TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    TTestAdvGrid grid(nullptr, TTestAdvTextItem::StaticClass());
    grid.Source = &source;
    auto* item = static_cast<TTestAdvTextItem*>(grid.Fields->Add());
    item->FieldName = "A";
    item->Title = "Letter A";
    TTbnDBAdvStringGridDataEngine engine(nullptr);
    engine.SetDBGrid(&grid);
    TTbnColumns columns(nullptr);
    engine.FillColumns(&columns, false);
    ASSERT_EQ(FieldNames(columns), "A");
    EXPECT_EQ(columns.Items(0)->Title()->Caption(), "Letter A");
    EXPECT_EQ(columns.Items(0)->Width(), 7);
    EXPECT_EQ(columns.Items(0)->Color(), clWhite) << "what the item does not publish keeps the default";
}

TEST_F(AdvEngine, AcceptsOnlyGridsOfItsKindAndForgetsAGridThatGoes) {
    TDBGrid dbGrid(nullptr);
    dbGrid.SetName("DBGrid1");
    EXPECT_EQ(MessageOf([&] { engine.SetDBGrid(&dbGrid); }), "Assigned DBGrid (DBGrid1) is not a supported type");
    TTestWWGrid ww(nullptr);
    ww.SetName("wwGrid");
    EXPECT_EQ(MessageOf([&] { engine.SetDBGrid(&ww); }), "Assigned DBGrid (wwGrid) is not a supported type");
    EXPECT_EQ(engine.GetDBGrid(), &grid);
    auto other = std::make_unique<TTestAdvGrid>(nullptr);
    engine.SetDBGrid(other.get());
    other.reset();
    EXPECT_EQ(engine.GetDBGrid(), nullptr);
    EXPECT_EQ(MessageOf([&] { engine.RecordCount(); }), "Property DBGrid is not specified.");
}
