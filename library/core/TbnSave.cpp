// The save-specification dialog: its form-file bindings and the file-name button.
#include "library/core/TbnSave.h"

#include "library/core/TbnUtils.h"
#include "platform/forms/Bevel.h"
#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Label.h"

namespace tabulon {

using namespace platform;

PLATFORM_IMPLEMENT_CLASS(TfrmTbnSaveSpec, TForm)

const TMemberTable& TfrmTbnSaveSpec::Members() {
    static const TMemberTable table = TMemberTable()
                                          .Method("btnFileNameClick", &TfrmTbnSaveSpec::btnFileNameClick)
                                          .Field("bvlButtons", &TfrmTbnSaveSpec::bvlButtons)
                                          .Field("lblSpecName", &TfrmTbnSaveSpec::lblSpecName)
                                          .Field("lblFileName", &TfrmTbnSaveSpec::lblFileName)
                                          .Field("btnOk", &TfrmTbnSaveSpec::btnOk)
                                          .Field("btnCancel", &TfrmTbnSaveSpec::btnCancel)
                                          .Field("edSpecName", &TfrmTbnSaveSpec::edSpecName)
                                          .Field("edFileName", &TfrmTbnSaveSpec::edFileName)
                                          .Field("btnFileName", &TfrmTbnSaveSpec::btnFileName);
    return table;
}

void TfrmTbnSaveSpec::btnFileNameClick(TObject*) {
    std::string fileName = edFileName->Text();
    if (TbnOpenSaveFileDialog(Handle(), "tbn", FSpecFilter, "", "", fileName, false)) edFileName->SetText(fileName);
}

}  // namespace tabulon
