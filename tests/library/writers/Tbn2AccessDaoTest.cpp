// The database-table writer end to end: whole export runs through Execute over a dataset and a
// virtual engine into database files of the DAO engine's stand-in, each read back by Python's
// sqlite3 module (access_dump.py): the table's columns and DAO definitions, values, Nulls and
// picture bytes; merging, replacing, empty sources, rejected records, cancels, a failed
// conversion, the OEM character set, and the table list of a database.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/dao/DaoServer.h"
#include "platform/classes/Strings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ole/OleVariant.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "tests/office/dao/DaoTestSupport.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using platform::Variant;

namespace {

using TLines = std::vector<std::string>;

// What Python's sqlite3 module reads for `query` on `file`, one row per line.
TLines Read(const std::string& file, const std::string& query) {
    TLines lines;
    std::istringstream in(daotest::Query(file, query));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The DAO definitions kept with `table`: name, type code, size, attributes, required.
TLines FieldsOf(const std::string& file, const std::string& table) {
    return Read(file, "SELECT \"Name\", \"Type\", \"Size\", \"Attributes\", \"Required\" FROM \"DaoSysFields\" "
                      "WHERE \"TableName\" = '" + table + "' ORDER BY \"Ordinal\"");
}

// Upper-case hexadecimal digits of `bytes`, as SQLite's hex() gives them.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// A writer with the engine registered, no progress window and the default options (so that a
// failure shows its box to the recorder); rows come from a virtual engine or a dataset.
struct AccessWriter : testing::Test {
    packagetest::TScratch Scratch;
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    std::unique_ptr<TTbnVirtualDataEngine> Engine = std::make_unique<TTbnVirtualDataEngine>(nullptr);
    std::unique_ptr<TTabulonToAccess> Writer = std::make_unique<TTabulonToAccess>(nullptr);
    std::vector<std::vector<Variant>> Rows;
    int Row = 0;

    AccessWriter() {
        // Registered afresh: another test of this program may have put factories of its own
        // under the engine's ids.
        office::dao::UnregisterServer();
        office::dao::RegisterServer();
        Engine->SetOnCount([this](platform::TObject*, int& count) { count = static_cast<int>(Rows.size()); });
        Engine->SetOnFirst([this](platform::TObject*) { Row = 0; });
        Engine->SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        Engine->SetOnGetValue([this](platform::TObject*, TTbnColumn* column, Variant& value) {
            value = Rows.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(column->Index()));
        });
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetFileName(File());
        Writer->SetTableName("Animals");
    }
    ~AccessWriter() override { office::dao::UnregisterServer(); }

    std::string File() const { return Scratch / "out.mdb"; }

    TTbnColumn* AddColumn(const std::string& name, TCellType type = ctString, int width = 20) {
        TTbnColumn* column = Writer->GetColumns()->Add();
        column->SetFieldName(name);
        column->Title()->SetCaption(name);
        column->SetWidth(width);
        column->SetDataType(type);
        return column;
    }

    // A text column NAME and a whole-number column N over `count` records "r<i>", i.
    void NameAndNumber(int count) {
        AddColumn("NAME");
        AddColumn("N", ctInteger, 10);
        for (int i = 1; i <= count; ++i) Rows.push_back({"r" + std::to_string(i), i});
    }

    // The records of the two-column tables, in the order they were stored.
    TLines Records(const std::string& table = "Animals") {
        return Read(File(), "SELECT * FROM \"" + table + "\" ORDER BY rowid");
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const platform::TDialogRequest& r : Boxes.Requests) texts.push_back(r.Text);
        return texts;
    }
};

std::string Bmp() {
    std::string bmp = "BM";
    for (int i = 0; i < 300; ++i) bmp += static_cast<char>(i * 37 % 256);
    return bmp;
}

}  // namespace

// A dataset with every kind of field: the table gets one field per visible column in their
// order, typed and sized from the source fields; dates come back as the same dates, the
// picture's bytes unchanged, and empty texts (an empty string, a zero under BlankIfZero) are
// Null.
TEST_F(AccessWriter, EveryFieldKindOfADatasetIsStoredAndReadsBackTheSame) {
    auto ds = std::make_unique<platform::TClientDataSet>(nullptr);
    ds->FieldDefs().Add("NAME", platform::ftString, 12);
    ds->FieldDefs().Add("LEGS", platform::ftInteger, 0);
    ds->FieldDefs().Add("WEIGHT", platform::ftFloat, 0);
    ds->FieldDefs().Add("PRICE", platform::ftCurrency, 0);
    ds->FieldDefs().Add("TAME", platform::ftBoolean, 0);
    ds->FieldDefs().Add("BORN", platform::ftDate, 0);
    ds->FieldDefs().Add("SEEN", platform::ftDateTime, 0);
    ds->FieldDefs().Add("NOTES", platform::ftMemo, 0);
    ds->FieldDefs().Add("PICTURE", platform::ftGraphic, 0);
    ds->CreateDataSet();
    const std::string bmp = Bmp();
    ds->AppendRecord({std::string("Angel"), 4, 2.5, platform::Currency::FromDouble(12.34), true,
                      platform::VarFromDateTime(platform::EncodeDate(2026, 12, 16)),
                      platform::VarFromDateTime(platform::EncodeDate(1999, 1, 2) + platform::EncodeTime(15, 4, 5, 0)),
                      std::string("line one\r\nline two"), bmp});
    ds->AppendRecord({std::string(""), 0, 0.0, platform::Currency::FromDouble(0), false, platform::Null(),
                      platform::Null(), platform::Null(), platform::Null()});
    Writer->SetColumnSource(csDataSet);
    Writer->SetDataSet(ds.get());
    Writer->SetBlankIfZero(true);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 2);

    EXPECT_EQ(FieldsOf(File(), "Animals"), (TLines{
        "('NAME', 10, 12, 2, 0)",
        "('LEGS', 4, 4, 1, 0)",
        "('WEIGHT', 7, 8, 1, 0)",
        "('PRICE', 5, 8, 1, 0)",
        "('TAME', 1, 1, 1, 0)",
        "('BORN', 8, 8, 1, 0)",
        "('SEEN', 8, 8, 1, 0)",
        "('NOTES', 11, 0, 2, 0)",
        "('PICTURE', 11, 0, 2, 0)",
    }));
    EXPECT_EQ(Read(File(), "SELECT NAME, LEGS, WEIGHT, PRICE, TAME, BORN, SEEN, hex(NOTES), hex(PICTURE), "
                           "typeof(NOTES), typeof(PICTURE) FROM Animals ORDER BY rowid"),
              (TLines{
                  "('Angel', 4, 2.5, 12.34, 1, '2026-12-16', '1999-01-02 15:04:05', '" + Hex("line one\r\nline two") +
                      "', '" + Hex(bmp) + "', 'blob', 'blob')",
                  "(None, None, None, None, 0, None, None, '', '', 'null', 'null')",
              }));
}


// Columns of an engine without fields are typed by their cell types and sized by their
// widths; constant columns give every record their text; an invisible column is left out of
// the table, a Null value is stored as Null and a date value as the same date.
TEST_F(AccessWriter, ColumnsWithoutFieldsAreTypedByTheirCellTypes) {
    AddColumn("S", ctString, 8);
    AddColumn("HIDDEN")->SetVisible(false);
    AddColumn("I", ctInteger);
    AddColumn("D", ctDouble);
    AddColumn("C", ctCurrency);
    AddColumn("T", ctDateTime);
    AddColumn("M", ctMEMO);
    AddColumn("G", ctGraphic);
    TTbnColumn* constant = AddColumn("fixed", ctString, 5);
    constant->SetColumnKind(ckConstant);
    constant->Title()->SetCaption("K");
    TTbnColumn* constantPicture = AddColumn("BM", ctGraphic);
    constantPicture->SetColumnKind(ckConstant);
    constantPicture->Title()->SetCaption("KP");
    const std::string bmp = Bmp();
    const platform::TDateTime seen = platform::EncodeDate(2026, 2, 28) + platform::EncodeTime(23, 59, 58, 0);
    Rows.push_back({"abc", "x", 7, 0.125, platform::Currency::FromDouble(3), platform::VarFromDateTime(seen),
                    "memo text", bmp, Variant(), Variant()});
    Rows.push_back({platform::Null(), "x", platform::Null(), platform::Null(), platform::Null(), platform::Null(),
                    platform::Null(), platform::Null(), Variant(), Variant()});
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());

    EXPECT_EQ(FieldsOf(File(), "Animals"), (TLines{
        "('S', 10, 8, 2, 0)",
        "('I', 4, 4, 1, 0)",
        "('D', 7, 8, 1, 0)",
        "('C', 5, 8, 1, 0)",
        "('T', 8, 8, 1, 0)",
        "('M', 12, 0, 2, 0)",
        "('G', 11, 0, 2, 0)",
        "('K', 10, 5, 2, 0)",
        "('KP', 11, 0, 2, 0)",
    }));
    EXPECT_EQ(Read(File(), "SELECT S, I, D, C, T, M, hex(G), K, hex(KP) FROM Animals ORDER BY rowid"),
              (TLines{
                  "('abc', 7, 0.125, 3, '2026-02-28 23:59:58', 'memo text', '" + Hex(bmp) + "', 'fixed', '" +
                      Hex("BM") + "')",
                  "(None, None, None, None, None, None, '', 'fixed', '" + Hex("BM") + "')",
              }));
}


// With soFieldMask every source field that is no blob becomes a text field of the field's size.
TEST_F(AccessWriter, TheFieldMaskMakesTextFieldsOfTheSourceFieldsSizes) {
    auto ds = std::make_unique<platform::TClientDataSet>(nullptr);
    ds->FieldDefs().Add("NAME", platform::ftString, 6);
    ds->FieldDefs().Add("LEGS", platform::ftSmallint, 0);
    ds->FieldDefs().Add("PICTURE", platform::ftGraphic, 0);
    ds->CreateDataSet();
    ds->AppendRecord({std::string("Angel"), 4, std::string("BM..")});
    Writer->SetColumnSource(csDataSet);
    Writer->SetDataSet(ds.get());
    Writer->SetOptions(Writer->Options() + TQoOptions{soFieldMask});
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(FieldsOf(File(), "Animals"), (TLines{
        "('NAME', 10, 6, 2, 0)",
        "('LEGS', 10, 255, 2, 0)",
        "('PICTURE', 11, 0, 2, 0)",
    }));
    EXPECT_EQ(Read(File(), "SELECT NAME, LEGS, hex(PICTURE) FROM Animals"),
              (TLines{"('Angel', '4', '" + Hex("BM..") + "')"}));
}


// soMergeData appends to the table whose name matches but for case and takes the stored name;
// without it the old table is dropped with its records; a run without records still makes the
// table; a run with soMergeData on a database without the table defines it.
TEST_F(AccessWriter, MergingAppendsReplacingDropsAndAnEmptySourceStillMakesTheTable) {
    NameAndNumber(2);
    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    Rows = {{"r3", 3}};
    Writer->SetTableName("ANIMALS");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Writer->TableName(), "Animals");
    EXPECT_EQ(Records(), (TLines{"(\'r1\', 1)", "(\'r2\', 2)", "(\'r3\', 3)"}));

    Writer->SetOptions(Writer->Options() - TQoOptions{soMergeData});
    Writer->SetTableName("animals");
    Rows = {{"r9", 9}};
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Records("animals"), (TLines{"(\'r9\', 9)"}));

    Rows.clear();
    Writer->SetExportIfEmpty(false);
    Writer->SetTableName("Empty");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(FieldsOf(File(), "Empty"), (TLines{"('NAME', 10, 20, 2, 0)", "('N', 4, 4, 1, 0)"}));
    EXPECT_TRUE(Records("Empty").empty());

    platform::TStringList names;
    GetTableNames(&names, File());
    EXPECT_EQ(names.Text(), "animals\r\nEmpty\r\n");
}

// A record that OnBeforeRecord rejects is not stored, yet the engine moves on and OnAfterRecord
// fires for it; Abort from OnProgress stores the current record and no further one, Abort from
// OnAfterRecord ends the loop before the next; both runs are canceled and keep their records.
TEST_F(AccessWriter, RejectedRecordsAndCancelsKeepWhatWasStored) {
    NameAndNumber(4);
    int before = 0;
    int after = 0;
    Writer->SetOnBeforeRecord([&](platform::TObject*, bool& accept) { accept = ++before != 2; });
    Writer->SetOnAfterRecord([&](platform::TObject*, bool&) { ++after; });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 3);
    EXPECT_EQ(after, 4);
    EXPECT_EQ(Records(), (TLines{"(\'r1\', 1)", "(\'r3\', 3)", "(\'r4\', 4)"}));
    Writer->SetOnBeforeRecord(nullptr);

    Writer->SetOnProgress([](platform::TObject*, int current, int, bool& abort) { abort = current == 1; });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCanceled);
    EXPECT_EQ(Records(), (TLines{"(\'r1\', 1)", "(\'r2\', 2)"}));
    Writer->SetOnProgress(nullptr);

    Writer->SetOnAfterRecord([](platform::TObject*, bool& abort) { abort = true; });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCanceled);
    EXPECT_EQ(Records(), (TLines{"(\'r1\', 1)"}));
}

// A value DAO cannot convert ends the run in the middle: the records before it are stored,
// and the error box shows DAO's text and how many records the table got.
TEST_F(AccessWriter, AValueDaoCannotConvertFailsTheRunAndKeepsTheEarlierRecords) {
    NameAndNumber(4);
    Rows[2][1] = "three";
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error of data export.: Data type conversion error.\n"
                                                    "2 records of this export were stored in the table Animals "
                                                    "before the error."}));
    EXPECT_EQ(Records(), (TLines{"(\'r1\', 1)", "(\'r2\', 2)"}));
}

// With csASCII_MSDOS names and texts reach DAO as their OEM bytes, each read as a character of
// code page 1252: every byte is kept, so two names that differ only in non-ASCII letters stay two
// fields, and 1252 then 437 gives the original text back. A picture's bytes are not converted.
TEST_F(AccessWriter, TheDosCharacterSetKeepsEveryOemByteAndNoPictureBytesChange) {
    AddColumn("Gr\u00f6\u00dfe");
    AddColumn("Gr\u00fc\u00dfe");
    AddColumn("PIC", ctGraphic);
    const std::string bmp = "BM\xC3\xBC\x81\xFF";
    Rows.push_back({"Z\u00fcrich", "Caf\u00e9 \u00dcber \u00bd", bmp});
    Writer->SetCharacterSet(csASCII_MSDOS);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Read(File(), "SELECT name FROM pragma_table_info('Animals')"),
              (TLines{"('Gr\\u201d\\xe1e',)", "('Gr\\x81\\xe1e',)", "('PIC',)"}));
    EXPECT_EQ(Records(), (TLines{"('Z\\x81rich', 'Caf\\u201a \\u0161ber \\xab', b'BM\\xc3\\xbc\\x81\\xff')"}));

    // What sqlite3 stores (its UTF-8 bytes in hexadecimal), read back to the original texts.
    const auto originals = [this](const std::string& query) {
        TLines texts;
        for (const std::string& line : Read(File(), query)) {
            std::string utf8;
            for (std::size_t i = 2; i + 3 < line.size(); i += 2)
                utf8 += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
            texts.push_back(platform::CodePageToUtf8(platform::Utf8ToCodePage(utf8, platform::CP_ANSI_WESTERN),
                                                     platform::CP_OEM_US));
        }
        return texts;
    };
    EXPECT_EQ(originals("SELECT hex(name) FROM pragma_table_info('Animals')"),
              (TLines{"Gr\u00f6\u00dfe", "Gr\u00fc\u00dfe", "PIC"}));
    EXPECT_EQ(originals("SELECT hex(\"Gr\u201d\u00e1e\") FROM \"Animals\" UNION ALL "
                        "SELECT hex(\"Gr\u0081\u00e1e\") FROM \"Animals\""),
              (TLines{"Z\u00fcrich", "Caf\u00e9 \u00dcber \u00bd"}));
}

// The table list: only the user tables, in the order of the database's table collection,
// although the collection holds the engine's system tables as well; a file that cannot be
// read raises the engine's error.
TEST_F(AccessWriter, TableNamesListTheUserTablesInTheirOrder) {
    EXPECT_TRUE(MSAccessIsInstalled());
    NameAndNumber(1);
    for (const char* table : {"Zebra", "Aardvark", "Mole"}) {
        Writer->SetTableName(table);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    }
    platform::OleVariant database = platform::CreateOleObject("DAO.DBEngine.36").Call("OpenDatabase", {File()});
    const platform::OleVariant tableDefs = database.Get("TableDefs");
    std::string user;
    int system = 0;
    for (int i = 0; i < tableDefs.Get("Count").AsInteger(); ++i) {
        const platform::OleVariant def = tableDefs.Get("Item", {i});
        if ((static_cast<std::uint32_t>(def.Get("Attributes").AsInt64()) & 0x80000002u) != 0)
            ++system;
        else
            user += def.Get("Name").AsString() + "\r\n";
    }
    database.Call("Close");
    EXPECT_GT(system, 0);
    platform::TStringList names;
    GetTableNames(&names, File());
    EXPECT_EQ(names.Text(), user);
    EXPECT_EQ(names.Count(), 3);
    // A file that is no database is an error, not a database without tables.
    const std::string text = Scratch / "text.mdb";
    packagetest::WriteFile(text, "not a database at all");
    try {
        GetTableNames(&names, text);
        ADD_FAILURE() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.Message(), "Unrecognized database format '" + text + "'.");
    }
}

// A password opens an existing database; a new database gets none; a wrong password fails the
// run with the engine's password error and leaves the file's records alone.
TEST_F(AccessWriter, APasswordOpensAnExistingDatabaseAndANewOneHasNone) {
    NameAndNumber(1);
    Writer->SetPassword("pw");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    platform::OleVariant database = platform::CreateOleObject("DAO.DBEngine.36").Call("OpenDatabase", {File()});
    database.Call("NewPassword", {"", "pw"});
    database.Call("Close");

    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
    Rows = {{"r2", 2}};
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    Writer->SetPassword("wrong");
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    // The file that does not open says why, not that it exists.
    EXPECT_EQ(BoxTexts().back(), "Error of data export.: Not a valid password.");
    EXPECT_EQ(Records(), (TLines{"(\'r1\', 1)", "(\'r2\', 2)"}));
}

// A table name with a byte that is no UTF-8 is one name wherever the engine meets it (the
// replacement character in its place): a new table, a replaced one and a merge all complete.
TEST_F(AccessWriter, ATableNameWithAnInvalidByteIsOneNameEverywhere) {
    NameAndNumber(2);
    Writer->SetTableName("T\x81");
    const struct {
        const char* Run;
        bool Merge;
        TLines Expected;
    } runs[] = {
        {"new table", false, {"('r1', 1)", "('r2', 2)"}},
        {"replaced", false, {"('r1', 1)", "('r2', 2)"}},
        {"merged", true, {"('r1', 1)", "('r2', 2)", "('r1', 1)", "('r2', 2)"}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.Run);
        if (run.Merge) Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        EXPECT_EQ(Records("T\uFFFD"), run.Expected);
    }
    EXPECT_EQ(Read(File(), "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'DaoSys%'"),
              (TLines{"('T\\ufffd',)"}));
}
