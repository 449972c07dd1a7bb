// Appending records: one prepared INSERT per record set, every value bound, every name quoted.
#include "office/dao/Recordset.h"

#include <exception>

#include "office/dao/DaoErrors.h"

namespace office::dao {

using platform::DispArgs;
using platform::DispatchTable;
using platform::Variant;

// Builds one INSERT with numbered parameters, one per field in table order. For example, fields A
// and B of table T give INSERT INTO "T" ("A", "B") VALUES (?1, ?2), and Bind(k) later fills ?k+1.
std::shared_ptr<TRecordset> TRecordset::Open(const std::shared_ptr<TConnection>& connection, const TTableInfo& table) {
    if (table.Foreign) RaiseDaoError(TDaoError::ReadOnly, SourceDatabase);
    auto recordset = std::make_shared<TRecordset>();
    recordset->FTable = table;
    const std::size_t count = table.Fields.size();
    std::string sql = "INSERT INTO " + QuoteName(table.Name) + " (";
    std::string values;
    for (std::size_t k = 0; k < count; ++k) {
        sql += (k > 0 ? ", " : "") + QuoteName(table.Fields[k].Name);
        values += (k > 0 ? ", ?" : "?") + std::to_string(k + 1);
    }
    sql += ") VALUES (" + values + ")";
    recordset->FInsert = connection->Db().Prepare(sql);
    recordset->FNextNumber.assign(count, 0);
    for (std::size_t k = 0; k < count; ++k) {
        if (!table.Fields[k].IsAutoIncrement()) continue;
        TStatement last = connection->Db().Prepare("SELECT max(" + QuoteName(table.Fields[k].Name) + ") FROM " +
                                                   QuoteName(table.Name));
        // Each auto-increment field starts one past the largest stored value, read only once here.
        // An empty table or an all-Null column gives 1; a maximum of 41 gives 42.
        recordset->FNextNumber[k] = (last.Step() && !last.IsNull(0) ? last.Int64(0) : 0) + 1;
    }
    recordset->FBuffer.resize(count);
    recordset->FFields = std::make_shared<TFields>();
    for (std::size_t k = 0; k < count; ++k) {
        auto field = std::make_shared<TField>(table.Fields[k]);
        field->JoinRecordset(recordset, static_cast<int>(k));
        recordset->FFields->Add(std::move(field));
    }
    // Last: once the lock is held, the record set owns it.
    connection->Hold();
    recordset->FConnection = connection;
    // FOpen is set only after Hold has succeeded, so the destructor gives the lock back only when
    // this record set took it.
    recordset->FOpen = true;
    connection->Attach(recordset);
    return recordset;
}

// Close and Detach clear FOpen first, so the lock is given back at most once per record set. The
// statement is finalised before the connection is released.
TRecordset::~TRecordset() {
    if (!FOpen) return;
    try {
        FInsert = TStatement();
        FConnection->Release();
    } catch (const std::exception&) {
        // Nothing to report to at release; what was committed before stays.
    }
}

void TRecordset::CheckOpen() const {
    if (!FOpen) RaiseDaoError(TDaoError::ObjectInvalid, SourceRecordset);
}

const std::shared_ptr<TFields>& TRecordset::Fields() const {
    CheckOpen();
    return FFields;
}

// Every AddNew refills the whole buffer, dropping any unstored record. The auto-increment number
// is shown now but only counts as used after a successful Update.
void TRecordset::AddNew() {
    CheckOpen();
    for (std::size_t k = 0; k < FBuffer.size(); ++k) {
        if (FTable.Fields[k].IsAutoIncrement()) {
            FBuffer[k].Kind = TCell::TKind::Integer;
            FBuffer[k].Integer = FNextNumber[k];
        } else {
            FBuffer[k].SetNull();
        }
    }
    FEditing = true;
}

Variant TRecordset::Value(std::size_t k) const {
    CheckOpen();
    if (!FEditing) RaiseDaoError(TDaoError::UpdateWithoutAddNew, SourceField);
    return CellValue(FTable.Fields[k], FBuffer[k]);
}

// k is the field's ordinal, given by Open through JoinRecordset. An auto-increment field takes its
// value only from AddNew.
void TRecordset::SetValue(std::size_t k, const Variant& value) {
    CheckOpen();
    if (!FEditing) RaiseDaoError(TDaoError::UpdateWithoutAddNew, SourceField);
    const TFieldDef& def = FTable.Fields[k];
    if (def.IsAutoIncrement()) RaiseDaoError(TDaoError::FieldNotUpdatable, SourceField);
    AssignCell(def, value, FBuffer[k]);
}

// Parameter numbers count from 1, so field 0 binds to ?1. Texts and blobs are bound without a copy
// from FBuffer, which holds them until the step in Update; each Update rebinds every field before
// it steps.
void TRecordset::Bind(std::size_t k) {
    const int index = static_cast<int>(k) + 1;
    const TCell& cell = FBuffer[k];
    switch (cell.Kind) {
        case TCell::TKind::Null:
            FInsert.BindNull(index);
            break;
        // For a currency field, the cell's integer is divided by 10000 before binding, so a cell
        // of 25000 stores 2.
        case TCell::TKind::Integer:
            // A whole currency amount keeps its scaled value beside it.
            FInsert.BindInt64(index, FTable.Fields[k].Type == dbCurrency ? cell.Integer / 10000 : cell.Integer);
            break;
        case TCell::TKind::Real:
            FInsert.BindDouble(index, cell.Real);
            break;
        case TCell::TKind::Text:
            FInsert.BindText(index, cell.Bytes, true);
            break;
        case TCell::TKind::Blob:
            FInsert.BindBlob(index, cell.Bytes, true);
            break;
    }
}

void TRecordset::Update() {
    CheckOpen();
    if (!FEditing) RaiseDaoError(TDaoError::UpdateWithoutAddNew, SourceRecordset);
    // Required fields are checked before BeginStore, so a missing one raises while the record
    // stays in editing and nothing has been stored yet.
    for (std::size_t k = 0; k < FBuffer.size(); ++k)
        if (FTable.Fields[k].Required && FBuffer[k].IsNull())
            RaiseDaoError(TDaoError::RequiredNull, SourceRecordset, {FTable.Fields[k].Name});
    FConnection->BeginStore();
    for (std::size_t k = 0; k < FBuffer.size(); ++k) Bind(k);
    const int rc = FInsert.TryStep();
    // The statement is reset right after the step and before any raise, so it can run again for
    // the next record. The auto-increment numbers advance only after a success.
    FInsert.Reset();
    if (rc != SQLITE_DONE) RaiseSqliteError(rc, FConnection->Db().Handle(), FConnection->FileName());
    FEditing = false;
    for (std::size_t k = 0; k < FBuffer.size(); ++k)
        if (FTable.Fields[k].IsAutoIncrement()) ++FNextNumber[k];
    FConnection->Stored();
}

void TRecordset::Close() {
    CheckOpen();
    // FOpen is cleared before Release, so a Release that raises does not leave the destructor to
    // release again.
    FOpen = false;
    FEditing = false;
    FInsert = TStatement();
    FConnection->Release();
}

int TRecordset::RecordCount() const {
    CheckOpen();
    TStatement count = FConnection->Db().Prepare("SELECT count(*) FROM " + QuoteName(FTable.Name));
    return count.Step() ? static_cast<int>(count.Int64(0)) : 0;
}

void TRecordset::Detach() {
    // No Release here, because the database that detaches its record sets commits for all of them.
    // Clearing FOpen keeps the destructor from releasing as well.
    FOpen = false;
    FEditing = false;
    FInsert = TStatement();
}

const DispatchTable& TRecordset::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TRecordset>(SourceRecordset)
            .Method("AddNew", &TRecordset::AddNew)
            .Get("Fields", {"Index"},
                 [](TRecordset& r, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                     const std::shared_ptr<TFields>& fields = r.Fields();
                     // Without an index, the collection itself is returned; otherwise one field,
                     // by name or by position from 0.
                     if (a[0].IsMissing()) return fields;
                     return fields->Item(a[0].Value());
                 })
            // The update type (1, regular) and Force change nothing for a new record.
            .Method("Update", {"UpdateType", "Force"}, [](TRecordset& r, const DispArgs&) { r.Update(); })
            .Get("RecordCount", &TRecordset::RecordCount)
            .Method("Close", &TRecordset::Close);
    return table;
}

}  // namespace office::dao
