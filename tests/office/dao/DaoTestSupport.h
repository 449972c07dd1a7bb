// Helpers of the database engine's tests: a scratch folder per test, the server registered for
// one test, the engine's error as one line, and the independent reader (Python's sqlite3 under
// Debian's own interpreter).
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "office/dao/DaoServer.h"
#include "platform/ole/OleError.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"

namespace daotest {

using platform::OleVariant;

// Debian's own interpreter, which has the sqlite3 module; never the one first on PATH.
inline constexpr const char* SystemPython = "/usr/bin/python3";

inline std::string SourceDir() { return TABULON_DAO_TEST_DIR; }

// A fresh folder under TMPDIR for one test, removed with everything in it afterwards.
class TScratch {
public:
    TScratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabulon-dao-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        FPath = pattern;
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    std::string operator/(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& name, const std::string& data) {
    std::ofstream out(name, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Runs `argv` (no shell) with its standard output captured; the exit status goes to `status`.
inline std::string RunProgram(const std::vector<std::string>& argv, int& status) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipefd[1], 1);
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipefd[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipefd[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipefd[0]);
    int raw = 0;
    ::waitpid(child, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// The rows of `query` on `db` as Python's sqlite3 module reads them, one repr per line.
inline std::string Query(const std::string& db, const std::string& query) {
    int status = 0;
    const std::string out = RunProgram({SystemPython, SourceDir() + "/sqlite_query.py", db, query}, status);
    EXPECT_EQ(status, 0) << "Python's sqlite3 could not read " << db << " with " << query;
    return out;
}

// Keeps the server registered for one test.
class TServer {
public:
    TServer() { office::dao::RegisterServer(); }
    ~TServer() { office::dao::UnregisterServer(); }
};

// The engine's error that `call` raises, as "<number> <source>: <text>" (the number taken from
// the automation code, 0x800A0000 + number); another platform error as "<class>: <text>".
inline std::string DaoError(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::EOleException& e) {
        const auto code = static_cast<unsigned>(e.ErrorCode());
        const unsigned number = (code & 0xFFFF0000u) == 0x800A0000u ? code & 0xFFFFu : code;
        return std::to_string(number) + " " + e.Source() + ": " + e.Message();
    } catch (const platform::Exception& e) {
        return std::string(e.ClassName()) + ": " + e.Message();
    }
    return "";
}

inline OleVariant NewEngine() { return platform::CreateOleObject(office::dao::ProgId36); }

inline constexpr const char* LocaleText = ";LANGID=0x0409;CP=65001;COUNTRY=0";

// A new table `name` of (name, type, size) fields, made the way the writer makes one.
struct TFieldSpec {
    const char* Name;
    int Type;
    int Size = 0;
    bool Required = false;
    int Attributes = -1;  // -1: as CreateField leaves it
};

inline void DefineTable(const OleVariant& db, const std::string& name, const std::vector<TFieldSpec>& fields) {
    const OleVariant tableDef = db.Call("CreateTableDef", {name, 0, "", ""});
    for (const TFieldSpec& spec : fields) {
        const OleVariant field = tableDef.Call("CreateField", {spec.Name, spec.Type, spec.Size});
        if (spec.Attributes >= 0) field.Put("Attributes", spec.Attributes);
        field.Put("Required", spec.Required);
        tableDef.Get("Fields").Call("Append", {field});
    }
    db.Get("TableDefs").Call("Append", {tableDef});
}

}  // namespace daotest
