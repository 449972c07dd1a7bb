// The database object over its connection.
#include "office/dao/Database.h"

#include "office/dao/DaoErrors.h"

namespace office::dao {

using platform::DispArgs;
using platform::DispatchTable;

namespace {

// DAO's values for the table type and the two lock modes, the only ones OpenRecordset accepts.
constexpr int dbOpenTable = 1;
constexpr int dbPessimistic = 2;
constexpr int dbOptimistic = 3;

}  // namespace

// The table definitions are made once here, over the same connection the database uses.
TDatabase::TDatabase(std::shared_ptr<TConnection> connection)
    : FConnection(std::move(connection)), FTableDefs(std::make_shared<TTableDefs>(FConnection)) {}

// Every member calls this first, so once the connection is closed each one raises ObjectInvalid; a
// second Close raises too.
void TDatabase::CheckOpen() const {
    if (FConnection->IsClosed()) RaiseDaoError(TDaoError::ObjectInvalid, SourceDatabase);
}

const std::shared_ptr<TTableDefs>& TDatabase::TableDefs() const {
    CheckOpen();
    return FTableDefs;
}

std::shared_ptr<TTableDef> TDatabase::CreateTableDef(const std::string& name, int attributes, const std::string& source,
                                                     const std::string& connect) const {
    CheckOpen();
    // A source table or connect text would make a linked table, which is refused as an invalid
    // argument.
    if (!source.empty() || !connect.empty()) RaiseDaoError(TDaoError::InvalidArgument, SourceDatabase);
    return TTableDef::CreateNew(name, attributes);
}

std::shared_ptr<TRecordset> TDatabase::OpenRecordset(const std::string& name, int type, int lockEdit) const {
    CheckOpen();
    // The dispatch defaults are dbOpenTable and dbPessimistic, so a call that names only the table
    // passes; any other type is refused.
    if (type != dbOpenTable || (lockEdit != dbPessimistic && lockEdit != dbOptimistic))
        RaiseDaoError(TDaoError::InvalidArgument, SourceDatabase);
    // The lookup comes before the read-only check, so a missing table reports not-found even on a
    // read-only database.
    const TTableInfo* table = FConnection->FindTable(name);
    if (table == nullptr) RaiseDaoError(TDaoError::TableNotFound, SourceDatabase, {name});
    // A read-only database gives no record set at all, since a record set here only appends.
    if (FConnection->IsReadOnly()) FConnection->RaiseReadOnly(SourceDatabase);
    return TRecordset::Open(FConnection, *table);
}

void TDatabase::NewPassword(const std::string& old, const std::string& password) const {
    CheckOpen();
    FConnection->ChangePassword(old, password);
}

void TDatabase::Close() {
    CheckOpen();
    FConnection->Close();
}

const DispatchTable& TDatabase::Members() const {
    static const DispatchTable table =
        DispatchTable::Of<TDatabase>(SourceDatabase)
            .Get("TableDefs", {"Index"},
                 [](TDatabase& d, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                     const std::shared_ptr<TTableDefs>& tableDefs = d.TableDefs();
                     // With no Index the collection itself is returned; with one, Item resolves
                     // it.
                     if (a[0].IsMissing()) return tableDefs;
                     return tableDefs->Item(a[0].Value());
                 })
            .Method("CreateTableDef", {"Name", "Attributes", "SourceTableName", "Connect"},
                    [](TDatabase& d, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                        return d.CreateTableDef(a[0].String(""), a[1].Integer(0), a[2].String(""), a[3].String(""));
                    })
            .Method("OpenRecordset", {"Name", "Type", "Options", "LockEdit"},
                    [](TDatabase& d, const DispArgs& a) -> std::shared_ptr<platform::IDispatch> {
                        // Options (inconsistent updates, append only, ...) change nothing for
                        // a record set that only appends.
                        return d.OpenRecordset(a[0].String(), a[1].Integer(dbOpenTable), a[3].Integer(dbPessimistic));
                    })
            .Method("NewPassword", {"bstrOld", "bstrNew"},
                    [](TDatabase& d, const DispArgs& a) { d.NewPassword(a[0].String(), a[1].String()); })
            .Method("Close", &TDatabase::Close);
    return table;
}

}  // namespace office::dao
