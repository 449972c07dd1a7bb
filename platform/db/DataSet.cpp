// The dataset base: opening and closing around a concrete dataset's data, the cursor, the
// fields, bookmarks, and the notices to the data sources.
#include "platform/db/DataSet.h"

#include <algorithm>
#include <cstdint>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/BlobFields.h"
#include "platform/db/BooleanField.h"
#include "platform/db/DBConsts.h"
#include "platform/db/DataSource.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/NumericFields.h"
#include "platform/db/StringField.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

// The class of a default field for data of `type`; null for types without one.
TClass DefaultFieldClass(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString: return TStringField::StaticClass();
        case ftSmallint: return TSmallintField::StaticClass();
        case ftInteger: return TIntegerField::StaticClass();
        case ftWord: return TWordField::StaticClass();
        case ftAutoInc: return TAutoIncField::StaticClass();
        case ftLargeint: return TLargeintField::StaticClass();
        case ftBoolean: return TBooleanField::StaticClass();
        case ftFloat: return TFloatField::StaticClass();
        case ftCurrency: return TCurrencyField::StaticClass();
        case ftBCD: return TBCDField::StaticClass();
        case ftDate: return TDateField::StaticClass();
        case ftTime: return TTimeField::StaticClass();
        case ftDateTime: return TDateTimeField::StaticClass();
        case ftMemo:
        case ftFmtMemo:
        case ftOraClob: return TMemoField::StaticClass();
        case ftGraphic: return TGraphicField::StaticClass();
        case ftBlob:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
        case ftOraBlob: return TBlobField::StaticClass();
        default: return nullptr;
    }
}

// Types whose values a field class converts into one another: a persistent field binds to
// data of any type of its own family (a TSmallintField shows an ftInteger column, a TBlobField
// with BlobType ftGraphic an ftBlob one).
int TypeFamily(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString: return 1;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint: return 2;
        case ftFloat:
        case ftCurrency:
        case ftBCD: return 3;
        case ftDate:
        case ftTime:
        case ftDateTime: return 4;
        default: return IsBlobType(type) ? 5 : 100 + static_cast<int>(type);
    }
}

}  // namespace

PLATFORM_IMPLEMENT_PUBLISHED(TDataSet, TComponent, p) {
    p.Boolean("Active", &TDataSet::Active, &TDataSet::SetActive, false);
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner), FFieldDefs(std::make_unique<TFieldDefs>(this)) {}

TDataSet::~TDataSet() {
    // The concrete part is gone: nothing virtual may run here.
    FActive = false;
    while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
    ReleaseFields();
    while (FFields.Count() > 0) FFields.FList.back()->SetDataSet(nullptr);
}

void TDataSet::SetActive(bool value) {
    if (ComponentState().Contains(csLoading)) {
        FStreamedActive = value;
        return;
    }
    if (value == FActive) return;
    if (value)
        OpenCursor();
    else
        CloseCursor();
    DataEvent(TDataEvent::deUpdateState, 0);
}

void TDataSet::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Default fields belong to the data, not to the form.
    if (FDefaultFields) return;
    for (int i = 0; i < FFields.Count(); ++i) {
        TField* field = FFields[i];
        if (field->Owner() == root) proc(field);
    }
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    if (FStreamedActive) {
        FStreamedActive = false;
        SetActive(true);
    }
}

void TDataSet::OpenCursor() {
    InternalOpen();
    try {
        InternalInitFieldDefs();
        if (FFields.Count() == 0)
            CreateDefaultFields();
        else
            BindFields();
    } catch (...) {
        ReleaseFields();
        InternalClose();
        throw;
    }
    FActive = true;
    SetCurrent(0);
    FBof = true;
}

void TDataSet::CloseCursor() {
    FActive = false;
    FCurrent = -1;
    FBof = FEof = true;
    ReleaseFields();
    InternalClose();
}

void TDataSet::CreateDefaultFields() {
    FDefaultFields = true;  // from here on, ReleaseFields frees what was made
    for (int i = 0; i < FFieldDefs->Count(); ++i) {
        const TFieldDef* def = FFieldDefs->Items(i);
        const TClass cls = DefaultFieldClass(def->DataType());
        if (cls == nullptr) DatabaseError(Format(dbconsts::SUnknownFieldType, {def->Name()}), this);
        auto* field = static_cast<TField*>(CreateComponent(cls, this));
        field->FFieldName = def->Name();
        field->FSize = def->Size();
        field->FRequired = def->Required();
        field->FFieldNo = def->FieldNo();
        field->SetFieldType(def->DataType());
        field->FDataSet = this;
        FFields.Add(field);
    }
}

void TDataSet::BindFields() {
    for (TField* field : FFields.FList) {
        const TFieldDef* def = FFieldDefs->Find(field->FieldName());
        if (TypeFamily(def->DataType()) != TypeFamily(field->DataType()))
            DatabaseError(Format(dbconsts::SFieldTypeMismatch, {field->DisplayLabel(), FieldTypeName(field->DataType()),
                                                                FieldTypeName(def->DataType())}),
                          this);
        field->FFieldNo = def->FieldNo();
    }
}

void TDataSet::ReleaseFields() {
    if (FDefaultFields) {
        std::vector<TField*> fields = FFields.FList;
        FFields.Clear();
        FDefaultFields = false;
        for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
            (*it)->FDataSet = nullptr;
            delete *it;
        }
        return;
    }
    for (TField* field : FFields.FList) field->FFieldNo = 0;
}

void TDataSet::SetCurrent(int index) {
    const int count = InternalRecordCount();
    if (count <= 0) {
        FCurrent = -1;
        FBof = FEof = true;
        return;
    }
    FCurrent = std::clamp(index, 0, count - 1);
    InternalSetToRecord(FCurrent);
    FBof = FEof = false;
}

void TDataSet::CheckActive() const {
    if (!FActive) DatabaseError(dbconsts::SDataSetClosed, this);
}

void TDataSet::CheckInactive() const {
    if (FActive) DatabaseError(dbconsts::SDataSetOpen, this);
}

void TDataSet::First() {
    CheckActive();
    SetCurrent(0);
    FBof = true;
    DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::Last() {
    CheckActive();
    SetCurrent(InternalRecordCount() - 1);
    FEof = true;
    DataEvent(TDataEvent::deDataSetChange, 0);
}

int TDataSet::MoveBy(int distance) {
    CheckActive();
    if (!((distance > 0 && !FEof) || (distance < 0 && !FBof))) return 0;
    const int count = InternalRecordCount();
    FBof = FEof = false;
    const std::int64_t wanted = std::int64_t{FCurrent} + distance;
    int target = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, std::max(count - 1, 0)));
    if (wanted > target) FEof = true;
    if (wanted < target) FBof = true;
    int moved = 0;
    if (count <= 0) {
        FCurrent = -1;
        FBof = FEof = true;
    } else {
        moved = target - FCurrent;
        if (moved != 0) InternalSetToRecord(target);
        FCurrent = target;
    }
    DataEvent(TDataEvent::deDataSetScroll, moved);
    return moved;
}

bool TDataSet::IsEmpty() const { return !FActive || InternalRecordCount() == 0; }

int TDataSet::RecordCount() const {
    CheckActive();
    return InternalRecordCount();
}

int TDataSet::RecNo() const {
    CheckActive();
    return FCurrent >= 0 ? FCurrent + 1 : -1;
}

TBookmark TDataSet::GetBookmark() const {
    if (!FActive || FCurrent < 0) return {};
    return InternalGetBookmark(FCurrent);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckActive();
    if (bookmark.empty()) return;
    const int index = InternalBookmarkIndex(bookmark);
    if (index < 0 || index >= InternalRecordCount()) DatabaseError(dbconsts::SRecordNotFound, this);
    SetCurrent(index);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) const {
    if (!FActive || bookmark.empty()) return false;
    const int index = InternalBookmarkIndex(bookmark);
    return index >= 0 && index < InternalRecordCount();
}

TBookmark TDataSet::InternalGetBookmark(int index) const {
    const auto n = static_cast<std::uint32_t>(index);
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
            static_cast<char>((n >> 24) & 0xFF)};
}

int TDataSet::InternalBookmarkIndex(const TBookmark& bookmark) const {
    if (bookmark.size() != 4) return -1;
    std::uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(bookmark[static_cast<std::size_t>(i)]);
    return n < static_cast<std::uint32_t>(InternalRecordCount()) ? static_cast<int>(n) : -1;
}

void TDataSet::Resync(int index) {
    SetCurrent(index);
    DataEvent(TDataEvent::deDataSetChange, 0);
}

void TDataSet::DisableControls() {
    if (FDisableCount == 0) FDisableActive = FActive;
    ++FDisableCount;
}

void TDataSet::EnableControls() {
    if (FDisableCount == 0) return;
    if (--FDisableCount > 0) return;
    if (FDisableActive != FActive) DataEvent(TDataEvent::deUpdateState, 0);
    if (FDisableActive && FActive) DataEvent(TDataEvent::deDataSetChange, 0);
}

std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode) {
    CheckActive();
    if (field == nullptr || !field->IsBlob()) throw EInvalidCast(rtlconsts::SInvalidCast);
    if (field->DataSet() != this) DatabaseError(Format(dbconsts::SFieldNotFound, {field->FieldName()}), this);
    if (mode != bmRead) DatabaseError(dbconsts::SDataSetReadOnly, this);
    return std::make_unique<TStringStream>(field->AsString());
}

Variant TDataSet::FieldValue(const TField& field) const {
    if (!FActive || FCurrent < 0 || field.FFieldNo <= 0) return Null();
    return GetFieldData(field.FFieldNo);
}

void TDataSet::DataEvent(TDataEvent event, int info) {
    if (FDisableCount > 0) return;
    const std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource* source) { FDataSources.push_back(source); }

void TDataSet::RemoveDataSource(TDataSource* source) { std::erase(FDataSources, source); }

}  // namespace platform
