// The progress window of an export run: a small dialog that stays on top, plays the copy-files
// animation above a status line, shows a progress bar and offers a Cancel button. It is shown
// without modality; the run sets its status and bar at every update and lets it paint and pumps
// the event queue at the display's pace, which is how a press of Cancel (or Esc, or the close
// box) reaches it: each only raises the window's cancel flag, which the export component reads
// before its next record. Built from its form file.
#pragma once

#include <chrono>
#include <optional>

#include "platform/classes/MemberTable.h"
#include "platform/forms/Form.h"

namespace platform {
class TAnimate;
class TBevel;
class TButton;
class TLabel;
class TProgressBar;
}  // namespace platform

namespace tabulon {

class TTabulonBaseComponent;

class TfrmTbnProcess : public platform::TForm {
    PLATFORM_CLASS(TfrmTbnProcess, platform::TForm)
public:
    explicit TfrmTbnProcess(platform::TComponent* AOwner) : TForm(AOwner) {}
    static const platform::TMemberTable& Members();

    // Makes the animation (owned by the window, above the status line) and clears the flag.
    void FormCreate(platform::TObject* Sender);
    // Raises the cancel flag; the window stays open.
    void btnCancelClick(platform::TObject* Sender);
    // Raises the cancel flag and leaves the close action as it comes, so the window is hidden,
    // not freed.
    void FormClose(platform::TObject* Sender, platform::TCloseAction& Action);

    platform::TProgressBar* ProgressBar = nullptr;
    platform::TButton* btnCancel = nullptr;
    platform::TBevel* Bevel = nullptr;
    platform::TLabel* lblStatus = nullptr;

private:
    // The component that shows the window reads and sets the flag and drives the animation.
    friend class TTabulonBaseComponent;

    platform::TAnimate* FAnimate = nullptr;
    bool FCanceled = false;
    // When the window last painted and saw its events; unset until the first update.
    std::optional<std::chrono::steady_clock::time_point> FLastShown;
};

}  // namespace tabulon
