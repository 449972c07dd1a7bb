// The table over a dBASE file: the folder comes from the session, the records from the reader.
#include "platform/db/Table.h"

#include "platform/classes/TypInfo.h"
#include "platform/db/DBConsts.h"
#include "platform/db/Session.h"

namespace platform {

namespace {

constexpr const char* SNoTableName = "Missing TableName property";

}  // namespace

TFieldType DbfFieldType(const TDbfFieldDef& field) {
    switch (field.Type) {
        case 'C': return ftString;
        case 'N':
            if (field.Decimals > 0) return ftFloat;
            if (field.Length <= 4) return ftSmallint;
            if (field.Length <= 9) return ftInteger;
            // 19 digits and more may not fit 64 bits.
            return field.Length <= 18 ? ftLargeint : ftFloat;
        case 'F': return ftFloat;
        case 'D': return ftDate;
        case 'L': return ftBoolean;
        case 'M': return ftMemo;
        default: return ftBlob;  // B, G
    }
}

int DbfFieldSize(const TDbfFieldDef& field) {
    if (field.Type == 'C') return field.Length;
    return DbfIsMemoType(field.Type) ? 1 : 0;
}

PLATFORM_IMPLEMENT_PUBLISHED(TTable, TDataSet, p) {
    p.String("DatabaseName", &TTable::DatabaseName, &TTable::SetDatabaseName);
    p.String("TableName", &TTable::TableName, &TTable::SetTableName);
}

TTable::TTable(TComponent* AOwner) : TDataSet(AOwner) {}

TTable::~TTable() { Close(); }

void TTable::SetDatabaseName(const std::string& value) {
    if (value == FDatabaseName) return;
    CheckInactive();
    FDatabaseName = value;
}

void TTable::SetTableName(const std::string& value) {
    if (value == FTableName) return;
    CheckInactive();
    FTableName = value;
}

std::string TTable::TableFileName() const {
    if (!FTableName.empty() && FTableName.front() == '/') return FTableName;
    return Session().DatabaseFolder(FDatabaseName) + FTableName;
}

void TTable::InternalOpen() {
    if (FTableName.empty()) DatabaseError(SNoTableName, this);
    FReader = std::make_unique<TDbfReader>(TableFileName());
    FRecord = 0;
}

void TTable::InternalInitFieldDefs() {
    FieldDefs().Clear();
    for (const TDbfFieldDef& field : FReader->Fields())
        FieldDefs().Add(field.Name, DbfFieldType(field), DbfFieldSize(field));
}

void TTable::InternalClose() { FReader.reset(); }

int TTable::InternalRecordCount() const { return FReader ? FReader->RecordCount() : 0; }

Variant TTable::GetFieldData(int fieldNo) const { return FReader->Value(FRecord, fieldNo - 1); }

}  // namespace platform
