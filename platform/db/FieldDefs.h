// TFieldDef and TFieldDefs: the structure of a dataset's data, one definition per data field
// (name, type, size), in the data's order. A dataset opening without persistent fields makes
// one default field per definition; persistent fields are bound to definitions by name.
#pragma once

#include <string>
#include <string_view>

#include "platform/classes/Collection.h"
#include "platform/db/FieldType.h"

namespace platform {

class TDataSet;

class TFieldDef : public TCollectionItem {
    PLATFORM_CLASS(TFieldDef, TCollectionItem)
public:
    explicit TFieldDef(TCollection* collection) : TCollectionItem(collection) {}

    const std::string& Name() const { return FName; }
    void SetName(const std::string& value) { FName = value; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType value) { FDataType = value; }
    // The length of a text, the decimals of a BCD number, the declared size of a blob.
    int Size() const { return FSize; }
    void SetSize(int value) { FSize = value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    // The 1-based number of the data field, its position in the definitions.
    int FieldNo() const { return Index() + 1; }
    std::string DisplayName() const override { return FName; }

private:
    std::string FName;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    bool FRequired = false;
};

class TFieldDefs : public TCollection {
    PLATFORM_CLASS(TFieldDefs, TCollection)
public:
    explicit TFieldDefs(TDataSet* dataSet);

    TDataSet* DataSet() const { return FDataSet; }
    // Raises EListError "List index out of bounds (<index>)" for a bad index.
    TFieldDef* Items(int index) const;
    // A new definition at the end. Raises EDatabaseError "<dataset>: Field name missing" for an
    // empty name and "<dataset>: Duplicate field name '<name>'" for a name already defined
    // (case aside).
    TFieldDef* Add(const std::string& name, TFieldType dataType, int size = 0, bool required = false);
    // The position of the definition of that name, without regard to case; -1 when none.
    int IndexOf(std::string_view name) const;
    // As IndexOf; raises EDatabaseError "<dataset>: Field '<name>' not found" when none.
    TFieldDef* Find(std::string_view name) const;

private:
    TDataSet* FDataSet;
};

}  // namespace platform
