// Forms: a window built from its form file and shown off-screen with its controls where the
// file puts them, the frame and placement of a window, Close and its actions, the modal loop,
// and the keys and clicks that reach the buttons through the event queue.
#include "platform/forms/Form.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "FormsTestSupport.h"
#include "TestForms.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Writer.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormsConsts.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace formstest;

namespace {

// A window made from its form file as the programs make theirs, freed at the end.
struct WindowFixture : testing::Test {
    TfrmFtWindow* Form = TCustomForm::Create<TfrmFtWindow>(Application);
    ~WindowFixture() override { delete Form; }
};

using FormFile = WindowFixture;

}  // namespace

TEST_F(FormFile, BuildsTheWindowWithItsControlsBoundAndOnCreateRun) {
    TfrmFtWindow& form = *Form;
    EXPECT_EQ(form.Log, std::vector<std::string>{"create bound"});
    EXPECT_EQ(form.Name(), "frmFtWindow");
    EXPECT_EQ(form.Caption(), "Exporting");
    EXPECT_EQ(form.BorderStyle(), bsDialog);
    EXPECT_EQ(form.BorderIcons(), TBorderIcons{biSystemMenu});
    EXPECT_EQ(form.FormStyle(), fsStayOnTop);
    EXPECT_EQ(form.Position(), poScreenCenter);
    EXPECT_EQ(form.Icon()->Width(), 1);
    EXPECT_FALSE(Widget(&form)->windowIcon().isNull());
    EXPECT_EQ(form.TextHeight(), 14);
    EXPECT_EQ(form.PixelsPerInch(), 120);
    // The client area is as given, whatever the pixels per inch; the outer size adds the
    // dialog frame.
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, 300, 120));
    EXPECT_EQ(form.Width(), 306);
    EXPECT_EQ(form.Height(), 145);

    ASSERT_NE(form.btnCancel, nullptr);
    EXPECT_TRUE(form.btnCancel->Cancel());
    EXPECT_EQ(form.btnCancel->ModalResult(), mrCancel);
    EXPECT_EQ(form.btnCancel->TabOrder(), 3);
    EXPECT_TRUE(form.btnOk->Default());
    EXPECT_EQ(form.lblURL->Parent(), form.pnlTop);
    EXPECT_EQ(form.lblURL->Cursor(), crHandPoint);
    EXPECT_FALSE(form.lblURL->ParentFont());
    EXPECT_EQ(form.lblURL->Font()->Color(), clBlue);
    EXPECT_EQ(form.lblURL->Font()->Style(), TFontStyles{fsUnderline});
    EXPECT_TRUE(form.lblStatus->ParentFont());
    EXPECT_EQ(form.lblStatus->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form.ProgressBar->Position(), 50);
    // The panel aligned to the top spans the client width whatever width the file gave.
    EXPECT_EQ(form.pnlTop->BoundsRect(), Rect(0, 0, 300, 41));
    // The auto-sized label took the size of its text; the other kept the file's.
    EXPECT_NE(form.lblURL->Width(), 100);
    EXPECT_EQ(form.lblStatus->BoundsRect(), Rect(8, 60, 118, 73));
}

TEST_F(FormFile, WritesTheControlsNestedInTheirParents) {
    const std::string text = WriteComponentText(Form);
    const auto panel = text.find("  object pnlTop: TPanel");
    const auto label = text.find("    object lblURL: TLabel");
    const auto bar = text.find("  object ProgressBar: TProgressBar");
    ASSERT_NE(panel, std::string::npos) << text;
    EXPECT_LT(panel, label);
    EXPECT_LT(label, bar);
    EXPECT_NE(text.find("    Cursor = crHandPoint"), std::string::npos) << text;
    EXPECT_NE(text.find("  Position = poScreenCenter"), std::string::npos) << text;
    EXPECT_NE(text.find("  OnClose = FormClose"), std::string::npos) << text;
    // The client size stands for the size; fonts that follow the parent are left out; the
    // form's pixels per inch and text height come last.
    EXPECT_EQ(text.find("  Width = 306"), std::string::npos) << text;
    EXPECT_NE(text.find("  ClientWidth = 300"), std::string::npos) << text;
    EXPECT_EQ(text.find("Font", bar), std::string::npos) << text;
    EXPECT_LT(text.rfind("  OnCreate = FormCreate"), text.find("  PixelsPerInch = 120\n  TextHeight = 14\n  object"))
        << text;
}

TEST_F(FormFile, ShowsOffscreenWithTheControlsWhereTheFilePutsThem) {
    TfrmFtWindow& form = *Form;
    form.Show();
    Application->ProcessMessages();
    ASSERT_TRUE(form.Showing());
    // Centred on the screen by its outer size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.Left(), (screen.width() - 306) / 2);
    EXPECT_EQ(form.Top(), (screen.height() - 145) / 2);

    EXPECT_EQ(Widget(&form)->size(), QSize(300, 120));
    EXPECT_EQ(Widget(form.pnlTop)->geometry(), QRect(0, 0, 300, 41));
    EXPECT_EQ(Widget(form.btnOk)->geometry(), QRect(130, 55, 75, 25));
    EXPECT_EQ(Widget(form.btnCancel)->geometry(), QRect(215, 55, 75, 25));
    EXPECT_EQ(Widget(form.ProgressBar)->geometry(), QRect(10, 90, 200, 10));
    EXPECT_EQ(Widget(form.lblURL)->geometry().topLeft(), QPoint(24, 16));

    const QImage image = Grab(&form);
    ASSERT_EQ(image.size(), QSize(300, 120));
    auto at = [&image](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
    auto rgb = [](TColor c) { return Rgb(c) & 0xFFFFFF; };
    // The panel: raised (light top-left, dark bottom-right) around its own colour.
    EXPECT_EQ(at(0, 0), rgb(clBtnHighlight));
    EXPECT_EQ(at(150, 40), rgb(clBtnShadow));
    EXPECT_EQ(at(150, 5), rgb(clSkyBlue));
    // The label's text is blue on the panel's colour (its parent's).
    int blue = 0;
    for (int y = 16; y < 29; ++y)
        for (int x = 24; x < 60; ++x) blue += at(x, y) == rgb(clBlue);
    EXPECT_GT(blue, 10);
    EXPECT_EQ(at(23, 20), rgb(clSkyBlue));
    // The bar is half filled inside its sunken frame.
    EXPECT_EQ(at(10, 95), rgb(clBtnShadow));
    EXPECT_EQ(at(20, 95), rgb(clHighlight));
    EXPECT_EQ(at(200, 95), rgb(clBtnFace));
    // The raised frame bevel under the other controls: light, then dark, one pixel in.
    EXPECT_EQ(at(0, 100), rgb(clBtnHighlight));
    EXPECT_EQ(at(1, 100), rgb(clBtnShadow));
    EXPECT_EQ(at(298, 100), rgb(clBtnHighlight));
    EXPECT_EQ(at(299, 100), rgb(clBtnShadow));
    EXPECT_EQ(at(5, 50), rgb(clBtnFace));
}

TEST_F(WindowFixture, AButtonClickedThroughTheQueueRunsItsHandlerWhileCodePumps) {
    Form->Show();
    PostClick(Form->btnOk);
    EXPECT_TRUE(Form->Log.size() == 1);  // nothing happens before the queue is pumped
    Application->ProcessMessages();
    EXPECT_EQ(Form->Log.back(), "click btnOk");
    // A form that is not modal keeps the result and stays open.
    EXPECT_EQ(Form->ModalResult(), mrOk);
    EXPECT_TRUE(Form->Showing());
}

TEST_F(WindowFixture, EscPressesTheCancelButtonAndEnterTheDefault) {
    Form->Show();
    PostKey(Form, Qt::Key_Escape);
    Application->ProcessMessages();
    EXPECT_EQ(Form->Log.back(), "click btnCancel");
    PostKey(Form, Qt::Key_Return);
    Application->ProcessMessages();
    EXPECT_EQ(Form->Log.back(), "click btnOk");
    // A hidden or disabled Cancel button is not pressed.
    Form->btnCancel->SetEnabled(false);
    PostKey(Form, Qt::Key_Escape);
    Application->ProcessMessages();
    EXPECT_EQ(Form->Log.back(), "click btnOk");
}

TEST_F(WindowFixture, AModalFormEndsWithTheModalResultOfTheButtonPressed) {
    struct Case {
        const char* Name;
        std::function<void(TfrmFtWindow&)> Press;
        TModalResult Expected;
    };
    const Case cases[] = {
        {"OK clicked", [](TfrmFtWindow& f) { PostClick(f.btnOk); }, mrOk},
        {"Esc", [](TfrmFtWindow& f) { PostKey(&f, Qt::Key_Escape); }, mrCancel},
        {"close box", [](TfrmFtWindow& f) { QCoreApplication::postEvent(Widget(&f), new QCloseEvent); }, mrCancel},
    };
    for (const Case& c : cases) {
        Form->Log.clear();
        bool shownModal = false;
        QTimer::singleShot(0, [&] {
            shownModal = Form->IsModal() && Form->Showing();
            c.Press(*Form);
        });
        EXPECT_EQ(Form->ShowModal(), c.Expected) << c.Name;
        EXPECT_TRUE(shownModal) << c.Name;
        EXPECT_FALSE(Form->Visible()) << c.Name;
        EXPECT_FALSE(Form->IsModal()) << c.Name;
        EXPECT_EQ(Form->Log.back(), "close") << c.Name;
    }
}

TEST_F(WindowFixture, OnCloseWithCaNoneKeepsTheModalLoopGoing) {
    int closes = 0;
    Form->SetOnClose([&](TObject*, TCloseAction& action) {
        Form->Log.push_back("close " + std::to_string(Form->ModalResult()));
        // The first close is refused; the next press comes from the loop that goes on.
        if (++closes == 1) {
            action = caNone;
            Later([&] { PostClick(Form->btnCancel); });
        }
    });
    QTimer::singleShot(0, [&] { PostClick(Form->btnOk); });
    EXPECT_EQ(Form->ShowModal(), mrCancel);
    EXPECT_EQ(Form->Log,
              (std::vector<std::string>{"create bound", "click btnOk", "close 1", "click btnCancel", "close 2"}));
}

TEST_F(WindowFixture, AVisibleFormCannotBeMadeModal) {
    Form->Show();
    EXPECT_EQ(testsupport::ErrorOf([&] { Form->ShowModal(); }),
              std::string("EInvalidOperation: ") + formsconsts::SCannotShowModal);
}

TEST_F(WindowFixture, CloseActsAsOnCloseSays) {
    Form->Show();
    Form->CloseAction = caNone;
    Form->Close();
    EXPECT_TRUE(Form->Showing());
    Form->CloseAction = caHide;
    Form->Close();
    EXPECT_FALSE(Form->Visible());

    // caFree frees the form once the pending events are handled, through OnDestroy.
    int destroyed = 0;
    Form->SetOnDestroy([&](TObject*) { ++destroyed; });
    Form->Show();
    Form->CloseAction = caFree;
    Form->Close();
    TComponentRef<TfrmFtWindow> form(Form);
    EXPECT_TRUE(form);
    Application->ProcessMessages();
    EXPECT_FALSE(form);
    EXPECT_EQ(destroyed, 1);
    Form = nullptr;
}

TEST(Form, AResponderAnswersAModalFormWithoutShowingIt) {
    TForm form(nullptr);
    form.SetCaption("Setup");
    TDialogRecorder recorder;
    recorder.Answers.push_back(mrYes);
    EXPECT_EQ(form.ShowModal(), mrYes);
    ASSERT_EQ(recorder.Requests.size(), 1u);
    EXPECT_EQ(recorder.Requests[0].Kind, dkModalForm);
    EXPECT_EQ(recorder.Requests[0].Caption, "Setup");
    EXPECT_EQ(recorder.Requests[0].Form, &form);
    EXPECT_FALSE(form.Showing());
}

TEST(Form, TheFrameOfEachBorderStyleLiesAroundTheClientArea) {
    struct Case {
        TFormBorderStyle Style;
        int Dx, Dy;
    };
    for (const Case& c : {Case{bsNone, 0, 0}, Case{bsSingle, 6, 25}, Case{bsSizeable, 8, 27}, Case{bsDialog, 6, 25},
                          Case{bsToolWindow, 6, 22}, Case{bsSizeToolWin, 8, 24}}) {
        TForm form(nullptr);
        form.SetBorderStyle(c.Style);
        form.SetClientWidth(200);
        form.SetClientHeight(100);
        EXPECT_EQ(form.Width(), 200 + c.Dx) << GetEnumName(TypeInfoOf(c.Style), static_cast<int>(c.Style));
        EXPECT_EQ(form.Height(), 100 + c.Dy);
        EXPECT_EQ(Widget(&form)->size(), QSize(200, 100));
    }
}
