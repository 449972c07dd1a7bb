// Blob fields: bytes passed through untouched.
#include "platform/db/BlobFields.h"

#include "platform/classes/TypInfo.h"
#include "platform/rtl/RtlConsts.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TBlobField, TField, p) {
    // No declared default: a form file always keeps the blob type.
    p.Enum("BlobType", &TBlobField::BlobType, &TBlobField::SetBlobType);
    p.Integer("Size", &TBlobField::Size, &TBlobField::SetSize, 0);
}

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }

void TBlobField::SetBlobType(TFieldType value) {
    if (!IsBlobType(value)) throw EPropertyConvertError(rtlconsts::SInvalidPropertyValue);
    SetDataType(value);
}

bool TBlobField::IsNull() const {
    const Variant v = GetData();
    return VarIsNull(v) || VarIsEmpty(v) || v.AsString().empty();
}

void TBlobField::SetFieldType(TFieldType value) {
    if (IsBlobType(value)) SetDataType(value);
}

std::string TBlobField::GetAsString() const { return VarToStr(GetData()); }

Variant TBlobField::GetAsVariant() const { return IsNull() ? Null() : Variant(GetAsString()); }

PLATFORM_IMPLEMENT_PUBLISHED(TMemoField, TBlobField, p) {
    p.Enum("BlobType", &TMemoField::BlobType, &TMemoField::SetBlobType, ftMemo);
}

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftMemo); }

PLATFORM_IMPLEMENT_PUBLISHED(TGraphicField, TBlobField, p) {
    p.Enum("BlobType", &TGraphicField::BlobType, &TGraphicField::SetBlobType, ftGraphic);
}

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

}  // namespace platform
