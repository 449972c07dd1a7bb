// The data-aware grid over an in-memory dataset: default columns that follow the fields, the
// cells painted with the fields' texts, the selection of a multi-select grid, following the
// current record (and not while the dataset's controls are disabled), and form files.
#include "platform/forms/DBGrids.h"

#include <gtest/gtest.h>

#include "FormsTestSupport.h"
#include "platform/classes/Reader.h"
#include "platform/classes/Writer.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/RegisterDBClasses.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsClasses.h"

using namespace platform;
using namespace formstest;

namespace {

// NAME string(10) and AGE integer; records "A".."" aged 10, 20...; a grid of 300 x 200 on it.
struct GridFixture : testing::Test {
    explicit GridFixture(int records = 5) {
        People.FieldDefs().Add("NAME", ftString, 10);
        People.FieldDefs().Add("AGE", ftInteger);
        People.CreateDataSet();
        for (int i = 0; i < records; ++i) People.AppendRecord({std::string(1, static_cast<char>('A' + i)), 10 * (i + 1)});
        People.First();
        Source.SetDataSet(&People);
        Grid.SetBounds(0, 0, 300, 200);
        Grid.SetDataSource(&Source);
    }

    TClientDataSet People{nullptr};
    TDataSource Source{nullptr};
    TDBGrid Grid{nullptr};
};

// The number of pixels in `rect` of `image` whose colour is `color`.
int CountPixels(const QImage& image, const TRect& rect, TColor color) {
    int count = 0;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (Rgb(color) & 0xFFFFFF);
    return count;
}

TRect LeftHalf(const TRect& r) { return Rect(r.Left, r.Top, r.Left + r.Width() / 2, r.Bottom); }
TRect RightHalf(const TRect& r) { return Rect(r.Left + r.Width() / 2, r.Top, r.Right, r.Bottom); }

using DBGrid = GridFixture;

}  // namespace

TEST_F(DBGrid, DefaultColumnsAreOnePerFieldAndFollowTheirSources) {
    People.FieldByName("AGE")->SetDisplayLabel("Age in years");
    Grid.SetColor(clCream);
    Grid.TitleFont()->SetColor(clMaroon);
    TDBGridColumns* columns = Grid.Columns();
    ASSERT_EQ(columns->Count(), People.FieldCount());
    EXPECT_EQ(columns->State(), csDefault);
    for (int i = 0; i < columns->Count(); ++i) {
        const TColumn* column = columns->Items(i);
        const TField* field = People.Fields().Fields(i);
        EXPECT_EQ(column->FieldName(), field->FieldName());
        EXPECT_EQ(column->Field(), field);
        EXPECT_EQ(column->Title()->Caption(), field->DisplayLabel());
        EXPECT_EQ(column->Alignment(), field->Alignment());
        EXPECT_EQ(column->Color(), clCream);
        EXPECT_EQ(column->Title()->Color(), clBtnFace);
        EXPECT_EQ(column->Title()->Alignment(), taLeftJustify);
        EXPECT_EQ(column->Title()->Font()->Color(), clMaroon);
        EXPECT_EQ(column->Font()->Name(), Grid.Font()->Name());
        EXPECT_TRUE(column->Visible());
    }
    EXPECT_EQ(columns->Items(1)->Title()->Caption(), "Age in years");
    EXPECT_EQ(columns->Items(1)->Alignment(), taRightJustify);

    // Closed, the grid has no columns; opened again, they come back.
    People.Close();
    EXPECT_EQ(columns->Count(), 0);
    People.Open();
    EXPECT_EQ(columns->Count(), 2);
    EXPECT_EQ(columns->State(), csDefault);

    // Columns of its own stay when the dataset opens again.
    columns->Items(1)->SetWidth(40);
    EXPECT_EQ(columns->State(), csCustomized);
    People.Close();
    People.Open();
    ASSERT_EQ(columns->Count(), 2);
    EXPECT_EQ(columns->Items(1)->Width(), 40);
    EXPECT_EQ(columns->Items(1)->Field(), People.FieldByName("AGE"));
    columns->SetState(csDefault);
    EXPECT_EQ(columns->State(), csDefault);
    EXPECT_FALSE(columns->Items(1)->IsWidthStored());
}

TEST_F(DBGrid, PaintsTheFieldTextsInTheirCells) {
    const TRect name = Grid.CellRect(1, 2);  // the second record, not the current one
    const TRect age = Grid.CellRect(2, 2);
    ASSERT_GT(name.Width(), 0);
    ASSERT_GT(age.Width(), 0);
    EXPECT_EQ(Grid.CellRect(3, 2), TRect{});
    const QImage image = Grab(&Grid);
    ASSERT_EQ(image.size(), QSize(300, 200));
    // "B" left in its cell, "20" right in its own, dark on the window's colour.
    auto dark = [&image](const TRect& r) { return r.Width() * r.Height() - CountPixels(image, r, clWindow); };
    EXPECT_GT(dark(LeftHalf(name)), 3);
    EXPECT_EQ(dark(RightHalf(name)), 0);
    EXPECT_GT(dark(RightHalf(age)), 3);
    EXPECT_EQ(dark(LeftHalf(age)), 0);
    // The titles are on the button face; the current record's first cell is highlighted.
    EXPECT_GT(CountPixels(image, Grid.CellRect(1, 0), clBtnFace), 0);
    EXPECT_GT(CountPixels(image, Grid.CellRect(1, 1), clHighlight), 0);
    // Past the last record nothing is painted.
    const TRect below = Rect(0, Grid.CellRect(1, 5).Bottom + 2, 300, 200);
    EXPECT_EQ(CountPixels(image, below, clWindow), below.Width() * below.Height());

    // A closed dataset leaves no rows.
    const TRect rows = Rect(0, Grid.CellRect(1, 1).Top, 300, 200);
    People.Close();
    EXPECT_EQ(Grid.CellRect(1, 1), TRect{});
    const QImage closed = Grab(&Grid);
    EXPECT_EQ(CountPixels(closed, rows, clWindow), rows.Width() * rows.Height());
}

TEST_F(DBGrid, SelectedRowsKeepTheBookmarksInSelectionOrder) {
    TBookmarkList* selected = Grid.SelectedRows();
    auto bookmarkOf = [this](int recNo) {
        People.MoveBy(recNo - People.RecNo());
        return People.GetBookmark();
    };
    // Without dgMultiSelect nothing is selected.
    People.First();
    selected->SetCurrentRowSelected(true);
    EXPECT_EQ(selected->Count(), 0);

    Grid.SetOptions(Grid.Options() + TDBGridOptions{dgMultiSelect});
    for (int recNo : {3, 1, 4}) {
        bookmarkOf(recNo);
        selected->SetCurrentRowSelected(true);
    }
    selected->SetCurrentRowSelected(true);  // again: no second entry
    ASSERT_EQ(selected->Count(), 3);
    EXPECT_EQ(selected->Items(0), bookmarkOf(3));
    EXPECT_EQ(selected->Items(1), bookmarkOf(1));
    EXPECT_EQ(selected->Items(2), bookmarkOf(4));
    EXPECT_TRUE(selected->CurrentRowSelected());
    bookmarkOf(2);
    EXPECT_FALSE(selected->CurrentRowSelected());
    bookmarkOf(1);
    selected->SetCurrentRowSelected(false);
    ASSERT_EQ(selected->Count(), 2);
    EXPECT_EQ(selected->Items(1), bookmarkOf(4));
    EXPECT_THROW(selected->Items(2), EListError);

    // A ctrl-click on the second row makes its record current and adds it; a plain click
    // selects that record alone.
    auto click = [this](int row, Qt::KeyboardModifiers modifiers) {
        const TRect cell = Grid.CellRect(1, row);
        // The click reaches the widget under the point, as the person's would.
        QWidget* grid = Widget(&Grid);
        QWidget* target = grid->childAt(cell.Left + 2, cell.Top + 2);
        ASSERT_NE(target, nullptr);
        const QPointF at = target->mapFrom(grid, QPoint(cell.Left + 2, cell.Top + 2));
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          modifiers);
        QCoreApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            modifiers);
        QCoreApplication::sendEvent(target, &release);
    };
    click(2, Qt::ControlModifier);
    EXPECT_EQ(People.RecNo(), 2);
    ASSERT_EQ(selected->Count(), 3);
    EXPECT_EQ(selected->Items(2), People.GetBookmark());
    click(5, Qt::NoModifier);
    EXPECT_EQ(People.RecNo(), 5);
    ASSERT_EQ(selected->Count(), 1);
    EXPECT_EQ(selected->Items(0), People.GetBookmark());

    // Closing the dataset, or leaving multi-select, clears the selection.
    Grid.SetOptions(Grid.Options() - TDBGridOptions{dgMultiSelect});
    EXPECT_EQ(selected->Count(), 0);
}

TEST_F(DBGrid, FollowsTheCurrentRecordButNotWhileControlsAreDisabled) {
    // Reading the rows to show leaves the cursor where it was.
    People.MoveBy(2);
    EXPECT_EQ(People.RecNo(), 3);
    EXPECT_EQ(Grid.CurrentRecNo(), 3);
    const QImage before = Grab(&Grid);

    People.DisableControls();
    People.Last();
    People.Prior();
    EXPECT_EQ(Grid.CurrentRecNo(), 3);
    EXPECT_EQ(Grab(&Grid), before);
    People.EnableControls();
    EXPECT_EQ(People.RecNo(), 4);
    EXPECT_EQ(Grid.CurrentRecNo(), 4);
    EXPECT_NE(Grab(&Grid), before);

    // A second grid, through a source of its own: each reads its rows without the other
    // hearing it as a move, and both follow.
    TDataSource other(nullptr);
    other.SetDataSet(&People);
    TDBGrid second(nullptr);
    second.SetBounds(0, 0, 300, 100);
    second.SetDataSource(&other);
    People.First();
    EXPECT_EQ(Grid.CurrentRecNo(), 1);
    EXPECT_EQ(second.CurrentRecNo(), 1);
    EXPECT_EQ(People.RecNo(), 1);
}

TEST_F(DBGrid, ScrollsToKeepTheCurrentRecordInSight) {
    for (int i = 0; i < 30; ++i) People.AppendRecord({"Z", 99});
    People.Last();
    EXPECT_EQ(People.RecNo(), 35);
    // The last row shown is the last record.
    int rows = 1;
    while (Grid.CellRect(1, rows + 1).Width() > 0) ++rows;
    const QImage image = Grab(&Grid);
    EXPECT_GT(CountPixels(image, Grid.CellRect(1, rows), clHighlight), 0);
    EXPECT_EQ(People.RecNo(), 35);
}

TEST(DBGridFormFile, ColumnsOfItsOwnRoundTripAndDefaultOnesAreNotWritten) {
    RegisterFormsClasses();
    RegisterDBClasses();
    const char* const text =
        "object frmGrid: TForm\n"
        "  object dsPeople: TDataSource\n"
        "  end\n"
        "  object grdOwn: TDBGrid\n"
        "    DataSource = dsPeople\n"
        "    Options = [dgTitles, dgColLines, dgRowLines, dgMultiSelect]\n"
        "    Columns = <\n"
        "      item\n"
        "        FieldName = 'AGE'\n"
        "        Title.Caption = 'Years'\n"
        "        Width = 50\n"
        "      end\n"
        "      item\n"
        "        Alignment = taCenter\n"
        "        FieldName = 'NAME'\n"
        "      end>\n"
        "  end\n"
        "  object grdDefault: TDBGrid\n"
        "    DataSource = dsPeople\n"
        "  end\n"
        "end\n";
    TClientDataSet people(nullptr);
    people.FieldDefs().Add("NAME", ftString, 10);
    people.FieldDefs().Add("AGE", ftInteger);
    people.CreateDataSet();

    auto check = [&people](TComponent* form) {
        auto* source = dynamic_cast<TDataSource*>(form->FindComponent("dsPeople"));
        auto* own = dynamic_cast<TDBGrid*>(form->FindComponent("grdOwn"));
        auto* def = dynamic_cast<TDBGrid*>(form->FindComponent("grdDefault"));
        ASSERT_TRUE(source != nullptr && own != nullptr && def != nullptr);
        source->SetDataSet(&people);
        EXPECT_EQ(own->DataSource(), source);
        EXPECT_EQ(own->Options(), (TDBGridOptions{dgTitles, dgColLines, dgRowLines, dgMultiSelect}));
        EXPECT_EQ(own->Columns()->State(), csCustomized);
        ASSERT_EQ(own->Columns()->Count(), 2);
        const TColumn* age = own->Columns()->Items(0);
        EXPECT_EQ(age->FieldName(), "AGE");
        EXPECT_EQ(age->Title()->Caption(), "Years");
        EXPECT_EQ(age->Width(), 50);
        EXPECT_EQ(age->Alignment(), taRightJustify);  // the field's
        EXPECT_EQ(own->Columns()->Items(1)->Alignment(), taCenter);
        EXPECT_EQ(own->Columns()->Items(1)->Title()->Caption(), "NAME");
        EXPECT_EQ(def->Columns()->State(), csDefault);
        EXPECT_EQ(def->Columns()->Count(), 2);
        source->SetDataSet(nullptr);
        EXPECT_EQ(def->Columns()->Count(), 0);
    };

    std::unique_ptr<TComponent> form(CreateComponentFromText(text));
    check(form.get());
    people.Open();
    dynamic_cast<TDataSource*>(form->FindComponent("dsPeople"))->SetDataSet(&people);
    const std::string written = WriteComponentText(form.get());
    EXPECT_EQ(written.find("Columns"), written.rfind("Columns")) << written;
    EXPECT_LT(written.find("Columns"), written.find("object grdDefault")) << written;
    EXPECT_NE(written.find("Title.Caption = 'Years'"), std::string::npos) << written;
    // What follows its source is not written.
    EXPECT_EQ(written.find("Title.Caption = 'NAME'"), std::string::npos) << written;
    EXPECT_EQ(written.find("Alignment = taRightJustify"), std::string::npos) << written;

    dynamic_cast<TDataSource*>(form->FindComponent("dsPeople"))->SetDataSet(nullptr);
    std::unique_ptr<TComponent> again(CreateComponentFromText(written));
    check(again.get());
}
