// Tessor's window under a window manager, driven with the mouse and the keyboard: a column
// width dragged in the grid stays after an export, the Export button clicked has the focus
// again after the run (so that Space exports once more), and after the window manager makes
// the window smaller the current animal's row is still wholly in sight.
#include "programs/tessor/Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

#include "library/writers/Tbn2OLE.h"
#include "platform/db/Session.h"
#include "platform/db/Table.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/DBGrids.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/programs/ProgramsWmSupport.h"

using namespace platform;
using testsupport::WaitFor;

namespace {

class TessorShown : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        platform::Session().AddAlias("DBDEMOS", std::string(TESSOR_PROGRAM_DIR) + "/data");
        tessor::RegisterFormClasses();
        Application->Initialize();
        Form.reset(TCustomForm::Create<tessor::TfrmMain>(nullptr));
        Form->TabulonToWord1->SetOnAfterExecute([this](TObject*) { ++Runs; });
        ASSERT_TRUE(programstest::ShowActive(*Form));
    }
    void TearDown() override { Form.reset(); }

    QTableView& View() const { return *qobject_cast<QTableView*>(forms_qt::WidgetOf(Form->dbgAnimals)); }
    // A point of `control`, in its own pixels, on the screen.
    static std::vector<std::string> At(const TControl* control, int x, int y) {
        const QPoint at = forms_qt::WidgetOf(control)->mapToGlobal(QPoint(x, y));
        return {std::to_string(at.x()), std::to_string(at.y())};
    }
    void Mouse(std::vector<std::string> args) const { Session().Tool("xdotool", args); }

    wordtest::TServer Server;
    wordtest::TScratch Scratch;
    programstest::TFileAnswers Answers;
    std::unique_ptr<tessor::TfrmMain> Form;
    int Runs = 0;
};

}  // namespace

TEST_F(TessorShown, ADraggedWidthAndTheFocusOnExportStayAfterAnExportAndTheCurrentRowAfterAShrink) {
    TDBGrid& grid = *Form->dbgAnimals;
    QHeaderView& header = *View().horizontalHeader();
    // The NAME column's title edge dragged 50 pixels to the right.
    const int before = header.sectionSize(0);
    const TRect title = grid.CellRect(1, 0);
    const std::vector<std::string> edge = At(&grid, title.Right, title.Top + title.Height() / 2);
    const std::vector<std::string> further = At(&grid, title.Right + 50, title.Top + title.Height() / 2);
    Mouse({"mousemove", "--sync", edge[0], edge[1], "mousedown", "1", "sleep", "0.1", "mousemove", "--sync",
           further[0], further[1], "sleep", "0.1", "mouseup", "1"});
    ASSERT_TRUE(WaitFor([&] { return header.sectionSize(0) >= before + 40; })) << header.sectionSize(0);
    const int dragged = header.sectionSize(0);

    // Export clicked with the mouse, a name given in the save dialog.
    Answers.Files.push_back(std::vector<std::string>{Scratch / "animals.doc"});
    Answers.Files.push_back(std::nullopt);
    const std::vector<std::string> button = At(Form->btnExport, 30, 12);
    Mouse({"mousemove", "--sync", button[0], button[1], "click", "1"});
    ASSERT_TRUE(WaitFor([&] { return Runs == 1 && Form->btnExport->Enabled(); }, 20));
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), tabulon::erCompleted);
    QCoreApplication::processEvents();
    EXPECT_EQ(header.sectionSize(0), dragged) << "the dragged width went with the export";
    EXPECT_TRUE(WaitFor([&] { return Form->btnExport->Focused(); }));
    EXPECT_EQ(Form->ActiveControl(), Form->btnExport);
    Session().Keys({"space"});
    EXPECT_TRUE(WaitFor([&] { return Answers.Asked == 2; }));

    // The last animal current, then the window made lower and lower by the window manager.
    Form->tblAnimals->Last();
    ASSERT_EQ(grid.CurrentRecNo(), 10);
    const auto id = std::to_string(forms_qt::WidgetOf(Form.get())->winId());
    for (int height = 330; height >= 150; height -= 30) {
        SCOPED_TRACE("window " + std::to_string(height) + " high");
        Session().Tool("xdotool", {"windowsize", "--sync", id, "600", std::to_string(height)});
        WaitFor([&] { return forms_qt::WidgetOf(Form.get())->height() == height; });
        QCoreApplication::processEvents();
        const QRect row = View().visualRect(View().currentIndex());
        const QRect viewport = View().viewport()->rect();
        EXPECT_EQ(View().currentIndex().row(), 9);
        EXPECT_TRUE(row.top() >= 0 && row.bottom() <= viewport.bottom())
            << "row " << row.top() << ".." << row.bottom() << " in 0.." << viewport.bottom();
    }
}
