// A stored table renamed through its definition's Name: records and definition go with it, in
// the file; a name that is taken and a table that is being written are refused.
#include <gtest/gtest.h>

#include "tests/office/dao/DaoTestSupport.h"

using namespace daotest;

TEST(EngineRename, AStoredTableTakesItsRecordsAndDefinitionToItsNewName) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "rename.mdb";
    {
        const OleVariant db = NewEngine().Call("CreateDatabase", {file, LocaleText, 0});
        DefineTable(db, "Old", {{"N", 4}});
        DefineTable(db, "Taken", {{"N", 4}});
        const OleVariant rs = db.Call("OpenRecordset", {"Old", 1, 0, 2});
        rs.Call("AddNew");
        rs.Get("Fields", {0}).Put("Value", "7");
        rs.Call("Update");
        // Being written, the table keeps its name.
        EXPECT_EQ(DaoError([&] { db.Get("TableDefs").Get("Item", {"Old"}).Put("Name", "New"); }),
                  "3211 DAO.TableDefs: The database engine could not lock table 'Old' because it is already in use "
                  "by another person or process.");
        rs.Call("Close");
        const OleVariant tableDef = db.Get("TableDefs").Get("Item", {"Old"});
        EXPECT_EQ(DaoError([&] { tableDef.Put("Name", "taken"); }), "3010 DAO.TableDefs: Table 'taken' already exists.");
        tableDef.Put("Name", "New");
        EXPECT_EQ(tableDef.Get("Name").AsString(), "New");
        db.Call("Close");
    }
    EXPECT_EQ(Query(file, "SELECT N FROM \"New\""), "(7,)\n");
    EXPECT_EQ(Query(file, "SELECT \"Name\" FROM \"DaoSysObjects\" ORDER BY \"Name\""), "('New',)\n('Taken',)\n");
    EXPECT_EQ(Query(file, "SELECT \"TableName\", \"Name\" FROM \"DaoSysFields\" ORDER BY \"TableName\""),
              "('New', 'N')\n('Taken', 'N')\n");
    // Opened again, the engine knows the table by its new name only.
    const OleVariant db = NewEngine().Call("OpenDatabase", {file});
    EXPECT_EQ(db.Get("TableDefs").Get("Item", {"New"}).Get("Fields").Get("Count").AsInteger(), 1);
    EXPECT_FALSE(DaoError([&] { db.Get("TableDefs").Get("Item", {"Old"}); }).empty());
    db.Call("Close");
}
