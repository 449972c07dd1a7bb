// One open database file and what every object on it shares: the SQLite connection, the
// catalog of tables with their DAO definitions, and the write lock of the open record sets.
//
// A database of this engine holds three system tables beside the user's tables:
//   DaoSysProperties (Name, Value)   the format mark, the locale text, the password record
//   DaoSysObjects (Name, Attributes) one row per table defined through the engine
//   DaoSysFields (TableName, Ordinal, Name, Type, Size, Attributes, Required)
// so that a table reopened later has the definition it was given. A table without rows there
// (made by another tool) is listed from SQLite's own schema and cannot be written.
//
// A new database is made under a temporary name in its folder and renamed into place only
// once its system tables are committed: its name never shows a half-made file.
//
// Writing: the first change a connection makes takes the lock on the database's name (see
// NameLock.h), held until the connection closes, so that two runs on one file take turns; the
// catalog is read again whenever another process changed it. A record set open for writing
// also holds SQLite's write lock (BEGIN IMMEDIATE) for as long as it is open. Stored records
// are committed in batches: when a record set closes, when the last reference goes, and
// whenever the batch is BatchTime old or holds BatchRecords records, so that a killed process
// loses at most the records of the last fraction of a second. A transaction of the caller's
// (BeginTrans .. CommitTrans) holds everything until it commits, so that dropping a table and
// renaming another in its place is one change. The file is in rollback-journal mode: a killed
// process leaves a journal that the next writer rolls back, and a closed file is one file that
// a reader who may not write it or its folder reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "office/dao/DaoErrors.h"
#include "office/dao/FieldValue.h"
#include "office/dao/NameLock.h"
#include "office/dao/Sqlite.h"

namespace office::dao {

class TRecordset;

struct TTableInfo {
    std::string Name;
    std::int32_t Attributes = 0;
    std::vector<TFieldDef> Fields;
    // Not defined through this engine (a system table, or one that another tool made): read-only.
    bool Foreign = false;
};

class TConnection {
public:
    static constexpr std::chrono::milliseconds BatchTime{100};
    static constexpr int BatchRecords = 8192;
    static constexpr int BusyTimeoutMs = 1000;

    // Opens the database `file` (as given by the caller); raises DAO's errors for a missing
    // file, one that is no database, and a wrong or missing password. A database not made by
    // this engine opens read-only.
    static std::shared_ptr<TConnection> Open(const std::string& file, bool readOnly, const std::string& password);
    // Makes a new database `file`; raises DAO's error when the file exists or cannot be made.
    static std::shared_ptr<TConnection> Create(const std::string& file, const std::string& locale);

    TConnection() = default;
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;
    ~TConnection();

    bool IsClosed() const { return !FDb.IsOpen(); }
    bool IsReadOnly() const { return FReadOnly; }
    // Raises DAO's read-only error from `source`, with the reason the file opened read-only.
    [[noreturn]] void RaiseReadOnly(const char* source) const;
    const std::string& FileName() const { return FName; }
    TSqlite& Db() { return FDb; }

    // The tables in the order SQLite made them, system tables first; `Version` changes with
    // every change of the catalog.
    const std::vector<TTableInfo>& Tables() const { return FTables; }
    int Version() const { return FVersion; }
    // The table named `name` (case aside, an invalid UTF-8 byte read as U+FFFD as in every
    // name the engine stores), or null.
    const TTableInfo* FindTable(std::string_view name) const;

    // Makes a table of `info`'s fields; raises DAO's errors (the name taken, the file locked).
    void CreateTable(const TTableInfo& info);
    void DropTable(const std::string& name);
    // Gives the table `name` the name `newName`, its records and definition with it.
    void RenameTable(const std::string& name, const std::string& newName);

    // Replaces the password record (empty: no password); `old` must be the current password.
    // A password with ";" is refused: a connect text could not give it back.
    void ChangePassword(const std::string& old, const std::string& password);

    // The caller's transaction: Begin takes the write lock (waiting for another writer),
    // Commit makes every change since durable at once, Rollback undoes them. They nest (an
    // inner one is a savepoint of the outer); on a database opened read-only they change
    // nothing.
    void BeginTransaction();
    void CommitTransaction();
    void RollbackTransaction();
    bool InUserTransaction() const { return FDepth > 0; }

    // The write lock of a record set: Hold takes it (DAO's locked error when another process
    // has it), Release gives it back with the last holder, committing what is stored.
    void Hold();
    void Release();
    // Before a record is stored: the lock is held and a batch is open (raises the locked error
    // when the lock could not be taken back after a commit).
    void BeginStore();
    // After a record is stored: commits the batch when it is old or large enough.
    void Stored();

    void Attach(const std::shared_ptr<TRecordset>& recordset);
    // Closes the record sets and the file; a commit that fails raises after the file is closed.
    void Close();

private:
    void OpenFile(const std::string& path, bool readOnly);
    // Takes the name's lock once for the connection's life; raises `timeout` from `source`
    // (naming `table` when it names one) when another writer keeps it.
    void Lock(TDaoError timeout, const char* source, const std::string& table);
    void LoadCatalog();
    void CheckNotInUse(const std::string& table) const;
    // Reads the catalog again when another connection changed the schema since.
    void RefreshCatalog();
    std::vector<TFieldDef> SchemaFields(const std::string& table);
    // Runs `change` as one atomic change of the catalog (inside the batch or the caller's
    // transaction when one is open), on the catalog as it is in the file.
    void ChangeCatalog(const std::string& table, const std::function<void()>& change);
    int TryBegin();
    void Commit();

    TSqlite FDb;
    std::string FName;
    bool FReadOnly = false;
    std::string FReadOnlyReason;  // why a file opened for writing opened read-only
    bool FOurs = false;
    bool FUser = false;             // in the caller's transaction, with SQLite's write lock
    int FDepth = 0;                 // the caller's transactions begun and not ended
    std::int64_t FSchema = -1;      // SQLite's schema version the catalog was read at
    std::unique_ptr<TNameLock> FLock;
    std::vector<TTableInfo> FTables;
    int FVersion = 0;
    int FHolds = 0;
    int FPending = 0;
    std::chrono::steady_clock::time_point FBatchStart;
    std::vector<std::weak_ptr<TRecordset>> FRecordsets;
};

}  // namespace office::dao
