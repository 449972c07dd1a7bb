// Message boxes under a window manager: a box shown while a window that stays on top is shown
// (a run's progress window) comes up above it, even when another window is the active one;
// with that window hidden, above the active window. Read from the window manager's stacking
// and from the screen's pixels; the box is answered with the keyboard.
#include "platform/forms/Dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include <memory>
#include <string>

#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormsQt_p.h"
#include "tests/support/WindowSession.h"

using namespace platform;
using testsupport::WaitFor;

namespace {

class BoxOverWindows : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        Main.reset(new TForm(nullptr));
        Main->SetBounds(100, 100, 600, 400);
        Main->SetCaption("main");
        Main->Show();
        OnTop.reset(new TForm(nullptr));
        OnTop->SetBorderStyle(bsDialog);
        OnTop->SetFormStyle(fsStayOnTop);
        OnTop->SetPosition(poScreenCenter);
        OnTop->SetClientWidth(442);
        OnTop->SetClientHeight(87);
        OnTop->SetCaption("progress");
        OnTop->Show();
        ASSERT_TRUE(testsupport::OnTop(*forms_qt::WidgetOf(OnTop.get())));
    }

    std::unique_ptr<TForm> Main;
    std::unique_ptr<TForm> OnTop;
};

}  // namespace

TEST_F(BoxOverWindows, ABoxComesUpAboveTheWindowThatStaysOnTopAndTakesTheKeyboard) {
    struct TCase {
        const char* Name;
        bool HideOnTop;  // the progress window closed by its close box: hidden, not freed
    };
    for (const TCase c : {TCase{"over the window that stays on top", false}, TCase{"that window hidden", true}}) {
        SCOPED_TRACE(c.Name);
        if (c.HideOnTop) OnTop->Hide();
        // Early in a run, before the window manager has activated the progress window, the
        // main window is still the active one.
        QApplication::setActiveWindow(forms_qt::WidgetOf(Main.get()));
        bool top = false;
        double shown = 0;
        const testsupport::TOnModal person([&](QWidget& box) {
            top = testsupport::OnTop(box);
            WaitFor([&] { return QApplication::activeWindow() == &box; });
            shown = testsupport::ShownShare(box);
            if (!c.HideOnTop) {
                testsupport::SaveScreenshot(testsupport::TWindowSession::Screen(), "box-over-progress-window.png",
                                            TABULON_SCREENSHOT_DIR);
            }
            Session().Keys({"Return"});
        });
        EXPECT_EQ(MessageDlg("Error of data export.: the picture cannot be read", mtInformation, {mbOK}, 0), mrOk);
        EXPECT_TRUE(person.Seen());
        EXPECT_TRUE(top) << "the box is not the top window";
        EXPECT_GT(shown, 0.98) << "the box is covered on the screen";
    }
}
