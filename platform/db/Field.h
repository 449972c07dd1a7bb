// TField, the base of the field family, and TFields, a dataset's list of fields. A field is a
// component: a persistent field belongs to the form (or whoever made it) and names its dataset
// with SetDataSet; a default field is made and owned by its dataset when it opens without
// persistent fields, and freed when it closes. A field reads its value of the dataset's current
// record on every call and converts it by its class; texts read the process-wide format
// settings at the moment they are asked for. The descendants live in StringField.h,
// NumericFields.h, BooleanField.h, DateTimeFields.h and BlobFields.h.
//
// A value that is null reads as "" (AsString), 0 (AsInteger, AsFloat, AsDateTime), False
// (AsBoolean) and Null (AsVariant); a conversion that the class does not offer raises
// EDatabaseError "Cannot access field '<name>' as type <type>", null or not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/db/FieldType.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace platform {

class TDataSet;

class TField : public TComponent {
    PLATFORM_CLASS(TField, TComponent)
public:
    explicit TField(TComponent* AOwner);
    // Leaves its dataset's fields; a persistent field leaving an open dataset closes it first.
    ~TField() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Moves the field to the end of `dataSet`'s fields (or out of any, with null). Both
    // datasets must be closed (EDatabaseError "<dataset>: Cannot perform this operation on an
    // open dataset"); a field name taken there raises "<dataset>: Duplicate field name '<name>'".
    void SetDataSet(TDataSet* dataSet);
    // Form files: a field is written nested in its dataset.
    bool HasParent() const override { return true; }

    const std::string& FieldName() const { return FFieldName; }
    // Needs a closed dataset; a name taken by another field of the dataset raises as SetDataSet.
    void SetFieldName(const std::string& value);
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    // Needs a closed dataset.
    void SetSize(int value);
    // The position in the dataset's fields; -1 without a dataset.
    int Index() const;
    // Moves the field within its dataset's fields (clamped to the list); nothing without one.
    void SetIndex(int value);
    // The 1-based number of the data's field that this field shows while the dataset is
    // open; 0 while it is closed.
    int FieldNo() const { return FFieldNo; }

    // The field name unless a label of its own is set; setting the field name clears it.
    std::string DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const std::string& value);
    // The width set, or the class's default when none (0 or less) is set.
    int DisplayWidth() const { return FDisplayWidth > 0 ? FDisplayWidth : GetDefaultWidth(); }
    void SetDisplayWidth(int value) { FDisplayWidth = value; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value) { FAlignment = value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    bool Required() const { return FRequired; }
    void SetRequired(bool value) { FRequired = value; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }

    // True for the blob classes (memo and graphic fields included).
    virtual bool IsBlob() const { return false; }
    // True when the current record holds no value for the field, or when the dataset is closed
    // or empty. A field without a dataset raises EDatabaseError "Field '<name>' has no dataset",
    // as every value accessor does.
    virtual bool IsNull() const;

    std::string AsString() const { return GetAsString(); }
    Variant AsVariant() const { return GetAsVariant(); }
    int AsInteger() const { return GetAsInteger(); }
    double AsFloat() const { return GetAsFloat(); }
    bool AsBoolean() const { return GetAsBoolean(); }
    TDateTime AsDateTime() const { return GetAsDateTime(); }
    // The text shown to the user: the class's display format, or AsString.
    std::string DisplayText() const { return GetText(true); }

protected:
    // Form files: the dataset a persistent field is nested in becomes its dataset.
    void SetParentComponent(TComponent* parent) override;
    // The value of the current record as the dataset gives it; Null when there is none.
    Variant GetData() const;
    void SetDataType(TFieldType value) { FDataType = value; }
    // A default field takes the type of its data's field when its class admits it; the base
    // keeps its own.
    virtual void SetFieldType(TFieldType value);
    // The width when none is set: 10 unless a class knows better.
    virtual int GetDefaultWidth() const { return 10; }
    // The class's conversions; the base offers none but AsString, which is ClassDesc.
    virtual std::string GetAsString() const;
    virtual Variant GetAsVariant() const;
    virtual int GetAsInteger() const;
    virtual double GetAsFloat() const;
    virtual bool GetAsBoolean() const;
    virtual TDateTime GetAsDateTime() const;
    // The text of the value: for display (DisplayText) when `displayText`, else for editing.
    virtual std::string GetText(bool displayText) const;
    // "(" + the class name without its leading T and trailing "Field" + ")", upper-cased
    // when the field holds a value: "(BLOB)", "(Memo)".
    std::string ClassDesc() const;
    // Raises EDatabaseError "Cannot access field '<label>' as type <typeName>".
    [[noreturn]] void AccessError(const char* typeName) const;

private:
    friend class TDataSet;
    friend class TFields;

    TDataSet* FDataSet = nullptr;
    std::string FFieldName;
    std::string FDisplayLabel;
    TFieldType FDataType = ftUnknown;
    int FSize = 0;
    int FFieldNo = 0;
    int FDisplayWidth = 0;
    TAlignment FAlignment = taLeftJustify;
    bool FVisible = true;
    bool FRequired = false;
    bool FReadOnly = false;
};

// The fields of one dataset, in the order the dataset shows them. The dataset owns the list;
// the fields in it belong to their owners.
class TFields : public TObject {
    PLATFORM_CLASS(TFields, TObject)
public:
    explicit TFields(TDataSet* dataSet) : FDataSet(dataSet) {}

    TDataSet* DataSet() const { return FDataSet; }
    int Count() const { return static_cast<int>(FList.size()); }
    // Raises EListError "List index out of bounds (<index>)" for a bad index.
    TField* Fields(int index) const;
    TField* operator[](int index) const { return Fields(index); }
    // The position of `field`; -1 when it is not in the list.
    int IndexOf(const TField* field) const;
    // The field of that name, without regard to case; null when none.
    TField* FindField(std::string_view name) const;
    // As FindField; raises EDatabaseError "<dataset>: Field '<name>' not found" when none.
    TField* FieldByName(std::string_view name) const;

private:
    friend class TDataSet;
    friend class TField;

    void Add(TField* field) { FList.push_back(field); }
    void Remove(TField* field);
    void Clear() { FList.clear(); }

    TDataSet* FDataSet;
    std::vector<TField*> FList;
};

}  // namespace platform
