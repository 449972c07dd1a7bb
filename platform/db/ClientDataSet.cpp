// The in-memory dataset: a column list fixed at CreateDataSet and a vector of records, each
// value stored already converted to its column's type so that reading needs no checks.
#include "platform/db/ClientDataSet.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/classes/TypInfo.h"
#include "platform/db/DBConsts.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

namespace {

// `value` as an integer of `type`'s range; raises the field range error outside it.
Variant CheckedInteger(const Variant& value, TFieldType type, const std::string& fieldName) {
    const std::int64_t n = value.AsInt64();
    std::int64_t low = std::numeric_limits<std::int32_t>::min();
    std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (type == ftSmallint) {
        low = -32768;
        high = 32767;
    } else if (type == ftWord) {
        low = 0;
        high = 65535;
    }
    if (n < low || n > high)
        throw EDatabaseError(Format(dbconsts::SFieldRangeError, {IntToStr(n), fieldName, IntToStr(low), IntToStr(high)}));
    return Variant(static_cast<int>(n));
}

// `value` converted for storage in a column of `type`; Null for no value.
Variant ToColumnType(const Variant& value, TFieldType type, const std::string& fieldName) {
    if (VarIsNull(value) || VarIsEmpty(value)) return Null();
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc: return CheckedInteger(value, type, fieldName);
        case ftLargeint: return Variant(static_cast<long long>(value.AsInt64()));
        case ftFloat:
        case ftCurrency: return Variant(value.AsDouble());
        case ftBCD: return Variant(value.AsCurrency());
        case ftBoolean: return Variant(value.AsBoolean());
        case ftDate: return VarFromDateTime(std::trunc(value.AsDateTime()));
        case ftTime: {
            const TDateTime t = value.AsDateTime();
            return VarFromDateTime(std::fabs(t - std::trunc(t)));
        }
        case ftDateTime: return VarFromDateTime(value.AsDateTime());
        default: return Variant(value.AsString());
    }
}

}  // namespace

PLATFORM_IMPLEMENT_CLASS(TClientDataSet, TDataSet)

TClientDataSet::TClientDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

TClientDataSet::~TClientDataSet() { Close(); }

void TClientDataSet::CreateDataSet() {
    CheckInactive();
    FColumns.clear();
    FRecords.clear();
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        const TFieldDef* def = FieldDefs().Items(i);
        FColumns.push_back({def->Name(), def->DataType(), def->Size(), def->Required()});
    }
    FCreated = true;
    Open();
}

void TClientDataSet::AppendRecord(std::initializer_list<Variant> values) {
    AppendRecord(std::vector<Variant>(values));
}

void TClientDataSet::AppendRecord(const std::vector<Variant>& values) {
    CheckActive();
    if (values.size() > static_cast<std::size_t>(FieldCount()))
        throw EListError(Format(rtlconsts::SListIndexError, {FieldCount()}));
    std::vector<Variant> record(FColumns.size(), Null());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const TField* field = Fields()[static_cast<int>(i)];
        const TColumn& column = FColumns[static_cast<std::size_t>(field->FieldNo() - 1)];
        record[static_cast<std::size_t>(field->FieldNo() - 1)] = ToColumnType(values[i], column.DataType, field->FieldName());
    }
    FRecords.push_back(std::move(record));
    Resync(InternalRecordCount() - 1);
}

void TClientDataSet::InternalOpen() {
    if (!FCreated) DatabaseError(dbconsts::SNoDataProvider, this);
}

void TClientDataSet::InternalInitFieldDefs() {
    FieldDefs().Clear();
    for (const TColumn& c : FColumns) FieldDefs().Add(c.Name, c.DataType, c.Size, c.Required);
}

Variant TClientDataSet::GetFieldData(int fieldNo) const {
    return FRecords[static_cast<std::size_t>(FRecord)][static_cast<std::size_t>(fieldNo - 1)];
}

}  // namespace platform
