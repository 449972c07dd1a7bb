// The engine over the dataset behind a TDBGrid: the grid's columns become the export columns,
// and in selected-rows mode the records come from the grid's list of selected bookmarks.
// Built twice (library/engines/CMakeLists.txt): with TABULON_GRID_VISIBLE_FROM_FIELD a column's
// visibility is its field's, for the table program, whose grid hides no column of its own.
#include "library/core/ExCnst.h"
#include "library/engines/TbnEngDB.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSource.h"
#include "platform/db/NumericFields.h"
#include "platform/forms/DBGrids.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using namespace platform;

namespace {

// The visibility of the export column for `gridColumn`, whose field is `field` (may be null).
bool ColumnVisible(const TColumn* gridColumn, const TField* field) {
#ifdef TABULON_GRID_VISIBLE_FROM_FIELD
    (void)gridColumn;
    return field == nullptr || field->Visible();
#else
    (void)field;
    return gridColumn->Visible();
#endif
}

}  // namespace

PLATFORM_IMPLEMENT_PUBLISHED(TTbnDBGridDataEngine, TTbnCustomDBDataEngine, p) {
    p.Class("DBGrid", &TTbnDBGridDataEngine::GetDBGrid, &TTbnDBGridDataEngine::SetDBGrid);
}

bool TTbnDBGridDataEngine::SelectedRecordIsSupported() { return true; }

TDataSet* TTbnDBGridDataEngine::GetDataset() {
    if (FDBGrid == nullptr || FDBGrid->DataSource() == nullptr) return nullptr;
    return FDBGrid->DataSource()->DataSet();
}

std::string TTbnDBGridDataEngine::MissingDataset() {
    if (FDBGrid == nullptr) return "DBGrid";
    if (FDBGrid->DataSource() == nullptr) return "DBGrid.DataSource";
    return "DBGrid.DataSource.DataSet";
}

void TTbnDBGridDataEngine::SetDBGrid(TDBGrid* Value) {
    if (Value == FDBGrid) return;
    if (FDBGrid != nullptr) FDBGrid->RemoveFreeNotification(this);
    FDBGrid = Value;
    if (FDBGrid != nullptr) FDBGrid->FreeNotification(this);
}

void TTbnDBGridDataEngine::Notification(TComponent* AComponent, TOperation Operation) {
    TTbnCustomDBDataEngine::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDBGrid) FDBGrid = nullptr;
}

int TTbnDBGridDataEngine::SelectedCount() {
    if (FDBGrid == nullptr) throw Exception(Format(strPropertyError, {std::string("DBGrid")}));
    return FDBGrid->SelectedRows()->Count();
}

bool TTbnDBGridDataEngine::Eof() {
    if (!FSelectedRecord) return TTbnCustomDBDataEngine::Eof();
    return FSelIndex >= SelectedCount();
}

void TTbnDBGridDataEngine::First() {
    if (!FSelectedRecord) {
        TTbnCustomDBDataEngine::First();
        return;
    }
    FSelIndex = 0;
    if (SelectedCount() > 0) CheckedDataset()->SetBookmark(FDBGrid->SelectedRows()->Items(0));
}

void TTbnDBGridDataEngine::Next() {
    if (!FSelectedRecord) {
        TTbnCustomDBDataEngine::Next();
        return;
    }
    ++FSelIndex;
    if (!Eof()) CheckedDataset()->SetBookmark(FDBGrid->SelectedRows()->Items(FSelIndex));
}

int TTbnDBGridDataEngine::RecordCount() {
    if (!FSelectedRecord) return TTbnCustomDBDataEngine::RecordCount();
    return SelectedCount();
}

void TTbnDBGridDataEngine::FillColumns(TTbnColumns* Columns, bool RightToLeft) {
    if (Columns == nullptr) return;
    Columns->Clear();
    if (FDBGrid == nullptr) return;
    const TDBGridColumns* gridColumns = FDBGrid->Columns();
    const int count = gridColumns->Count();
    for (int i = 0; i < count; ++i) {
        const TColumn* gridColumn = gridColumns->Items(RightToLeft ? count - 1 - i : i);
        const TField* field = gridColumn->Field();
        TTbnColumn* column = Columns->Add();
        column->SetFieldName(gridColumn->FieldName());
        column->SetAlignment(gridColumn->Alignment());
        column->SetWidth(field != nullptr ? field->DisplayWidth() : 10);
        if (const auto* floatField = dynamic_cast<const TFloatField*>(field))
            column->SetPrecision(floatField->Precision());
        // Without a field nothing says more than text: the column keeps ctString.
        if (field != nullptr) column->SetDataType(GetValueType(field->DataType(), field->AsVariant(), false));
        column->SetColor(gridColumn->Color());
        column->SetFont(gridColumn->Font());
        column->SetVisible(ColumnVisible(gridColumn, field));
        const TColumnTitle* gridTitle = gridColumn->Title();
        column->Title()->SetCaption(gridTitle->Caption());
        column->Title()->SetAlignment(gridTitle->Alignment());
        column->Title()->SetFont(gridTitle->Font());
        column->Title()->SetColor(gridTitle->Color());
    }
}

}  // namespace tabulon
