// The progress window of a run and its cancel state, as TTabulonBaseComponent drives them. The
// cancel state is one flag per run: the window's while a window exists, else the component's
// own, so that OnProgress and OnAfterRecord can stop a run that shows no window.
#include <chrono>
#include <optional>
#include <utility>

#include "library/core/ExCnst.h"
#include "library/core/ExportDS.h"
#include "library/core/TbnStat.h"
#include "platform/forms/Animate.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Label.h"
#include "platform/forms/ProgressBar.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using platform::Application;

namespace {

// The longest that a run goes on between two repaints of its progress window.
constexpr std::chrono::milliseconds ProgressFrameInterval{20};

}  // namespace

bool TTabulonBaseComponent::CreateProgressDlg(const std::string& ACaption, const std::string& AText,
                                              const std::string& ACancelCaption, int AMin, int AMax,
                                              int APosition) {
    FCanceled = false;
    try {
        DestroyProgressDlg();
        FProgressForm = platform::TCustomForm::Create<TfrmTbnProcess>(Application);
        // Told when the application frees its windows, so that the reference never dangles.
        FProgressForm->FreeNotification(this);
        Application->ProcessMessages();
        if (FProgressForm == nullptr) return false;
        FProgressForm->SetCaption(ACaption);
        FProgressForm->lblStatus->SetCaption(AText);
        FProgressForm->btnCancel->SetCaption(ACancelCaption);
        platform::TProgressBar& bar = *FProgressForm->ProgressBar;
        bar.SetMin(AMin);
        bar.SetMax(AMax);
        bar.SetPosition(APosition);
        bar.SetVisible(AMin != 0 || AMax != 0);
        FProgressForm->FAnimate->SetActive(true);
        FProgressForm->Show();
        Application->ProcessMessages();
        return FProgressForm != nullptr;
    } catch (const std::exception&) {
        // Read by name: no language handler can hide that the window is missing.
        platform::MessageDlg(strLoadError, platform::mtError, {platform::mbOK}, 0);
        delete std::exchange(FProgressForm, nullptr);
        return false;
    }
}

bool TTabulonBaseComponent::UpdateProgressDlg(const std::string& AText, int ACurrent) {
    const int step = Statistic()->UpdateStep();
    if (step > 0 && ACurrent % step != 0) return true;
    if (FProgressForm == nullptr) return false;
    FProgressForm->lblStatus->SetCaption(AText + " (" + platform::IntToStr(ACurrent) + "/" +
                                         platform::IntToStr(FProgressForm->ProgressBar->Max()) + ")");
    FProgressForm->ProgressBar->SetPosition(ACurrent);
    // A repaint and a pump cost far more than a record: they happen at the first update, at the
    // last (the bar full) and otherwise once a display frame or so, which is as often as a
    // person sees the window change or can press Cancel.
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point>& lastShown = FProgressForm->FLastShown;
    if (lastShown && ACurrent != FProgressForm->ProgressBar->Max() && now - *lastShown < ProgressFrameInterval)
        return true;
    lastShown = now;
    FProgressForm->Update();
    // Where Cancel, the close box and the application's other windows are handled.
    Application->ProcessMessages();
    return true;
}

bool TTabulonBaseComponent::DestroyProgressDlg() {
    if (FProgressForm == nullptr) return false;
    try {
        TfrmTbnProcess* form = std::exchange(FProgressForm, nullptr);
        form->RemoveFreeNotification(this);
        form->FAnimate->SetActive(false);
        delete form;
        Application->ProcessMessages();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TTabulonBaseComponent::ProgressCanceled() const {
    return FProgressForm != nullptr ? FProgressForm->FCanceled : FCanceled;
}

void TTabulonBaseComponent::SetProgressCanceled(bool value) {
    if (FProgressForm != nullptr)
        FProgressForm->FCanceled = value;
    else
        FCanceled = value;
}

void TTabulonBaseComponent::RunRecordLoop(const std::function<void()>& WriteRecord,
                                          const std::function<void()>& AfterNext) {
    TTbnCustomDataEngine& engine = *FSourceEngine;
    TTbnStatistic& statistic = *Statistic();
    const auto restore = [&] {
        try {
            engine.RestorePosition();
        } catch (...) {
            engine.EnableControls();
            throw;
        }
        engine.EnableControls();
    };
    try {
        engine.DisableControls();
        engine.SavePosition();
        engine.First();
        statistic.SetTotalCount(0);
        while (!ProgressCanceled() && !engine.Eof()) {
            if (AnimatedStatus()) UpdateProgressDlg(GetLanguageString(8), statistic.TotalCount());
            bool accept = true;
            if (OnBeforeRecord()) OnBeforeRecord()(this, accept);
            if (accept) {
                if (OnProgress()) {
                    bool abort = false;
                    OnProgress()(this, statistic.TotalCount(), engine.RecordCount(), abort);
                    if (abort) SetProgressCanceled(true);
                }
                statistic.SetTotalCount(statistic.TotalCount() + 1);
                WriteRecord();
            }
            engine.Next();
            if (AfterNext) AfterNext();
            bool abort = false;
            if (OnAfterRecord()) OnAfterRecord()(this, abort);
            if (abort) SetProgressCanceled(true);
        }
    } catch (...) {
        // The record's error wins over one of the engine on the way out.
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
}

}  // namespace tabulon
