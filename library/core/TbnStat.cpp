// The progress window: its form-file bindings and the three handlers that the file names.
#include "library/core/TbnStat.h"

#include "platform/forms/Animate.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/Label.h"
#include "platform/forms/ProgressBar.h"

namespace tabulon {

using namespace platform;

PLATFORM_IMPLEMENT_CLASS(TfrmTbnProcess, TForm)

const TMemberTable& TfrmTbnProcess::Members() {
    static const TMemberTable table = TMemberTable()
                                          .Method("FormCreate", &TfrmTbnProcess::FormCreate)
                                          .Method("btnCancelClick", &TfrmTbnProcess::btnCancelClick)
                                          .Method("FormClose", &TfrmTbnProcess::FormClose)
                                          .Field("ProgressBar", &TfrmTbnProcess::ProgressBar)
                                          .Field("btnCancel", &TfrmTbnProcess::btnCancel)
                                          .Field("Bevel", &TfrmTbnProcess::Bevel)
                                          .Field("lblStatus", &TfrmTbnProcess::lblStatus);
    return table;
}

void TfrmTbnProcess::FormCreate(TObject*) {
    FAnimate = new TAnimate(this);
    FAnimate->SetBounds(8, 4, 427, 45);
    FAnimate->SetParent(this);
    FAnimate->SetActive(false);
    FAnimate->SetAutoSize(false);
    FAnimate->SetCommonAVI(aviCopyFiles);
    // The clip loops over its frames up to this one.
    FAnimate->SetStopFrame(34);
    FAnimate->SetParentColor(true);
    FAnimate->SetTransparent(true);
    FCanceled = false;
}

void TfrmTbnProcess::btnCancelClick(TObject*) { FCanceled = true; }

void TfrmTbnProcess::FormClose(TObject*, TCloseAction&) { FCanceled = true; }

}  // namespace tabulon
