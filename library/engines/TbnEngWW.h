// Data-aware grids of makes other than the platform's TDBGrid, recognised and read only by the
// names and kinds of their published properties (DataSource, Columns, Selected, Fields), so
// that the library needs none of their classes. PropIsDBGrid tells a usable grid and its kind;
// two engines walk the dataset behind such a grid: TTbnwwDBGridDataEngine takes its columns
// from the grid's Selected string list, TTbnDBAdvStringGridDataEngine from the items of its
// Columns (or Fields) collection. Property information is read afresh at every call.
#pragma once

#include <string>

#include "library/engines/TbnEngDB.h"

namespace platform {
class TCollection;
class TCustomControl;
class TStrings;
}  // namespace platform

namespace tabulon {

// None of these raises; anything that does not fit gives null or False.

// The DataSet of the data source that `AComponent` publishes as DataSource (a class
// property), when `AComponent` is a TCustomControl; null otherwise, when the property holds
// nothing, holds no data source or the data source has no dataset.
platform::TDataSet* GetPropAsDataSet(platform::TComponent* AComponent);
// Whether `AComponent` is a usable grid. True with both flags False: a plain grid with a
// Columns collection whose items publish FieldName (the platform's TDBGrid); with `wwGrid`: a
// grid with a Selected list; with `AdvGrid`: a grid with a Fields collection. The flags are
// set only when the answer is True or the control has a Columns collection.
bool PropIsDBGrid(platform::TComponent* AComponent, bool& wwGrid, bool& AdvGrid);
// The string list published as Selected by a TCustomControl that publishes DataSource and
// Selected as class properties; null otherwise or when Selected holds no string list.
platform::TStrings* GetPropAsSelected(platform::TComponent* AComponent);
// The collection published as Columns (or as Fields when the class publishes no Columns) by a
// TCustomControl that publishes DataSource as a class property; null when the chosen
// property is not a class property or holds no collection.
platform::TCollection* GetPropAsColumns(platform::TComponent* AComponent);
// Adds to `List` the names of the usable grids that `AComponent` owns, in order of ownership,
// each as "<frame>.<grid>" when `AComponent` is a frame, and descends into every owned
// windowed control. A null component or list does nothing.
void FillGridList(platform::TComponent* AComponent, platform::TStrings* List);

// The engine of grids with a Selected list: each line "field name <tab> width <tab> label"
// names a shown field. Without a dataset it raises as TTbnCustomDBDataEngine says.
class TTbnwwDBGridDataEngine : public TTbnCustomDBDataEngine {
    PLATFORM_CLASS(TTbnwwDBGridDataEngine, TTbnCustomDBDataEngine)
public:
    using TTbnCustomDBDataEngine::TTbnCustomDBDataEngine;

    // True; the engine walks all rows whatever SelectedRecord says.
    bool SelectedRecordIsSupported() override;
    // GetPropAsDataSet(DBGrid).
    platform::TDataSet* GetDataset() override;
    platform::TCustomControl* GetDBGrid() const { return FDBGrid; }
    // Accepts null, or a grid of the ww kind (stored and watched). Any other control raises
    // Exception strIsNotDBGrid with the control's name and keeps the grid as it was.
    void SetDBGrid(platform::TCustomControl* Value);
    // With ExportFooters the record numbered RecordCount - 1 and any after it is a footer.
    bool ExportFooters() const { return FExportFooters; }
    void SetExportFooters(bool Value) { FExportFooters = Value; }

    bool IsDataRow(int Index) override;
    // Clears `Columns` (no OnFillColumns) and appends one column per line of the grid's
    // Selected list, last line first when `RightToLeft`; an empty list is first filled with
    // the dataset's visible fields. A line without a tab names a field by the whole line; a
    // line whose field is missing still gives its column, 10 wide, titled by the name, empty
    // in every row. Without a grid, a Selected list, a dataset or a visible field to list,
    // `Columns` stays empty.
    void FillColumns(TTbnColumns* Columns, bool RightToLeft) override;

protected:
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
    std::string MissingDataset() override;

private:
    platform::TCustomControl* FDBGrid = nullptr;
    bool FExportFooters = false;
};

// The engine of grids with a Columns or Fields collection whose items publish FieldName,
// Alignment, Color, Font, Visible and Title (each optional).
class TTbnDBAdvStringGridDataEngine : public TTbnCustomDBDataEngine {
    PLATFORM_CLASS(TTbnDBAdvStringGridDataEngine, TTbnCustomDBDataEngine)
public:
    using TTbnCustomDBDataEngine::TTbnCustomDBDataEngine;

    // GetPropAsDataSet(DBGrid).
    platform::TDataSet* GetDataset() override;
    platform::TCustomControl* GetDBGrid() const { return FDBGrid; }
    // Accepts null, or a grid of the Adv kind; otherwise as the ww engine's SetDBGrid.
    void SetDBGrid(platform::TCustomControl* Value);

    // Clears `Columns` and appends one column per item of the grid's collection, last first
    // when `RightToLeft`. A collection without items (or none) gives the dataset engine's
    // columns: OnFillColumns, then one per field.
    void FillColumns(TTbnColumns* Columns, bool RightToLeft) override;

protected:
    void Notification(platform::TComponent* AComponent, platform::TOperation Operation) override;
    std::string MissingDataset() override;

private:
    platform::TCustomControl* FDBGrid = nullptr;
};

}  // namespace tabulon
