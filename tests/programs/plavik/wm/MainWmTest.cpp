// Plavik's window under a window manager, used with the keyboard: Space on the focused Export
// button, a picked PNG among the bitmaps, and the run fails at it with the error box as the
// top window, above the progress window, wholly on the screen, closed with Enter; afterwards
// the Export button has the focus again, and Space presses it again.
#include "programs/plavik/Main.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>

#include <memory>
#include <string>
#include <vector>

#include "library/writers/Tbn2OLE.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/programs/ProgramsWmSupport.h"

using namespace platform;
using testsupport::WaitFor;

namespace {

class PlavikShown : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        Application->Initialize();
        Form.reset(TCustomForm::Create<plavik::TfrmMain>(nullptr));
        Form->TabulonToWord1->SetFileName(Scratch / "tabulon.doc");
        ASSERT_TRUE(programstest::ShowActive(*Form));
    }
    void TearDown() override { Form.reset(); }

    wordtest::TServer Server;
    wordtest::TScratch Scratch;
    programstest::TFileAnswers Answers;
    std::unique_ptr<plavik::TfrmMain> Form;
};

}  // namespace

TEST_F(PlavikShown, APickedPngFailsTheRunWithTheBoxOnTopAndTheFocusComesBackToExport) {
    const std::string bitmap = Scratch / "a.bmp";
    const std::string png = Scratch / "b.png";
    wordtest::WriteFile(bitmap, wordtest::Bmp(8, 8, 1));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(png)));
    Answers.Files.push_back(std::vector<std::string>{bitmap, png});
    Answers.Files.push_back(std::nullopt);
    EXPECT_EQ(programstest::Focused(), Form->btnExport);

    bool progressShown = false;
    bool top = false;
    double shown = 0;
    std::string text;
    const testsupport::TOnModal person([&](QWidget& box) {
        for (QWidget* window : QApplication::topLevelWidgets())
            progressShown = progressShown || (window != &box && window->isVisible() &&
                                              window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        top = testsupport::OnTop(box);
        WaitFor([&] { return QApplication::activeWindow() == &box; });
        shown = testsupport::ShownShare(box);
        if (auto* message = qobject_cast<QMessageBox*>(&box)) text = message->text().toStdString();
        testsupport::SaveScreenshot(testsupport::TWindowSession::Screen(), "plavik-failing-run-box.png",
                                    TABULON_SCREENSHOT_DIR);
        Session().Keys({"Return"});
    });
    Session().Keys({"space"});
    ASSERT_TRUE(WaitFor([&] { return person.Seen() && Form->btnExport->Enabled(); }, 20));
    EXPECT_EQ(Form->TabulonToWord1->Statistic()->Result(), tabulon::erFailed);
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(top) << "the box is not the top window";
    EXPECT_GT(shown, 0.98) << "the box is covered on the screen";
    EXPECT_NE(text.find("Bitmap image is not valid"), std::string::npos) << text;

    // The focus is back on Export, and Space presses it: the picture dialog is asked again.
    EXPECT_TRUE(WaitFor([&] { return Form->btnExport->Focused(); }));
    EXPECT_EQ(Form->ActiveControl(), Form->btnExport);
    Session().Keys({"space"});
    EXPECT_TRUE(WaitFor([&] { return Answers.Asked == 2; }));
}
