// The application object: the main form and Run, the error box that errors of handlers end in
// (and the loop goes on), an error while the program creates its main form, and its message
// box's caption.
#include "platform/forms/Application.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "FormsTestSupport.h"
#include "TestForms.h"
#include "platform/rtl/FileName.h"

using namespace platform;
using namespace formstest;

namespace {

// Frees the forms a test made with CreateForm, so that the next test starts without a main form.
struct ApplicationTest : testing::Test {
    ~ApplicationTest() override {
        while (Application->ComponentCount() > 0) delete Application->Components(0);
        Application->SetTitle("");
    }
};

}  // namespace

TEST_F(ApplicationTest, TheFirstFormCreatedIsTheMainFormAndRunEndsWhenItCloses) {
    Application->Initialize();
    TfrmFtWindow* main = nullptr;
    TfrmFtWindow* second = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(second);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Owner(), Application.Get());
    EXPECT_EQ(Application->MainForm(), main);
    EXPECT_EQ(main->Log, std::vector<std::string>{"create bound"});

    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(main->Showing());  // Run shows the main form
        main->Close();
    });
    Application->Run();
    EXPECT_EQ(main->Log.back(), "close");
    EXPECT_FALSE(Application->Terminated());
    EXPECT_EQ(Application->MainForm(), main);
    delete main;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(ApplicationTest, AnErrorInAHandlerShowsTheErrorBoxAndTheLoopGoesOn) {
    TDialogRecorder recorder;
    TfrmFtWindow* main = nullptr;
    Application->CreateForm(main);
    int clicks = 0;
    main->btnOk->SetOnClick([&](TObject*) {
        if (++clicks == 1) throw EConvertError("'x' is not a valid integer value");
        main->Close();
    });
    QTimer::singleShot(0, [&] {
        PostClick(main->btnOk);                    // fails: the box, then the loop goes on
        Later([&] { PostClick(main->btnOk); });  // closes the main form
    });
    Application->Run();
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(recorder.Requests.size(), 1u);
    const TDialogRequest& box = recorder.Requests[0];
    EXPECT_EQ(box.Kind, dkMessage);
    EXPECT_EQ(box.DlgType, mtError);
    EXPECT_EQ(box.Caption, Application->Title());
    EXPECT_EQ(box.Text, "'x' is not a valid integer value.");
    EXPECT_EQ(box.Buttons, TMsgDlgButtons{mbOK});
}

TEST_F(ApplicationTest, AnErrorWhileTheMainFormIsCreatedShowsTheBoxAndRunEnds) {
    TDialogRecorder recorder;
    TfrmFtBroken* main = nullptr;
    Application->CreateForm(main);
    EXPECT_EQ(main, nullptr);
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);  // the half-made form is gone
    EXPECT_TRUE(Application->Terminated());
    ASSERT_EQ(recorder.Requests.size(), 1u);
    EXPECT_EQ(recorder.Requests[0].DlgType, mtError);
    EXPECT_NE(recorder.Requests[0].Text.find("TFtNoSuchClass"), std::string::npos) << recorder.Requests[0].Text;
    Application->Run();  // returns at once
    EXPECT_FALSE(Application->Terminated());
}

TEST_F(ApplicationTest, HandleExceptionShowsEveryErrorButAbort) {
    TDialogRecorder recorder;
    auto handle = [](auto raise) {
        try {
            raise();
        } catch (...) {
            Application->HandleException(nullptr);
        }
    };
    handle([] { Abort(); });
    handle([] { throw Exception("Done!"); });  // no full stop after a character below '.'
    handle([] { throw Exception(""); });
    handle([] { throw std::runtime_error("disk full"); });
    handle([] { throw 42; });
    std::vector<std::string> texts;
    for (const TDialogRequest& r : recorder.Requests) texts.push_back(r.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Done!", "", "disk full.", ""}));
}

TEST_F(ApplicationTest, TheMessageBoxHasItsCaptionOrTheTitle) {
    TDialogRecorder recorder;
    EXPECT_EQ(Application->Title(), ChangeFileExt(ExtractFileName(Application->ExeName()), ""));
    EXPECT_EQ(Application->Title(), "test_platform_forms");
    recorder.Answers = {IDNO};
    EXPECT_EQ(Application->MessageBox("Replace it?", "Save", MB_YESNO | MB_ICONQUESTION), IDNO);
    Application->SetTitle("Tabulon");
    Application->MessageBox("Saved.");
    ASSERT_EQ(recorder.Requests.size(), 2u);
    EXPECT_EQ(recorder.Requests[0].Caption, "Save");
    EXPECT_EQ(recorder.Requests[0].DlgType, mtConfirmation);
    EXPECT_EQ(recorder.Requests[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(recorder.Requests[1].Caption, "Tabulon");
    EXPECT_EQ(recorder.Requests[1].DlgType, mtCustom);
    EXPECT_EQ(recorder.Requests[1].Buttons, TMsgDlgButtons{mbOK});
    EXPECT_NE(Application->Handle(), 0u);
}
