// A run of each writer that fails part-way while its progress window is shown, under a window
// manager: the error box comes up as the top window, above the progress window that stays on
// top, wholly visible on the screen, and takes the keyboard (Enter closes it); the run then
// ends as failed and the progress window goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <string>

#include "platform/forms/Application.h"
#include "platform/rtl/Exception.h"
#include "tests/library/writers/faults/WriterRun.h"
#include "tests/support/WindowSession.h"

using namespace faulttest;
using testsupport::WaitFor;

namespace {

// The shown window of ours that stays on top (the progress window); null when none is.
QWidget* ShownOnTop() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) &&
            qobject_cast<QMessageBox*>(window) == nullptr)
            return window;
    return nullptr;
}

using FailingRun = testsupport::WindowTest;

}  // namespace

TEST_F(FailingRun, TheErrorBoxOfEachWriterIsTheTopWindow) {
    for (const TKind kind : {TKind::Word, TKind::Excel, TKind::Access}) {
        SCOPED_TRACE(KindName(kind));
        packagetest::TScratch scratch;
        TServers servers;
        TWriterRun run(kind, scratch.Path(), 6);
        run.Writer().SetAnimatedStatus(true);
        int records = 0;
        run.Writer().SetOnBeforeRecord([&](platform::TObject*, bool&) {
            if (++records == 4) throw platform::Exception("The disk is full.");
        });
        bool progressShown = false;
        bool top = false;
        double shown = 0;
        std::string text;
        const testsupport::TOnModal person([&](QWidget& box) {
            progressShown = ShownOnTop() != nullptr;
            top = testsupport::OnTop(box);
            WaitFor([&] { return QApplication::activeWindow() == &box; });
            shown = testsupport::ShownShare(box);
            if (auto* message = qobject_cast<QMessageBox*>(&box)) text = message->text().toStdString();
            if (kind == TKind::Word)
                testsupport::SaveScreenshot(testsupport::TWindowSession::Screen(), "failing-run-box.png",
                                            TABULON_SCREENSHOT_DIR);
            Session().Keys({"Return"});
        });
        run.Writer().Execute();
        EXPECT_TRUE(person.Seen());
        EXPECT_TRUE(progressShown) << "no progress window while the box was shown";
        EXPECT_TRUE(top) << "the box is not the top window";
        EXPECT_GT(shown, 0.98) << "the box is covered on the screen";
        EXPECT_EQ(text.rfind("Error of data export.: The disk is full.", 0), 0u) << text;
        EXPECT_EQ(run.Writer().Statistic()->Result(), tabulon::erFailed);
        EXPECT_TRUE(WaitFor([] { return ShownOnTop() == nullptr; }));
    }
}
