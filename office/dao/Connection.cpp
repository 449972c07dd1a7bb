// Opening, making and changing a database file; the batches of stored records.
#include "office/dao/Connection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include "office/dao/DaoErrors.h"
#include "office/dao/Password.h"
#include "office/dao/Recordset.h"
#include "platform/rtl/SysUtils.h"

namespace office::dao {

namespace {

constexpr const char* FormatMark = "Tabulon DAO 1";
constexpr const char* SysProperties = "DaoSysProperties";
constexpr const char* SysObjects = "DaoSysObjects";
constexpr const char* SysFields = "DaoSysFields";

const char* const CreateSystemTables[] = {
    "CREATE TABLE \"DaoSysProperties\" (\"Name\" TEXT NOT NULL PRIMARY KEY, \"Value\" TEXT)",
    "CREATE TABLE \"DaoSysObjects\" (\"Name\" TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
    "\"Attributes\" INTEGER NOT NULL)",
    "CREATE TABLE \"DaoSysFields\" (\"TableName\" TEXT NOT NULL COLLATE NOCASE, \"Ordinal\" INTEGER NOT NULL, "
    "\"Name\" TEXT NOT NULL, \"Type\" INTEGER NOT NULL, \"Size\" INTEGER NOT NULL, \"Attributes\" INTEGER NOT NULL, "
    "\"Required\" INTEGER NOT NULL, PRIMARY KEY (\"TableName\", \"Ordinal\"))",
};

bool IsSystemTableName(std::string_view name) {
    return platform::SameText(name, SysProperties) || platform::SameText(name, SysObjects) ||
           platform::SameText(name, SysFields);
}

// The path SQLite is given: absolute, so that no name is ever read as a URI.
std::string AbsolutePath(const std::string& file) {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(file, error);
    return error ? file : path.string();
}

// A field for a column that only SQLite's schema describes, typed by SQLite's affinity rules.
int TypeOfDeclared(std::string declared) {
    for (char& c : declared) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
    if (has("INT")) return dbBigInt;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return dbMemo;
    if (has("BLOB") || declared.empty()) return dbLongBinary;
    return dbDouble;
}

bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

}  // namespace

std::shared_ptr<TConnection> TConnection::Open(const std::string& file, bool readOnly, const std::string& password) {
    if (file.empty()) RaiseDaoError(TDaoError::FileNotFound, SourceDBEngine, {file});
    const std::string path = AbsolutePath(file);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == EACCES) RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file});
        RaiseDaoError(TDaoError::FileNotFound, SourceDBEngine, {file});
    }
    if (S_ISDIR(info.st_mode)) RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file});
    // Only a file that begins as an SQLite database reaches SQLite: nothing is ever written
    // into a file of another kind, and an empty file is not taken for a new database.
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file});
        char header[16] = {};
        const ssize_t got = ::read(fd, header, sizeof header);
        ::close(fd);
        if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
            RaiseDaoError(TDaoError::UnrecognizedFormat, SourceDBEngine, {file});
    }
    auto connection = std::make_shared<TConnection>();
    connection->FName = file;
    connection->OpenFile(path, true);
    {
        TStatement system = connection->FDb.Prepare(
            "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
            "('DaoSysProperties', 'DaoSysObjects', 'DaoSysFields')");
        if (system.Step() && system.Int64(0) == 3) {
            TStatement mark =
                connection->FDb.Prepare("SELECT \"Value\" FROM \"DaoSysProperties\" WHERE \"Name\" = 'Format'");
            connection->FOurs = mark.Step() && mark.Text(0) == FormatMark;
        }
    }
    connection->FReadOnly = true;
    if (connection->FOurs) {
        std::string record;
        {
            TStatement stored =
                connection->FDb.Prepare("SELECT \"Value\" FROM \"DaoSysProperties\" WHERE \"Name\" = 'Password'");
            if (stored.Step() && !stored.IsNull(0)) record = stored.Text(0);
        }
        if (!record.empty() && !VerifyPassword(password, record))
            RaiseDaoError(TDaoError::NotValidPassword, SourceDBEngine);
        if (!readOnly) {
            // A file that may not be written still opens, read-only.
            try {
                connection->OpenFile(path, false);
                connection->FReadOnly = false;
            } catch (const platform::Exception&) {
                connection->OpenFile(path, true);
            }
        }
    }
    if (!connection->FReadOnly) {
        connection->FDb.TryExec("PRAGMA journal_mode=WAL");
        connection->FDb.Exec("PRAGMA synchronous=NORMAL");
    }
    connection->LoadCatalog();
    return connection;
}

std::shared_ptr<TConnection> TConnection::Create(const std::string& file, const std::string& locale) {
    if (file.empty()) RaiseDaoError(TDaoError::InvalidPath, SourceDBEngine, {file});
    const std::string path = AbsolutePath(file);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0) RaiseDaoError(TDaoError::DatabaseExists, SourceDBEngine);
    // Made exclusively, so that a file that appears meanwhile is never taken over.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        switch (errno) {
            case EEXIST: RaiseDaoError(TDaoError::DatabaseExists, SourceDBEngine);
            case ENOENT:
            case ENOTDIR:
            case ENAMETOOLONG: RaiseDaoError(TDaoError::InvalidPath, SourceDBEngine, {file});
            case EACCES:
            case EPERM:
            case EROFS: RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file});
            default: RaiseDaoError(TDaoError::DiskError, SourceDBEngine);
        }
    }
    ::close(fd);
    auto connection = std::make_shared<TConnection>();
    connection->FName = file;
    try {
        connection->OpenFile(path, false);
        TSqlite& db = connection->FDb;
        db.Exec("PRAGMA journal_mode=WAL");
        db.Exec("PRAGMA synchronous=NORMAL");
        db.Exec("BEGIN IMMEDIATE");
        for (const char* sql : CreateSystemTables) db.Exec(sql);
        TStatement property = db.Prepare("INSERT INTO \"DaoSysProperties\" (\"Name\", \"Value\") VALUES (?1, ?2)");
        property.BindText(1, "Format");
        property.BindText(2, FormatMark);
        property.Step();
        property.Reset();
        property.BindText(1, "Locale");
        property.BindText(2, locale);
        property.Step();
        db.Exec("COMMIT");
    } catch (...) {
        connection->FDb.Close();
        ::unlink(path.c_str());
        throw;
    }
    connection->FOurs = true;
    connection->LoadCatalog();
    return connection;
}

TConnection::~TConnection() {
    try {
        Commit();
    } catch (const std::exception&) {
        // Nothing to report to at release; what was committed before stays.
    }
    FDb.Close();
}

void TConnection::OpenFile(const std::string& path, bool readOnly) {
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = FDb.Open(path, flags);
    if (rc != SQLITE_OK) RaiseSqliteError(rc, nullptr, FName);
    sqlite3_busy_timeout(FDb.Handle(), BusyTimeoutMs);
}

const TTableInfo* TConnection::FindTable(std::string_view name) const {
    for (const TTableInfo& table : FTables)
        if (platform::SameText(table.Name, name)) return &table;
    return nullptr;
}

std::vector<TFieldDef> TConnection::SchemaFields(const std::string& table) {
    std::vector<TFieldDef> fields;
    TStatement columns = FDb.Prepare("SELECT name, type, \"notnull\" FROM pragma_table_info(?1)");
    columns.BindText(1, table);
    while (columns.Step()) {
        TFieldDef field;
        field.Name = columns.Text(0);
        field.Type = TypeOfDeclared(columns.Text(1));
        field.Size = FieldSize(field.Type, 0);
        field.Attributes = IsVariableType(field.Type) ? dbVariableField : dbFixedField;
        field.Required = columns.Int64(2) != 0;
        fields.push_back(std::move(field));
    }
    return fields;
}

void TConnection::LoadCatalog() {
    std::vector<TTableInfo> tables;
    TStatement names = FDb.Prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY rowid");
    TStatement objects;
    TStatement fields;
    if (FOurs) {
        objects = FDb.Prepare("SELECT \"Attributes\" FROM \"DaoSysObjects\" WHERE \"Name\" = ?1");
        fields = FDb.Prepare(
            "SELECT \"Name\", \"Type\", \"Size\", \"Attributes\", \"Required\" FROM \"DaoSysFields\" "
            "WHERE \"TableName\" = ?1 ORDER BY \"Ordinal\"");
    }
    while (names.Step()) {
        TTableInfo table;
        table.Name = names.Text(0);
        std::vector<TFieldDef> schema = SchemaFields(table.Name);
        table.Foreign = true;
        if (FOurs && IsSystemTableName(table.Name)) {
            table.Attributes = dbSystemObject;
        } else if (FOurs) {
            objects.BindText(1, table.Name);
            if (objects.Step()) {
                table.Attributes = static_cast<std::int32_t>(objects.Int64(0));
                fields.BindText(1, table.Name);
                std::vector<TFieldDef> defined;
                while (fields.Step()) {
                    TFieldDef field;
                    field.Name = fields.Text(0);
                    field.Type = static_cast<int>(fields.Int64(1));
                    field.Size = static_cast<int>(fields.Int64(2));
                    field.Attributes = static_cast<int>(fields.Int64(3));
                    field.Required = fields.Int64(4) != 0;
                    defined.push_back(std::move(field));
                }
                fields.Reset();
                // A definition that no longer matches the table (changed by another tool) is
                // not trusted for writing.
                bool matches = defined.size() == schema.size();
                for (std::size_t k = 0; matches && k < defined.size(); ++k)
                    matches = platform::SameText(defined[k].Name, schema[k].Name) && IsFieldType(defined[k].Type);
                if (matches) {
                    table.Fields = std::move(defined);
                    table.Foreign = false;
                }
            }
            objects.Reset();
        }
        if (table.Foreign) table.Fields = std::move(schema);
        tables.push_back(std::move(table));
    }
    FTables = std::move(tables);
    ++FVersion;
}

int TConnection::TryBegin() {
    const int rc = FDb.TryExec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        FBatchStart = std::chrono::steady_clock::now();
        FPending = 0;
    }
    return rc;
}

void TConnection::Commit() {
    if (!FDb.IsOpen() || !FDb.InTransaction()) return;
    const int rc = FDb.TryExec("COMMIT");
    if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb.Handle(), FName);
}

void TConnection::ChangeCatalog(const std::string& table, const std::function<void()>& change) {
    if (FDb.InTransaction()) {
        FDb.Exec("SAVEPOINT catalog");
        try {
            change();
            FDb.Exec("RELEASE catalog");
        } catch (...) {
            FDb.TryExec("ROLLBACK TO catalog");
            FDb.TryExec("RELEASE catalog");
            LoadCatalog();
            throw;
        }
        // A new or dropped table is made durable at once, not with the next batch.
        Commit();
        if (FHolds > 0) TryBegin();
    } else {
        const int rc = TryBegin();
        if (IsBusy(rc)) RaiseDaoError(TDaoError::TableInUse, SourceTableDefs, {table});
        if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb.Handle(), FName);
        try {
            change();
            FDb.Exec("COMMIT");
        } catch (...) {
            FDb.TryExec("ROLLBACK");
            LoadCatalog();
            throw;
        }
    }
    LoadCatalog();
}

void TConnection::CreateTable(const TTableInfo& info) {
    if (FReadOnly) RaiseDaoError(TDaoError::ReadOnly, SourceTableDefs);
    if (FindTable(info.Name) != nullptr) RaiseDaoError(TDaoError::TableExists, SourceTableDefs, {info.Name});
    std::string sql = "CREATE TABLE " + QuoteName(info.Name) + " (";
    for (std::size_t k = 0; k < info.Fields.size(); ++k) {
        const TFieldDef& field = info.Fields[k];
        if (k > 0) sql += ", ";
        sql += QuoteName(field.Name) + " " + DeclaredType(field.Type, field.Size);
        if (field.Required) sql += " NOT NULL";
    }
    sql += ")";
    ChangeCatalog(info.Name, [&] {
        FDb.Exec(sql.c_str());
        TStatement object = FDb.Prepare("INSERT INTO \"DaoSysObjects\" (\"Name\", \"Attributes\") VALUES (?1, ?2)");
        object.BindText(1, info.Name);
        object.BindInt64(2, info.Attributes);
        object.Step();
        TStatement field = FDb.Prepare(
            "INSERT INTO \"DaoSysFields\" (\"TableName\", \"Ordinal\", \"Name\", \"Type\", \"Size\", \"Attributes\", "
            "\"Required\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        for (std::size_t k = 0; k < info.Fields.size(); ++k) {
            const TFieldDef& def = info.Fields[k];
            field.BindText(1, info.Name);
            field.BindInt64(2, static_cast<std::int64_t>(k));
            field.BindText(3, def.Name);
            field.BindInt64(4, def.Type);
            field.BindInt64(5, def.Size);
            field.BindInt64(6, def.Attributes);
            field.BindInt64(7, def.Required ? 1 : 0);
            field.Step();
            field.Reset();
        }
    });
}

void TConnection::DropTable(const std::string& name) {
    const TTableInfo* table = FindTable(name);
    if (table == nullptr) RaiseDaoError(TDaoError::ItemNotFound, SourceTableDefs);
    if (FReadOnly || (table->Attributes & dbSystemObject) != 0) RaiseDaoError(TDaoError::ReadOnly, SourceTableDefs);
    const std::string stored = table->Name;
    for (const std::weak_ptr<TRecordset>& weak : FRecordsets)
        if (const auto recordset = weak.lock(); recordset && recordset->IsOpen() &&
                                                platform::SameText(recordset->TableName(), stored))
            RaiseDaoError(TDaoError::TableInUse, SourceTableDefs, {stored});
    const std::string sql = "DROP TABLE " + QuoteName(stored);
    ChangeCatalog(stored, [&] {
        FDb.Exec(sql.c_str());
        for (const char* remove : {"DELETE FROM \"DaoSysObjects\" WHERE \"Name\" = ?1",
                                   "DELETE FROM \"DaoSysFields\" WHERE \"TableName\" = ?1"}) {
            TStatement statement = FDb.Prepare(remove);
            statement.BindText(1, stored);
            statement.Step();
        }
    });
}

void TConnection::RenameTable(const std::string& name, const std::string& newName) {
    const TTableInfo* table = FindTable(name);
    if (table == nullptr) RaiseDaoError(TDaoError::ItemNotFound, SourceTableDefs);
    if (FReadOnly || table->Foreign || (table->Attributes & dbSystemObject) != 0)
        RaiseDaoError(TDaoError::ReadOnly, SourceTableDef);
    if (FindTable(newName) != nullptr) RaiseDaoError(TDaoError::TableExists, SourceTableDefs, {newName});
    const std::string stored = table->Name;
    for (const std::weak_ptr<TRecordset>& weak : FRecordsets)
        if (const auto recordset = weak.lock(); recordset && recordset->IsOpen() &&
                                                platform::SameText(recordset->TableName(), stored))
            RaiseDaoError(TDaoError::TableInUse, SourceTableDefs, {stored});
    const std::string sql = "ALTER TABLE " + QuoteName(stored) + " RENAME TO " + QuoteName(newName);
    ChangeCatalog(stored, [&] {
        FDb.Exec(sql.c_str());
        for (const char* rename : {"UPDATE \"DaoSysObjects\" SET \"Name\" = ?2 WHERE \"Name\" = ?1",
                                   "UPDATE \"DaoSysFields\" SET \"TableName\" = ?2 WHERE \"TableName\" = ?1"}) {
            TStatement statement = FDb.Prepare(rename);
            statement.BindText(1, stored);
            statement.BindText(2, newName);
            statement.Step();
        }
    });
}

void TConnection::ChangePassword(const std::string& old, const std::string& password) {
    if (FReadOnly) RaiseDaoError(TDaoError::ReadOnly, SourceDatabase);
    std::string record;
    {
        TStatement stored = FDb.Prepare("SELECT \"Value\" FROM \"DaoSysProperties\" WHERE \"Name\" = 'Password'");
        if (stored.Step() && !stored.IsNull(0)) record = stored.Text(0);
    }
    const bool matches = record.empty() ? old.empty() : VerifyPassword(old, record);
    if (!matches) RaiseDaoError(TDaoError::NotValidPassword, SourceDatabase);
    const std::string next = password.empty() ? std::string() : HashPassword(password);
    ChangeCatalog("", [&] {
        TStatement change = FDb.Prepare(
            next.empty() ? "DELETE FROM \"DaoSysProperties\" WHERE \"Name\" = 'Password'"
                         : "INSERT OR REPLACE INTO \"DaoSysProperties\" (\"Name\", \"Value\") VALUES ('Password', ?1)");
        if (!next.empty()) change.BindText(1, next);
        change.Step();
    });
}

void TConnection::Hold() {
    if (FReadOnly) RaiseDaoError(TDaoError::ReadOnly, SourceRecordset);
    if (FHolds == 0 && !FDb.InTransaction()) {
        const int rc = TryBegin();
        if (IsBusy(rc)) RaiseDaoError(TDaoError::Locked, SourceRecordset);
        if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb.Handle(), FName);
    }
    ++FHolds;
}

void TConnection::Release() {
    if (FHolds == 0) return;
    if (--FHolds == 0) Commit();
}

void TConnection::BeginStore() {
    if (FDb.InTransaction()) return;
    const int rc = TryBegin();
    if (IsBusy(rc)) RaiseDaoError(TDaoError::Locked, SourceRecordset);
    if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb.Handle(), FName);
}

void TConnection::Stored() {
    if (++FPending < BatchRecords && std::chrono::steady_clock::now() - FBatchStart < BatchTime) return;
    Commit();
    // When another writer takes the lock in between, the next record raises the locked error.
    TryBegin();
}

void TConnection::Attach(const std::shared_ptr<TRecordset>& recordset) {
    std::erase_if(FRecordsets, [](const std::weak_ptr<TRecordset>& weak) { return weak.expired(); });
    FRecordsets.push_back(recordset);
}

void TConnection::Close() {
    for (const std::weak_ptr<TRecordset>& weak : FRecordsets)
        if (const auto recordset = weak.lock()) recordset->Detach();
    FRecordsets.clear();
    FHolds = 0;
    std::exception_ptr failure;
    try {
        Commit();
    } catch (...) {
        failure = std::current_exception();
    }
    FDb.Close();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace office::dao
