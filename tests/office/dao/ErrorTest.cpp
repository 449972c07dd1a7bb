// DAO's errors with their numbers and texts, one table; then the files that are no database
// of this engine, and database passwords.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "office/dao/NameLock.h"
#include "tests/office/dao/DaoTestSupport.h"
#include "tests/support/Expect.h"

using namespace daotest;
using platform::Named;

namespace {

// A database with a table T (Id auto-increment Long, Name Text(5) required, Qty Long), open, and a
// record set on it; the record set holds the file's write lock.
struct TFixture {
    // Members are set up in declaration order. The scratch folder must exist before File is built
    // from it, and the server must be registered before NewEngine runs.
    TScratch Scratch;
    TServer Server;
    OleVariant Engine = NewEngine();
    std::string File = Scratch / "errors.mdb";
    OleVariant Db;
    OleVariant Rs;

    TFixture() {
        Db = Engine.Call("CreateDatabase", {File, LocaleText, 0});
        // Id auto-increments because of attributes 17, Name is a required Text(5), and Qty is a
        // plain Long.
        DefineTable(Db, "T", {{"Id", 4, 0, false, 17}, {"Name", 10, 5, true}, {"Qty", 4}});
        Rs = Db.Call("OpenRecordset", {"T", 1, 0, 2});
    }
};

// Returns the file's size as text, or "missing" when stat fails.
std::string FileMode(const std::string& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? std::to_string(info.st_size) : "missing";
}

}  // namespace

// Every DaoError call runs while the rows vector is built, in the order the rows are listed. Each
// case therefore sees the record, lock and open objects the earlier ones left.
TEST(ErrorTest, DaosErrorsWithTheirNumbersAndTexts) {
    TFixture f;
    const OleVariant& db = f.Db;
    const OleVariant& rs = f.Rs;
    const OleVariant tableDefs = db.Get("TableDefs");
    const std::string textFile = f.Scratch / "notes.txt";
    WriteFile(textFile, "not a database\n");
    struct TRow {
        const char* Name;
        std::string Actual;
        std::string Expected;
    };
    // In order: each case runs on what the ones before it left.
    const std::vector<TRow> rows = {
        {"conversion", DaoError([&] {
             // The new record opened here stays pending after the failed conversion, and the next
             // cases act on it.
             rs.Call("AddNew");
             rs.Get("Fields", {"Qty"}).Put("Value", "x");
         }),
         "3421 DAO.Field: Data type conversion error."},
        {"auto-increment", DaoError([&] { rs.Get("Fields", {0}).Put("Value", "1"); }),
         "3164 DAO.Field: Field cannot be updated."},
        {"text too long", DaoError([&] { rs.Get("Fields", {"Name"}).Put("Value", "abcdef"); }),
         "3163 DAO.Field: The field is too small to accept the amount of data you attempted to add. Try inserting or "
         "pasting less data."},
        {"empty text as Null in a required field", DaoError([&] {
             // A second AddNew while a record is pending. The Null in the required Name is refused
             // at Update, not at the assignment, so the record stays open for later cases.
             rs.Call("AddNew");
             rs.Get("Fields", {"Name"}).Put("Value", platform::Null());
             rs.Call("Update", {1, false});
         }),
         "3314 DAO.Recordset: The field 'Name' cannot contain a Null value because the Required property for this "
         "field is set to True. Enter a value in this field."},
        {"table exists", DaoError([&] { DefineTable(db, "t", {{"X", 4}}); }), "3010 DAO.TableDefs: Table 't' already exists."},
        {"field defined twice", DaoError([&] {
             // "id" and "ID" count as the same name, so the second Append fails with 3191.
             const OleVariant def = db.Call("CreateTableDef", {"U"});
             def.Get("Fields").Call("Append", {def.Call("CreateField", {"id", 4})});
             def.Get("Fields").Call("Append", {def.Call("CreateField", {"ID", 10, 5})});
         }),
         "3191 DAO.Fields: Cannot define field more than once."},
        {"no such table definition", DaoError([&] { tableDefs.Get("Item", {"Nope"}); }),
         "3265 DAO.TableDefs: Item not found in this collection."},
        {"no such field", DaoError([&] { rs.Get("Fields", {3}); }), "3265 DAO.Fields: Item not found in this collection."},
        {"delete unknown table", DaoError([&] { tableDefs.Call("Delete", {"Nope"}); }),
         "3265 DAO.TableDefs: Item not found in this collection."},
        {"record set on no table", DaoError([&] { db.Call("OpenRecordset", {"Nope", 1, 0, 2}); }),
         "3078 DAO.Database: The database engine cannot find the input table or query 'Nope'. Make sure it exists "
         "and that its name is spelled correctly."},
        {"a query text is no table", DaoError([&] { db.Call("OpenRecordset", {"SELECT * FROM T", 1, 0, 2}); }),
         "3078 DAO.Database: The database engine cannot find the input table or query 'SELECT * FROM T'. Make sure "
         "it exists and that its name is spelled correctly."},
        {"update without AddNew", DaoError([&] {
             // Filling Name lets the pending record store. This is the one row the file holds at
             // the end, with Qty left Null because "x" was refused. The second Update then has no
             // AddNew to finish.
             rs.Get("Fields", {"Name"}).Put("Value", "ok");
             rs.Call("Update");
             rs.Call("Update");
         }),
         "3020 DAO.Recordset: Update or CancelUpdate without AddNew or Edit."},
        {"value without AddNew", DaoError([&] { rs.Get("Fields", {"Name"}).Put("Value", "ok"); }),
         "3020 DAO.Field: Update or CancelUpdate without AddNew or Edit."},
        {"missing file", DaoError([&] { f.Engine.Call("OpenDatabase", {f.Scratch / "none.mdb"}); }),
         "3024 DAO.DBEngine: Could not find file '" + f.Scratch / "none.mdb" + "'."},
        {"no database", DaoError([&] { f.Engine.Call("OpenDatabase", {textFile}); }),
         "3343 DAO.DBEngine: Unrecognized database format '" + textFile + "'."},
        {"database exists", DaoError([&] { f.Engine.Call("CreateDatabase", {textFile, LocaleText, 0}); }),
         "3204 DAO.DBEngine: Database already exists."},
        {"missing folder", DaoError([&] { f.Engine.Call("CreateDatabase", {f.Scratch / "no/x.mdb", LocaleText}); }),
         "3044 DAO.DBEngine: '" + f.Scratch / "no/x.mdb" +
             "' is not a valid path. Make sure that the path name is spelled correctly and that you are connected to "
             "the server on which the file resides. The file '" +
             f.Scratch / "no/x.mdb" + "' could not be made: No such file or directory."},
        {"locked by another writer", DaoError([&] {
             // Told at once rather than after the usual wait for the other writer.
             office::dao::SetLockWait(std::chrono::milliseconds(0));
             // A second Database object on the same file. Its record set cannot take the write
             // lock that f.Rs holds.
             const OleVariant other = f.Engine.Call("OpenDatabase", {f.File});
             // With the lock wait set to zero, the refusal comes at once as 3218.
             other.Call("OpenRecordset", {"T", 1, 0, 2});
         }),
         "3218 DAO.Recordset: Could not update; currently locked."},
        {"invalid name", DaoError([&] { DefineTable(db, "No.1", {{"X", 4}}); }),
         "3125 DAO.TableDefs: 'No.1' is not a valid name. Make sure that it does not include invalid characters or "
         "punctuation and that it is not too long."},
        {"reserved name", DaoError([&] { DefineTable(db, "sqlite_x", {{"X", 4}}); }),
         "3125 DAO.TableDefs: 'sqlite_x' is not a valid name. Make sure that it does not include invalid characters "
         "or punctuation and that it is not too long."},
        {"no fields", DaoError([&] { tableDefs.Call("Append", {db.Call("CreateTableDef", {"Empty"})}); }),
         "3264 DAO.TableDefs: No field defined--cannot append TableDef or Index."},
        {"unknown type", DaoError([&] { db.Call("CreateTableDef", {"U"}).Call("CreateField", {"X", 13}); }),
         "3259 DAO.TableDef: Invalid field data type."},
        {"value of a definition", DaoError([&] { tableDefs.Get("Item", {"T"}).Get("Fields", {0}).Get("Value"); }),
         "3219 DAO.Field: Invalid operation."},
        {"definition after append", DaoError([&] { tableDefs.Get("Item", {"T"}).Get("Fields", {0}).Put("Size", 9); }),
         "3268 DAO.Field: Cannot set this property once the object is part of a collection."},
        {"drop a table in use", DaoError([&] { tableDefs.Call("Delete", {"T"}); }),
         "3211 DAO.TableDefs: The database engine could not lock table 'T' because it is already in use by another "
         "person or process."},
        {"drop a system table", DaoError([&] { tableDefs.Call("Delete", {"DaoSysFields"}); }),
         "3027 DAO.TableDefs: Cannot update. Database or object is read-only."},
        {"linked tables", DaoError([&] { db.Call("CreateTableDef", {"L", 0, "Other", ";DATABASE=x.mdb"}); }),
         "3001 DAO.Database: Invalid argument."},
        {"closed record set", DaoError([&] {
             // Once the record set is closed, any further call on it gives 3420.
             rs.Call("Close");
             rs.Call("AddNew");
         }),
         "3420 DAO.Recordset: Object invalid or no longer set."},
        {"closed database", DaoError([&] {
             // Closing the database also invalidates the TableDefs collection fetched before,
             // which the last case checks.
             db.Call("Close");
             db.Get("TableDefs");
         }),
         "3420 DAO.Database: Object invalid or no longer set."},
        {"collection of a closed database", DaoError([&] { tableDefs.Get("Count"); }),
         "3420 DAO.TableDefs: Object invalid or no longer set."},
    };
    // Restored only after the rows vector is built, because every call in it has already run by
    // now. Later tests get the usual wait.
    office::dao::SetLockWait(office::dao::DefaultLockWait);
    for (const TRow& row : rows) EXPECT_EQ(row.Actual, row.Expected) << row.Name;
    // Nothing was written into the file that is no database, nor beside it.
    EXPECT_EQ(ReadFile(textFile), "not a database\n");
    // Neither SQLite's -wal nor its -shm file was created next to the text file by the failed open
    // or create.
    EXPECT_EQ(FileMode(textFile + "-wal") + " " + FileMode(textFile + "-shm"), "missing missing");
    // The record stored before the errors is there, and nothing else.
    EXPECT_EQ(Query(f.File, "SELECT * FROM T"), "(1, 'ok', None)\n");
}

TEST(ErrorTest, ForeignSqliteFileListsItsTablesButIsNotWritten) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "other.db";
    int status = 0;
    // Python's sqlite3 makes a database that this engine did not create. It has one table and one
    // row and no system tables of the engine.
    RunProgram({SystemPython, "-c",
                "import sqlite3, sys\ndb = sqlite3.connect(sys.argv[1])\n"
                "db.execute('CREATE TABLE people (id INTEGER PRIMARY KEY, name TEXT, photo BLOB, score REAL)')\n"
                "db.execute(\"INSERT INTO people VALUES (1, 'Ann', NULL, 2.5)\")\ndb.commit()\n",
                file},
               status);
    ASSERT_EQ(status, 0);
    // The file's bytes are kept so they can be compared after the engine has opened and closed the
    // file.
    const std::string before = ReadFile(file);
    // Opening a foreign file succeeds. Only writing is refused.
    const OleVariant db = NewEngine().Call("OpenDatabase", {file});
    const OleVariant table = db.Get("TableDefs", {0});
    std::string listed = std::to_string(db.Get("TableDefs").Get("Count").AsInteger()) + " " +
                         table.Get("Name").AsString() + " " + table.Get("Attributes").AsString() + ":";
    for (int k = 0; k < table.Get("Fields").Get("Count").AsInteger(); ++k)
        listed += " " + table.Get("Fields", {k}).Get("Name").AsString() + "/" +
                  table.Get("Fields", {k}).Get("Type").AsString();
    // The column types map onto the engine's codes: INTEGER PRIMARY KEY to 16, TEXT to 12, BLOB to
    // 11 and REAL to 7. The count of 1 shows that no system tables are listed.
    EXPECT_EQ(listed, "1 people 0: id/16 name/12 photo/11 score/7");
    testsupport::ExpectRows({
        {"record set", DaoError([&] { db.Call("OpenRecordset", {"people", 1, 0, 2}); }),
         "3027 DAO.Database: Cannot update. Database or object is read-only."},
        {"drop", DaoError([&] { db.Get("TableDefs").Call("Delete", {"people"}); }),
         "3027 DAO.TableDefs: Cannot update. Database or object is read-only."},
        {"new table", DaoError([&] { DefineTable(db, "Mine", {{"X", 4}}); }),
         "3027 DAO.TableDefs: Cannot update. Database or object is read-only."},
    });
    db.Call("Close");
    EXPECT_EQ(ReadFile(file), before);
}

TEST(ErrorTest, PasswordIsCheckedAndKeptOnlyAsASaltedHash) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "secret.mdb";
    const OleVariant engine = NewEngine();
    {
        const OleVariant db = engine.Call("CreateDatabase", {file, LocaleText, 0});
        DefineTable(db, "T", {{"X", 4}});
        // A wrong old password is refused while the file has no password yet.
        EXPECT_EQ(DaoError([&] { db.Call("NewPassword", {"guess", "s3cret!"}); }),
                  "3031 DAO.Database: Not a valid password.");
        // A connect text ends a password at ";": such a password could never open the file.
        EXPECT_EQ(DaoError([&] { db.Call("NewPassword", {"", "ab;cd"}); }), "3031 DAO.Database: Not a valid password.");
        // The empty old password matches a file without one, so this sets the new password.
        db.Call("NewPassword", {"", "s3cret!"});
        db.Call("Close");
    }
    // Opens with Name and Connect passed as named arguments and closes again on success. It
    // returns "" when neither step raises.
    const auto open = [&](const char* connect) {
        return DaoError([&] { engine.Call("OpenDatabase", {Named("Name", file), Named("Connect", connect)}).Call("Close"); });
    };
    // The check is case-sensitive for the password itself, yet it accepts a lower-case "pwd" key
    // after a product prefix.
    testsupport::ExpectRows({
        {"no password", DaoError([&] { engine.Call("OpenDatabase", {file}); }), "3031 DAO.DBEngine: Not a valid password."},
        {"wrong password", open(";PWD=S3cret!"), "3031 DAO.DBEngine: Not a valid password."},
        {"right password", open(";PWD=s3cret!"), ""},
        {"with a product prefix", open("MS Access;pwd=s3cret!"), ""},
    });
    // Nowhere in the file in the clear; a salted hash in the properties.
    EXPECT_EQ(ReadFile(file).find("s3cret!"), std::string::npos);
    const std::string record = Query(file, "SELECT Value FROM DaoSysProperties WHERE Name = 'Password'");
    // The first 23 characters are the tuple's opening "('" followed by the stored text's fixed
    // prefix.
    EXPECT_EQ(record.substr(0, 23), "('pbkdf2-sha256$100000$") << record;
    // The same password twice gives two different records.
    {
        const OleVariant db = engine.Call("OpenDatabase", {Named("Name", file), Named("Connect", ";PWD=s3cret!")});
        // Setting the same password again replaces the stored record.
        db.Call("NewPassword", {"s3cret!", "s3cret!"});
        db.Call("Close");
    }
    EXPECT_NE(Query(file, "SELECT Value FROM DaoSysProperties WHERE Name = 'Password'"), record);
    {
        const OleVariant db = engine.Call("OpenDatabase", {Named("Name", file), Named("Connect", ";PWD=s3cret!")});
        // An empty new password removes the check, so opening without a connect text succeeds
        // again.
        db.Call("NewPassword", {"s3cret!", ""});
        db.Call("Close");
    }
    EXPECT_EQ(DaoError([&] { engine.Call("OpenDatabase", {file}).Call("Close"); }), "");
}
