// The field base: its place in a dataset, its display settings, and the conversions that the
// base refuses so that each class offers only its own.
#include "platform/db/Field.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TField, TComponent, p) {
    p.Enum("Alignment", &TField::Alignment, &TField::SetAlignment, taLeftJustify);
    p.String("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel)
        .Stored([](const TField& f) { return !f.FDisplayLabel.empty(); });
    p.Integer("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth)
        .Stored([](const TField& f) { return f.FDisplayWidth > 0; });
    p.String("FieldName", &TField::FieldName, &TField::SetFieldName);
    p.Integer("Index", &TField::Index, &TField::SetIndex).Stored(false);
    p.Boolean("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly, false);
    p.Boolean("Required", &TField::Required, &TField::SetRequired, false);
    p.Boolean("Visible", &TField::Visible, &TField::SetVisible, true);
}

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

TField::~TField() {
    if (TDataSet* dataSet = FDataSet) {
        // Out of the list first, so that closing cannot free this field a second time.
        dataSet->FFields.Remove(this);
        FDataSet = nullptr;
        if (dataSet->Active()) dataSet->Close();
    }
}

void TField::SetParentComponent(TComponent* parent) {
    if (auto* dataSet = dynamic_cast<TDataSet*>(parent)) SetDataSet(dataSet);
}

void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == FDataSet) return;
    if (FDataSet != nullptr) FDataSet->CheckInactive();
    if (dataSet != nullptr) {
        dataSet->CheckInactive();
        if (!FFieldName.empty() && dataSet->FindField(FFieldName) != nullptr)
            DatabaseError(Format(dbconsts::SDuplicateFieldName, {FFieldName}), dataSet);
    }
    if (FDataSet != nullptr) FDataSet->FFields.Remove(this);
    FDataSet = dataSet;
    if (FDataSet != nullptr) FDataSet->FFields.Add(this);
}

void TField::SetFieldName(const std::string& value) {
    if (value == FFieldName) return;
    if (FDataSet != nullptr) {
        FDataSet->CheckInactive();
        const TField* other = FDataSet->FindField(value);
        if (!value.empty() && other != nullptr && other != this)
            DatabaseError(Format(dbconsts::SDuplicateFieldName, {value}), FDataSet);
    }
    FFieldName = value;
    if (FDisplayLabel == value) FDisplayLabel.clear();
}

void TField::SetSize(int value) {
    if (FDataSet != nullptr) FDataSet->CheckInactive();
    FSize = value;
}

int TField::Index() const { return FDataSet != nullptr ? FDataSet->FFields.IndexOf(this) : -1; }

void TField::SetIndex(int value) {
    if (FDataSet == nullptr) return;
    auto& list = FDataSet->FFields.FList;
    const int last = static_cast<int>(list.size()) - 1;
    value = std::clamp(value, 0, last);
    list.erase(list.begin() + Index());
    list.insert(list.begin() + value, this);
}

void TField::SetDisplayLabel(const std::string& value) { FDisplayLabel = value == FFieldName ? std::string() : value; }

bool TField::IsNull() const {
    const Variant v = GetData();
    return VarIsNull(v) || VarIsEmpty(v);
}

Variant TField::GetData() const {
    if (FDataSet == nullptr) throw EDatabaseError(Format(dbconsts::SDataSetMissing, {DisplayLabel()}));
    return FDataSet->FieldValue(*this);
}

void TField::SetFieldType(TFieldType) {}

std::string TField::GetAsString() const { return ClassDesc(); }
Variant TField::GetAsVariant() const { AccessError("Variant"); }
int TField::GetAsInteger() const { AccessError("Integer"); }
double TField::GetAsFloat() const { AccessError("Float"); }
bool TField::GetAsBoolean() const { AccessError("Boolean"); }
TDateTime TField::GetAsDateTime() const { AccessError("DateTime"); }

std::string TField::GetText(bool) const { return GetAsString(); }

std::string TField::ClassDesc() const {
    std::string_view name = ClassType()->Name;
    if (!name.empty() && name.front() == 'T') name.remove_prefix(1);
    if (name.size() > 5 && SameText(name.substr(name.size() - 5), "Field")) name.remove_suffix(5);
    const std::string desc = "(" + std::string(name) + ")";
    return IsNull() ? desc : UpperCase(desc);
}

void TField::AccessError(const char* typeName) const {
    throw EDatabaseError(Format(dbconsts::SFieldAccessError, {DisplayLabel(), typeName}));
}

PLATFORM_IMPLEMENT_CLASS(TFields, TObject)

TField* TFields::Fields(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format(rtlconsts::SListIndexError, {index}));
    return FList[static_cast<std::size_t>(index)];
}

int TFields::IndexOf(const TField* field) const {
    const auto it = std::find(FList.begin(), FList.end(), field);
    return it != FList.end() ? static_cast<int>(it - FList.begin()) : -1;
}

TField* TFields::FindField(std::string_view name) const {
    for (TField* f : FList)
        if (SameText(f->FieldName(), name)) return f;
    return nullptr;
}

TField* TFields::FieldByName(std::string_view name) const {
    TField* field = FindField(name);
    if (field == nullptr) DatabaseError(Format(dbconsts::SFieldNotFound, {name}), FDataSet);
    return field;
}

void TFields::Remove(TField* field) { std::erase(FList, field); }

}  // namespace platform
