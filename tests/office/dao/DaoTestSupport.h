// Helpers of the database engine's tests: the server registered for one test, the engine's
// error as one line, a table defined the way the writer defines one, and the independent reader
// (Python's sqlite3 under Debian's own interpreter); scratch folders and programs run without a
// shell come from the office stand-ins' helpers.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "office/dao/DaoServer.h"
#include "platform/ole/OleError.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"
#include "tests/office/package/PackageTestSupport.h"

namespace daotest {

using platform::OleVariant;

using packagetest::ReadFile;
using packagetest::RunProgram;
using packagetest::SystemPython;
using packagetest::TScratch;
using packagetest::WriteFile;

inline std::string SourceDir() { return TABULON_DAO_TEST_DIR; }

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
