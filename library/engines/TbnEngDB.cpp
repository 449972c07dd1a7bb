// The dataset engines: every contract operation passed on to the dataset of GetDataset, and
// the engine whose dataset is a property of its own. The grid engine lives in TbnEngDBGrid.cpp,
// built in two variants.
#include "library/engines/TbnEngDB.h"

#include "library/core/ExCnst.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/NumericFields.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using namespace platform;

// --- TTbnCustomDBDataEngine ---

PLATFORM_IMPLEMENT_CLASS(TTbnCustomDBDataEngine, TTbnCustomDataEngine)

TDataSet* TTbnCustomDBDataEngine::GetDataset() { return nullptr; }

std::string TTbnCustomDBDataEngine::MissingDataset() { return "Dataset"; }

TDataSet* TTbnCustomDBDataEngine::CheckedDataset() {
    TDataSet* dataset = GetDataset();
    // Read by name: an engine has no component whose language event could replace the text.
    if (dataset == nullptr) throw Exception(Format(strPropertyError, {MissingDataset()}));
    return dataset;
}

void TTbnCustomDBDataEngine::EnableControls() {
    TTbnCustomDataEngine::EnableControls();
    CheckedDataset()->EnableControls();
}

void TTbnCustomDBDataEngine::DisableControls() {
    TTbnCustomDataEngine::DisableControls();
    CheckedDataset()->DisableControls();
}

void TTbnCustomDBDataEngine::SavePosition() {
    TTbnCustomDataEngine::SavePosition();
    FBookmark = CheckedDataset()->GetBookmark();
}

void TTbnCustomDBDataEngine::RestorePosition() {
    TTbnCustomDataEngine::RestorePosition();
    TDataSet* dataset = CheckedDataset();
    dataset->GotoBookmark(FBookmark);
    dataset->FreeBookmark(FBookmark);
}

void TTbnCustomDBDataEngine::FillColumns(TTbnColumns* Columns, bool RightToLeft) {
    if (Columns == nullptr) return;
    TTbnCustomDataEngine::FillColumns(Columns, RightToLeft);
    TDataSet* dataset = GetDataset();
    if (dataset == nullptr) return;
    const TFields& fields = dataset->Fields();
    const int count = fields.Count();
    for (int i = 0; i < count; ++i) {
        TField* field = fields[RightToLeft ? count - 1 - i : i];
        TTbnColumn* column = Columns->Add();
        column->SetAlignment(field->Alignment());
        column->SetFieldName(field->FieldName());
        column->SetColor(clWhite);
        column->SetWidth(field->DisplayWidth());
        column->SetVisible(field->Visible());
        if (const auto* floatField = dynamic_cast<const TFloatField*>(field))
            column->SetPrecision(floatField->Precision());
        column->SetDataType(GetValueType(field->DataType(), field->AsVariant(), false));
        column->Title()->SetCaption(field->DisplayLabel());
        column->Title()->SetAlignment(field->Alignment());
        TFont* titleFont = column->Title()->Font();
        titleFont->SetStyle(titleFont->Style() + TFontStyles{fsBold});
        column->Title()->SetColor(clSilver);
    }
}

bool TTbnCustomDBDataEngine::Eof() { return CheckedDataset()->Eof(); }

void TTbnCustomDBDataEngine::First() {
    TTbnCustomDataEngine::First();
    CheckedDataset()->First();
}

void TTbnCustomDBDataEngine::Next() {
    TTbnCustomDataEngine::Next();
    CheckedDataset()->Next();
}

Variant TTbnCustomDBDataEngine::GetFieldValue(TTbnColumn* Column) {
    const TField* field = FindFieldByColumn(Column);
    return field != nullptr ? field->AsVariant() : Null();
}

int TTbnCustomDBDataEngine::RecordCount() { return CheckedDataset()->RecordCount(); }

bool TTbnCustomDBDataEngine::RequiredByColumn(TTbnColumn* Column) {
    const TField* field = FindFieldByColumn(Column);
    return field != nullptr && field->Required();
}

bool TTbnCustomDBDataEngine::ReadOnlyByColumn(TTbnColumn* Column) {
    const TField* field = FindFieldByColumn(Column);
    return field != nullptr && field->ReadOnly();
}

TField* TTbnCustomDBDataEngine::FindFieldByColumn(TTbnColumn* Column) {
    if (Column == nullptr) return nullptr;
    const TDataSet* dataset = GetDataset();
    return dataset != nullptr ? dataset->FindField(Column->FieldName()) : nullptr;
}

// --- TTbnDatasetDataEngine ---

PLATFORM_IMPLEMENT_PUBLISHED(TTbnDatasetDataEngine, TTbnCustomDBDataEngine, p) {
    p.Class("Dataset", [](const TTbnDatasetDataEngine& e) { return e.FDataset; }, &TTbnDatasetDataEngine::SetDataset);
}

TDataSet* TTbnDatasetDataEngine::GetDataset() { return FDataset; }

void TTbnDatasetDataEngine::SetDataset(TDataSet* Value) {
    if (Value == FDataset) return;
    if (FDataset != nullptr) FDataset->RemoveFreeNotification(this);
    FDataset = Value;
    if (FDataset != nullptr) FDataset->FreeNotification(this);
}

void TTbnDatasetDataEngine::Notification(TComponent* AComponent, TOperation Operation) {
    TTbnCustomDBDataEngine::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDataset) FDataset = nullptr;
}

}  // namespace tabulon
