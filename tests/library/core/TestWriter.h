// A writer for the run tests: its Prepare walks the run's engine in the order the writers'
// record loops keep (DisableControls, SavePosition, First; per record IsDataRow,
// FindFieldByColumn, GetFieldValue and DataTypeByColumn for each visible column, then Next;
// RestorePosition, EnableControls), updates the progress window and tests the cancel state
// before every record, and keeps each row's cell texts in memory. A recording virtual engine
// writes every engine call it gets into a log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "platform/db/Field.h"
#include "platform/rtl/Variant.h"

namespace coretest {

class TTestWriter : public tabulon::TTabulonBaseComponent {
public:
    explicit TTestWriter(platform::TComponent* AOwner) : TTabulonBaseComponent(AOwner, ".TST") {}
    std::string Extension() const override { return ".TST"; }

    using TTabulonBaseComponent::CreateProgressDlg;
    using TTabulonBaseComponent::DestroyProgressDlg;
    using TTabulonBaseComponent::FProgressForm;
    using TTabulonBaseComponent::FRecordCount;
    using TTabulonBaseComponent::FSourceEngine;
    using TTabulonBaseComponent::FVisibleColumnCount;
    using TTabulonBaseComponent::ProgressCanceled;
    using TTabulonBaseComponent::SetProgressCanceled;
    using TTabulonBaseComponent::UpdateProgressDlg;

    void Prepare() override {
        Rows.clear();
        tabulon::TTbnCustomDataEngine& engine = *FSourceEngine;
        if (OnPrepare) OnPrepare(*this);
        engine.DisableControls();
        engine.SavePosition();
        // The engine gets its position and controls back however the walk ends.
        struct TRestore {
            tabulon::TTbnCustomDataEngine& Engine;
            ~TRestore() {
                Engine.RestorePosition();
                Engine.EnableControls();
            }
        } restore{engine};
        engine.First();
        int record = 0;
        while (!ProgressCanceled() && !engine.Eof()) {
            if (AnimatedStatus()) UpdateProgressDlg(GetLanguageString(8), record);
            if (OnProgress()) {
                bool abort = false;
                OnProgress()(this, record, engine.RecordCount(), abort);
                if (abort) SetProgressCanceled(true);
            }
            std::vector<std::string> row;
            for (int i = 0; i < GetColumns()->Count(); ++i) {
                tabulon::TTbnColumn* column = GetColumns()->GetColumn(i);
                if (!column->Visible()) continue;
                engine.IsDataRow(record);
                platform::TField* field = engine.FindFieldByColumn(column);
                const platform::Variant value =
                    field != nullptr ? field->AsVariant() : engine.GetFieldValue(column);
                engine.DataTypeByColumn(column);
                row.push_back(field != nullptr ? GetFieldStr(field) : platform::VarToStr(value));
            }
            Rows.push_back(row);
            engine.Next();
            ++record;
            bool abort = false;
            if (OnAfterRecord()) OnAfterRecord()(this, abort);
            if (abort) SetProgressCanceled(true);
        }
        if (OnLoopEnd) OnLoopEnd(*this);
    }

    std::vector<std::vector<std::string>> Rows;
    std::function<void(TTestWriter&)> OnPrepare;  // inside Prepare, before the walk
    std::function<void(TTestWriter&)> OnLoopEnd;  // after the last record, before the engine is restored
};

// A virtual engine over `Count` rows whose value of column c in row r is "r<r>c<c>" (or what
// Value answers); every engine call goes into Log.
class TRecordingEngine : public tabulon::TTbnVirtualDataEngine {
public:
    explicit TRecordingEngine(platform::TComponent* AOwner) : TTbnVirtualDataEngine(AOwner) {
        SetOnCount([this](platform::TObject*, int& count) { count = Count; });
    }

    void DisableControls() override { Log.push_back("DisableControls"); }
    void EnableControls() override { Log.push_back("EnableControls"); }
    void SavePosition() override { Log.push_back("SavePosition"); }
    void RestorePosition() override { Log.push_back("RestorePosition"); }
    void First() override {
        Log.push_back("First");
        TTbnVirtualDataEngine::First();
    }
    void Next() override {
        Log.push_back("Next");
        TTbnVirtualDataEngine::Next();
    }
    bool IsDataRow(int Index) override {
        Log.push_back("IsDataRow");
        return TTbnVirtualDataEngine::IsDataRow(Index);
    }
    platform::TField* FindFieldByColumn(tabulon::TTbnColumn* Column) override {
        Log.push_back("FindFieldByColumn");
        return TTbnVirtualDataEngine::FindFieldByColumn(Column);
    }
    platform::Variant GetFieldValue(tabulon::TTbnColumn* Column) override {
        Log.push_back("GetFieldValue");
        if (Value) return Value(FRecNo, Column->Index());
        return platform::Variant("r" + std::to_string(FRecNo) + "c" + std::to_string(Column->Index()));
    }
    platform::TFieldType DataTypeByColumn(tabulon::TTbnColumn* Column) override {
        Log.push_back("DataTypeByColumn");
        return TTbnVirtualDataEngine::DataTypeByColumn(Column);
    }
    void FillColumns(tabulon::TTbnColumns* Columns, bool RightToLeft) override {
        Log.push_back("FillColumns");
        TTbnVirtualDataEngine::FillColumns(Columns, RightToLeft);
        for (int i = 0; i < FillCount; ++i) Columns->Add()->SetFieldName("F" + std::to_string(i));
    }
    int Record() const { return FRecNo; }

    int Count = 0;
    int FillCount = 2;  // columns that FillColumns makes
    std::function<platform::Variant(int row, int column)> Value;
    std::vector<std::string> Log;
};

}  // namespace coretest
