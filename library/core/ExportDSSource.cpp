// The row source of a run: which engine reads it, the grid check, and the selection and
// dataset that writers may ask for.
#include "library/core/ExCnst.h"
#include "library/core/ExportDS.h"
#include "platform/db/DataSet.h"
#include "platform/forms/Control.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

namespace {

// The library's failure for a source property left empty.
[[noreturn]] void RaiseMissing(TTbnCustomBaseComponent& component, const char* name) {
    throw platform::Exception(platform::Format(component.GetLanguageString(0), {std::string(name)}));
}

}  // namespace

void TTabulonBaseComponent::CreateSourceDataEngine() {
    switch (FColumnSource) {
        case csDBGrid:
            if (FDBGrid == nullptr) RaiseMissing(*this, "DBGrid");
            throw platform::EInvalidOperation("grid engines are not available");
        case csDataSet:
            if (FDataSet == nullptr) RaiseMissing(*this, "Dataset");
            throw platform::EInvalidOperation("dataset engines are not available");
        default:
            if (FDataEngine == nullptr) RaiseMissing(*this, "DataEngine");
            FSourceEngine = FDataEngine;
            break;
    }
    FSourceEngine->SetSelectedRecord(SelectedRecord());
}

void TTabulonBaseComponent::SetDBGrid(platform::TCustomControl* value) {
    FDBGrid = value;
    if (value != nullptr) value->FreeNotification(this);
}

platform::TDataSet* TTabulonBaseComponent::GetDS() const {
    if (FColumnSource == csDataSet) return FDataSet;
    return nullptr;
}

void* TTabulonBaseComponent::GetNextSelected(int Index) {
    void* selected = nullptr;
    if (FOnGetNextSelected) {
        FOnGetNextSelected(this, Index, selected);
        return selected;
    }
    return nullptr;
}

int TTabulonBaseComponent::GetSelectedCount() {
    int count = 0;
    if (FOnGetSelectedCount) {
        FOnGetSelectedCount(this, count);
        return count;
    }
    return 0;
}

}  // namespace tabulon
