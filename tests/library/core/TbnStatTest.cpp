// The progress window: built from its form file as laid out, shown without modality, its
// status line and bar, the step rule of its updates, Cancel by button, Esc and the close box,
// one window per component, and a picture of it taken during a run.
#include "library/core/TbnStat.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "library/core/ExportDS.h"
#include "platform/forms/Animate.h"
#include "platform/forms/Application.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/Label.h"
#include "platform/forms/ProgressBar.h"
#include "tests/library/core/TestWriter.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using coretest::TRecordingEngine;
using coretest::TTestWriter;
using platform::Application;
using platform::TComponentRef;

namespace {

struct ProgressFixture : testing::Test {
    testsupport::FormatSettingsGuard Formats;  // the runs swap the process's settings
    formstest::TDialogRecorder Boxes;
    TTestWriter Writer{nullptr};

    TfrmTbnProcess& Open(int max = 250) {
        EXPECT_TRUE(Writer.CreateProgressDlg("Tabulon 4.61", "Exporting...", "&Cancel", 0, max, 0));
        return *Writer.FProgressForm;
    }
    const std::string& Status() const { return Writer.FProgressForm->lblStatus->Caption(); }
};

using ProgressWindow = ProgressFixture;

platform::TAnimate* AnimationOf(TfrmTbnProcess& form) {
    for (int i = 0; i < form.ControlCount(); ++i)
        if (auto* animate = dynamic_cast<platform::TAnimate*>(form.Controls(i))) return animate;
    return nullptr;
}

}  // namespace

TEST_F(ProgressWindow, IsBuiltAsLaidOutAndShownWithoutModality) {
    TfrmTbnProcess& form = Open();
    EXPECT_EQ(form.Name(), "frmTbnProcess");
    EXPECT_EQ(form.Caption(), "Tabulon 4.61");
    EXPECT_EQ(form.BorderStyle(), platform::bsDialog);
    EXPECT_EQ(form.BorderIcons(), platform::TBorderIcons{platform::biSystemMenu});
    EXPECT_EQ(form.ClientWidth(), 442);
    EXPECT_EQ(form.ClientHeight(), 87);
    EXPECT_EQ(form.FormStyle(), platform::fsStayOnTop);
    EXPECT_EQ(form.Position(), platform::poScreenCenter);
    EXPECT_EQ(form.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form.Font()->Height(), -11);
    EXPECT_EQ(form.Owner(), static_cast<platform::TComponent*>(Application));
    EXPECT_TRUE(form.Showing());
    EXPECT_FALSE(form.IsModal());

    EXPECT_EQ(form.ProgressBar->BoundsRect(), platform::Rect(10, 70, 347, 80));
    EXPECT_EQ(form.ProgressBar->TabOrder(), 0);
    EXPECT_EQ(form.btnCancel->BoundsRect(), platform::Rect(355, 55, 430, 80));
    EXPECT_EQ(form.btnCancel->Caption(), "&Cancel");
    EXPECT_TRUE(form.btnCancel->Cancel());
    EXPECT_EQ(form.btnCancel->ModalResult(), platform::mrCancel);
    EXPECT_EQ(form.btnCancel->Cursor(), platform::crArrow);
    EXPECT_EQ(form.btnCancel->TabOrder(), 1);
    EXPECT_EQ(form.Bevel->BoundsRect(), platform::Rect(0, 0, 442, 87));
    EXPECT_EQ(form.Bevel->Shape(), platform::bsFrame);
    EXPECT_EQ(form.Bevel->Style(), platform::bsRaised);
    EXPECT_EQ(form.lblStatus->BoundsRect(), platform::Rect(8, 56, 347, 69));
    EXPECT_FALSE(form.lblStatus->AutoSize());
    EXPECT_EQ(form.lblStatus->Caption(), "Exporting...");

    // The animation plays above the status line, the bar and the button.
    platform::TAnimate* animate = AnimationOf(form);
    ASSERT_NE(animate, nullptr);
    EXPECT_EQ(animate->Owner(), &form);
    EXPECT_EQ(animate->BoundsRect(), platform::Rect(8, 4, 435, 49));
    EXPECT_LE(animate->Top() + animate->Height(), form.btnCancel->Top());
    EXPECT_EQ(animate->CommonAVI(), platform::aviCopyFiles);
    EXPECT_EQ(animate->StopFrame(), 34);
    EXPECT_FALSE(animate->AutoSize());
    EXPECT_TRUE(animate->Transparent());
    EXPECT_TRUE(animate->Active());

    EXPECT_EQ(form.ProgressBar->Min(), 0);
    EXPECT_EQ(form.ProgressBar->Max(), 250);
    EXPECT_EQ(form.ProgressBar->Position(), 0);
    EXPECT_TRUE(form.ProgressBar->Visible());

    TComponentRef<TfrmTbnProcess> window(&form);
    EXPECT_TRUE(Writer.DestroyProgressDlg());
    EXPECT_FALSE(window);
    EXPECT_EQ(Writer.FProgressForm, nullptr);
    EXPECT_FALSE(Writer.DestroyProgressDlg());
}

TEST_F(ProgressWindow, UpdatesFollowTheStepRule) {
    struct Case {
        int Step;
        int Current;
        bool WithWindow;
        bool Result;
        const char* Status;  // the status line afterwards; "" for unchanged
    };
    const Case cases[] = {
        {1, 40, true, true, "Exporting... (40/250)"},
        {10, 25, true, true, ""},
        {10, 25, false, true, ""},
        {10, 30, true, true, "Exporting... (30/250)"},
        {10, 30, false, false, ""},
        {10, 0, true, true, "Exporting... (0/250)"},
        {0, 7, true, true, "Exporting... (7/250)"},
        {-3, 7, true, true, "Exporting... (7/250)"},
        {1, 7, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Step) + " " + std::to_string(c.Current) + (c.WithWindow ? " window" : ""));
        Writer.Statistic()->SetUpdateStep(c.Step);
        if (c.WithWindow) {
            Open();
            EXPECT_EQ(Writer.UpdateProgressDlg("Exporting...", c.Current), c.Result);
            EXPECT_EQ(Status(), *c.Status != '\0' ? std::string(c.Status) : "Exporting...");
            if (*c.Status != '\0') {
                EXPECT_EQ(Writer.FProgressForm->ProgressBar->Position(), c.Current);
            }
            Writer.DestroyProgressDlg();
        } else {
            EXPECT_EQ(Writer.UpdateProgressDlg("Exporting...", c.Current), c.Result);
        }
    }
}

TEST_F(ProgressWindow, ARangeOfNothingHidesTheBarAndStillCounts) {
    Open(0);
    EXPECT_FALSE(Writer.FProgressForm->ProgressBar->Visible());
    Writer.UpdateProgressDlg("Exporting...", 0);
    EXPECT_EQ(Status(), "Exporting... (0/0)");
}

TEST_F(ProgressWindow, ARunWithoutRecordsShowsZeroOfZero) {
    TRecordingEngine engine(nullptr);
    Writer.SetColumnSource(csDataEngine);
    Writer.SetDataEngine(&engine);
    Writer.SetFileName("/out/empty.TST");
    bool barVisible = true;
    std::string finalStatus;
    Writer.OnLoopEnd = [&](TTestWriter& w) {
        barVisible = w.FProgressForm->ProgressBar->Visible();
        formstest::Later([&] { finalStatus = w.FProgressForm != nullptr ? Status() : "closed"; });
    };
    Writer.Execute();
    EXPECT_FALSE(barVisible);
    EXPECT_EQ(finalStatus, "The /out/empty.TST file was successfully generated with exported data. (0/0)");
    EXPECT_EQ(Writer.Statistic()->Result(), erCompleted);
}

TEST_F(ProgressWindow, CancelEscAndTheCloseBoxRaiseTheFlagWhenTheQueueIsPumped) {
    struct Case {
        const char* Name;
        std::function<void(TfrmTbnProcess&)> Press;
        bool StaysShown;
    };
    const Case cases[] = {
        {"Cancel clicked", [](TfrmTbnProcess& f) { formstest::PostClick(f.btnCancel); }, true},
        {"Esc", [](TfrmTbnProcess& f) { formstest::PostKey(&f, Qt::Key_Escape); }, true},
        {"close box", [](TfrmTbnProcess& f) { QCoreApplication::postEvent(formstest::Widget(&f), new QCloseEvent); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmTbnProcess& form = Open();
        c.Press(form);
        EXPECT_FALSE(Writer.ProgressCanceled());
        Writer.UpdateProgressDlg("Exporting...", 1);
        EXPECT_TRUE(Writer.ProgressCanceled());
        EXPECT_EQ(form.Showing(), c.StaysShown);
        EXPECT_EQ(Writer.FProgressForm, &form);  // a close hides the window, never frees it
        Writer.DestroyProgressDlg();
        // The window's flag is gone with it; the component's stays clear underneath.
        EXPECT_FALSE(Writer.ProgressCanceled());
    }
}

// Every update sets the status and the bar; the window paints and looks at its events at the
// first update, at the last (the bar full) and once a display frame in between.
TEST_F(ProgressWindow, UpdatesSetTheValuesAlwaysAndLookAtTheEventsAtTheDisplaysPace) {
    struct Case {
        const char* Name;
        int Current;
        int WaitMs;
    };
    const Case cases[] = {
        {"the first update", 1, 0},
        {"an update a frame later", 2, 40},
        {"the last update", 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TfrmTbnProcess& form = Open();
        if (c.Current > 1) Writer.UpdateProgressDlg("Exporting...", 1);
        formstest::PostClick(form.btnCancel);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.WaitMs));
        EXPECT_TRUE(Writer.UpdateProgressDlg("Exporting...", c.Current));
        EXPECT_EQ(Status(), "Exporting... (" + std::to_string(c.Current) + "/250)");
        EXPECT_EQ(form.ProgressBar->Position(), c.Current);
        EXPECT_TRUE(Writer.ProgressCanceled());
        Writer.DestroyProgressDlg();
    }
}

TEST_F(ProgressWindow, TheCancelStateIsTheWindowsWhileOneExistsElseTheComponents) {
    Writer.SetProgressCanceled(true);
    EXPECT_TRUE(Writer.ProgressCanceled());
    // A new window clears the component's flag and starts clear itself.
    TfrmTbnProcess& first = Open();
    EXPECT_FALSE(Writer.ProgressCanceled());
    Writer.SetProgressCanceled(true);
    EXPECT_TRUE(Writer.ProgressCanceled());
    // A second window closes the first: one window per component.
    TComponentRef<TfrmTbnProcess> earlier(&first);
    TfrmTbnProcess& second = Open();
    EXPECT_FALSE(earlier);
    EXPECT_NE(Writer.FProgressForm, nullptr);
    EXPECT_FALSE(Writer.ProgressCanceled());
    EXPECT_TRUE(second.Showing());
    Writer.DestroyProgressDlg();
    EXPECT_FALSE(Writer.ProgressCanceled());
}

// The window as the offscreen platform renders it in the middle of a run, saved for a look.
TEST_F(ProgressWindow, APictureTakenDuringARun) {
    TRecordingEngine engine(nullptr);
    engine.Count = 250;
    Writer.SetColumnSource(csDataEngine);
    Writer.SetDataEngine(&engine);
    Writer.GetColumns()->Add()->SetFieldName("A");
    QImage picture;
    std::string status;
    engine.Value = [&](int row, int) -> platform::Variant {
        if (row == 40) {
            status = Status();
            picture = formstest::Grab(Writer.FProgressForm);
        }
        return "v";
    };
    Writer.Execute();
    EXPECT_EQ(status, "Exporting... (40/250)");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(442, 87));
    if (const char* folder = std::getenv("TABULON_SCREENSHOTS"); folder != nullptr && *folder != '\0') {
        EXPECT_TRUE(picture.save(QString::fromStdString(std::string(folder) + "/progress-window.png")));
    }
    // The bar is filled from its left end up to 40 of 250, in the highlight colour.
    const QRgb barStart = picture.pixel(14, 75);
    const QRgb barEnd = picture.pixel(340, 75);
    EXPECT_NE(barStart, barEnd);
}
