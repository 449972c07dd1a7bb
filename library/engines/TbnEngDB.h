// The data engines whose rows are the records of a dataset. TTbnCustomDBDataEngine maps every
// operation of the engine contract onto the dataset that GetDataset delivers;
// TTbnDatasetDataEngine takes that dataset from its Dataset property, TTbnDBGridDataEngine from
// the data source of a data-aware grid, whose columns it copies and whose selected rows it can
// walk alone. The engines drive the dataset on the user-interface thread, as its controls do.
//
// The grid engine is built in two variants (see library/engines/CMakeLists.txt): by default a
// column shows as its grid column does; with TABULON_GRID_VISIBLE_FROM_FIELD it shows as the
// grid column's field does. A program links exactly one variant.
#pragma once

#include <string>

#include "library/engines/TbnEngine.h"
#include "platform/db/DataSet.h"

namespace platform {
class TDBGrid;
}  // namespace platform

namespace tabulon {

// An engine over the dataset of GetDataset (null here). Without a dataset the navigation,
// count, control and position operations raise the library's Exception "Property <what> is
// not specified." (strPropertyError, read directly) naming the missing link; the field
// look-ups answer "no field" and FillColumns leaves only what its OnFillColumns handler added.
class TTbnCustomDBDataEngine : public TTbnCustomDataEngine {
    PLATFORM_CLASS(TTbnCustomDBDataEngine, TTbnCustomDataEngine)
public:
    using TTbnCustomDataEngine::TTbnCustomDataEngine;

    // The inherited operation, then the dataset's EnableControls / DisableControls.
    void EnableControls() override;
    void DisableControls() override;
    // The inherited operation (OnBeforeExecute), then remembers the dataset's current record.
    void SavePosition() override;
    // The inherited operation (OnAfterExecute), then goes back to the remembered record and
    // forgets it. A record removed meanwhile raises the dataset's "Record not found".
    void RestorePosition() override;
    // Clears `Columns` and fires OnFillColumns (whose columns stay first), then appends one
    // column per field of the dataset, invisible ones included, last field first when
    // `RightToLeft`. A null collection does nothing.
    void FillColumns(TTbnColumns* Columns, bool RightToLeft) override;
    bool Eof() override;
    // The inherited operation (OnFirst / OnNext), then the dataset's First / Next.
    void First() override;
    void Next() override;
    // The current record's value of the column's field (FindFieldByColumn); Null without one.
    platform::Variant GetFieldValue(TTbnColumn* Column) override;
    // The dataset's record count; OnCount is not asked.
    int RecordCount() override;
    // The field's Required / ReadOnly; False without a field.
    bool RequiredByColumn(TTbnColumn* Column) override;
    bool ReadOnlyByColumn(TTbnColumn* Column) override;
    // The dataset's field named by the column's FieldName (case aside); null for a null
    // column, without a dataset or without such a field.
    platform::TField* FindFieldByColumn(TTbnColumn* Column) override;

    // The dataset the engine walks; null here.
    virtual platform::TDataSet* GetDataset();

protected:
    // The dataset; without one raises Exception "Property <MissingDataset()> is not specified.".
    platform::TDataSet* CheckedDataset();
    // The name of the first missing link on the way to the dataset ("Dataset" here).
    virtual std::string MissingDataset();

    platform::TBookmark FBookmark;
};

// An engine over the dataset given in Dataset (watched: forgotten when it is destroyed).
class TTbnDatasetDataEngine : public TTbnCustomDBDataEngine {
    PLATFORM_CLASS(TTbnDatasetDataEngine, TTbnCustomDBDataEngine)
public:
    using TTbnCustomDBDataEngine::TTbnCustomDBDataEngine;

    platform::TDataSet* GetDataset() override;
    // Stores and watches `Value` (null for none).
    void SetDataset(platform::TDataSet* Value);

protected:
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;

private:
    platform::TDataSet* FDataset = nullptr;
};

// An engine over the dataset behind a data-aware grid (watched: forgotten when it is
// destroyed). Its columns are the grid's columns; with SelectedRecord it walks only the rows
// selected in the grid, in the order of the grid's selected list, without OnFirst and OnNext.
class TTbnDBGridDataEngine : public TTbnCustomDBDataEngine {
    PLATFORM_CLASS(TTbnDBGridDataEngine, TTbnCustomDBDataEngine)
public:
    using TTbnCustomDBDataEngine::TTbnCustomDBDataEngine;

    bool SelectedRecordIsSupported() override;
    // The grid's DataSource.DataSet; null without a grid, data source or dataset.
    platform::TDataSet* GetDataset() override;
    platform::TDBGrid* GetDBGrid() const { return FDBGrid; }
    // Stores and watches `Value` (null for none).
    void SetDBGrid(platform::TDBGrid* Value);

    // Clears `Columns` (no OnFillColumns) and appends one column per grid column, last first
    // when `RightToLeft`. A grid column without a field gives a text column (ctString) 10
    // wide. Without a grid, or with a grid without columns, `Columns` stays empty.
    void FillColumns(TTbnColumns* Columns, bool RightToLeft) override;
    // Without SelectedRecord: as for any dataset engine. With it: the selected rows (the
    // selected-rows mode needs a grid and raises Exception "Property DBGrid is not specified."
    // without one).
    bool Eof() override;
    void First() override;
    void Next() override;
    int RecordCount() override;

protected:
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
    // "DBGrid", "DBGrid.DataSource" or "DBGrid.DataSource.DataSet".
    std::string MissingDataset() override;

    // The position in the grid's SelectedRows of the record the engine stands on.
    int FSelIndex = 0;

private:
    // The number of selected rows; raises as Eof says without a grid.
    int SelectedCount();

    platform::TDBGrid* FDBGrid = nullptr;
};

}  // namespace tabulon
