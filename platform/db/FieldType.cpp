// Names of the field types: the value names of the published-property registry and the short
// names of the platform's error texts.
#include "platform/db/FieldType.h"

#include <array>
#include <cstddef>

#include "platform/classes/TypInfo.h"

namespace platform {

PLATFORM_IMPLEMENT_ENUM(TFieldType, "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean",
                        "ftFloat", "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
                        "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
                        "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT", "ftArray",
                        "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant", "ftInterface",
                        "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd")

bool IsBlobType(TFieldType type) {
    switch (type) {
        case ftBlob:
        case ftMemo:
        case ftGraphic:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
        case ftOraBlob:
        case ftOraClob: return true;
        default: return false;
    }
}

const char* FieldTypeName(TFieldType type) {
    static constexpr std::array<const char*, 38> names{
        "Unknown",  "String",     "SmallInt",  "Integer",     "Word",      "Boolean",  "Float",     "Currency",
        "BCD",      "Date",       "Time",      "DateTime",    "Bytes",     "VarBytes", "AutoInc",   "Blob",
        "Memo",     "Graphic",    "FmtMemo",   "ParadoxOle",  "dBaseOle",  "TypedBinary", "Cursor", "FixedChar",
        "WideString", "Largeint", "ADT",       "Array",       "Reference", "DataSet",  "OraBlob",   "OraClob",
        "Variant",  "Interface",  "IDispatch", "Guid",        "TimeStamp", "FMTBcd"};
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : "Unknown";
}

}  // namespace platform
