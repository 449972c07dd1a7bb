// TFieldType, the data types of fields and field definitions, in the platform's order (their
// ordinals are part of the interface: tables indexed by field type rely on them), and the
// blob-stream modes.
#pragma once

#include "platform/classes/Object.h"

namespace platform {

enum class TFieldType {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd
};
using enum TFieldType;

// The types a blob field's BlobType may take.
bool IsBlobType(TFieldType type);
// The platform's short name of a type, as error texts show it ("SmallInt", "Blob").
const char* FieldTypeName(TFieldType type);

enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
using enum TBlobStreamMode;

PLATFORM_DECLARE_ENUM(TFieldType);

}  // namespace platform
