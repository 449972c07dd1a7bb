// Table and field names that are no valid UTF-8 (texts in a DOS code page, say) are kept with
// U+FFFD for each invalid byte, in the engine's own definitions and in SQLite's schema, so that
// other tools still read the file.
#include <gtest/gtest.h>

#include "tests/office/dao/DaoTestSupport.h"

using namespace daotest;

TEST(EngineNames, InvalidBytesInNamesBecomeReplacementCharacters) {
    TScratch scratch;
    TServer server;
    const std::string file = scratch / "names.mdb";
    {
        const OleVariant db = NewEngine().Call("CreateDatabase", {file, LocaleText, 0});
        const OleVariant tableDef = db.Call("CreateTableDef", {"T\x81", 0, "", ""});
        const OleVariant field = tableDef.Call("CreateField", {"Gr\x94\xE1" "e", 10, 20});
        EXPECT_EQ(field.Get("Name").AsString(), "Gr\uFFFD\uFFFD" "e");
        tableDef.Get("Fields").Call("Append", {field});
        const OleVariant renamed = tableDef.Call("CreateField", {"x", 4, 0});
        renamed.Put("Name", "\xFFok");
        tableDef.Get("Fields").Call("Append", {renamed});
        db.Get("TableDefs").Call("Append", {tableDef});
        EXPECT_EQ(tableDef.Get("Name").AsString(), "T\uFFFD");
        db.Call("Close");
    }
    EXPECT_EQ(Query(file, "SELECT name FROM pragma_table_info('T\uFFFD')"), "('Gr\\ufffd\\ufffde',)\n('\\ufffdok',)\n");
    EXPECT_EQ(Query(file, "SELECT \"Name\" FROM \"DaoSysFields\" ORDER BY \"Ordinal\""),
              "('Gr\\ufffd\\ufffde',)\n('\\ufffdok',)\n");
}
