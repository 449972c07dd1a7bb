// TBlobField and its descendants TMemoField and TGraphicField: fields of bytes. AsString gives
// the bytes as they are stored (NUL bytes kept, a picture's header left in place); DisplayText
// names the class: "(BLOB)", "(MEMO)", "(GRAPHIC)" with a value, "(Blob)", "(Memo)", "(Graphic)"
// without. An empty blob counts as null. CreateBlobStream of the dataset reads the bytes as a
// stream.
#pragma once

#include "platform/db/Field.h"

namespace platform {

class TBlobField : public TField {
    PLATFORM_CLASS(TBlobField, TField)
public:
    // BlobType ftBlob, Size 0.
    explicit TBlobField(TComponent* AOwner);

    // The blob's type is the field's DataType: a blob field with BlobType ftGraphic reports
    // ftGraphic.
    TFieldType BlobType() const { return DataType(); }
    // Raises EPropertyConvertError "Invalid property value" for a type that is not a blob type.
    void SetBlobType(TFieldType value);
    bool IsBlob() const override { return true; }
    bool IsNull() const override;

protected:
    void SetFieldType(TFieldType value) override;
    std::string GetAsString() const override;
    // The bytes as a string variant.
    Variant GetAsVariant() const override;
    std::string GetText(bool) const override { return ClassDesc(); }
};

class TMemoField : public TBlobField {
    PLATFORM_CLASS(TMemoField, TBlobField)
public:
    explicit TMemoField(TComponent* AOwner);
};

class TGraphicField : public TBlobField {
    PLATFORM_CLASS(TGraphicField, TBlobField)
public:
    explicit TGraphicField(TComponent* AOwner);
};

}  // namespace platform
