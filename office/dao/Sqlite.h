// A thin owner of an SQLite connection and its prepared statements. Names reach SQL only
// through QuoteName, values only as bound parameters; the SQL texts themselves are the engine's
// own constants. Every failure raises the engine's error for its SQLite result code.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace office::dao {

// `name` as an SQL identifier: in double quotes, each quote inside doubled.
std::string QuoteName(std::string_view name);

// Raises the engine's error for a failed SQLite call: busy or locked as DAO's locked error,
// a read-only or full disk, a file that is no database, and the rest as DAO's reserved error
// with SQLite's own text. `file` names the database in the texts that name one.
[[noreturn]] void RaiseSqliteError(int code, sqlite3* db, const std::string& file);

class TStatement {
public:
    TStatement() = default;
    TStatement(sqlite3* db, std::string_view sql, const std::string* file);
    TStatement(TStatement&& other) noexcept;
    TStatement& operator=(TStatement&& other) noexcept;
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;
    ~TStatement();

    explicit operator bool() const noexcept { return FStatement != nullptr; }

    // Parameters count from 1. Texts and blobs are copied by SQLite unless `keep` says the
    // caller keeps them alive until the statement is stepped.
    void BindNull(int index);
    void BindInt64(int index, std::int64_t value);
    void BindDouble(int index, double value);
    void BindText(int index, std::string_view text, bool keep = false);
    void BindBlob(int index, std::string_view bytes, bool keep = false);

    // True for a row, false when done; raises on a failure.
    bool Step();
    // The result code of one step without raising (SQLITE_ROW, SQLITE_DONE or a failure).
    int TryStep();
    // Ready for the next run; the bindings stay.
    void Reset();

    std::int64_t Int64(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3_stmt* FStatement = nullptr;
    const std::string* FFile = nullptr;
};

class TSqlite {
public:
    TSqlite() = default;
    TSqlite(const TSqlite&) = delete;
    TSqlite& operator=(const TSqlite&) = delete;
    ~TSqlite();

    // Opens `file` with the SQLite open flags; answers SQLite's result code and leaves the
    // connection closed on a failure.
    int Open(const std::string& file, int flags);
    void Close();
    bool IsOpen() const noexcept { return FDb != nullptr; }
    sqlite3* Handle() const noexcept { return FDb; }
    const std::string& File() const noexcept { return FFile; }

    // Runs `sql` (the engine's own text); raises on a failure.
    void Exec(const char* sql);
    // The same, answering the result code.
    int TryExec(const char* sql);
    TStatement Prepare(std::string_view sql) { return TStatement(FDb, sql, &FFile); }
    bool InTransaction() const { return FDb != nullptr && sqlite3_get_autocommit(FDb) == 0; }

private:
    sqlite3* FDb = nullptr;
    std::string FFile;
};

}  // namespace office::dao
