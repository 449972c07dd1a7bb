// Field definitions: a collection of named, typed items looked up by name (a few dozen at
// most, searched in turn).
#include "platform/db/FieldDefs.h"

#include "platform/classes/TypInfo.h"
#include "platform/db/DBConsts.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TFieldDef, TCollectionItem, p) {
    p.String("Name", &TFieldDef::Name, &TFieldDef::SetName);
    p.Enum("DataType", &TFieldDef::DataType, &TFieldDef::SetDataType, ftUnknown);
    p.Integer("Size", &TFieldDef::Size, &TFieldDef::SetSize, 0);
}

PLATFORM_IMPLEMENT_CLASS(TFieldDefs, TCollection)

TFieldDefs::TFieldDefs(TDataSet* dataSet) : TCollection(TFieldDef::StaticClass(), dataSet), FDataSet(dataSet) {}

TFieldDef* TFieldDefs::Items(int index) const { return static_cast<TFieldDef*>(TCollection::Items(index)); }

TFieldDef* TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required) {
    if (name.empty()) DatabaseError(dbconsts::SFieldNameMissing, FDataSet);
    if (IndexOf(name) >= 0) DatabaseError(Format(dbconsts::SDuplicateFieldName, {name}), FDataSet);
    auto* def = static_cast<TFieldDef*>(TCollection::Add());
    def->SetName(name);
    def->SetDataType(dataType);
    def->SetSize(size);
    def->SetRequired(required);
    return def;
}

int TFieldDefs::IndexOf(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->Name(), name)) return i;
    return -1;
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
    const int index = IndexOf(name);
    if (index < 0) DatabaseError(Format(dbconsts::SFieldNotFound, {name}), FDataSet);
    return Items(index);
}

}  // namespace platform
