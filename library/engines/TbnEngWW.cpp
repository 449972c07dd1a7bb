// Grids of other makes, read through their published properties alone: the grid-kind test,
// the look-ups of their data source, selected-field list and column collection, the list of
// grids on a form, and the two engines that take their columns from those properties. A
// property counts only when it is of the kind that is read from it, so a grid that publishes
// a name with another type is treated as not publishing it.
#include "library/engines/TbnEngWW.h"

#include <cstdint>
#include <exception>
#include <string_view>

#include "library/core/ExCnst.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Strings.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/DataSource.h"
#include "platform/forms/Control.h"
#include "platform/forms/Frame.h"
#include "platform/rtl/SysUtils.h"

namespace tabulon {

using namespace platform;

namespace {

bool IsClassProp(const TPropInfo* prop) { return prop != nullptr && prop->Kind() == tkClass; }

bool IsOrdinalProp(const TPropInfo* prop) {
    if (prop == nullptr) return false;
    const TTypeKind kind = prop->Kind();
    return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet;
}

bool IsStringProp(const TPropInfo* prop) { return prop != nullptr && prop->Kind() == tkString; }

// `AComponent` as a control that publishes DataSource as a class property; null otherwise.
TCustomControl* DataAwareControl(TComponent* AComponent) {
    auto* control = dynamic_cast<TCustomControl*>(AComponent);
    if (control == nullptr || !IsClassProp(GetPropInfo(control, "DataSource"))) return nullptr;
    return control;
}

// The data source that `control` publishes; null when it holds none or no data source.
TDataSource* DataSourceOf(const TCustomControl* control) {
    return dynamic_cast<TDataSource*>(GetObjectProp(control, "DataSource"));
}

// The font held by the class property `prop` of `obj`; null when `prop` is no class property
// or holds no font.
const TFont* FontProp(const TObject* obj, const TPropInfo* prop) {
    if (!IsClassProp(prop)) return nullptr;
    return dynamic_cast<const TFont*>(GetObjectProp(obj, prop));
}

// An alignment read as an ordinal; values outside the alignments are left unread.
bool AlignmentProp(const TObject* obj, const TPropInfo* prop, TAlignment& alignment) {
    if (!IsOrdinalProp(prop)) return false;
    const std::int64_t value = GetOrdProp(obj, prop);
    if (value < static_cast<std::int64_t>(taLeftJustify) || value > static_cast<std::int64_t>(taCenter)) return false;
    alignment = static_cast<TAlignment>(value);
    return true;
}

// "DBGrid", "DBGrid.DataSource" or "DBGrid.DataSource.DataSet": the first link missing on the
// way from an engine to its grid's dataset.
std::string MissingGridDataset(TCustomControl* grid) {
    if (grid == nullptr) return "DBGrid";
    const TCustomControl* control = DataAwareControl(grid);
    if (control == nullptr || DataSourceOf(control) == nullptr) return "DBGrid.DataSource";
    return "DBGrid.DataSource.DataSet";
}

// Accepts null or a grid of the wanted kind, else raises strIsNotDBGrid naming the control.
void CheckGridKind(TCustomControl* Value, bool wantWW) {
    if (Value == nullptr) return;
    bool ww = false;
    bool adv = false;
    if (PropIsDBGrid(Value, ww, adv) && (wantWW ? ww : adv)) return;
    // Read by name: the engine has no component whose language event could replace the text.
    throw Exception(Format(strIsNotDBGrid, {Value->Name()}));
}

// Replaces the watched grid `grid` of `engine` with `Value`.
void WatchGrid(TComponent* engine, TCustomControl*& grid, TCustomControl* Value) {
    if (Value == grid) return;
    if (grid != nullptr) grid->RemoveFreeNotification(engine);
    grid = Value;
    if (grid != nullptr) grid->FreeNotification(engine);
}

}  // namespace

// --- Unit functions ---

TDataSet* GetPropAsDataSet(TComponent* AComponent) {
    try {
        const TCustomControl* control = DataAwareControl(AComponent);
        if (control == nullptr) return nullptr;
        const TDataSource* source = DataSourceOf(control);
        return source != nullptr ? source->DataSet() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool PropIsDBGrid(TComponent* AComponent, bool& wwGrid, bool& AdvGrid) {
    const auto* control = dynamic_cast<TCustomControl*>(AComponent);
    if (control == nullptr) return false;
    const TPropInfo* dataSource = GetPropInfo(control, "DataSource");
    const TPropInfo* columns = GetPropInfo(control, "Columns");
    const TPropInfo* selected = GetPropInfo(control, "Selected");
    const TPropInfo* fields = GetPropInfo(control, "Fields");
    if (!IsClassProp(dataSource)) return false;
    if (IsClassProp(columns)) {
        try {
            const auto* collection = dynamic_cast<const TCollection*>(GetObjectProp(control, columns));
            if (collection == nullptr) return false;
            wwGrid = false;
            AdvGrid = false;
            return IsPublishedProp(collection->ItemClass(), "FieldName");
        } catch (const std::exception&) {
            return false;
        }
    }
    if (IsClassProp(selected)) {
        wwGrid = true;
        AdvGrid = false;
        return true;
    }
    if (IsClassProp(fields)) {
        AdvGrid = true;
        wwGrid = false;
        return true;
    }
    return false;
}

TStrings* GetPropAsSelected(TComponent* AComponent) {
    try {
        const TCustomControl* control = DataAwareControl(AComponent);
        if (control == nullptr || !IsClassProp(GetPropInfo(control, "Selected"))) return nullptr;
        return dynamic_cast<TStrings*>(GetObjectProp(control, "Selected"));
    } catch (const std::exception&) {
        return nullptr;
    }
}

TCollection* GetPropAsColumns(TComponent* AComponent) {
    try {
        const TCustomControl* control = DataAwareControl(AComponent);
        if (control == nullptr) return nullptr;
        const TPropInfo* prop = GetPropInfo(control, "Columns");
        if (prop == nullptr) prop = GetPropInfo(control, "Fields");
        if (!IsClassProp(prop)) return nullptr;
        return dynamic_cast<TCollection*>(GetObjectProp(control, prop));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void FillGridList(TComponent* AComponent, TStrings* List) {
    if (AComponent == nullptr || List == nullptr) return;
    const bool inFrame = dynamic_cast<const TFrame*>(AComponent) != nullptr;
    for (int i = 0; i < AComponent->ComponentCount(); ++i) {
        TComponent* component = AComponent->Components(i);
        bool ww = false;
        bool adv = false;
        if (PropIsDBGrid(component, ww, adv))
            List->Add(inFrame ? AComponent->Name() + "." + component->Name() : component->Name());
        if (dynamic_cast<TWinControl*>(component) != nullptr) FillGridList(component, List);
    }
}

// --- TTbnwwDBGridDataEngine ---

PLATFORM_IMPLEMENT_PUBLISHED(TTbnwwDBGridDataEngine, TTbnCustomDBDataEngine, p) {
    p.Class("DBGrid", &TTbnwwDBGridDataEngine::GetDBGrid, &TTbnwwDBGridDataEngine::SetDBGrid);
    p.Boolean("ExportFooters", &TTbnwwDBGridDataEngine::ExportFooters, &TTbnwwDBGridDataEngine::SetExportFooters, false);
}

bool TTbnwwDBGridDataEngine::SelectedRecordIsSupported() { return true; }

TDataSet* TTbnwwDBGridDataEngine::GetDataset() { return GetPropAsDataSet(FDBGrid); }

std::string TTbnwwDBGridDataEngine::MissingDataset() { return MissingGridDataset(FDBGrid); }

void TTbnwwDBGridDataEngine::SetDBGrid(TCustomControl* Value) {
    CheckGridKind(Value, true);
    WatchGrid(this, FDBGrid, Value);
}

void TTbnwwDBGridDataEngine::Notification(TComponent* AComponent, TOperation Operation) {
    TTbnCustomDBDataEngine::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDBGrid) FDBGrid = nullptr;
}

bool TTbnwwDBGridDataEngine::IsDataRow(int Index) { return !(FExportFooters && Index >= RecordCount() - 1); }

void TTbnwwDBGridDataEngine::FillColumns(TTbnColumns* Columns, bool RightToLeft) {
    if (Columns == nullptr) return;
    Columns->Clear();
    TStrings* selected = GetPropAsSelected(FDBGrid);
    if (selected == nullptr) return;
    const TDataSet* dataset = GetDataset();
    if (selected->Count() == 0 && dataset != nullptr) {
        const TFields& fields = dataset->Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const TField* field = fields[i];
            if (field->Visible())
                selected->Add(field->FieldName() + "\t" + std::to_string(field->DisplayWidth()) + "\t" +
                              field->DisplayLabel());
        }
    }
    const TPropInfo* gridColor = GetPropInfo(FDBGrid, "Color");
    const TFont* gridFont = FontProp(FDBGrid, GetPropInfo(FDBGrid, "Font"));
    const TFont* titleFont = FontProp(FDBGrid, GetPropInfo(FDBGrid, "TitleFont"));
    const int count = selected->Count();
    for (int i = 0; i < count; ++i) {
        const std::string line = selected->Strings(RightToLeft ? count - 1 - i : i);
        TTbnColumn* column = Columns->Add();
        column->SetFieldName(line.substr(0, line.find('\t')));
        const TField* field = dataset != nullptr ? dataset->FindField(column->FieldName()) : nullptr;
        // A line naming no field still gives its column, empty in every row, as wide as a
        // grid column without a field and titled by its name.
        column->SetWidth(10);
        column->Title()->SetCaption(column->FieldName());
        if (field != nullptr) {
            column->SetAlignment(field->Alignment());
            column->SetWidth(field->DisplayWidth());
        }
        if (IsOrdinalProp(gridColor)) column->SetColor(static_cast<TColor>(GetOrdProp(FDBGrid, gridColor)));
        if (gridFont != nullptr) column->SetFont(gridFont);
        if (field != nullptr) {
            column->SetVisible(field->Visible());
            column->Title()->SetCaption(field->DisplayLabel());
            column->Title()->SetAlignment(field->Alignment());
        }
        if (titleFont != nullptr) column->Title()->SetFont(titleFont);
        column->Title()->SetColor(clSilver);
    }
}

// --- TTbnDBAdvStringGridDataEngine ---

PLATFORM_IMPLEMENT_PUBLISHED(TTbnDBAdvStringGridDataEngine, TTbnCustomDBDataEngine, p) {
    p.Class("DBGrid", &TTbnDBAdvStringGridDataEngine::GetDBGrid, &TTbnDBAdvStringGridDataEngine::SetDBGrid);
}

TDataSet* TTbnDBAdvStringGridDataEngine::GetDataset() { return GetPropAsDataSet(FDBGrid); }

std::string TTbnDBAdvStringGridDataEngine::MissingDataset() { return MissingGridDataset(FDBGrid); }

void TTbnDBAdvStringGridDataEngine::SetDBGrid(TCustomControl* Value) {
    CheckGridKind(Value, false);
    WatchGrid(this, FDBGrid, Value);
}

void TTbnDBAdvStringGridDataEngine::Notification(TComponent* AComponent, TOperation Operation) {
    TTbnCustomDBDataEngine::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDBGrid) FDBGrid = nullptr;
}

void TTbnDBAdvStringGridDataEngine::FillColumns(TTbnColumns* Columns, bool RightToLeft) {
    if (Columns == nullptr) return;
    Columns->Clear();
    const TCollection* items = GetPropAsColumns(FDBGrid);
    if (items == nullptr || items->Count() == 0) {
        TTbnCustomDBDataEngine::FillColumns(Columns, RightToLeft);
        return;
    }
    const TClass itemClass = items->ItemClass();
    const TPropInfo* fieldName = GetPropInfo(itemClass, "FieldName");
    const TPropInfo* alignment = GetPropInfo(itemClass, "Alignment");
    const TPropInfo* color = GetPropInfo(itemClass, "Color");
    const TPropInfo* font = GetPropInfo(itemClass, "Font");
    const TPropInfo* visible = GetPropInfo(itemClass, "Visible");
    const TPropInfo* title = GetPropInfo(itemClass, "Title");
    const TDataSet* dataset = GetDataset();
    const int count = items->Count();
    for (int i = 0; i < count; ++i) {
        const TCollectionItem* item = items->Items(RightToLeft ? count - 1 - i : i);
        TTbnColumn* column = Columns->Add();
        if (IsStringProp(fieldName)) column->SetFieldName(GetStrProp(item, fieldName));
        TAlignment align = taLeftJustify;
        if (AlignmentProp(item, alignment, align)) column->SetAlignment(align);
        const TField* field = dataset != nullptr ? dataset->FindField(column->FieldName()) : nullptr;
        column->SetWidth(field != nullptr ? field->DisplayWidth() : 10);
        if (IsOrdinalProp(color)) column->SetColor(static_cast<TColor>(GetOrdProp(item, color)));
        if (const TFont* itemFont = FontProp(item, font)) column->SetFont(itemFont);
        if (IsOrdinalProp(visible)) column->SetVisible(GetOrdProp(item, visible) != 0);
        if (IsStringProp(title)) {
            column->Title()->SetCaption(GetStrProp(item, title));
        } else if (IsClassProp(title)) {
            // A title property that holds no object leaves the title as it is.
            const TObject* titleObject = GetObjectProp(item, title);
            if (titleObject == nullptr) continue;
            const TPropInfo* caption = GetPropInfo(titleObject, "Caption");
            if (IsStringProp(caption)) column->Title()->SetCaption(GetStrProp(titleObject, caption));
            if (AlignmentProp(titleObject, GetPropInfo(titleObject, "Alignment"), align))
                column->Title()->SetAlignment(align);
            if (const TFont* titleFont = FontProp(titleObject, GetPropInfo(titleObject, "Font")))
                column->Title()->SetFont(titleFont);
            const TPropInfo* titleColor = GetPropInfo(titleObject, "Color");
            if (IsOrdinalProp(titleColor))
                column->Title()->SetColor(static_cast<TColor>(GetOrdProp(titleObject, titleColor)));
        }
    }
}

}  // namespace tabulon
