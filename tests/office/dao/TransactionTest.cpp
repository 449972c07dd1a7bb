// The engine's transactions over its open databases: a drop and a rename inside one are undone
// together by Rollback and kept together by CommitTrans; they nest, the outer one deciding; a
// database opened read-only takes part without changing; ending one that was not begun is
// DAO's error.
#include <gtest/gtest.h>

#include "tests/office/dao/DaoTestSupport.h"

using namespace daotest;

TEST(EngineTransaction, ADropAndARenameAreOneChange) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "trans.mdb";
    const OleVariant engine = NewEngine();
    const OleVariant db = engine.Call("CreateDatabase", {file, LocaleText, 0});
    DefineTable(db, "T", {{"N", 4}});
    DefineTable(db, "New", {{"M", 4}});
    const OleVariant tableDefs = db.Get("TableDefs");
    const auto swap = [&] {
        tableDefs.Call("Delete", {"T"});
        tableDefs.Get("Item", {"New"}).Put("Name", "T");
    };
    const auto tables = [&] {
        return Query(file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'DaoSys%' ORDER BY name");
    };
    const auto fieldOfT = [&] { return tableDefs.Get("Item", {"T"}).Get("Fields", {0}).Get("Name").AsString(); };

    engine.Call("BeginTrans");
    swap();
    EXPECT_EQ(fieldOfT(), "M");
    engine.Call("Rollback");
    EXPECT_EQ(fieldOfT(), "N");
    EXPECT_EQ(tables(), "('New',)\n('T',)\n");

    // Nested: the inner commit is kept only by the outer one.
    engine.Call("BeginTrans");
    engine.Call("BeginTrans");
    swap();
    engine.Call("CommitTrans");
    engine.Call("Rollback");
    EXPECT_EQ(fieldOfT(), "N");

    engine.Call("BeginTrans");
    swap();
    engine.Call("CommitTrans");
    EXPECT_EQ(fieldOfT(), "M");
    EXPECT_EQ(tables(), "('T',)\n");
    EXPECT_EQ(DaoError([&] { engine.Call("CommitTrans"); }),
              "3034 DAO.DBEngine: You tried to commit or roll back a transaction without first beginning a "
              "transaction.");
    db.Call("Close");

    const OleVariant reader = engine.Call("OpenDatabase", {file, false, true});
    engine.Call("BeginTrans");
    EXPECT_EQ(DaoError([&] { reader.Get("TableDefs").Call("Delete", {"T"}); }),
              "3027 DAO.TableDefs: Cannot update. Database or object is read-only.");
    engine.Call("CommitTrans");
    reader.Call("Close");
    EXPECT_EQ(tables(), "('T',)\n");
}
