// Opening, making and changing a database file; the batches of stored records.
#include "office/dao/Connection.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include "office/dao/DaoErrors.h"
#include "office/dao/FaultPoint.h"
#include "office/dao/Password.h"
#include "office/dao/Recordset.h"
#include "platform/rtl/SysUtils.h"

namespace office::dao {

namespace {

// The value stored under the property Format in every database this code makes. Open treats a file
// as one of its own only when all three system tables exist and this value stands there; any other
// SQLite file opens read-only with its tables treated as foreign.
constexpr const char* FormatMark = "Tabulon DAO 1";
constexpr const char* SysProperties = "DaoSysProperties";
constexpr const char* SysObjects = "DaoSysObjects";
constexpr const char* SysFields = "DaoSysFields";

// The three catalog tables that each new database gets, created in one transaction with the Format
// and Locale rows. Object names and the table names of fields compare without regard to case
// (NOCASE), as FindTable does. A field is keyed by its table and its ordinal, which counts from 0.
const char* const CreateSystemTables[] = {
    "CREATE TABLE \"DaoSysProperties\" (\"Name\" TEXT NOT NULL PRIMARY KEY, \"Value\" TEXT)",
    "CREATE TABLE \"DaoSysObjects\" (\"Name\" TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, "
    "\"Attributes\" INTEGER NOT NULL)",
    "CREATE TABLE \"DaoSysFields\" (\"TableName\" TEXT NOT NULL COLLATE NOCASE, \"Ordinal\" INTEGER NOT NULL, "
    "\"Name\" TEXT NOT NULL, \"Type\" INTEGER NOT NULL, \"Size\" INTEGER NOT NULL, \"Attributes\" INTEGER NOT NULL, "
    "\"Required\" INTEGER NOT NULL, PRIMARY KEY (\"TableName\", \"Ordinal\"))",
};

// Compares without regard to case, like every table lookup here, so "daosysobjects" also names a
// system table.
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
    // The declared type is uppercased (ASCII letters only) and then searched for the affinity
    // parts in SQLite's order. "BIGINT" gives dbBigInt, "VARCHAR(20)" gives dbMemo, "BLOB" or an
    // empty type gives dbLongBinary, and "REAL" or "NUMERIC" gives dbDouble. As in SQLite, "POINT"
    // contains "INT" and so counts as an integer.
    for (char& c : declared) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    const auto has = [&](const char* part) { return declared.find(part) != std::string::npos; };
    if (has("INT")) return dbBigInt;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return dbMemo;
    if (has("BLOB") || declared.empty()) return dbLongBinary;
    return dbDouble;
}

// Extended result codes keep the primary code in their low byte, so every busy or locked variant
// counts as busy.
bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }

// Appended to a database name to give its rollback journal's name. WriteReason measures this name
// against the folder's limit, and Create removes it along with a failed temporary.
constexpr std::string_view JournalSuffix = "-journal";
// The temporary name of a database being made: the maker's process number follows it.
constexpr const char* TemporaryPrefix = ".~dao-";

// Why a database at `path` may not be written although the file may be: the journal beside
// it must fit the folder's name limit and be made in the folder. Empty: it may be written.
std::string WriteReason(const std::string& file, const std::string& path, const char* action = "written") {
    const std::filesystem::path name(path);
    const std::string folder = name.parent_path().string();
    // pathconf gives -1 when the folder has no limit or cannot be asked, and the length check is
    // then skipped. For example, with a limit of 255, a 250-byte database name fits, but its
    // 258-byte journal name does not, so a reason is returned.
    const long nameMax = ::pathconf(folder.empty() ? "/" : folder.c_str(), _PC_NAME_MAX);
    if (nameMax > 0 && static_cast<long>(name.filename().string().size() + JournalSuffix.size()) > nameMax)
        return FileReason(file, action, ENAMETOOLONG) + " Its journal '" + name.filename().string() +
               std::string(JournalSuffix) + "' would pass the folder's limit of " + std::to_string(nameMax) +
               " bytes.";
    // The folder must accept new files, because the journal is created there. A missing folder, or
    // a path part that is not a folder, gets only the file reason; any other refusal also gets the
    // remark on the folder.
    if (::access(folder.empty() ? "/" : folder.c_str(), W_OK) != 0)
        return FileReason(file, action, errno) + (errno == ENOENT || errno == ENOTDIR ? "" : " Its folder may not be written.");
    return "";
}

// Removes what killed creations in `folder` left: temporary databases of processes that no
// longer run, with their journals.
void RemoveDeadTemporaries(const std::string& folder) {
    std::error_code error;
    // If the folder cannot be read, the iterator yields nothing and the error is kept, not
    // reported; the creation then goes on.
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(TemporaryPrefix, 0) != 0) continue;
        const std::size_t start = std::strlen(TemporaryPrefix);
        std::size_t end = start;
        while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
        // Only names of the form ".~dao-" + 1 to 9 digits + "-" are considered. ".~dao-4711-3.tmp"
        // and its journal ".~dao-4711-3.tmp-journal" both give process 4711, while ".~dao-x.tmp"
        // or a ten-digit number is passed over.
        if (end == start || end - start > 9 || name.compare(end, 1, "-") != 0) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name.substr(start, end - start)));
        // A file is removed only when the signal probe reports that no such process exists
        // (ESRCH). This process's own files, files of a running process, and files of a process of
        // another user (EPERM) are all left alone.
        if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace

std::shared_ptr<TConnection> TConnection::Open(const std::string& file, bool readOnly, const std::string& password) {
    if (file.empty()) RaiseDaoError(TDaoError::FileNotFound, SourceDBEngine, {file});
    const std::string path = AbsolutePath(file);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A stat refused for lack of rights is reported with its reason; any other stat failure
        // reads as a missing file.
        if (errno == EACCES) RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file}, FileReason(file, "opened", errno));
        RaiseDaoError(TDaoError::FileNotFound, SourceDBEngine, {file});
    }
    if (S_ISDIR(info.st_mode)) RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file}, FileReason(file, "opened", EISDIR));
    // Only a file that begins as an SQLite database reaches SQLite: nothing is ever written
    // into a file of another kind, and an empty file is not taken for a new database.
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file}, FileReason(file, "opened", errno));
        char header[16] = {};
        const ssize_t got = ::read(fd, header, sizeof header);
        ::close(fd);
        // The sixteen bytes are the SQLite header string with its terminating zero byte. A shorter
        // file, including an empty one, is refused as an unrecognized format.
        if (got != static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0)
            RaiseDaoError(TDaoError::UnrecognizedFormat, SourceDBEngine, {file});
    }
    auto connection = std::make_shared<TConnection>();
    connection->FName = file;
    // The file is opened read-only first, so the catalog probe and the password check run before
    // write access is asked for.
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
    // Read-only is the starting state: a foreign file, a read-only request, or a refused write all
    // leave the connection read-only.
    connection->FReadOnly = true;
    if (connection->FOurs) {
        std::string record;
        {
            TStatement stored =
                connection->FDb.Prepare("SELECT \"Value\" FROM \"DaoSysProperties\" WHERE \"Name\" = 'Password'");
            if (stored.Step() && !stored.IsNull(0)) record = stored.Text(0);
        }
        // A stored password record is checked against the given password. A database that stores
        // none opens with any password.
        if (!record.empty() && !VerifyPassword(password, record))
            RaiseDaoError(TDaoError::NotValidPassword, SourceDBEngine);
        if (!readOnly) {
            // A file that may not be written still opens, read-only; a write then says why.
            connection->FReadOnlyReason = WriteReason(file, path);
            // WriteReason covers the journal's name and folder; the file's own write permission is
            // checked after it.
            if (connection->FReadOnlyReason.empty() && ::access(path.c_str(), W_OK) != 0)
                connection->FReadOnlyReason = FileReason(file, "written", errno);
            if (connection->FReadOnlyReason.empty()) {
                try {
                    connection->OpenFile(path, false);
                    connection->FReadOnly = false;
                } catch (const platform::Exception& error) {
                    // A read-write open that fails does not make Open fail. Its message becomes
                    // the read-only reason, and the file is opened read-only again.
                    connection->FReadOnlyReason = error.Message();
                    connection->OpenFile(path, true);
                }
            }
        }
    }
    if (!connection->FReadOnly) {
        // A file that an earlier version left in WAL mode goes back to the rollback journal
        // (when no other connection has it open; else the last one to close it does).
        connection->FDb.TryExec("PRAGMA journal_mode=DELETE");
    }
    connection->LoadCatalog();
    return connection;
}

std::shared_ptr<TConnection> TConnection::Create(const std::string& file, const std::string& locale) {
    // An empty name is an invalid path here, whereas Open reports it as a missing file.
    if (file.empty()) RaiseDaoError(TDaoError::InvalidPath, SourceDBEngine, {file});
    const std::string path = AbsolutePath(file);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    struct stat info {};
    // lstat is used, so a dangling link at the name also counts as an existing database.
    if (::lstat(path.c_str(), &info) == 0) RaiseDaoError(TDaoError::DatabaseExists, SourceDBEngine);
    // Maps the errno of a failed step to the error raised: a path error, a refused access, or
    // otherwise a disk error that carries the reason text but no file argument.
    const auto failed = [&](int error, const char* action) {
        switch (error) {
            case ENOENT:
            case ENOTDIR:
            case ENAMETOOLONG: RaiseDaoError(TDaoError::InvalidPath, SourceDBEngine, {file}, FileReason(file, action, error));
            case EACCES:
            case EPERM:
            case EROFS: RaiseDaoError(TDaoError::CannotOpenFile, SourceDBEngine, {file}, FileReason(file, action, error));
            default: RaiseDaoError(TDaoError::DiskError, SourceDBEngine, {}, FileReason(file, action, error));
        }
    };
    if (const std::string reason = WriteReason(file, path, "made"); !reason.empty()) {
        // WriteReason explains the refusal but does not give an errno. If the folder refuses
        // access, its errno is used; if the folder may be written, the refusal can only have come
        // from the journal name's length.
        const int error = ::access(folder.c_str(), W_OK) != 0 ? errno : ENAMETOOLONG;
        const bool path = error == ENAMETOOLONG || error == ENOENT || error == ENOTDIR;
        RaiseDaoError(path ? TDaoError::InvalidPath : TDaoError::CannotOpenFile, SourceDBEngine, {file}, reason);
    }
    auto connection = std::make_shared<TConnection>();
    connection->FName = file;
    // Another run making the same name finishes first; then the name is taken.
    int lockError = 0;
    // The name lock stays with the connection until it is released or destroyed. A null lock with
    // a zero error means another holder has the name.
    connection->FLock = TNameLock::Take(path, lockError);
    if (!connection->FLock) {
        if (lockError != 0) failed(lockError, "made");
        RaiseDaoError(TDaoError::Locked, SourceDBEngine, {}, "The file '" + file + "' is being made by another program.");
    }
    // Checked again under the lock, because another creator may have finished between the first
    // check and taking the lock.
    if (::lstat(path.c_str(), &info) == 0) RaiseDaoError(TDaoError::DatabaseExists, SourceDBEngine);
    RemoveDeadTemporaries(folder);
    // The process number plus a serial counting from 1 keeps the temporary name unique across
    // processes and across threads of this one. For example, the second creation in process 4711
    // uses ".~dao-4711-2.tmp". O_EXCL refuses a name that already exists.
    static std::atomic<unsigned> serial{0};
    const std::string temporary = folder + "/" + TemporaryPrefix + std::to_string(::getpid()) + "-" +
                                  std::to_string(++serial) + ".tmp";
    const int fd = ::open(temporary.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) failed(errno, "made");
    ::close(fd);
    const auto removeTemporary = [&] {
        ::unlink(temporary.c_str());
        ::unlink((temporary + std::string(JournalSuffix)).c_str());
    };
    try {
        FaultPoint("create:file");
        TSqlite db;
        // The empty file made above is opened without a create flag; SQLite treats an empty file
        // as a new database.
        const int rc = db.Open(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        if (rc != SQLITE_OK) RaiseSqliteError(rc, nullptr, file);
        db.Exec("PRAGMA journal_mode=DELETE");
        // The whole catalog is written in one transaction, so a failure before COMMIT leaves only
        // an empty or rolled-back temporary, never a partial catalog under the final name.
        db.Exec("BEGIN IMMEDIATE");
        const auto check = [&](int code) {
            // TryExec and TryStep return codes instead of raising, so each code is checked here
            // and raised with the file's name.
            if (code != SQLITE_OK && code != SQLITE_DONE) RaiseSqliteError(code, db.Handle(), file);
        };
        for (const char* sql : CreateSystemTables) check(db.TryExec(sql));
        TStatement property = db.Prepare("INSERT INTO \"DaoSysProperties\" (\"Name\", \"Value\") VALUES (?1, ?2)");
        property.BindText(1, "Format");
        property.BindText(2, FormatMark);
        check(property.TryStep());
        property.Reset();
        property.BindText(1, "Locale");
        property.BindText(2, locale);
        check(property.TryStep());
        // The prepared statement is let go before the database is closed.
        property = TStatement();
        FaultPoint("create:tables");
        check(db.TryExec("COMMIT"));
        db.Close();
        FaultPoint("create:complete");
        // Never over a file that appeared meanwhile (one made by a program without the lock).
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) RaiseDaoError(TDaoError::DatabaseExists, SourceDBEngine);
            // EINVAL and ENOSYS mean the file system does not offer the no-replace rename; any
            // other errno is mapped by failed.
            if (errno != EINVAL && errno != ENOSYS) failed(errno, "made");
            // A file system without the no-replace rename: a link fails as well over a file.
            if (::link(temporary.c_str(), path.c_str()) != 0) {
                if (errno == EEXIST) RaiseDaoError(TDaoError::DatabaseExists, SourceDBEngine);
                failed(errno, "made");
            }
            ::unlink(temporary.c_str());
        }
    } catch (...) {
        // Any failure, from the first SQLite call through the link, removes the temporary and its
        // journal and is raised again. The connection, and with it the name lock, goes when the
        // exception leaves.
        removeTemporary();
        throw;
    }
    // The new name is made durable with its folder.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    FaultPoint("create:named");
    // Only now is the final name opened, read-write. FOurs is set without probing, because the
    // file was just made with the catalog.
    connection->OpenFile(path, false);
    connection->FOurs = true;
    connection->LoadCatalog();
    return connection;
}

TConnection::~TConnection() {
    try {
        // A caller's transaction that is still open is undone, and then any open batch of stored
        // records is committed. Failures are swallowed.
        if (FUser) FDb.TryExec("ROLLBACK");
        Commit();
    } catch (const std::exception&) {
        // Nothing to report to at release; what was committed before stays.
    }
    // The database is closed and the name lock released even when the commit above failed.
    FDb.Close();
    FLock.reset();
}

void TConnection::RaiseReadOnly(const char* source) const {
    RaiseDaoError(TDaoError::ReadOnly, source, {}, FReadOnlyReason);
}

void TConnection::Lock(TDaoError timeout, const char* source, const std::string& table) {
    // The lock is taken once per connection and kept until close.
    if (FLock) return;
    int error = 0;
    FLock = TNameLock::Take(AbsolutePath(FName), error);
    if (FLock) return;
    // If the lock cannot be taken for a system reason, the write is refused as read-only with that
    // reason. If the lock is held elsewhere, the error the caller named is raised; TableInUse also
    // carries the table's name.
    if (error != 0) RaiseDaoError(TDaoError::ReadOnly, source, {}, FileReason(FName, "written", error));
    if (timeout == TDaoError::TableInUse) RaiseDaoError(timeout, source, {table});
    RaiseDaoError(timeout, source);
}

void TConnection::OpenFile(const std::string& path, bool readOnly) {
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int rc = FDb.Open(path, flags);
    if (rc != SQLITE_OK) RaiseSqliteError(rc, nullptr, FName);
    // A busy database is waited on for up to BusyTimeoutMs before SQLITE_BUSY is returned. This
    // holds for every handle OpenFile opens, read-only or read-write.
    sqlite3_busy_timeout(FDb.Handle(), BusyTimeoutMs);
}

const TTableInfo* TConnection::FindTable(std::string_view name) const {
    std::string valid(name);
    // The name is made valid UTF-8 and then compared case-insensitively in a linear search. The
    // returned pointer points into FTables and holds only until the next LoadCatalog replaces it.
    MakeValidUtf8(valid);
    for (const TTableInfo& table : FTables)
        if (platform::SameText(table.Name, valid)) return &table;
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
        // No size is stored for such a column, so the size is the one FieldSize gives for the type
        // with 0.
        field.Size = FieldSize(field.Type, 0);
        field.Attributes = IsVariableType(field.Type) ? dbVariableField : dbFixedField;
        field.Required = columns.Int64(2) != 0;
        fields.push_back(std::move(field));
    }
    return fields;
}

void TConnection::LoadCatalog() {
    // The version first: outside a transaction each statement reads on its own, and a change
    // made in between must not pass for one already read.
    std::int64_t schema = -1;
    {
        TStatement version = FDb.Prepare("PRAGMA schema_version");
        if (version.Step()) schema = version.Int64(0);
    }
    std::vector<TTableInfo> tables;
    // SQLite's own sqlite_ tables are left out. The ESCAPE is needed because in LIKE an unescaped
    // underscore matches any single character.
    TStatement names = FDb.Prepare(
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "ORDER BY rowid");
    TStatement objects;
    TStatement fields;
    // The two catalog queries are prepared once and rebound for each table; the Reset after each
    // use lets the next bind run.
    if (FOurs) {
        objects = FDb.Prepare("SELECT \"Attributes\" FROM \"DaoSysObjects\" WHERE \"Name\" = ?1");
        fields = FDb.Prepare(
            "SELECT \"Name\", \"Type\", \"Size\", \"Attributes\", \"Required\" FROM \"DaoSysFields\" "
            "WHERE \"TableName\" = ?1 ORDER BY \"Ordinal\"");
    }
    while (names.Step()) {
        TTableInfo table;
        table.Name = names.Text(0);
        // The columns SQLite reports for the table. They become the fields whenever the stored
        // definition is missing or does not match. This list shadows the version read above, and
        // FSchema still receives that version at the end.
        std::vector<TFieldDef> schema = SchemaFields(table.Name);
        table.Foreign = true;
        // System tables are marked as system objects but keep the schema's fields and stay
        // Foreign.
        if (FOurs && IsSystemTableName(table.Name)) {
            table.Attributes = dbSystemObject;
        } else if (FOurs) {
            objects.BindText(1, table.Name);
            // A table in one of our files that has no DaoSysObjects row keeps the default
            // attributes and stays Foreign.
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
                // For example, stored fields ID and Name match schema columns id and name. A third
                // column added by another tool, or a stored type code that IsFieldType rejects,
                // makes the whole table Foreign.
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
    // The new list replaces the old catalog in one step, and FVersion increases by one with each
    // load.
    FTables = std::move(tables);
    FSchema = schema;
    ++FVersion;
}

void TConnection::RefreshCatalog() {
    TStatement version = FDb.Prepare("PRAGMA schema_version");
    // If the schema version is unchanged, the loaded catalog is kept. Otherwise the statement is
    // released before LoadCatalog prepares its own.
    if (version.Step() && version.Int64(0) == FSchema) return;
    version = TStatement();
    LoadCatalog();
}

int TConnection::TryBegin() {
    // BEGIN IMMEDIATE takes the write lock at once, so a busy file shows up here rather than at
    // the first write. The code is returned for the caller to turn into its own locked or in-use
    // error.
    const int rc = FDb.TryExec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) {
        // A new batch begins here, so its timer and record count restart.
        FBatchStart = std::chrono::steady_clock::now();
        FPending = 0;
        // What this connection decides from here on, it decides on the file as it is.
        try {
            RefreshCatalog();
        } catch (...) {
            FDb.TryExec("ROLLBACK");
            throw;
        }
    }
    return rc;
}

void TConnection::Commit() {
    if (!FDb.IsOpen() || !FDb.InTransaction()) return;
    const int rc = FDb.TryExec("COMMIT");
    if (rc == SQLITE_OK) return;
    // SQLite may keep the transaction after a failed commit; it is undone, so that what the
    // file holds is what was committed before.
    const std::string file = FName;
    // The system errno is read before ROLLBACK, which could overwrite it.
    const int system = sqlite3_system_errno(FDb.Handle());
    FDb.TryExec("ROLLBACK");
    // Disk-full and I/O codes become a disk error with the system's reason, using ENOSPC or EIO
    // when SQLite recorded no errno. Every other code goes through RaiseSqliteError.
    if ((rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_IOERR)
        RaiseDaoError(TDaoError::DiskError, SourceDatabase, {},
                      FileReason(file, "written", system != 0 ? system : ((rc & 0xFF) == SQLITE_FULL ? ENOSPC : EIO)));
    RaiseSqliteError(rc, FDb.Handle(), FName);
}

void TConnection::ChangeCatalog(const std::string& table, const std::function<void()>& change) {
    if (FReadOnly) RaiseReadOnly(SourceTableDefs);
    Lock(TDaoError::TableInUse, SourceTableDefs, table);
    // Inside a batch or a caller's transaction, the change is nested in a savepoint. Its failure
    // then undoes only the change, and the catalog is reloaded to match the file.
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
        LoadCatalog();
        // Inside a caller's transaction, the change stays pending along with that transaction.
        if (FUser) return;
        // A new or dropped table is made durable at once, not with the next batch.
        Commit();
        // After the commit, a connection with holds starts its next batch. The result is not
        // checked; if another writer took the lock, the next write reports it.
        if (FHolds > 0) TryBegin();
    } else {
        const int rc = TryBegin();
        // Busy maps to TableInUse with the table's name; any other failure is raised as SQLite
        // reports it.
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
        LoadCatalog();
    }
}

void TConnection::CreateTable(const TTableInfo& info) {
    // The statement is built before the change runs. The existence check runs inside the change,
    // against a catalog that TryBegin has just refreshed or that belongs to the open transaction.
    std::string sql = "CREATE TABLE " + QuoteName(info.Name) + " (";
    for (std::size_t k = 0; k < info.Fields.size(); ++k) {
        const TFieldDef& field = info.Fields[k];
        if (k > 0) sql += ", ";
        sql += QuoteName(field.Name) + " " + DeclaredType(field.Type, field.Size);
        if (field.Required) sql += " NOT NULL";
    }
    sql += ")";
    ChangeCatalog(info.Name, [&] {
        if (FindTable(info.Name) != nullptr) RaiseDaoError(TDaoError::TableExists, SourceTableDefs, {info.Name});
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
            // Ordinals run from 0 in the order of info.Fields, the same order as the columns of
            // the CREATE TABLE.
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

// Raises the in-use error when a record set of this connection is open on `table`.
void TConnection::CheckNotInUse(const std::string& table) const {
    // Expired and closed record sets are skipped, and table names compare without regard to case.
    for (const std::weak_ptr<TRecordset>& weak : FRecordsets)
        if (const auto recordset = weak.lock(); recordset && recordset->IsOpen() &&
                                                platform::SameText(recordset->TableName(), table))
            RaiseDaoError(TDaoError::TableInUse, SourceTableDefs, {table});
}

void TConnection::DropTable(const std::string& name) {
    ChangeCatalog(name, [&] {
        const TTableInfo* table = FindTable(name);
        if (table == nullptr) RaiseDaoError(TDaoError::ItemNotFound, SourceTableDefs);
        if ((table->Attributes & dbSystemObject) != 0) RaiseDaoError(TDaoError::ReadOnly, SourceTableDefs);
        // The stored spelling is copied before any statement runs, and it is used for the DROP and
        // for both catalog deletes.
        const std::string stored = table->Name;
        CheckNotInUse(stored);
        FDb.Exec(("DROP TABLE " + QuoteName(stored)).c_str());
        for (const char* remove : {"DELETE FROM \"DaoSysObjects\" WHERE \"Name\" = ?1",
                                   "DELETE FROM \"DaoSysFields\" WHERE \"TableName\" = ?1"}) {
            TStatement statement = FDb.Prepare(remove);
            statement.BindText(1, stored);
            statement.Step();
        }
        FaultPoint("catalog:drop");
    });
}

void TConnection::RenameTable(const std::string& name, const std::string& newName) {
    ChangeCatalog(name, [&] {
        const TTableInfo* table = FindTable(name);
        if (table == nullptr) RaiseDaoError(TDaoError::ItemNotFound, SourceTableDefs);
        // A foreign table has no catalog rows to rename along with it, so it is refused as
        // read-only, as are system tables; DropTable does accept a foreign table.
        if (table->Foreign || (table->Attributes & dbSystemObject) != 0) RaiseDaoError(TDaoError::ReadOnly, SourceTableDef);
        const std::string stored = table->Name;
        // A new name that differs from the old one only in case is allowed; any other name already
        // taken is refused.
        if (!platform::SameText(stored, newName) && FindTable(newName) != nullptr)
            RaiseDaoError(TDaoError::TableExists, SourceTableDefs, {newName});
        CheckNotInUse(stored);
        FDb.Exec(("ALTER TABLE " + QuoteName(stored) + " RENAME TO " + QuoteName(newName)).c_str());
        for (const char* rename : {"UPDATE \"DaoSysObjects\" SET \"Name\" = ?2 WHERE \"Name\" = ?1",
                                   "UPDATE \"DaoSysFields\" SET \"TableName\" = ?2 WHERE \"TableName\" = ?1"}) {
            TStatement statement = FDb.Prepare(rename);
            statement.BindText(1, stored);
            statement.BindText(2, newName);
            statement.Step();
        }
        FaultPoint("catalog:rename");
    });
}

void TConnection::ChangePassword(const std::string& old, const std::string& password) {
    if (FReadOnly) RaiseReadOnly(SourceDatabase);
    // The connect text ";PWD=..." ends a password at ";": one with it could never be given.
    if (password.find(';') != std::string::npos) RaiseDaoError(TDaoError::NotValidPassword, SourceDatabase);
    std::string record;
    {
        TStatement stored = FDb.Prepare("SELECT \"Value\" FROM \"DaoSysProperties\" WHERE \"Name\" = 'Password'");
        if (stored.Step() && !stored.IsNull(0)) record = stored.Text(0);
    }
    // A database without a password accepts the change only when the old password given is empty
    // too.
    const bool matches = record.empty() ? old.empty() : VerifyPassword(old, record);
    if (!matches) RaiseDaoError(TDaoError::NotValidPassword, SourceDatabase);
    // The password is hashed before the catalog change. An empty new password deletes the Password
    // row, and Open then checks none.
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
    // Holds are counted. Only the first hold begins a transaction, and only when none is open
    // already; later holds just add to the count.
    if (FReadOnly) RaiseReadOnly(SourceRecordset);
    Lock(TDaoError::Locked, SourceRecordset, "");
    if (FHolds == 0 && !FDb.InTransaction()) {
        const int rc = TryBegin();
        if (IsBusy(rc)) RaiseDaoError(TDaoError::Locked, SourceRecordset);
        if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb.Handle(), FName);
    }
    ++FHolds;
}

void TConnection::Release() {
    if (FHolds == 0) return;
    // The last release commits the batch, unless a caller's transaction owns it. A release with no
    // hold outstanding does nothing.
    if (--FHolds == 0 && !FUser) Commit();
}

void TConnection::BeginStore() {
    // Unlike Hold, this takes no name lock and counts nothing; it only makes sure a transaction is
    // open.
    if (FDb.InTransaction()) return;
    const int rc = TryBegin();
    if (IsBusy(rc)) RaiseDaoError(TDaoError::Locked, SourceRecordset);
    if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb.Handle(), FName);
}

void TConnection::Stored() {
    if (FUser) return;
    // The batch is committed once it holds BatchRecords records or BatchTime has passed since it
    // began, whichever comes first. Inside a caller's transaction nothing is committed here.
    if (++FPending < BatchRecords && std::chrono::steady_clock::now() - FBatchStart < BatchTime) return;
    Commit();
    // When another writer takes the lock in between, the next record raises the locked error.
    TryBegin();
}

void TConnection::Attach(const std::shared_ptr<TRecordset>& recordset) {
    // Expired entries are dropped first, so the list holds only live or recently closed record
    // sets rather than every one ever attached.
    std::erase_if(FRecordsets, [](const std::weak_ptr<TRecordset>& weak) { return weak.expired(); });
    FRecordsets.push_back(recordset);
}

void TConnection::Close() {
    // Record sets that are still alive are detached before the database closes.
    for (const std::weak_ptr<TRecordset>& weak : FRecordsets)
        if (const auto recordset = weak.lock()) recordset->Detach();
    FRecordsets.clear();
    FHolds = 0;
    std::exception_ptr failure;
    try {
        // A transaction of the caller's that was not committed is undone, as DAO does.
        FDepth = 0;
        if (FUser) {
            FUser = false;
            FDb.TryExec("ROLLBACK");
        }
        Commit();
    } catch (...) {
        failure = std::current_exception();
    }
    // The database is closed and the lock released even when the rollback or commit failed; that
    // failure is raised afterwards.
    FDb.Close();
    FLock.reset();
    if (failure) std::rethrow_exception(failure);
}

void TConnection::BeginTransaction() {
    // A database that may not be written takes part without a lock: it changes nothing, and
    // a change tried inside raises the read-only error with its reason.
    if (FReadOnly) {
        // Only the depth is counted, so Commit and Rollback stay balanced without touching the
        // file.
        ++FDepth;
        return;
    }
    if (FUser) {
        // Nested, as DAO's transactions nest: the outer one keeps what an inner one commits.
        FDb.Exec(("SAVEPOINT trans" + std::to_string(FDepth)).c_str());
        ++FDepth;
        return;
    }
    // The outer transaction needs the name lock like any other write.
    Lock(TDaoError::Locked, SourceDBEngine, "");
    // Records of an open batch belong to no transaction of the caller's: they are kept.
    Commit();
    const int rc = TryBegin();
    if (IsBusy(rc)) RaiseDaoError(TDaoError::Locked, SourceDBEngine);
    if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb.Handle(), FName);
    FUser = true;
    FDepth = 1;
}

void TConnection::CommitTransaction() {
    if (FDepth == 0) RaiseDaoError(TDaoError::CommitWithoutBegin, SourceDBEngine);
    --FDepth;
    if (!FUser) return;
    if (FDepth > 0) {
        FDb.Exec(("RELEASE trans" + std::to_string(FDepth)).c_str());
        return;
    }
    FaultPoint("commit");
    const int rc = FDb.TryExec("COMMIT");
    // FUser is cleared whatever the result, since a failed commit is rolled back below.
    FUser = false;
    if (rc != SQLITE_OK) {
        // Not committed: nothing of it stays, and the caller hears why.
        const int system = sqlite3_system_errno(FDb.Handle());
        FDb.TryExec("ROLLBACK");
        // The catalog is reloaded because tables made or dropped in the undone transaction are
        // gone again.
        LoadCatalog();
        if ((rc & 0xFF) == SQLITE_FULL || (rc & 0xFF) == SQLITE_IOERR)
            RaiseDaoError(TDaoError::DiskError, SourceDatabase, {},
                          FileReason(FName, "written", system != 0 ? system : EIO));
        RaiseSqliteError(rc, FDb.Handle(), FName);
    }
    // Holds that outlive the caller's transaction carry on in a new batch.
    if (FHolds > 0) TryBegin();
}

void TConnection::RollbackTransaction() {
    // A rollback without a begin raises the same CommitWithoutBegin error as a commit does.
    if (FDepth == 0) RaiseDaoError(TDaoError::CommitWithoutBegin, SourceDBEngine);
    --FDepth;
    if (!FUser) return;
    if (FDepth > 0) {
        const std::string savepoint = "trans" + std::to_string(FDepth);
        // Rolling back to the savepoint keeps it open, so it is then released to close it, just as
        // a nested commit would.
        FDb.TryExec(("ROLLBACK TO " + savepoint).c_str());
        FDb.TryExec(("RELEASE " + savepoint).c_str());
    } else {
        FUser = false;
        FDb.TryExec("ROLLBACK");
    }
    // The catalog is reloaded after either kind of rollback, because the undone work may have
    // made, dropped, or renamed tables.
    LoadCatalog();
    if (!FUser && FHolds > 0) TryBegin();
}

}  // namespace office::dao
