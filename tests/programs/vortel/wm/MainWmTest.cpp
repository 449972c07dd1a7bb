// Vortel's window under a window manager, used with the keyboard: the window opens with the
// focus on its first button, Tab goes to Export, Space exports, and after the run the focus is
// on Export again, so that Space exports once more.
#include "programs/vortel/Main.h"

#include <gtest/gtest.h>

#include <memory>

#include "library/writers/Tbn2OLE.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/programs/ProgramsWmSupport.h"

using namespace platform;
using testsupport::WaitFor;

namespace {

class VortelShown : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        Application->Initialize();
        Form.reset(TCustomForm::Create<vortel::TfrmMain>(nullptr));
        Form->TabulonToWord1->SetOnAfterExecute([this](TObject*) { ++Runs; });
        ASSERT_TRUE(programstest::ShowActive(*Form));
    }
    void TearDown() override { Form.reset(); }

    wordtest::TServer Server;
    std::unique_ptr<vortel::TfrmMain> Form;
    int Runs = 0;
};

}  // namespace

TEST_F(VortelShown, AfterAnExportTheFocusIsOnExportAgain) {
    EXPECT_EQ(programstest::Focused(), Form->btnGenerate);
    Session().Keys({"space", "Tab"});
    ASSERT_TRUE(WaitFor([&] { return programstest::Focused() == Form->btnExport; }));
    Session().Keys({"space"});
    ASSERT_TRUE(WaitFor([&] { return Runs == 1 && Form->btnExport->Enabled(); }, 20));
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), tabulon::erCompleted);
    EXPECT_TRUE(WaitFor([&] { return Form->btnExport->Focused(); }));
    EXPECT_EQ(Form->ActiveControl(), Form->btnExport);
    Session().Keys({"space"});
    EXPECT_TRUE(WaitFor([&] { return Runs == 2; }, 20));
}
