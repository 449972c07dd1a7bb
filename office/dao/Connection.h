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
// Writing: a record set open for writing holds SQLite's write lock (BEGIN IMMEDIATE) for as
// long as it is open, which is DAO's pessimistic locking across processes; another writer waits
// for the busy timeout and then gets DAO's locked error. Stored records are committed in
// batches: when a record set closes, when the last reference goes, and whenever the batch is
// BatchTime old or holds BatchRecords records, so that a killed process loses at most the
// records of the last fraction of a second. The file is in WAL mode with synchronous=NORMAL:
// a commit appends to the log without waiting for the disk, a killed process leaves a log that
// the next opener replays, and readers are never blocked by the writer.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "office/dao/FieldValue.h"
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
    const std::string& FileName() const { return FName; }
    TSqlite& Db() { return FDb; }

    // The tables in the order SQLite made them, system tables first; `Version` changes with
    // every change of the catalog.
    const std::vector<TTableInfo>& Tables() const { return FTables; }
    int Version() const { return FVersion; }
    // The table named `name` (case aside), or null.
    const TTableInfo* FindTable(std::string_view name) const;

    // Makes a table of `info`'s fields; raises DAO's errors (the name taken, the file locked).
    void CreateTable(const TTableInfo& info);
    void DropTable(const std::string& name);
    // Gives the table `name` the name `newName`, its records and definition with it.
    void RenameTable(const std::string& name, const std::string& newName);

    // Replaces the password record (empty: no password); `old` must be the current password.
    void ChangePassword(const std::string& old, const std::string& password);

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
    void LoadCatalog();
    std::vector<TFieldDef> SchemaFields(const std::string& table);
    // Runs `change` as one atomic change of the catalog (inside the batch when one is open).
    void ChangeCatalog(const std::string& table, const std::function<void()>& change);
    int TryBegin();
    void Commit();

    TSqlite FDb;
    std::string FName;
    bool FReadOnly = false;
    bool FOurs = false;
    std::vector<TTableInfo> FTables;
    int FVersion = 0;
    int FHolds = 0;
    int FPending = 0;
    std::chrono::steady_clock::time_point FBatchStart;
    std::vector<std::weak_ptr<TRecordset>> FRecordsets;
};

}  // namespace office::dao
