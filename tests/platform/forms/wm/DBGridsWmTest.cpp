// The data-aware grid under a window manager: a column width dragged with the mouse stays
// through a refresh of the rows (what the end of an export does), and after the window is made
// smaller by the window manager the current row is still wholly in sight, not under the
// horizontal scroll bar that the smaller window needs, nor after a column dragged wider than
// the view brings that scroll bar.
#include "platform/forms/DBGrids.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <string>

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsQt_p.h"
#include "tests/support/WindowSession.h"

using namespace platform;
using testsupport::WaitFor;

namespace {

// A window filled by a grid over 40 records of NAME string(20) and CODE integer.
class GridWindow : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        Data.FieldDefs().Add("NAME", ftString, 20);
        Data.FieldDefs().Add("CODE", ftInteger);
        Data.CreateDataSet();
        for (int i = 1; i <= 40; ++i) Data.AppendRecord({"record " + std::to_string(i), i});
        Data.First();
        Source.SetDataSet(&Data);
        Form.reset(new TForm(nullptr));
        Form->SetBounds(100, 100, 400, 420);
        Form->SetCaption("grid");
        Grid = new TDBGrid(Form.get());
        Grid->SetParent(Form.get());
        Grid->SetAlign(alClient);
        Grid->SetDataSource(&Source);
        Form->Show();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == forms_qt::WidgetOf(Form.get()); }));
    }
    QTableView& View() const { return *qobject_cast<QTableView*>(forms_qt::WidgetOf(Grid)); }
    unsigned long WindowId() const { return static_cast<unsigned long>(forms_qt::WidgetOf(Form.get())->winId()); }

    TClientDataSet Data{nullptr};
    TDataSource Source{nullptr};
    std::unique_ptr<TForm> Form;
    TDBGrid* Grid = nullptr;
};

}  // namespace

TEST_F(GridWindow, AWidthDraggedWithTheMouseStaysThroughARefresh) {
    QHeaderView& header = *View().horizontalHeader();
    const int before = header.sectionSize(0);
    // From the right edge of the first title, 60 pixels on.
    const TRect title = Grid->CellRect(1, 0);
    const QPoint from = forms_qt::WidgetOf(Grid)->mapToGlobal(QPoint(title.Right, title.Top + title.Height() / 2));
    const std::string x = std::to_string(from.x());
    const std::string y = std::to_string(from.y());
    Session().Tool("xdotool", {"mousemove", "--sync", x, y, "mousedown", "1", "sleep", "0.1", "mousemove", "--sync",
                               std::to_string(from.x() + 30), y, "sleep", "0.1", "mousemove", "--sync",
                               std::to_string(from.x() + 60), y, "sleep", "0.1", "mouseup", "1"});
    ASSERT_TRUE(WaitFor([&] { return header.sectionSize(0) >= before + 50; })) << header.sectionSize(0);
    const int dragged = header.sectionSize(0);
    // What a run does: the controls disabled while it walks the records, then enabled again.
    Data.DisableControls();
    Data.MoveBy(5);
    Data.First();
    Data.EnableControls();
    QCoreApplication::processEvents();
    EXPECT_EQ(header.sectionSize(0), dragged);
    EXPECT_EQ(Grid->Columns()->Items(0)->Width() + 1, dragged);
    // The columns are still the default ones, which follow the dataset's fields.
    EXPECT_EQ(Grid->Columns()->State(), csDefault);
}

TEST_F(GridWindow, TheCurrentRowStaysInSightWhenAScrollBarComes) {
    struct TCase {
        const char* Name;
        int Width;    // the window's new size; 0 keeps the side
        int Height;
    };
    // Narrower than the columns: the scroll bar that comes covers the lowest row in sight. Lower
    // too: the current row was below the rows left in sight. No smaller, but a column dragged
    // wider than the view: the scroll bar comes all the same.
    for (const TCase c : {TCase{"narrower", 120, 0}, TCase{"narrower and lower", 110, 200}, TCase{"a wide column", 0, 0}}) {
        SCOPED_TRACE(c.Name);
        Form->SetBounds(100, 100, 400, 420);
        ASSERT_TRUE(WaitFor([&] { return !View().horizontalScrollBar()->isVisible(); }));
        // Rows that fill the view but for two pixels, the lowest one wholly in sight, current.
        const int rowHeight = View().rowHeight(0);
        const int rows = View().viewport()->height() / rowHeight;
        Form->SetHeight(Form->Height() - (View().viewport()->height() - rows * rowHeight - 2));
        ASSERT_TRUE(WaitFor([&] { return View().viewport()->height() == rows * rowHeight + 2; }));
        Data.First();
        Data.MoveBy(rows - 1);
        QCoreApplication::processEvents();
        ASSERT_EQ(View().currentIndex().row(), rows - 1);
        if (c.Width != 0) {
            const int height = c.Height != 0 ? c.Height : forms_qt::WidgetOf(Form.get())->height();
            Session().Tool("xdotool", {"windowsize", "--sync", std::to_string(WindowId()), std::to_string(c.Width),
                                       std::to_string(height)});
        } else {
            const TRect title = Grid->CellRect(1, 0);
            const QPoint from = forms_qt::WidgetOf(Grid)->mapToGlobal(QPoint(title.Right, title.Top + 5));
            Session().Tool("xdotool", {"mousemove", "--sync", std::to_string(from.x()), std::to_string(from.y()),
                                       "mousedown", "1", "sleep", "0.1", "mousemove", "--sync",
                                       std::to_string(from.x() + 400), std::to_string(from.y()), "sleep", "0.1",
                                       "mouseup", "1"});
        }
        ASSERT_TRUE(WaitFor([&] { return View().horizontalScrollBar()->isVisible(); }));
        WaitFor([] { return false; }, 0.3);
        const QRect row = View().visualRect(View().currentIndex());
        const QRect viewport = View().viewport()->rect();
        EXPECT_EQ(View().currentIndex().row(), rows - 1);
        EXPECT_TRUE(row.top() >= 0 && row.bottom() <= viewport.bottom())
            << "row " << row.top() << ".." << row.bottom() << " in 0.." << viewport.bottom();
    }
}
