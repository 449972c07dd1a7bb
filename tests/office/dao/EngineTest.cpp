// The engine through automation as the writer drives it: registration, the object model, how
// each DAO type is stored (read back with Python's sqlite3), and the definitions kept in the
// engine's system tables.
#include "office/dao/DBEngine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ole/RunningObjects.h"
#include "platform/rtl/SysUtils.h"
#include "tests/office/dao/DaoTestSupport.h"
#include "tests/support/Expect.h"

using namespace daotest;
using platform::Variant;

namespace {

// Copies the string's bytes into a zero-based byte array. An empty string skips the lock and copy,
// so nothing is written into the buffer.
Variant Bytes(const std::string& bytes) {
    Variant array = platform::VarArrayCreate({0, static_cast<int>(bytes.size()) - 1}, platform::varByte);
    if (!bytes.empty()) {
        std::memcpy(platform::VarArrayLock(array), bytes.data(), bytes.size());
        platform::VarArrayUnlock(array);
    }
    return array;
}

// Every type the writer can make, in type-code order.
const std::vector<TFieldSpec> AllTypes = {
    {"Flag", 1},      {"Small", 2},      {"Short", 3}, {"Count", 4},   {"Price", 5},
    {"Ratio", 6},     {"Exact", 7},      {"When", 8},  {"Key", 9, 4},  {"Name", 10, 20},
    {"Picture", 11, 0, false, 2}, {"Notes", 12}, {"Id", 15}, {"Big", 16},
};

}  // namespace

// The class lookup fails before TServer registers the server, which shows that registration comes
// only from TServer.
TEST(EngineTest, BothProgramIdsCreateEnginesThatRunWhileReferenced) {
    platform::TCLSID classId;
    ASSERT_EQ(platform::CLSIDFromProgID(office::dao::ProgId36, classId), platform::CO_E_CLASSSTRING);
    TServer server;
    // The second program ID differs in case and in its version suffix, yet it must resolve to an
    // engine as well.
    for (const char* progId : {"DAO.DBEngine.36", "dao.dbengine.35"}) {
        SCOPED_TRACE(progId);
        {
            // The engine lives only inside this block. Once it is released, GetActiveOleObject
            // fails, so the running-object entry lasts only while the engine is referenced.
            const OleVariant engine = platform::CreateOleObject(progId);
            // The running-object lookup returns the very dispatch interface that creation gave
            // out.
            EXPECT_EQ(platform::GetActiveOleObject(progId).AsDispatch(), engine.AsDispatch());
            EXPECT_EQ(DaoError([&] { engine.Call("Workspaces"); }),
                      "EOleError: Method 'Workspaces' not supported by automation object");
        }
        EXPECT_EQ(DaoError([&] { platform::GetActiveOleObject(progId); }), "EOleSysError: Operation unavailable");
    }
}

TEST(EngineTest, EveryTypeIsStoredAsSqliteToolsReadIt) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "types.mdb";
    {
        // The engine and database live in an inner scope, so both are released before Python reads
        // the file.
        const OleVariant engine = NewEngine();
        const OleVariant db = engine.Call("CreateDatabase", {file, LocaleText, 0});
        DefineTable(db, "Animals", AllTypes);
        const OleVariant rs = db.Call("OpenRecordset", {"Animals", 1, 0, 2});
        // There is one value per field, in AllTypes order, and most are text that the engine
        // converts by the US locale. For example, "$1,234.5678" into the currency field reads back
        // as 1234.5678, and "True" into the boolean field reads back as 1.
        const std::vector<Variant> texts = {
            "True", "200", "-32768", "1,234,567", "$1,234.5678", "1.1", "3.14159265358979",
            "12/16/2026 2:11:09 PM", Bytes(std::string("\0\1\xff", 3)), "Zo\xc3\xab",
            Bytes(std::string("BM\0\0\xfe", 5)), "two\r\nlines", "{6f9619ff-8b86-d011-b42d-00c04fc964ff}",
            "9223372036854775807"};
        rs.Call("AddNew");
        // Fields are addressed by ordinal here and by name in the records below.
        for (std::size_t k = 0; k < texts.size(); ++k) rs.Get("Fields", {static_cast<int>(k)}).Put("Value", texts[k]);
        rs.Call("Update", {1, false});
        // Whole and negative amounts, a date without time, a time without date; the rest Null.
        rs.Call("AddNew");
        // The Fields collection is fetched once and reused for the next record too, so it must
        // stay valid across AddNew and Update.
        const OleVariant fields = rs.Get("Fields");
        // "price" is lower-case but still reaches the Price field, so name lookup ignores case.
        fields.Get("Item", {"price"}).Put("Value", "12");
        fields.Get("Item", {"When"}).Put("Value", "1/2/2027");
        // An explicit Null reads back as None, the same as a field never assigned.
        fields.Get("Item", {"Count"}).Put("Value", platform::Null());
        rs.Call("Update");
        rs.Call("AddNew");
        // Parentheses mark a negative amount, so this stores -0.0001.
        fields.Get("Item", {"Price"}).Put("Value", "(0.0001)");
        // A time without a date is stored as '14:11:00' alone, with no date part.
        fields.Get("Item", {"When"}).Put("Value", "14:11");
        rs.Call("Update");
        rs.Call("Close");
        db.Call("Close");
    }
    // The whole amount "12" reads back as 12, not 12.0, while 1234.5678 stays a real. The GUID
    // comes back in braces and upper case.
    EXPECT_EQ(Query(file, "SELECT * FROM Animals"),
              "(1, 200, -32768, 1234567, 1234.5678, 1.1, 3.14159265358979, '2026-12-16 14:11:09', "
              "b'\\x00\\x01\\xff', 'Zo\\xeb', b'BM\\x00\\x00\\xfe', 'two\\r\\nlines', "
              "'{6F9619FF-8B86-D011-B42D-00C04FC964FF}', 9223372036854775807)\n"
              "(None, None, None, None, 12, None, None, '2027-01-02', None, None, None, None, None, None)\n"
              "(None, None, None, None, -0.0001, None, None, '14:11:00', None, None, None, None, None, None)\n");
    EXPECT_EQ(Query(file, "SELECT typeof(Flag), typeof(Price), typeof(Ratio), typeof(\"When\"), typeof(Key), "
                          "typeof(Name), typeof(Picture), typeof(Id), typeof(Big) FROM Animals LIMIT 1"),
              "('integer', 'real', 'real', 'text', 'blob', 'text', 'blob', 'text', 'integer')\n");
    // The declared column types come from the type codes, and text and binary fields carry their
    // sizes, as in VARCHAR(20) and VARBINARY(4).
    EXPECT_EQ(Query(file, "SELECT sql FROM sqlite_schema WHERE name = 'Animals'"),
              "('CREATE TABLE \"Animals\" (\"Flag\" BOOLEAN, \"Small\" TINYINT, \"Short\" SMALLINT, \"Count\" INTEGER, "
              "\"Price\" CURRENCY, \"Ratio\" FLOAT, \"Exact\" DOUBLE, \"When\" DATETIME, \"Key\" VARBINARY(4), "
              "\"Name\" VARCHAR(20), \"Picture\" BLOB, \"Notes\" TEXT, \"Id\" GUID, \"Big\" BIGINT)',)\n");
    EXPECT_EQ(Query(file, "PRAGMA integrity_check"), "('ok',)\n");
}

TEST(EngineTest, ReopenedTablesKeepTheirDefinitionsAndSystemTablesAreFlagged) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "defs.mdb";
    // One engine serves both the creation and the reopening of the file.
    const OleVariant engine = NewEngine();
    {
        const OleVariant db = engine.Call("CreateDatabase", {file, LocaleText, 0});
        // Id is a required Long with attributes 17. Label is a required Text(30) whose attributes
        // stay as CreateField leaves them.
        DefineTable(db, "First", {{"Id", 4, 0, true, 17}, {"Label", 10, 30, true}});
        DefineTable(db, "Second", AllTypes);
        db.Call("Close");
    }
    const OleVariant db = engine.Call("OpenDatabase", {platform::Named("Name", file)});
    const OleVariant tableDefs = db.Get("TableDefs");
    std::string listed;
    // The three system tables are listed before the user's tables.
    for (int i = 0; i < tableDefs.Get("Count").AsInteger(); ++i) {
        const OleVariant table = tableDefs.Get("Item", {i});
        listed += table.Get("Name").AsString() + " " +
                  platform::IntToHex(static_cast<std::uint32_t>(table.Get("Attributes").AsInteger()), 8) + "\n";
    }
    EXPECT_EQ(listed,
              "DaoSysProperties 80000002\nDaoSysObjects 80000002\nDaoSysFields 80000002\n"
              "First 00000000\nSecond 00000000\n");
    std::string fields;
    // "FIRST" and, below, "first" both find table First, so table lookup ignores case too.
    const OleVariant first = tableDefs.Get("Item", {"FIRST"});
    for (int k = 0; k < first.Get("Fields").Get("Count").AsInteger(); ++k) {
        const OleVariant f = db.Get("TableDefs", {"first"}).Get("Fields", {k});
        fields += f.Get("Name").AsString() + " " + f.Get("Type").AsString() + " " + f.Get("Size").AsString() + " " +
                  f.Get("Attributes").AsString() + " " + f.Get("Required").AsString() + "\n";
    }
    // Size is derived from the type where the spec gave 0, so the Long field reads back with size
    // 4. Label's attributes read 2, the value CreateField left.
    EXPECT_EQ(fields, "Id 4 4 17 True\nLabel 10 30 2 True\n");
    std::string types;
    const OleVariant second = tableDefs.Get("Item", {"Second"}).Get("Fields");
    for (int k = 0; k < second.Get("Count").AsInteger(); ++k)
        types += second.Get("Item", {k}).Get("Type").AsString() + "/" + second.Get("Item", {k}).Get("Size").AsString() +
                 " ";
    // Each pair is type code and size, for example 5/8 for currency, 6/4 for single and 15/16 for
    // GUID. The long binary and memo types report size 0.
    EXPECT_EQ(types, "1/1 2/1 3/2 4/4 5/8 6/4 7/8 8/8 9/4 10/20 11/0 12/0 15/16 16/8 ");
    // The definitions are stored where any SQLite tool can read them.
    EXPECT_EQ(Query(file, "SELECT Name, Type, Size, Attributes, Required FROM DaoSysFields WHERE TableName = 'First' "
                          "ORDER BY Ordinal"),
              "('Id', 4, 4, 17, 1)\n('Label', 10, 30, 2, 1)\n");
    db.Call("Close");
}

TEST(EngineTest, ValuesOfTheNewRecordReadBackInTheirFieldsTypes) {
    TScratch scratch;
    TServer server;
    const OleVariant db = NewEngine().Call("CreateDatabase", {scratch / "values.mdb", LocaleText, 0});
    DefineTable(db, "V", {{"Id", 4, 0, false, 17}, {"Flag", 1}, {"Price", 5}, {"When", 8}, {"Key", 9, 3}, {"Name", 10}});
    const OleVariant rs = db.Call("OpenRecordset", {"V", 1, 0, 2});
    const OleVariant fields = rs.Get("Fields");
    // Gives the VarType code and the text of a field's current value, and "array" for arrays. The
    // codes are 3 for Long, 1 for Null, 11 for Boolean, 6 for Currency, 7 for Date, 256 for a
    // string, and 8209 (0x2000 | 17) for a byte array.
    const auto describe = [&](const char* name) {
        const Variant v = fields.Get("Item", {name}).Get("Value");
        return std::to_string(platform::VarType(v)) + ":" + (platform::VarIsArray(v) ? "array" : platform::VarToStr(v));
    };
    // The second round shows numbering going on from 1 to 2 across records.
    for (int round = 1; round <= 2; ++round) {
        rs.Call("AddNew");
        // The auto-increment Id already holds its next number as soon as AddNew opens the record,
        // before Update stores it.
        EXPECT_EQ(describe("Id"), "3:" + std::to_string(round)) << "the next number at AddNew";
        EXPECT_EQ(describe("Name"), "1:") << "Null until assigned";
        fields.Get("Item", {"Flag"}).Put("Value", "yes");
        fields.Get("Item", {"Price"}).Put("Value", "1.5");
        fields.Get("Item", {"When"}).Put("Value", "2/3/2024");
        fields.Get("Item", {"Key"}).Put("Value", Bytes("abc"));
        fields.Get("Item", {"Name"}).Put("Value", "Ann");
        // The values are read back before Update, so these rows check the conversion into each
        // field's own type, not what the file holds.
        testsupport::ExpectRows({
            {"boolean", describe("Flag"), "11:True"},
            {"currency", describe("Price"), "6:1.5"},
            {"date", describe("When"), "7:2/3/2024"},
            {"binary", describe("Key"), "8209:array"},
            {"text", describe("Name"), "256:Ann"},
        });
        rs.Call("Update");
    }
    rs.Call("Close");
    db.Call("Close");
    // Both records were stored with their numbers, and the three-byte key fills its size-3 binary
    // field exactly.
    EXPECT_EQ(Query(scratch / "values.mdb", "SELECT Id, Key FROM V"), "(1, b'abc')\n(2, b'abc')\n");
}
