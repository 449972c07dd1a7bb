// SQLite calls with the engine's errors.
#include "office/dao/Sqlite.h"

#include <cerrno>
#include <utility>

#include "office/dao/DaoErrors.h"

namespace office::dao {

// Doubles each embedded quote, so a"b becomes "a""b", and an empty name gives "".
std::string QuoteName(std::string_view name) {
    std::string quoted;
    quoted.reserve(name.size() + 2);
    quoted += '"';
    for (const char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

void RaiseSqliteError(int code, sqlite3* db, const std::string& file) {
    // The system's error behind a failed file operation, so that the text says why.
    int system = db != nullptr ? sqlite3_system_errno(db) : 0;
    // Masks extended result codes down to their primary code; for example, SQLITE_IOERR_WRITE
    // (778) becomes SQLITE_IOERR (10).
    switch (code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            RaiseDaoError(TDaoError::Locked, SourceDatabase);
        case SQLITE_READONLY:
            RaiseDaoError(TDaoError::ReadOnly, SourceDatabase, {},
                          system != 0 ? FileReason(file, "written", system) : std::string());
        case SQLITE_FULL:
            // When SQLite reports no system error, the reason falls back to ENOSPC for a full disk
            // and to EIO (below) for other I/O failures.
            RaiseDaoError(TDaoError::DiskError, SourceDatabase, {}, FileReason(file, "written", system != 0 ? system : ENOSPC));
        case SQLITE_IOERR:
            RaiseDaoError(TDaoError::DiskError, SourceDatabase, {}, FileReason(file, "written", system != 0 ? system : EIO));
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            RaiseDaoError(TDaoError::UnrecognizedFormat, SourceDatabase, {file});
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            RaiseDaoError(TDaoError::CannotOpenFile, SourceDatabase, {file},
                          system != 0 ? FileReason(file, "opened", system) : std::string());
        default:
            break;
    }
    // Any other code keeps SQLite's own text: the connection's last message when there is a
    // handle, otherwise the generic text for the code.
    const std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    RaiseDaoError(TDaoError::Reserved, SourceDatabase, {text});
}

TStatement::TStatement(sqlite3* db, std::string_view sql, const std::string* file) : FFile(file) {
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                      &FStatement, nullptr);
    // On a failed prepare, the statement pointer is finalised (a no-op when it is null) and
    // cleared before the raise. The file pointer is kept rather than copied, and names the
    // database in later errors.
    if (rc != SQLITE_OK) {
        sqlite3_finalize(FStatement);
        FStatement = nullptr;
        RaiseSqliteError(rc, db, file != nullptr ? *file : std::string());
    }
}

// The source is left null, so only this statement finalises the handle.
TStatement::TStatement(TStatement&& other) noexcept
    : FStatement(std::exchange(other.FStatement, nullptr)), FFile(other.FFile) {}

TStatement& TStatement::operator=(TStatement&& other) noexcept {
    if (this != &other) {
        // Any statement this one already holds is finalised before it takes over the other's.
        sqlite3_finalize(FStatement);
        FStatement = std::exchange(other.FStatement, nullptr);
        FFile = other.FFile;
    }
    return *this;
}

TStatement::~TStatement() { sqlite3_finalize(FStatement); }

namespace {

// The connection is read from the statement itself, so the reported message is that connection's
// last error.
void CheckBind(int rc, sqlite3_stmt* statement, const std::string* file) {
    if (rc != SQLITE_OK) RaiseSqliteError(rc, sqlite3_db_handle(statement), file != nullptr ? *file : std::string());
}

}  // namespace

void TStatement::BindNull(int index) { CheckBind(sqlite3_bind_null(FStatement, index), FStatement, FFile); }

void TStatement::BindInt64(int index, std::int64_t value) {
    CheckBind(sqlite3_bind_int64(FStatement, index, value), FStatement, FFile);
}

void TStatement::BindDouble(int index, double value) {
    CheckBind(sqlite3_bind_double(FStatement, index, value), FStatement, FFile);
}

// keep selects SQLITE_STATIC, which reads the caller's bytes at step time, instead of
// SQLITE_TRANSIENT, which copies them now.
void TStatement::BindText(int index, std::string_view text, bool keep) {
    CheckBind(sqlite3_bind_text64(FStatement, index, text.data(), text.size(), keep ? SQLITE_STATIC : SQLITE_TRANSIENT,
                                  SQLITE_UTF8),
              FStatement, FFile);
}

void TStatement::BindBlob(int index, std::string_view bytes, bool keep) {
    // A zero-length blob stays a blob (SQLite takes a null pointer for Null).
    static const char empty = 0;
    CheckBind(sqlite3_bind_blob64(FStatement, index, bytes.empty() ? &empty : bytes.data(), bytes.size(),
                                  keep ? SQLITE_STATIC : SQLITE_TRANSIENT),
              FStatement, FFile);
}

int TStatement::TryStep() { return sqlite3_step(FStatement); }

bool TStatement::Step() {
    const int rc = sqlite3_step(FStatement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(FStatement);
    // The statement is reset before the raise, so it can be stepped again after a failure.
    sqlite3_reset(FStatement);
    RaiseSqliteError(rc, db, FFile != nullptr ? *FFile : std::string());
}

void TStatement::Reset() { sqlite3_reset(FStatement); }

// A Null column reads as 0, which is why Open tests IsNull before using max().
std::int64_t TStatement::Int64(int column) const { return sqlite3_column_int64(FStatement, column); }

std::string TStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStatement, column));
    // sqlite3_column_bytes is called after sqlite3_column_text, so it counts the UTF-8 text just
    // read. A Null column gives an empty string.
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(FStatement, column)))
                           : std::string();
}

bool TStatement::IsNull(int column) const { return sqlite3_column_type(FStatement, column) == SQLITE_NULL; }

TSqlite::~TSqlite() { Close(); }

int TSqlite::Open(const std::string& file, int flags) {
    Close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails, so it is closed here and FDb
        // stays null.
        sqlite3_close_v2(db);
        return rc;
    }
    // Turns off extended result codes, so failures come back as primary codes.
    sqlite3_extended_result_codes(db, 0);
    FDb = db;
    FFile = file;
    return SQLITE_OK;
}

void TSqlite::Close() {
    if (FDb == nullptr) return;
    // Statements are finalised by their owners first; close_v2 waits for any left over.
    sqlite3_close_v2(FDb);
    FDb = nullptr;
}

int TSqlite::TryExec(const char* sql) { return sqlite3_exec(FDb, sql, nullptr, nullptr, nullptr); }

void TSqlite::Exec(const char* sql) {
    const int rc = TryExec(sql);
    if (rc != SQLITE_OK) RaiseSqliteError(rc, FDb, FFile);
}

}  // namespace office::dao
