// The column model, the cell-type rules and the default behaviour of the data-engine contract.
// Collections hold a few dozen columns at most, so look-ups by name search them in turn.
#include "library/engines/TbnEngine.h"

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/Field.h"

namespace tabulon {

using namespace platform;

PLATFORM_IMPLEMENT_ENUM(TCellType, "ctBlank", "ctInteger", "ctDouble", "ctString", "ctDateTime", "ctDate",
                        "ctCurrency", "ctTime", "ctMEMO", "ctGraphic")
PLATFORM_IMPLEMENT_ENUM(TTbnColumnKind, "ckField", "ckConstant")

// --- TTbnColumnTitle ---

PLATFORM_IMPLEMENT_PUBLISHED(TTbnColumnTitle, TPersistent, p) {
    p.String("Caption", &TTbnColumnTitle::Caption, &TTbnColumnTitle::SetCaption);
    p.Enum("Alignment", &TTbnColumnTitle::Alignment, &TTbnColumnTitle::SetAlignment, taLeftJustify);
    p.Class("Font", &TTbnColumnTitle::Font, &TTbnColumnTitle::SetFont);
    p.Integer("Color", &TTbnColumnTitle::Color, &TTbnColumnTitle::SetColor, clSilver);
}

TTbnColumnTitle::TTbnColumnTitle() : FFont(std::make_unique<TFont>()) {}

TTbnColumnTitle::~TTbnColumnTitle() = default;

void TTbnColumnTitle::SetFont(const TFont* value) { FFont->Assign(value); }

void TTbnColumnTitle::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TTbnColumnTitle*>(source);
    if (other == nullptr) {
        inherited::Assign(source);
        return;
    }
    FCaption = other->FCaption;
    FAlignment = other->FAlignment;
    FFont->Assign(other->FFont.get());
    FColor = other->FColor;
}

// --- TTbnColumn ---

PLATFORM_IMPLEMENT_PUBLISHED(TTbnColumn, TCollectionItem, p) {
    p.Enum("Alignment", &TTbnColumn::Alignment, &TTbnColumn::SetAlignment, taLeftJustify);
    p.Integer("Color", &TTbnColumn::Color, &TTbnColumn::SetColor, clWhite);
    p.String("FieldName", &TTbnColumn::FieldName, &TTbnColumn::SetFieldName);
    p.Class("Font", &TTbnColumn::Font, &TTbnColumn::SetFont);
    p.Integer("Width", &TTbnColumn::Width, &TTbnColumn::SetWidth, 0);
    p.Integer("Precision", &TTbnColumn::Precision, &TTbnColumn::SetPrecision, 0);
    // No default: a form file always says whether the column shows.
    p.Boolean("Visible", &TTbnColumn::Visible, &TTbnColumn::SetVisible);
    p.Class("Title", &TTbnColumn::Title, &TTbnColumn::SetTitle);
    p.Enum("DataType", &TTbnColumn::DataType, &TTbnColumn::SetDataType, ctString);
    p.Enum("ColumnKind", &TTbnColumn::ColumnKind, &TTbnColumn::SetColumnKind, ckField);
}

TTbnColumn::TTbnColumn(TCollection* collection)
    : TCollectionItem(collection), FFont(std::make_unique<TFont>()), FTitle(std::make_unique<TTbnColumnTitle>()) {}

TTbnColumn::~TTbnColumn() = default;

void TTbnColumn::SetFont(const TFont* value) { FFont->Assign(value); }

void TTbnColumn::SetTitle(const TTbnColumnTitle* value) { FTitle->Assign(value); }

void TTbnColumn::Assign(const TPersistent* source) {
    const auto* other = dynamic_cast<const TTbnColumn*>(source);
    if (other == nullptr) {
        inherited::Assign(source);
        return;
    }
    // The collection hears of the copy once, and its update count is restored even when a
    // copy fails (a font's change handler may raise).
    struct UpdateScope {
        TCollection* Owner;
        explicit UpdateScope(TCollection* owner) : Owner(owner) {
            if (Owner != nullptr) Owner->BeginUpdate();
        }
        ~UpdateScope() {
            if (Owner != nullptr) Owner->EndUpdate();
        }
        UpdateScope(const UpdateScope&) = delete;
        UpdateScope& operator=(const UpdateScope&) = delete;
    } scope(Collection());
    FFieldName = other->FFieldName;
    FFont->Assign(other->FFont.get());
    FColor = other->FColor;
    FWidth = other->FWidth;
    FPrecision = other->FPrecision;
    FAlignment = other->FAlignment;
    FVisible = other->FVisible;
    FDataType = other->FDataType;
    FColumnKind = other->FColumnKind;
    FTitle->Assign(other->FTitle.get());
}

// --- TTbnColumns ---

PLATFORM_IMPLEMENT_CLASS(TTbnColumns, TCollection)

TTbnColumns::TTbnColumns(TComponent* AOwner) : TCollection(TTbnColumn::StaticClass(), AOwner), FOwnerComponent(AOwner) {}

TTbnColumn* TTbnColumns::Add() { return static_cast<TTbnColumn*>(TCollection::Add()); }

TTbnColumn* TTbnColumns::GetColumn(int Index) const { return static_cast<TTbnColumn*>(TCollection::Items(Index)); }

void TTbnColumns::SetColumn(int Index, const TTbnColumn* Column) { GetColumn(Index)->Assign(Column); }

int TTbnColumns::ColumnByFieldName(std::string_view Name) const {
    for (int i = 0; i < Count(); ++i)
        if (GetColumn(i)->FieldName() == Name) return i;
    return -1;
}

// --- Cell types ---

namespace {

// Null, Empty, or a value equal to "0" as variants compare: zero for numbers, exactly "0" for
// text. A date or time counts by its serial number, since "0" is no date text.
bool IsZeroValue(const Variant& value) {
    if (VarIsNull(value) || VarIsEmpty(value)) return true;
    if (VarType(value) == varDate) return value.AsDouble() == 0.0;
    return value == Variant("0");
}

}  // namespace

TCellType GetValueType(TFieldType FieldType, const Variant& Value, bool BlankIfZero) {
    TCellType family = ctString;
    switch (FieldType) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: family = ctInteger; break;
        case ftFloat:
        case ftBCD:
        case ftFMTBcd: family = ctDouble; break;
        case ftCurrency: family = ctCurrency; break;
        case ftDate: family = ctDate; break;
        case ftTime: family = ctTime; break;
        case ftDateTime: family = ctDateTime; break;
        case ftBlob:
        case ftMemo:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary: return ctMEMO;
        case ftGraphic: return ctGraphic;
        default: return ctString;
    }
    if (!BlankIfZero) return family;
    return IsZeroValue(Value) ? ctBlank : ctString;
}

TFieldType CellType2FieldType(TCellType CellType) {
    switch (CellType) {
        case ctInteger: return ftInteger;
        case ctDouble: return ftFloat;
        case ctDateTime: return ftDateTime;
        case ctDate: return ftDate;
        case ctCurrency: return ftCurrency;
        case ctTime: return ftTime;
        case ctMEMO: return ftMemo;
        case ctGraphic: return ftGraphic;
        case ctBlank:
        case ctString: break;
    }
    return ftString;
}

// --- TTbnCustomDataEngine ---

PLATFORM_IMPLEMENT_PUBLISHED(TTbnCustomDataEngine, TComponent, p) {
    p.Event("OnFirst", &TTbnCustomDataEngine::OnFirst, &TTbnCustomDataEngine::SetOnFirst);
    p.Event("OnNext", &TTbnCustomDataEngine::OnNext, &TTbnCustomDataEngine::SetOnNext);
    p.Event("OnCount", &TTbnCustomDataEngine::OnCount, &TTbnCustomDataEngine::SetOnCount);
    p.Event("OnBeforeExecute", &TTbnCustomDataEngine::OnBeforeExecute, &TTbnCustomDataEngine::SetOnBeforeExecute);
    p.Event("OnAfterExecute", &TTbnCustomDataEngine::OnAfterExecute, &TTbnCustomDataEngine::SetOnAfterExecute);
    p.Event("OnFillColumns", &TTbnCustomDataEngine::OnFillColumns, &TTbnCustomDataEngine::SetOnFillColumns);
    p.Event("OnGetValue", &TTbnCustomDataEngine::OnGetValue, &TTbnCustomDataEngine::SetOnGetValue);
}

bool TTbnCustomDataEngine::SelectedRecordIsSupported() { return false; }

void TTbnCustomDataEngine::EnableControls() {}

void TTbnCustomDataEngine::DisableControls() {}

void TTbnCustomDataEngine::SavePosition() {
    if (FOnBeforeExecute) FOnBeforeExecute(this);
}

void TTbnCustomDataEngine::RestorePosition() {
    if (FOnAfterExecute) FOnAfterExecute(this);
}

void TTbnCustomDataEngine::FillColumns(TTbnColumns* Columns, bool /*RightToLeft*/) {
    if (Columns == nullptr) return;
    Columns->Clear();
    if (FOnFillColumns) FOnFillColumns(Columns);
}

bool TTbnCustomDataEngine::IsDataRow(int /*Index*/) { return true; }

bool TTbnCustomDataEngine::Eof() { return true; }

void TTbnCustomDataEngine::First() {
    if (FOnFirst) FOnFirst(this);
}

void TTbnCustomDataEngine::Next() {
    if (FOnNext) FOnNext(this, FAbort);
}

Variant TTbnCustomDataEngine::GetFieldValue(TTbnColumn* /*Column*/) { return Null(); }

void TTbnCustomDataEngine::ApplyCellColors(int /*Row*/, int /*Column*/, TAlignment& /*Alignment*/, TFont*& /*Font*/,
                                           TColor& /*Color*/) {}

int TTbnCustomDataEngine::RecordCount() {
    int count = 0;
    if (FOnCount) FOnCount(this, count);
    return count;
}

TFieldType TTbnCustomDataEngine::DataTypeByColumn(TTbnColumn* Column) {
    return CellType2FieldType(Column != nullptr ? Column->DataType() : ctString);
}

bool TTbnCustomDataEngine::RequiredByColumn(TTbnColumn* /*Column*/) { return false; }

bool TTbnCustomDataEngine::ReadOnlyByColumn(TTbnColumn* /*Column*/) { return false; }

TField* TTbnCustomDataEngine::FindFieldByColumn(TTbnColumn* /*Column*/) { return nullptr; }

// --- TTbnVirtualDataEngine ---

PLATFORM_IMPLEMENT_CLASS(TTbnVirtualDataEngine, TTbnCustomDataEngine)

bool TTbnVirtualDataEngine::Eof() { return FRecNo >= RecordCount(); }

void TTbnVirtualDataEngine::First() {
    TTbnCustomDataEngine::First();
    FRecNo = 0;
}

void TTbnVirtualDataEngine::Next() {
    TTbnCustomDataEngine::Next();
    ++FRecNo;
}

Variant TTbnVirtualDataEngine::GetFieldValue(TTbnColumn* Column) {
    Variant value = Null();
    if (OnGetValue()) OnGetValue()(this, Column, value);
    return value;
}

// --- Registration ---

void RegisterEngineClasses() {
    RegisterClasses({TTbnColumnTitle::StaticClass(), TTbnColumn::StaticClass(), TTbnColumns::StaticClass(),
                     TTbnCustomDataEngine::StaticClass(), TTbnVirtualDataEngine::StaticClass()});
}

}  // namespace tabulon
