// The row source of a run: which engine reads it, the grid check, and the selection and
// dataset that writers may ask for. The grid engines are chosen by the grid's kind, as
// PropIsDBGrid reported it when the grid was set.
#include "library/core/ExportDS.h"
#include "library/engines/TbnEngDB.h"
#include "library/engines/TbnEngWW.h"
#include "platform/db/DataSet.h"
#include "platform/forms/Control.h"
#include "platform/forms/DBGrids.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/RtlConsts.h"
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
        case csDBGrid: {
            if (FDBGrid == nullptr) RaiseMissing(*this, "DBGrid");
            // A plain grid must be the platform's data-aware grid: checked before anything is made.
            platform::TDBGrid* plain = nullptr;
            if (!FIsWWGrid && !FIsAdvGrid) {
                plain = dynamic_cast<platform::TDBGrid*>(FDBGrid);
                if (plain == nullptr) throw platform::EInvalidCast(platform::rtlconsts::SInvalidCast);
            }
            // Owned by the component from the start, so a setter that raises leaks nothing.
            if (FIsWWGrid) {
                auto* engine = new TTbnwwDBGridDataEngine(this);
                FSourceEngine = engine;
                FSteps.EngineOwned = true;
                engine->SetDBGrid(FDBGrid);
            } else if (FIsAdvGrid) {
                auto* engine = new TTbnDBAdvStringGridDataEngine(this);
                FSourceEngine = engine;
                FSteps.EngineOwned = true;
                engine->SetDBGrid(FDBGrid);
            } else {
                auto* engine = new TTbnDBGridDataEngine(this);
                FSourceEngine = engine;
                FSteps.EngineOwned = true;
                engine->SetDBGrid(plain);
            }
            break;
        }
        case csDataSet: {
            if (FDataSet == nullptr) RaiseMissing(*this, "Dataset");
            auto* engine = new TTbnDatasetDataEngine(this);
            FSourceEngine = engine;
            FSteps.EngineOwned = true;
            engine->SetDataset(FDataSet);
            break;
        }
        default:
            if (FDataEngine == nullptr) RaiseMissing(*this, "DataEngine");
            FSourceEngine = FDataEngine;
            break;
    }
    FSourceEngine->SetSelectedRecord(SelectedRecord());
}

void TTabulonBaseComponent::SetDBGrid(platform::TCustomControl* value) {
    if (value != nullptr) {
        // A rejected control changes nothing, the kind flags included: they must keep
        // describing the grid that stays.
        bool ww = false;
        bool adv = false;
        if (!PropIsDBGrid(value, ww, adv))
            throw platform::Exception(platform::Format(GetLanguageString(1), {value->Name()}));
        FIsWWGrid = ww;
        FIsAdvGrid = adv;
    }
    FDBGrid = value;
    if (value != nullptr) value->FreeNotification(this);
}

platform::TDataSet* TTabulonBaseComponent::GetDS() const {
    if (auto* engine = dynamic_cast<TTbnCustomDBDataEngine*>(FSourceEngine)) return engine->GetDataset();
    if (FColumnSource == csDataSet) return FDataSet;
    return GetPropAsDataSet(FDBGrid);
}

void* TTabulonBaseComponent::GetNextSelected(int Index) {
    if (FOnGetNextSelected) {
        void* selected = nullptr;
        FOnGetNextSelected(this, Index, selected);
        return selected;
    }
    if (FIsWWGrid || FIsAdvGrid) return nullptr;
    if (auto* grid = dynamic_cast<platform::TCustomDBGrid*>(FDBGrid))
        return const_cast<platform::TBookmark*>(&grid->SelectedRows()->Items(Index));
    return nullptr;
}

int TTabulonBaseComponent::GetSelectedCount() {
    if (FOnGetSelectedCount) {
        int count = 0;
        FOnGetSelectedCount(this, count);
        return count;
    }
    if (FIsWWGrid || FIsAdvGrid) return 0;
    if (auto* grid = dynamic_cast<platform::TCustomDBGrid*>(FDBGrid)) return grid->SelectedRows()->Count();
    return 0;
}

}  // namespace tabulon
