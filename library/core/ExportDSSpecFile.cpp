// Specification files of TTabulonBaseComponent: the file around the text, its four events and
// the dialogs that ask for the names.
#include <memory>

#include "library/core/ExCnst.h"
#include "library/core/ExportDS.h"
#include "library/core/TbnSave.h"
#include "library/core/TbnUtils.h"
#include "platform/classes/SafeFileStream.h"
#include "platform/classes/Stream.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "platform/forms/Edit.h"
#include "platform/forms/Label.h"
#include "platform/rtl/FileName.h"

namespace tabulon {

namespace {

// The filter of the open and save dialogs: specification files, then all files.
std::string SpecificationFilter() { return strESpecCaption + "|*.TBN|" + strAllFiles; }

}  // namespace

void TTabulonBaseComponent::SaveSpecification(const std::string& ASpecName, const std::string& AFileName,
                                              bool AShowDialog) {
    std::string specName = ASpecName;
    std::string fileName = AFileName;
    if (AShowDialog) {
        const std::unique_ptr<TfrmTbnSaveSpec> dialog(platform::TCustomForm::Create<TfrmTbnSaveSpec>(nullptr));
        dialog->SetCaption(strESpecCaption);
        dialog->lblSpecName->SetCaption(strESpecCaption);
        dialog->edSpecName->SetText(!specName.empty() ? specName : strESpecCaption);
        dialog->lblFileName->SetCaption(strFileName);
        if (!fileName.empty()) {
            dialog->edFileName->SetText(fileName);
        } else {
            // SpecificationDir is taken as it stands, its closing separator included.
            const std::string folder = !FSpecificationDir.empty()
                                           ? FSpecificationDir
                                           : platform::ExtractFilePath(platform::Application->ExeName());
            dialog->edFileName->SetText(folder + DefaultSpecificationName);
        }
        dialog->btnOk->SetCaption(strBtnOk);
        dialog->btnCancel->SetCaption(strBtnCancel);
        dialog->FSpecFilter = SpecificationFilter();
        // Only OK takes the names typed; any other end keeps those passed in.
        if (dialog->ShowModal() == platform::mrOk) {
            fileName = dialog->edFileName->Text();
            specName = dialog->edSpecName->Text();
        }
    }
    if (fileName.empty() || specName.empty()) return;
    if (FOnBeforeSaveSpecification) FOnBeforeSaveSpecification(this, fileName);
    platform::TStringStream text;
    SaveSpecificationToStream(text, specName);
    {
        // The text is complete before the file is touched, and the file takes the old one's
        // place only once all of it is written: a full disk leaves the old file as it was.
        platform::TSafeFileStream file(fileName);
        file.WriteBuffer(text.DataString().data(), static_cast<std::int64_t>(text.DataString().size()));
        file.Commit();
    }
    if (FOnAfterSaveSpecification) FOnAfterSaveSpecification(this, fileName);
}

void TTabulonBaseComponent::LoadSpecification(const std::string& AFileName) {
    std::string fileName = AFileName;
    if (fileName.empty()) {
        std::string chosen;
        if (TbnOpenSaveFileDialog(platform::Application->Handle(), "tbn", SpecificationFilter(), "", "", chosen, true))
            fileName = chosen;
    }
    if (fileName.empty() || !platform::FileExists(fileName)) return;
    if (FOnBeforeLoadSpecification) FOnBeforeLoadSpecification(this, fileName);
    {
        platform::TFileStream file(fileName, platform::fmOpenRead | platform::fmShareDenyWrite);
        LoadSpecificationFromStream(file);
    }
    if (FOnAfterLoadSpecification) FOnAfterLoadSpecification(this, fileName);
}

}  // namespace tabulon
