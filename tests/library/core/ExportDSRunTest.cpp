// The export run of TTabulonBaseComponent: the engine of each source, the before and after
// phases (format swap, cursor, controls, filled columns, file name), the outcomes with their
// final texts and boxes, Cancel through the progress window from the event queue, a nested
// Execute, copies, removal notices and the selection helpers.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "library/core/ExCnst.h"
#include "library/core/ExportDS.h"
#include "library/core/TbnStat.h"
#include "platform/classes/FormResource.h"
#include "platform/forms/Application.h"
#include "platform/db/DataSource.h"
#include "platform/forms/Button.h"
#include "platform/forms/DBGrids.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Panel.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"
#include "tests/library/core/PublishedList.h"
#include "tests/library/core/TestWriter.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Expect.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using coretest::TRecordingEngine;
using coretest::TTestWriter;
using formstest::TDialogRecorder;
using platform::Application;
using platform::TComponentRef;
using platform::TDialogRequest;
using platform::TObject;

namespace {

// A writer reading a recording engine of three rows through two defined columns; no window,
// the default options (soShowMessage, soWaitCursor and soDisableControls among them).
struct RunFixture : testing::Test {
    // Declared first, so it is destroyed after every other member of the fixture, once the writer
    // and the engine are gone.
    testsupport::FormatSettingsGuard Formats;
    // Its Requests list keeps each box asked for during the test, in order, with text, type and
    // buttons; BoxTexts and the cases read it after each run.
    TDialogRecorder Boxes;
    // Owned by the fixture and not by the writer, so the writer only borrows it;
    // ARemovedEngineIsForgotten resets it early to test the removal notice.
    std::unique_ptr<TRecordingEngine> Engine = std::make_unique<TRecordingEngine>(nullptr);
    // Declared after Engine, so it is destroyed first and the engine outlives the writer that
    // points at it.
    std::unique_ptr<TTestWriter> Writer = std::make_unique<TTestWriter>(nullptr);

    // Three rows and two columns give the ThreeRows output; with animated status off there is no
    // progress window, and the file name is the one the completion text repeats.
    RunFixture() {
        Engine->Count = 3;
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetFileName("/out/report.TST");
        Writer->GetColumns()->Add()->SetFieldName("A");
        Writer->GetColumns()->Add()->SetFieldName("B");
    }
    // Tests set the hand cursor or leave the wait cursor behind, so it is reset here to keep one
    // test's cursor out of the next.
    ~RunFixture() override { platform::Screen->SetCursor(platform::crDefault); }

    // Gives only the texts of the recorded boxes, in the order they were asked for, so a whole
    // run's boxes compare as one vector.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TDialogRequest& r : Boxes.Requests) texts.push_back(r.Text);
        return texts;
    }

    // Makes the next run end as `outcome` says: "completed"; "canceled" by OnAfterRecord after
    // the second row; "failed" by the engine's error "boom" at the second row.
    void Steer(const std::string& outcome) {
        // Rows count from zero, so row 1 is the second row: a failed run has written only row 0
        // and ends with one row.
        Engine->Value = [outcome](int row, int) -> platform::Variant {
            if (outcome == "failed" && row == 1) throw platform::Exception("boom");
            return "v";
        };
        // The handler runs after each written record; the sender is the writer, and abort is set
        // when its second row is in, so a canceled run keeps two of three rows.
        Writer->SetOnAfterRecord([outcome](TObject* sender, bool& abort) {
            abort = outcome == "canceled" && static_cast<TTestWriter*>(sender)->Rows.size() == 2;
        });
    }
};

using ExportRun = RunFixture;

// Three people (A 10, B 20, C 30) in a dataset, shown in the grid "grdPeople".
struct TPeopleGrid {
    // Declared first, so the dataset outlives the data source and the grid that point at it when
    // the struct goes.
    std::unique_ptr<platform::TClientDataSet> People = dbtest::People(3);
    platform::TDataSource Source{nullptr};
    platform::TDBGrid Grid{nullptr};
    // The source links the dataset to the grid; the grid's name is set so messages about it have
    // something to show.
    TPeopleGrid() {
        Source.SetDataSet(People.get());
        Grid.SetName("grdPeople");
        Grid.SetDataSource(&Source);
    }
};

// The strings the recording engine gives when no Value function is set, row by column; the
// fixture's runs compare Rows against this.
const std::vector<std::vector<std::string>> ThreeRows = {{"r0c0", "r0c1"}, {"r1c0", "r1c1"}, {"r2c0", "r2c1"}};

}  // namespace

// A borrowed engine is handed in ready-made and must still exist after the run, while the writer's
// own pointer to it is cleared.
TEST_F(ExportRun, ABorrowedEngineIsWalkedInTheWritersOrderAndKept) {
    Writer->SetSelectedRecord(true);
    // A third, hidden column: it is not counted in FVisibleColumnCount and gets no cells, so the
    // rows keep two cells.
    Writer->GetColumns()->Add()->SetVisible(false);
    // Watches the engine's lifetime: it stays true only while the engine exists, so its value
    // after the run shows the run did not free it.
    TComponentRef<TRecordingEngine> engine(Engine.get());
    int visibleColumns = 0;
    bool engineSelected = false;
    // OnPrepare is called with the writer once the engine, counts and columns are set up, before
    // the first record; pushing "Prepare" into the engine's log marks that point among the engine
    // calls.
    Writer->OnPrepare = [&](TTestWriter& w) {
        visibleColumns = w.FVisibleColumnCount;
        engineSelected = w.FSourceEngine->SelectedRecord();
        EXPECT_EQ(w.FSourceEngine, Engine.get());
        EXPECT_EQ(w.FRecordCount, 3);
        Engine->Log.push_back("Prepare");
    };
    Writer->Execute();

    EXPECT_EQ(Writer->Rows, ThreeRows);
    EXPECT_EQ(visibleColumns, 2);
    EXPECT_TRUE(engineSelected);
    EXPECT_TRUE(engine);
    EXPECT_EQ(Writer->FSourceEngine, nullptr);
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    // Worked count: 5 calls up to First, then for each of 3 rows 2 columns × 4 calls and one Next
    // (27 calls), then 3 closing calls, 35 entries in all.
    std::vector<std::string> expected = {"DisableControls", "Prepare", "DisableControls", "SavePosition", "First"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            expected.insert(expected.end(), {"IsDataRow", "FindFieldByColumn", "GetFieldValue", "DataTypeByColumn"});
        expected.push_back("Next");
    }
    expected.insert(expected.end(), {"RestorePosition", "EnableControls", "EnableControls"});
    EXPECT_EQ(Engine->Log, expected);
}

// With no defined columns the engine fills them for the run; they are cleared again afterwards,
// while columns the user defined survive even a failed run.
TEST_F(ExportRun, ColumnsFilledByTheEngineAreRemovedAfterwardsAndDefinedOnesKept) {
    Writer->GetColumns()->Clear();
    int columnsDuringRun = -1;
    Writer->OnPrepare = [&](TTestWriter& w) { columnsDuringRun = w.GetColumns()->Count(); };
    Writer->Execute();
    EXPECT_EQ(columnsDuringRun, 2);
    EXPECT_EQ(Writer->Rows.size(), 3u);
    EXPECT_EQ(Writer->Rows[0].size(), 2u);
    EXPECT_EQ(Writer->GetColumns()->Count(), 0);

    // Defined columns are neither refilled nor cleared, also when the run fails.
    Engine->Log.clear();
    Writer->GetColumns()->Add()->SetFieldName("Mine");
    // Every cell throws, so the run fails at the first one and the Result is erFailed.
    Engine->Value = [](int, int) -> platform::Variant { throw platform::Exception("boom"); };
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    ASSERT_EQ(Writer->GetColumns()->Count(), 1);
    EXPECT_EQ(Writer->GetColumns()->GetColumn(0)->FieldName(), "Mine");
    EXPECT_EQ(std::count(Engine->Log.begin(), Engine->Log.end(), "FillColumns"), 0);
}

// The fixture sets no grid and no dataset, and the engine is cleared here, so each of the three
// column sources finds its source missing.
TEST_F(ExportRun, EachMissingSourceFailsWithItsMessageAndLeavesEverythingAsItWas) {
    struct Case {
        TColumnSource Source;
        const char* Box;
    };
    const Case cases[] = {
        {csDBGrid, "Error of data export.: Property DBGrid is not specified."},
        {csDataSet, "Error of data export.: Property Dataset is not specified."},
        {csDataEngine, "Error of data export.: Property DataEngine is not specified."},
    };
    // The component's own formats are changed so the checks below show that the process formats
    // are not left switched after the early failure.
    Writer->SetDataEngine(nullptr);
    Writer->DataFormats()->SetDecimalSeparator(',');
    Writer->DataFormats()->SetCurrencyString("EUR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Box);
        Boxes.Requests.clear();
        Writer->SetColumnSource(c.Source);
        std::vector<std::string> events;
        // Even a run that fails before any record reports progress 0/0 and then OnAfterExecute, as
        // the events vector records.
        Writer->SetOnProgress([&](TObject*, int cur, int max, bool&) {
            events.push_back("progress " + std::to_string(cur) + "/" + std::to_string(max));
        });
        Writer->SetOnAfterExecute([&](TObject*) { events.push_back("after"); });
        Writer->Execute();
        EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
        ASSERT_EQ(Boxes.Requests.size(), 1u);
        EXPECT_EQ(Boxes.Requests[0].Text, c.Box);
        EXPECT_EQ(Boxes.Requests[0].DlgType, platform::mtInformation);
        EXPECT_EQ(Boxes.Requests[0].Buttons, platform::TMsgDlgButtons{platform::mbOK});
        EXPECT_EQ(events, (std::vector<std::string>{"progress 0/0", "after"}));
        EXPECT_EQ(platform::FormatSettings.DecimalSeparator, '.');
        EXPECT_EQ(platform::FormatSettings.CurrencyString, "$");
        EXPECT_EQ(platform::Screen->Cursor(), platform::crDefault);
        // The two defined columns are untouched because the run stopped before any filling or
        // clearing of columns.
        EXPECT_EQ(Writer->GetColumns()->Count(), 2);
    }
}

// The component's separators and currency string are put into the process formats for the run, and
// the process's previous values are restored after both outcomes.
TEST_F(ExportRun, TheComponentsFormatsHoldDuringTheRunAndTheProcesssComeBackAfterSuccessAndFailure) {
    TTbnDataFormats& f = *Writer->DataFormats();
    f.SetDecimalSeparator(',');
    f.SetThousandSeparator('.');
    f.SetDateSeparator('-');
    f.SetTimeSeparator('.');
    f.SetCurrencyString("EUR");
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed run" : "completed run");
        std::string during;
        // Column 0 gives a number, so its cell text is formatted with the separators in force
        // during the run.
        Engine->Value = [&](int row, int column) -> platform::Variant {
            if (fail && row == 1) throw platform::Exception("boom");
            return column == 0 ? platform::Variant(1234.5) : platform::Variant("x");
        };
        Writer->OnPrepare = [&](TTestWriter&) {
            const platform::TFormatSettings& s = platform::FormatSettings;
            // Worked example: the component's separators give ",.-." and FormatFloat("#,##0.00",
            // 1234.5) gives "1.234,50", with '.' grouping and ',' before the decimals.
            during = std::string{s.DecimalSeparator, s.ThousandSeparator, s.DateSeparator, s.TimeSeparator} + " " +
                     s.CurrencyString + " " + platform::FormatFloat("#,##0.00", 1234.5);
        };
        Writer->Execute();
        EXPECT_EQ(during, ",.-. EUR 1.234,50");
        EXPECT_EQ(Writer->Rows.at(0).at(0), "1234,5");  // a cell text made inside Prepare
        const platform::TFormatSettings& s = platform::FormatSettings;
        // Back to the process's own values: '.' decimal, ',' thousands, '/' date, ':' time.
        EXPECT_EQ(std::string({s.DecimalSeparator, s.ThousandSeparator, s.DateSeparator, s.TimeSeparator}), ".,/:");
        EXPECT_EQ(s.CurrencyString, "$");
        EXPECT_EQ(Writer->Statistic()->Result(), fail ? erFailed : erCompleted);
    }
}

// Each case sets the options that bring the wait cursor and disabled controls, or leaves them out;
// the last case also fails, to show both are undone on that path.
TEST_F(ExportRun, TheWaitCursorAndDisabledControlsComeOnlyWithTheirOptionsAndInPairs) {
    struct Case {
        const char* Name;
        TQoOptions Options;
        bool Fail;
    };
    const Case cases[] = {
        {"neither", {}, false},
        {"wait cursor", {soWaitCursor}, false},
        {"disable controls", {soDisableControls}, false},
        {"both, failed run", {soWaitCursor, soDisableControls}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine->Log.clear();
        Writer->SetOptions(c.Options);
        // Captures the loop's case by reference; this is sound because the function is only called
        // inside Execute in the same iteration.
        Engine->Value = [&](int, int) -> platform::Variant {
            if (c.Fail) throw platform::Exception("boom");
            return "v";
        };
        // A cursor of the application's own stays when the run shows no wait cursor.
        platform::Screen->SetCursor(platform::crHandPoint);
        platform::TCursor during = platform::crDefault;
        int disabledBeforePrepare = 0;
        Writer->OnPrepare = [&](TTestWriter&) {
            during = platform::Screen->Cursor();
            // Counts the disables already logged when Prepare runs, so it shows whether the
            // option's disable comes before the engine is prepared.
            disabledBeforePrepare = static_cast<int>(std::count(Engine->Log.begin(), Engine->Log.end(), "DisableControls"));
        };
        Writer->Execute();
        const bool wait = c.Options.Contains(soWaitCursor);
        const bool disable = c.Options.Contains(soDisableControls);
        EXPECT_EQ(during, wait ? platform::crHourGlass : platform::crHandPoint);
        // With a wait cursor the cursor ends at crDefault, not at the hand cursor set before, so
        // the run does not restore the earlier cursor.
        EXPECT_EQ(platform::Screen->Cursor(), wait ? platform::crDefault : platform::crHandPoint);
        EXPECT_EQ(disabledBeforePrepare, disable ? 1 : 0);
        // The writer's own pair comes on top; the run's pair closes last.
        const auto disables = std::count(Engine->Log.begin(), Engine->Log.end(), "DisableControls");
        const auto enables = std::count(Engine->Log.begin(), Engine->Log.end(), "EnableControls");
        EXPECT_EQ(disables, enables);
        // Worked example: with both options, two disables and two enables; with none, only the
        // writer's own pair, one of each.
        EXPECT_EQ(enables, 1 + (disable ? 1 : 0));
        if (disable) {
            EXPECT_EQ(Engine->Log.back(), "EnableControls");
        }
    }
}

// Window turns on the progress window through animated status; FinalStatus is what lblStatus shows
// after the run's final update.
TEST_F(ExportRun, EachOutcomeGivesItsResultFinalTextBoxAndLastProgress) {
    struct Case {
        const char* Name;
        bool Window;
        bool ShowMessage;
        const char* Outcome;  // "completed", "canceled" or "failed"
        TTbnResult Result;
        std::vector<std::string> Boxes;
        const char* FinalStatus;  // the window's last status line, when it has one
        std::size_t Rows;
    };
    // The completion text names the fixture's file name; with a window it goes to the status line
    // with " (3/3)" appended, not to a box.
    const std::string done = "The /out/report.TST file was successfully generated with exported data.";
    const Case cases[] = {
        {"completed, no window", false, true, "completed", erCompleted, {done}, "", 3},
        {"canceled, no window", false, true, "canceled", erCanceled, {"Data export was canceled by user."}, "", 2},
        {"failed, no window", false, true, "failed", erFailed, {"Error of data export.: boom"}, "", 1},
        {"failed, silent", false, false, "failed", erFailed, {}, "", 1},
        {"completed, window", true, true, "completed", erCompleted, {}, "", 3},
        {"canceled, window", true, true, "canceled", erCanceled, {}, "Data export was canceled by user. (3/3)", 2},
        // No empty final text replaces the last status of a failed run.
        {"failed, window", true, true, "failed", erFailed, {"Error of data export.: boom"}, "Exporting... (1/3)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Requests.clear();
        const std::string outcome = c.Outcome;
        Writer->SetAnimatedStatus(c.Window);
        // DefaultOptions include soShowMessage; empty options silence the outcome boxes, as the
        // "failed, silent" case shows with no box at all.
        Writer->SetOptions(c.ShowMessage ? DefaultOptions : TQoOptions{});
        Steer(outcome);
        // The after phase's OnProgress comes while the window still shows the loop's last
        // status; the window's final update, if there is one, pumps the queue and overwrites it.
        std::vector<std::string> progress;
        std::string finalStatus;
        Writer->SetOnProgress([&](TObject*, int cur, int max, bool&) {
            progress.push_back(std::to_string(cur) + "/" + std::to_string(max));
            TTestWriter& w = *Writer;
            // Only the progress call at 3/3 of a windowed run reads the status; it reads it now,
            // then once more when the queue is next pumped, to pick up the window's final text.
            if (cur != 3 || w.FProgressForm == nullptr) return;
            finalStatus = w.FProgressForm->lblStatus->Caption();
            formstest::Later([&] {
                // The window can be gone by the time this runs, so the caption is read only while
                // FProgressForm still points at it; otherwise the value from before stays.
                if (w.FProgressForm != nullptr) finalStatus = w.FProgressForm->lblStatus->Caption();
            });
        });
        Writer->Execute();
        // Pumps any still-queued read; the window is gone by then, so that read keeps finalStatus
        // as it was.
        Application->ProcessMessages();
        EXPECT_EQ(Writer->Statistic()->Result(), c.Result);
        EXPECT_EQ(BoxTexts(), c.Boxes);
        for (const TDialogRequest& r : Boxes.Requests) EXPECT_EQ(r.DlgType, platform::mtInformation);
        // A completed windowed run's status is the completion text plus " (3/3)"; the others take
        // the case's FinalStatus.
        const std::string expectedStatus =
            c.Window && outcome == "completed" ? done + " (3/3)" : std::string(c.FinalStatus);
        EXPECT_EQ(finalStatus, expectedStatus);
        EXPECT_EQ(Writer->Rows.size(), c.Rows);
        ASSERT_FALSE(progress.empty());
        // The last progress is 3/3 even after a run canceled at two rows or failed at one: the
        // after phase reports the full count.
        EXPECT_EQ(progress.back(), "3/3");
        EXPECT_EQ(Writer->FProgressForm, nullptr);
    }
}

// Without options and a window, the abort flag from OnAfterRecord stops the run after the first
// row; ProgressCanceled stays set after it, but the next Execute clears it and writes all three
// rows.
TEST_F(ExportRun, ARunStoppedWithoutAWindowEndsCanceledAndTheNextStartsUncanceled) {
    Writer->SetOptions({});
    Writer->SetOnAfterRecord([](TObject*, bool& abort) { abort = true; });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCanceled);
    EXPECT_EQ(Writer->Rows.size(), 1u);
    EXPECT_TRUE(Writer->ProgressCanceled());
    Writer->SetOnAfterRecord({});
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    EXPECT_EQ(Writer->Rows, ThreeRows);
}

// std::runtime_error is not a platform::Exception, so Execute rethrows it instead of showing a
// box; the run is still recorded as failed, OnAfterExecute still runs, and formats and cursor are
// restored.
TEST_F(ExportRun, AnErrorOutsideThePlatformsFamilyIsRecordedAsAFailureAndPassedOn) {
    Writer->DataFormats()->SetDecimalSeparator(',');
    bool afterExecute = false;
    Writer->SetOnAfterExecute([&](TObject*) { afterExecute = true; });
    Engine->Value = [](int, int) -> platform::Variant { throw std::runtime_error("not ours"); };
    EXPECT_THROW(Writer->Execute(), std::runtime_error);
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_TRUE(Boxes.Requests.empty());
    EXPECT_TRUE(afterExecute);
    EXPECT_EQ(platform::FormatSettings.DecimalSeparator, '.');
    EXPECT_EQ(platform::Screen->Cursor(), platform::crDefault);
}

// The progress window's Cancel button and its close box, each reached through an event posted
// while row 2 is read: only the run's own pumping at the next record delivers it.
TEST_F(ExportRun, CancelThroughTheWindowsButtonOrCloseBoxEndsTheRunCanceled) {
    // ShowingAtLoopEnd holds whether the window is still shown when the record loop ends: the
    // Cancel button leaves it showing, the close box hides it.
    struct Case {
        const char* Name;
        std::function<void(TfrmTbnProcess&)> Post;
        bool ShowingAtLoopEnd;
    };
    const Case cases[] = {
        {"Cancel clicked", [](TfrmTbnProcess& f) { formstest::PostClick(f.btnCancel); }, true},
        {"close box", [](TfrmTbnProcess& f) { QCoreApplication::postEvent(formstest::Widget(&f), new QCloseEvent); },
         false},
    };
    // Six rows leave rows after the one where the event is delivered, so four written rows show
    // the run stopped early.
    Engine->Count = 6;
    Writer->SetAnimatedStatus(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        bool posted = false;
        bool canceledAfterPosting = true;
        // Row 2 asks for two cells; the posted flag keeps the event to one post.
        Engine->Value = [&](int row, int) -> platform::Variant {
            if (row == 2 && !posted) {
                posted = true;
                c.Post(*Writer->FProgressForm);
                // Posting alone does not cancel: the flag stays false until the run's next window
                // update delivers the event.
                canceledAfterPosting = Writer->ProgressCanceled();
                // The window looks at its events once a display frame; the next update is due.
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
            return "v";
        };
        bool windowAtLoopEnd = false;
        bool showingAtLoopEnd = false;
        // OnLoopEnd is called after the record loop, while the window still exists, so its Showing
        // state can be read there.
        Writer->OnLoopEnd = [&](TTestWriter& w) {
            windowAtLoopEnd = w.FProgressForm != nullptr;
            showingAtLoopEnd = windowAtLoopEnd && w.FProgressForm->Showing();
        };
        bool windowAtAfterExecute = true;
        // By OnAfterExecute the window has been freed, so this records false.
        Writer->SetOnAfterExecute([&](TObject*) { windowAtAfterExecute = Writer->FProgressForm != nullptr; });
        Writer->Execute();
        EXPECT_FALSE(canceledAfterPosting);
        EXPECT_EQ(Writer->Statistic()->Result(), erCanceled);
        // Rows 0 to 2, and row 3, whose window update delivered the event.
        EXPECT_EQ(Writer->Rows.size(), 4u);
        EXPECT_TRUE(windowAtLoopEnd);
        EXPECT_EQ(showingAtLoopEnd, c.ShowingAtLoopEnd);
        EXPECT_FALSE(windowAtAfterExecute);
        EXPECT_TRUE(Boxes.Requests.empty());
    }
}

// Five rows, and a click posted at row 1 to a button on another shown form; the run's window
// updates deliver it, and the button's nested Execute is refused.
TEST_F(ExportRun, ANestedExecuteFromTheEventQueueIsRefusedAndTheRunExportsEveryRow) {
    Engine->Count = 5;
    Writer->SetAnimatedStatus(true);
    platform::TForm other(nullptr);
    platform::TButton* button = new platform::TButton(&other);
    button->SetParent(&other);
    button->SetBounds(0, 0, 80, 25);
    int clicks = 0;
    button->SetOnClick([&](TObject*) {
        ++clicks;
        Writer->Execute();
    });
    other.Show();
    Engine->Value = [&](int row, int column) -> platform::Variant {
        // Posted once, at column 0 of row 1, so exactly one click is delivered during the run.
        if (row == 1 && column == 0) formstest::PostClick(button);
        return "r" + std::to_string(row);
    };
    Writer->Execute();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    ASSERT_EQ(Writer->Rows.size(), 5u);
    // The last row is still written after the refused nested call, so the refusal neither stops
    // nor resets the outer run.
    EXPECT_EQ(Writer->Rows[4][0], "r4");
    // The refusal reaches the application's error box, and it is the only box.
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_EQ(Boxes.Requests[0].DlgType, platform::mtError);
    EXPECT_EQ(Boxes.Requests[0].Text, strExportInProgress);
    // Once the run is over the component runs again.
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
}

// The default name is the executable's folder plus "Tabulon" and the writer's extension: ".TST"
// for the test writer, ".EXP" for the base component.
TEST(TTabulonBaseComponent, TheDefaultFileNameEndsWithTheWritersExtension) {
    const std::string folder = platform::ExtractFilePath(Application->ExeName());
    EXPECT_EQ(TTestWriter(nullptr).FileName(), folder + "Tabulon.TST");
    EXPECT_EQ(TTabulonBaseComponent(nullptr).FileName(), folder + "Tabulon.EXP");
    TTabulonBaseComponent base(nullptr);
    EXPECT_EQ(base.ColumnSource(), csDBGrid);
    EXPECT_EQ(base.ActionAfterExport(), aeNone);
    EXPECT_EQ(base.Layout(), elColumnar);
    // The column collection's owner is the component itself.
    EXPECT_EQ(base.GetColumns()->GetOwner(), &base);
}

TEST(TTabulonBaseComponent, DefaultExtensionsAndTableTypeChanges) {
    const std::pair<TTableTypeExport, const char*> exts[] = {
        {teParadox, ".DB"}, {teDBase, ".DBF"}, {teText, ".TXT"},  {teHTML, ".HTM"},    {teXLS, ".XLS"},
        {teExcel, ".XLS"},  {teWord, ".DOC"},  {teSYLK, ".SLK"},  {teDIF, ".DIF"},     {teWKS, ".WK1"},
        {teQuattro, ".WQ1"}, {teSQL, ".SQL"},  {teXML, ".XML"},   {teAccess, ".MDB"},  {teClipboard, ""},
        {teRTF, ".RTF"},    {teSPSS, ".SAV"},  {tePDF, ".PDF"},   {teLDIF, ".LDIF"},
    };
    // Each table type gives its extension; teClipboard gives none.
    for (const auto& [type, ext] : exts) EXPECT_EQ(TTabulonBaseComponent::GetDefExt(type), ext);
    EXPECT_EQ(TTabulonBaseComponent::GetDefExt(static_cast<TTableTypeExport>(19)), "");

    // Changing the table type swaps the name's extension: ".DOC" becomes ".XLS"; teClipboard
    // removes it, and an empty name stays empty.
    TTestWriter w(nullptr);
    w.SetFileName("/x/Tabulon.DOC");
    w.SetTableType(teExcel);
    EXPECT_EQ(w.FileName(), "/x/Tabulon.XLS");
    EXPECT_EQ(w.TableType(), teExcel);
    w.SetTableType(teClipboard);
    EXPECT_EQ(w.FileName(), "/x/Tabulon");
    w.SetFileName("");
    w.SetTableType(teWord);
    EXPECT_EQ(w.FileName(), "");
}

// At run start a name with no extension gets the table type's; an existing one is kept even when
// it differs, and an empty name becomes just ".DOC", unlike the empty name SetTableType leaves
// alone.
TEST_F(ExportRun, AFileNameWithoutExtensionGetsTheTableTypesAtTheStartOfTheRun) {
    Writer->SetTableType(teWord);
    const std::pair<const char*, const char*> cases[] = {
        {"/out/report", "/out/report.DOC"}, {"/out/report.txt", "/out/report.txt"}, {"", ".DOC"}};
    for (const auto& [given, expected] : cases) {
        Writer->SetFileName(given);
        std::string during;
        Writer->OnPrepare = [&](TTestWriter& w) { during = w.FileName(); };
        Writer->Execute();
        EXPECT_EQ(during, expected);
    }
}

TEST_F(ExportRun, AssignCopiesTheRunSettingsButNotTheSpecificationFolder) {
    // The count handler is copied with the other settings, so the target's GetSelectedCount gives
    // 7 without a source of its own.
    TTbnGetSelectedCount counter = [](TObject*, int& count) { count = 7; };
    Writer->SetOnGetSelectedCount(counter);
    Writer->SetActionAfterExport(aeEMail);
    Writer->SetLayout(elTabularForm);
    Writer->SetExportIfEmpty(false);
    Writer->SetSpecificationDir("/specs");
    Writer->SetTableType(teWord);
    Writer->SetFileName("/out/keep.me");

    TTestWriter target(nullptr);
    target.Assign(Writer.get());
    EXPECT_EQ(target.FileName(), "/out/keep.me");
    EXPECT_EQ(target.TableType(), teWord);
    EXPECT_EQ(target.GetColumns()->Count(), 2);
    EXPECT_EQ(target.GetColumns()->GetColumn(1)->FieldName(), "B");
    EXPECT_EQ(target.GetDataEngine(), Engine.get());
    EXPECT_EQ(target.ColumnSource(), csDataEngine);
    EXPECT_EQ(target.ActionAfterExport(), aeEMail);
    EXPECT_EQ(target.Layout(), elTabularForm);
    EXPECT_FALSE(target.ExportIfEmpty());
    // SpecificationDir is the one setting here that Assign does not copy; the target keeps its
    // empty folder.
    EXPECT_EQ(target.SpecificationDir(), "");
    EXPECT_EQ(target.GetSelectedCount(), 7);

    // From a component without a row source only the base settings come over.
    TTbnCustomBaseComponent plain(nullptr);
    plain.SetKeyGenerator("plain");
    // The plain component has no engine or columns, so the target keeps its own; the file name
    // keeps its stem and gets ".DB" from the base copy.
    target.Assign(&plain);
    EXPECT_EQ(target.KeyGenerator(), "plain");
    EXPECT_EQ(target.GetDataEngine(), Engine.get());
    EXPECT_EQ(target.GetColumns()->Count(), 2);
    EXPECT_EQ(target.FileName(), "/out/keep.DB");  // the base copy sets teParadox
}

// Destroying the engine clears the writer's pointer to it, so the next run reports the engine as
// not specified instead of using a freed object.
TEST_F(ExportRun, ARemovedEngineIsForgottenAndTheNextRunNamesIt) {
    Engine.reset();
    EXPECT_EQ(Writer->GetDataEngine(), nullptr);
    Writer->Execute();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error of data export.: Property DataEngine is not specified."});
}

// With no grid, dataset or engine, the helpers give zero and null; handlers, once set, are asked
// first and decide the answers.
TEST_F(ExportRun, SelectionHelpersAskTheHandlersFirstAndGiveNothingWithoutASource) {
    EXPECT_EQ(Writer->GetSelectedCount(), 0);
    EXPECT_EQ(Writer->GetNextSelected(0), nullptr);
    EXPECT_EQ(Writer->GetDS(), nullptr);
    int marker = 0;
    // selected comes in as null and is set only for index 2, so other indexes stay null.
    Writer->SetOnGetNextSelected([&](TObject*, int index, void*& selected) {
        EXPECT_EQ(selected, nullptr);
        if (index == 2) selected = &marker;
    });
    // count comes in as zero; the handler's value is what GetSelectedCount returns.
    Writer->SetOnGetSelectedCount([](TObject*, int& count) {
        EXPECT_EQ(count, 0);
        count = 3;
    });
    EXPECT_EQ(Writer->GetNextSelected(2), &marker);
    EXPECT_EQ(Writer->GetSelectedCount(), 3);
}

// Runs over a dataset and over a grid showing it: the engine is made for the run, owned by
// the component and freed after it.
TEST_F(ExportRun, DatasetAndGridRunsMakeTheirEngineAndFreeIt) {
    TPeopleGrid shown;
    platform::TClientDataSet* people = shown.People.get();
    platform::TDBGrid& grid = shown.Grid;
    struct Case {
        TColumnSource Source;
        const char* EngineClass;
    };
    for (const Case& c : {Case{csDataSet, "TTbnDatasetDataEngine"}, Case{csDBGrid, "TTbnDBGridDataEngine"}}) {
        SCOPED_TRACE(c.EngineClass);
        Writer->GetColumns()->Clear();
        Writer->SetColumnSource(c.Source);
        Writer->SetDataSet(people);
        Writer->SetDBGrid(&grid);
        // The weak reference turns false once the made engine is freed, showing the run frees what
        // it made.
        TComponentRef<TTbnCustomDataEngine> engine;
        std::string engineClass;
        platform::TDataSet* ds = nullptr;
        Writer->OnPrepare = [&](TTestWriter& w) {
            engine = w.FSourceEngine;
            engineClass = w.FSourceEngine->ClassName();
            EXPECT_EQ(w.FSourceEngine->Owner(), &w);
            // GetDS gives the dataset in both cases, for the grid through its data source.
            ds = w.GetDS();
        };
        Writer->Execute();
        EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
        EXPECT_EQ(engineClass, c.EngineClass);
        EXPECT_FALSE(engine);
        EXPECT_EQ(ds, people);
        EXPECT_EQ(Writer->Rows, (std::vector<std::vector<std::string>>{{"A", "10"}, {"B", "20"}, {"C", "30"}}));
        EXPECT_EQ(Writer->GetColumns()->Count(), 0);
        EXPECT_EQ(Writer->FSourceEngine, nullptr);
    }
}

// SetDBGrid refuses a control that is not a grid with an error naming it and keeps the grid set
// before; a grid that is destroyed is forgotten.
TEST_F(ExportRun, AGridIsCheckedWhenSetAndForgottenWhenItGoes) {
    auto people = dbtest::People(3);
    platform::TDataSource source(nullptr);
    source.SetDataSet(people.get());
    auto grid = std::make_unique<platform::TDBGrid>(nullptr);
    grid->SetDataSource(&source);
    Writer->SetDBGrid(grid.get());

    platform::TPanel panel(nullptr);
    panel.SetName("pnlNotAGrid");
    EXPECT_EQ(testsupport::MessageOf([&] { Writer->SetDBGrid(&panel); }),
              "Assigned DBGrid (pnlNotAGrid) is not a supported type");
    EXPECT_EQ(Writer->GetDBGrid(), grid.get());

    // The grid's selection, without a handler.
    grid->SetOptions(grid->Options().Include(platform::dgMultiSelect));
    for (int i = 0; i < 3; ++i) {
        grid->SelectedRows()->SetCurrentRowSelected(true);
        people->Next();
    }
    EXPECT_EQ(Writer->GetSelectedCount(), 3);
    // Without a handler, GetNextSelected gives the address of the grid's own bookmark at that
    // index.
    EXPECT_EQ(*static_cast<platform::TBookmark*>(Writer->GetNextSelected(2)), grid->SelectedRows()->Items(2));

    // Destroying the grid clears the writer's pointer, so the count drops to zero and a grid run
    // reports the grid as missing.
    grid.reset();
    EXPECT_EQ(Writer->GetDBGrid(), nullptr);
    EXPECT_EQ(Writer->GetSelectedCount(), 0);
    Writer->SetColumnSource(csDBGrid);
    Writer->Execute();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error of data export.: Property DBGrid is not specified."});
}

// With the progress window a negative record count from the engine counts as none: the last
// progress is 0/0.
TEST_F(ExportRun, ANegativeRecordCountIsReportedAsNone) {
    // With Count at -5 the run still completes, treating the count as zero.
    Engine->Count = -5;
    Writer->SetAnimatedStatus(true);
    std::vector<std::string> progress;
    Writer->SetOnProgress([&](TObject*, int cur, int max, bool&) {
        progress.push_back(std::to_string(cur) + "/" + std::to_string(max));
    });
    Writer->Execute();
    // On failure the boxes' texts are printed, to show why the run did not complete.
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "0/0");
}

// Makes the progress window's form file unreadable while it lives, as a damaged resource
// would: the window cannot be built.
class TUnreadableProgressForm {
public:
    // Saves the real form text, then overwrites it; the destructor puts it back, and copying is
    // deleted so only one object restores it.
    TUnreadableProgressForm() : FSaved(Text()) { Text() = "not a form file"; }
    ~TUnreadableProgressForm() { Text() = FSaved; }
    TUnreadableProgressForm(const TUnreadableProgressForm&) = delete;
    TUnreadableProgressForm& operator=(const TUnreadableProgressForm&) = delete;

private:
    // Looks up the stored form text by the window's class name and casts const away so the text
    // can be changed in place; a missing resource throws a logic_error.
    static std::string& Text() {
        const std::string* text = platform::FindFormResource("TfrmTbnProcess");
        if (text == nullptr) throw std::logic_error("the progress window has no form resource");
        return const_cast<std::string&>(*text);
    }
    std::string FSaved;
};

// A progress window that cannot be made is reported in an error box whatever soShowMessage
// says, in the library's own text that no language handler replaces; the run goes on without
// it, its cancel state is the component's, and it ends as a run without a window does.
TEST_F(ExportRun, WithoutTheProgressWindowTheRunGoesOnAndEndsAsWithoutOne) {
    struct Case {
        const char* Name;
        bool ShowMessage;
        const char* Outcome;  // "completed", "canceled" or "failed"
        TTbnResult Result;
        std::vector<std::string> Boxes;  // after the load error
        std::size_t Rows;
    };
    const std::string done = "The /out/report.TST file was successfully generated with exported data.";
    const Case cases[] = {
        {"completed", true, "completed", erCompleted, {done}, 3},
        {"completed, silent", false, "completed", erCompleted, {}, 3},
        {"canceled", true, "canceled", erCanceled, {"Data export was canceled by user."}, 2},
        {"failed", true, "failed", erFailed, {"Error of data export.: boom"}, 1},
    };
    TUnreadableProgressForm unreadable;
    // Animated status asks for the window each run, so each run meets the load error.
    Writer->SetAnimatedStatus(true);
    // A handler that rewrites one language text; the first box still has the library's wording, so
    // that text does not pass through it.
    Writer->SetOnGetLanguageString([](TObject*, int id, std::string& text) {
        if (id == 9) text = "a text of the handler's";
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.Requests.clear();
        Writer->SetOptions(c.ShowMessage ? DefaultOptions : TQoOptions{});
        Steer(c.Outcome);
        std::vector<std::string> progress;
        Writer->SetOnProgress([&](TObject*, int cur, int max, bool&) {
            progress.push_back(std::to_string(cur) + "/" + std::to_string(max));
        });
        Writer->Execute();
        EXPECT_EQ(Writer->Statistic()->Result(), c.Result);
        EXPECT_EQ(Writer->Rows.size(), c.Rows);
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), "3/3");
        EXPECT_EQ(Writer->FProgressForm, nullptr);
        // The load error box comes first in every case, silent ones too; the outcome boxes follow
        // as in a run without a window.
        ASSERT_FALSE(Boxes.Requests.empty());
        EXPECT_EQ(Boxes.Requests[0].Text, "Can't create a process dialog");
        EXPECT_EQ(Boxes.Requests[0].DlgType, platform::mtError);
        EXPECT_EQ(Boxes.Requests[0].Buttons, platform::TMsgDlgButtons{platform::mbOK});
        const std::vector<std::string> texts = BoxTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), c.Boxes);
    }
}

// The grid engine with SelectedRecord walks the grid's selection only: a grid with nothing
// selected (or none to select) gives no record at all, not the current one or the whole
// dataset, and the dataset stays where it stood.
TEST_F(ExportRun, AGridWithoutASelectionGivesNoRecordWithSelectedRecord) {
    TPeopleGrid shown;
    platform::TClientDataSet* people = shown.People.get();
    platform::TDBGrid& grid = shown.Grid;
    struct Case {
        const char* Name;
        bool MultiSelect;
        bool SelectLast;
        std::vector<std::vector<std::string>> Rows;
        const char* Progress;
    };
    const Case cases[] = {
        {"nothing selected", true, false, {}, "0/0"},
        {"a grid without multiple selection", false, false, {}, "0/0"},
        {"the last row selected", true, true, {{"C", "30"}}, "1/1"},
    };
    Writer->GetColumns()->Clear();
    Writer->SetColumnSource(csDBGrid);
    Writer->SetDBGrid(&grid);
    Writer->SetSelectedRecord(true);
    Writer->SetAnimatedStatus(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Multi-select is switched per case and the selection cleared, so one case's selection
        // does not carry into the next.
        grid.SetOptions(c.MultiSelect ? grid.Options().Include(platform::dgMultiSelect)
                                      : grid.Options().Exclude(platform::dgMultiSelect));
        grid.SelectedRows()->Clear();
        // Only the last row is marked, when the case asks for it; the dataset then moves back to
        // the second row.
        people->Last();
        if (c.SelectLast) grid.SelectedRows()->SetCurrentRowSelected(true);
        people->First();
        people->Next();
        std::string progress;
        Writer->SetOnProgress([&](TObject*, int cur, int max, bool&) {
            progress = std::to_string(cur) + "/" + std::to_string(max);
        });
        Writer->Execute();
        EXPECT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        EXPECT_EQ(Writer->Rows, c.Rows);
        // The progress reports the selection's size: 0/0 with nothing selected, 1/1 with one row.
        EXPECT_EQ(progress, c.Progress);
        EXPECT_EQ(people->FieldByName("NAME")->AsString(), "B");
    }
}

TEST(TTabulonBaseComponent, PublishesTheRowSourceColumnsAndSpecificationSettings) {
    // The published list starts with the inherited entries, so dropping that many from the front
    // leaves the component's own, in order.
    const std::vector<std::string> list = coretest::PublishedOf(TTabulonBaseComponent::StaticClass());
    const auto inherited = static_cast<long>(coretest::PublishedOf(TTbnCustomBaseComponent::StaticClass()).size());
    const std::vector<std::string> own(list.begin() + inherited, list.end());
    EXPECT_EQ(own, (std::vector<std::string>{
                       "DBGrid: TCustomControl",
                       "DataSet: TDataSet",
                       "DataEngine: TTbnCustomDataEngine",
                       "ColumnSource: TColumnSource",
                       "OnGetNextSelected: TMethod",
                       "OnGetSelectedCount: TMethod",
                       "OnBeforeLoadSpecification: TMethod",
                       "OnAfterLoadSpecification: TMethod",
                       "OnBeforeSaveSpecification: TMethod",
                       "OnAfterSaveSpecification: TMethod",
                       "SpecificationDir: string",
                       "Columns: TTbnColumns",
                   }));
}
