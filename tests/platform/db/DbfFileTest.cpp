#include "platform/db/DbfFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/FileName.h"
#include "tests/platform/db/DbfTestSupport.h"
#include "tests/support/Expect.h"

using namespace platform;
using namespace dbftest;

namespace {

std::string DatabaseError(const std::function<void()>& f) { return testsupport::MessageOf<EDatabaseError>(f); }

// Reads every value of every record, as a client walking the table would.
void ReadAll(TDbfReader& reader) {
    for (int r = 0; r < reader.RecordCount(); ++r)
        for (int f = 0; f < reader.FieldCount(); ++f) reader.Value(r, f);
}

// The value of the single field of a one-record table whose record stores `raw`.
Variant ReadOne(char type, int length, int decimals, const std::string& raw, std::uint8_t language = 0x58) {
    TStringStream table(BuildTable({{"F", type, length, decimals}}, {" " + raw}, 0x03, language));
    TDbfReader reader("one.dbf", table, nullptr);
    return reader.Value(0, 0);
}

TDateTime Day(int y, int m, int d) {
    return EncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d));
}

}  // namespace

TEST(DbfReader, ReadsTheExampleTable) {
    for (const bool zeroPadded : {true, false}) {
        SCOPED_TRACE(zeroPadded ? "blocks padded with zeros" : "blocks padded with blanks");
        const TableFiles files = MeasuredExample(zeroPadded);
        ASSERT_EQ(files.Dbf.size(), 289u + 2 * 72 + 1);
        TStringStream table(files.Dbf), memo(files.Dbt);
        TDbfReader reader("fish.dbf", table, &memo);

        EXPECT_EQ(reader.Version(), 0x8B);
        EXPECT_EQ(reader.LanguageDriver(), 0x58);
        EXPECT_EQ(reader.CodePage(), 1252u);
        ASSERT_EQ(reader.FieldCount(), 8);
        const char* names[] = {"NAME", "SIZE", "WEIGHT", "BORN", "OK", "NOTES", "BMP", "PIC"};
        const char types[] = {'C', 'N', 'N', 'D', 'L', 'M', 'M', 'B'};
        const int lengths[] = {10, 4, 18, 8, 1, 10, 10, 10};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(reader.Field(i).Name, names[i]);
            EXPECT_EQ(reader.Field(i).Type, types[i]);
            EXPECT_EQ(reader.Field(i).Length, lengths[i]);
            EXPECT_EQ(reader.Field(i).Decimals, i == 2 ? 8 : 0);
        }
        EXPECT_EQ(reader.FieldIndex("weight"), 2);
        EXPECT_EQ(reader.FieldIndex("HEIGHT"), -1);

        ASSERT_EQ(reader.RecordCount(), 2);
        EXPECT_EQ(reader.RawValue(0, 1), "   2");
        EXPECT_EQ(reader.RawValue(0, 2), "        1.50000000");
        EXPECT_EQ(reader.Value(0, 0), Variant("Angel Fish"));
        const Variant size = reader.Value(0, 1);
        EXPECT_EQ(VarType(size), varInteger);
        EXPECT_EQ(size.AsInteger(), 2);
        const Variant weight = reader.Value(0, 2);
        EXPECT_EQ(VarType(weight), varDouble);
        EXPECT_EQ(weight.AsDouble(), 1.5);
        const Variant born = reader.Value(0, 3);
        EXPECT_EQ(VarType(born), varDate);
        EXPECT_EQ(born.AsDateTime(), Day(2003, 7, 4));
        EXPECT_EQ(reader.Value(0, 4), Variant(true));
        EXPECT_EQ(reader.Value(0, 5).AsString(), "memo one");
        EXPECT_EQ(reader.Value(0, 6).AsString(), ExampleBitmap());
        // The picture's 8-byte header is part of the value as stored.
        EXPECT_EQ(reader.Value(0, 7).AsString(), ExamplePicture());

        EXPECT_EQ(reader.Value(1, 0), Variant("Blue Tang"));
        for (int f = 1; f < 8; ++f) EXPECT_TRUE(VarIsNull(reader.Value(1, f))) << names[f];
    }
}

TEST(DbfReader, OpensTheExampleFromFilesAndSkipsDeletedRecords) {
    TempFolder folder;
    TableFiles files = MeasuredExample();
    // Delete the first record: only "Blue Tang" remains.
    files.Dbf[289] = '*';
    WriteBytes(folder.File("fish.dbf"), files.Dbf);
    WriteBytes(folder.File("fish.dbt"), files.Dbt);
    TDbfReader reader(folder.File("fish.dbf"));
    ASSERT_EQ(reader.RecordCount(), 1);
    EXPECT_EQ(reader.Value(0, 0), Variant("Blue Tang"));
    EXPECT_EQ(DatabaseError([&] { reader.Value(1, 0); }), "Record index out of range (1)");
    EXPECT_EQ(DatabaseError([&] { reader.RawValue(0, 8); }), "Field index out of range (8)");

    // Upper-case table names look for an upper-case memo file.
    WriteBytes(folder.File("FISH.DBF"), files.Dbf);
    EXPECT_EQ(DatabaseError([&] { TDbfReader r(folder.File("FISH.DBF")); }),
              "Memo file '" + folder.File("FISH.DBT") + "' does not exist");
    EXPECT_EQ(DatabaseError([&] { TDbfReader r(folder.File("none.dbf")); }),
              "Table '" + folder.File("none.dbf") + "' does not exist");
}

TEST(DbfReader, TypedValues) {
    struct Case {
        const char* label;
        char type;
        int length, decimals;
        std::string raw;
        Variant expected;
        TVarType varType;
    };
    const Case cases[] = {
        {"text loses trailing blanks only", 'C', 8, 0, "  lead  ", "  lead", varString},
        {"text padded with NULs", 'C', 4, 0, std::string("ab\0\0", 4), "ab", varString},
        {"blank text", 'C', 3, 0, "   ", Null(), varNull},
        {"text in code page 1252", 'C', 3, 0, "\xE9t\xE9", "\xC3\xA9t\xC3\xA9", varString},
        {"integer", 'N', 4, 0, "  -7", -7, varInteger},
        {"integer with a plus", 'N', 4, 0, "  +7", 7, varInteger},
        {"integer beyond 32 bits", 'N', 10, 0, "3000000000", 3000000000LL, varInt64},
        {"integer beyond 64 bits", 'N', 20, 0, "12345678901234567890", 12345678901234567890.0, varDouble},
        {"number with decimals", 'N', 8, 2, "  -12.25", -12.25, varDouble},
        {"float with exponent", 'F', 8, 0, "  1.5e+3", 1500.0, varDouble},
        {"blank number", 'N', 5, 0, "     ", Null(), varNull},
        {"date", 'D', 8, 0, "19991231", VarFromDateTime(Day(1999, 12, 31)), varDate},
        {"blank date", 'D', 8, 0, "        ", Null(), varNull},
        {"zero date", 'D', 8, 0, "00000000", Null(), varNull},
        {"logical T", 'L', 1, 0, "T", true, varBoolean},
        {"logical t", 'L', 1, 0, "t", true, varBoolean},
        {"logical Y", 'L', 1, 0, "Y", true, varBoolean},
        {"logical y", 'L', 1, 0, "y", true, varBoolean},
        {"logical F", 'L', 1, 0, "F", false, varBoolean},
        {"logical f", 'L', 1, 0, "f", false, varBoolean},
        {"logical N", 'L', 1, 0, "N", false, varBoolean},
        {"logical n", 'L', 1, 0, "n", false, varBoolean},
        {"logical ?", 'L', 1, 0, "?", Null(), varNull},
        {"logical blank", 'L', 1, 0, " ", Null(), varNull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Variant v = ReadOne(c.type, c.length, c.decimals, c.raw);
        EXPECT_EQ(VarType(v), c.varType);
        EXPECT_TRUE(v == c.expected) << VarToStr(v);
    }
    // The language driver chooses the code page; no driver means 1252.
    EXPECT_EQ(ReadOne('C', 1, 0, "\x82", 0x01).AsString(), "\xC3\xA9");
    EXPECT_EQ(ReadOne('C', 1, 0, "\x80", 0x00).AsString(), "\xE2\x82\xAC");
    EXPECT_EQ(ReadOne('C', 1, 0, "\x80", 0x03).AsString(), "\xE2\x82\xAC");
}

TEST(DbfReader, ValuesThatCannotBeRead) {
    struct Case { const char* label; char type; int length; std::string raw; const char* shown; };
    const Case cases[] = {
        {"letters in a number", 'N', 4, " 12a", "12a"},
        {"two points", 'N', 5, "1.2.3", "1.2.3"},
        {"infinity is no number", 'N', 4, " inf", "inf"},
        {"bare exponent", 'F', 4, "  1e", "1e"},
        {"month 13", 'D', 8, "20031304", "20031304"},
        {"short date", 'D', 8, "2003074 ", "2003074"},
        {"logical X", 'L', 1, "X", "X"},
        {"block number with a letter", 'M', 10, "00000000x1", "00000000x1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DatabaseError([&] {
                      TStringStream table(BuildTable({{"F", c.type, c.length, 0}}, {" " + c.raw}));
                      TStringStream memo(MeasuredExample().Dbt);
                      TDbfReader reader("bad.dbf", table, &memo);
                      reader.Value(0, 0);
                  }),
                  std::string("Table 'bad.dbf' is corrupt: field 'F' holds the invalid value '") + c.shown + "'");
    }
}

TEST(DbfReader, CorruptTables) {
    using Mutation = std::function<void(TableFiles&)>;
    struct Case { const char* label; Mutation mutate; std::string message; };
    const std::string table = "Table 'fish.dbf' is corrupt: ";
    const std::string memo = "Memo file 'fish.dbt' is corrupt: ";
    const auto put = [](std::string& s, size_t at, std::uint32_t v, int n) { PutLe(s, at, v, n); };
    const Case cases[] = {
        {"shorter than a header", [](TableFiles& t) { t.Dbf.resize(20); }, table + "the header is truncated"},
        {"other family", [](TableFiles& t) { t.Dbf[0] = '\x30'; }, "Table 'fish.dbf' is not a dBASE table"},
        {"record count beyond the end", [&](TableFiles& t) { put(t.Dbf, 4, 3, 4); },
         table + "the record count 3 goes beyond the end of the file"},
        {"huge record count", [&](TableFiles& t) { put(t.Dbf, 4, 0xFFFFFFFF, 4); },
         table + "the record count 4294967295 goes beyond the end of the file"},
        {"records cut short", [](TableFiles& t) { t.Dbf.resize(289 + 100); },
         table + "the record count 2 goes beyond the end of the file"},
        {"header length beyond the file", [&](TableFiles& t) { put(t.Dbf, 8, 60000, 2); },
         table + "the header length 60000 does not fit the file"},
        {"header length below a header", [&](TableFiles& t) { put(t.Dbf, 8, 20, 2); },
         table + "the header length 20 does not fit the file"},
        {"descriptors overrun the header", [&](TableFiles& t) { put(t.Dbf, 8, 278, 2); },
         table + "the field descriptors overrun the header"},
        {"no fields", [](TableFiles& t) { t.Dbf[32] = '\x0D'; }, table + "it has no fields"},
        {"record length below its fields", [&](TableFiles& t) { put(t.Dbf, 10, 71, 2); },
         table + "the record length 71 does not fit its fields (72 bytes)"},
        {"unsupported field type", [](TableFiles& t) { t.Dbf[32 + 11] = 'Q'; },
         table + "field 'NAME' has the unsupported type 'Q'"},
        {"field of length 0", [](TableFiles& t) { t.Dbf[32 + 16] = 0; }, table + "field 'NAME' has length 0"},
        {"memo file missing", [](TableFiles& t) { t.Dbt = "-"; }, "Memo file 'fish.dbt' does not exist"},
        {"memo header truncated", [](TableFiles& t) { t.Dbt.resize(21); }, memo + "the header is truncated"},
        {"memo block beyond the file", [](TableFiles& t) { t.Dbf.replace(289 + 42, 10, "0000000099"); },
         memo + "block 99 lies beyond its end"},
        {"memo block far beyond the file", [](TableFiles& t) { t.Dbf.replace(289 + 42, 10, "9999999999"); },
         memo + "block 9999999999 lies beyond its end"},
        {"memo block in the last bytes", [](TableFiles& t) { t.Dbt.resize(4 * 512 + 4); },
         memo + "block 4 lies beyond its end"},
        {"memo length beyond the file", [&](TableFiles& t) { put(t.Dbt, 512 + 4, 5000, 4); },
         memo + "the value at block 1 runs beyond its end"},
        {"memo length below its header", [&](TableFiles& t) { put(t.Dbt, 512 + 4, 4, 4); },
         memo + "the value at block 1 has the invalid length 4"},
        {"memo block that begins no value", [](TableFiles& t) { t.Dbt[512] = 'x'; },
         memo + "block 1 does not begin a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TableFiles files = MeasuredExample();
        c.mutate(files);
        EXPECT_EQ(DatabaseError([&] {
                      TStringStream dbf(files.Dbf), dbt(files.Dbt);
                      TDbfReader reader("fish.dbf", dbf, files.Dbt == "-" ? nullptr : &dbt);
                      ReadAll(reader);
                  }),
                  c.message);
    }
}

// ---- writer ----

namespace {

const std::vector<TDbfFieldDef> kEveryType = {
    {"NAME", 'C', 12, 0}, {"SIZE", 'N', 4, 0},  {"WEIGHT", 'N', 18, 8}, {"RATIO", 'F', 10, 3},
    {"BORN", 'D', 0, 0},  {"OK", 'L', 0, 0},    {"NOTES", 'M', 0, 0},   {"BMP", 'B', 0, 0},
    {"OLE", 'G', 0, 0},
};

// Rows of kEveryType: a full one, one with nothing but a name, and one of edge values.
std::vector<std::vector<Variant>> EveryTypeRows() {
    return {
        {"Angel Fish", 2, 1.5, 0.125, VarFromDateTime(Day(2003, 7, 4)), true, "memo one",
         ExamplePicture(), Binary600("")},
        {"Blue Tang"},
        {"caf\xC3\xA9 \xE2\x82\xAC", -999, -0.000000005, 123456.789, VarFromDateTime(0.0), false,
         std::string(1000, 'x') + std::string("\0\x1A\x1A", 3), std::string("\0", 1), Null()},
    };
}

}  // namespace

TEST(DbfWriter, WritesEveryTypeAndReadsItBack) {
    TempFolder folder;
    const std::string name = folder.File("every.dbf");
    {
        TDbfWriter writer(name, kEveryType);
        for (const auto& row : EveryTypeRows()) writer.Append(row);
        EXPECT_EQ(writer.RecordCount(), 3);
    }
    TDbfReader reader(name);
    EXPECT_EQ(reader.Version(), 0x8B);
    EXPECT_EQ(reader.LanguageDriver(), 0x58);
    ASSERT_EQ(reader.FieldCount(), 9);
    EXPECT_EQ(reader.Field(4).Length, 8);
    EXPECT_EQ(reader.Field(5).Length, 1);
    EXPECT_EQ(reader.Field(8).Length, 10);
    ASSERT_EQ(reader.RecordCount(), 3);

    EXPECT_EQ(reader.Value(0, 0), Variant("Angel Fish"));
    EXPECT_EQ(reader.Value(0, 1), Variant(2));
    EXPECT_EQ(reader.Value(0, 2), Variant(1.5));
    EXPECT_EQ(reader.RawValue(0, 2), "        1.50000000");
    EXPECT_EQ(reader.RawValue(0, 3), "     0.125");
    EXPECT_EQ(reader.Value(0, 4).AsDateTime(), Day(2003, 7, 4));
    EXPECT_EQ(reader.Value(0, 5), Variant(true));
    EXPECT_EQ(reader.Value(0, 6).AsString(), "memo one");
    EXPECT_EQ(reader.Value(0, 7).AsString(), ExamplePicture());
    EXPECT_EQ(reader.Value(0, 8).AsString(), Binary600(""));

    EXPECT_EQ(reader.Value(1, 0), Variant("Blue Tang"));
    for (int f = 1; f < 9; ++f) EXPECT_TRUE(VarIsNull(reader.Value(1, f))) << f;

    // é is in code page 1252 (and comes back), the euro sign too.
    EXPECT_EQ(reader.RawValue(2, 0), "caf\xE9 \x80      ");
    EXPECT_EQ(reader.Value(2, 0), Variant("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_EQ(reader.Value(2, 1), Variant(-999));
    EXPECT_EQ(reader.RawValue(2, 2), "       -0.00000001");
    EXPECT_EQ(reader.Value(2, 3), Variant(123456.789));
    EXPECT_EQ(reader.RawValue(2, 4), "18991230");
    EXPECT_EQ(reader.Value(2, 5), Variant(false));
    EXPECT_EQ(reader.Value(2, 6).AsString(), std::string(1000, 'x') + std::string("\0\x1A\x1A", 3));
    EXPECT_EQ(reader.Value(2, 7).AsString(), std::string("\0", 1));
    EXPECT_TRUE(VarIsNull(reader.Value(2, 8)));
}

TEST(DbfWriter, TheIndependentReaderReadsOurTable) {
    TempFolder folder;
    const std::string name = folder.File("every.dbf");
    {
        TDbfWriter writer(name, kEveryType);
        for (const auto& row : EveryTypeRows()) writer.Append(row);
    }
    const std::string dump = RunPerl(folder, kPerlDump, name);
    const std::string expected =
        "30," + Hex("Angel Fish") + "," + Hex("2") + "," + Hex("1.5") + "," + Hex("0.125") + "," + Hex("20030704") +
        "," + Hex("1") + "," + Hex("memo one") + "," + Hex(ExamplePicture()) + "," + Hex(Binary600("")) + "\n" +
        "30," + Hex("Blue Tang") + ",NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL\n" +
        "30," + Hex("caf\xE9 \x80") + "," + Hex("-999") + "," + Hex("-1e-08") + "," + Hex("123456.789") + "," +
        Hex("18991230") + "," + Hex("0") + "," + Hex(std::string(1000, 'x') + std::string("\0\x1A\x1A", 3)) + "," +
        Hex(std::string("\0", 1)) + ",NULL\n";
    EXPECT_EQ(dump, expected);
}

TEST(DbfWriter, ReadsATableThatTheIndependentWriterMade) {
    TempFolder folder;
    const std::string name = folder.File("perl.dbf");
    const std::string script = R"(
my $t = XBase->create(name => $ARGV[0], version => 0x8B,
    field_names => ["NAME", "SIZE", "WEIGHT", "BORN", "OK", "NOTES", "PIC"],
    field_types => ["C", "N", "N", "D", "L", "M", "B"],
    field_lengths => [10, 4, 18, 8, 1, 10, 10], field_decimals => [0, 0, 8, 0, 0, 0, 0]) or die XBase->errstr;
my $pic = join("", map { chr(($_ * 37 + 11) % 256) } 0 .. 597);
$t->set_record(0, "Angel Fish", 2, 1.5, "20030704", 1, "memo one", "BM" . $pic) or die $t->errstr;
$t->set_record(1, "Blue Tang", undef, undef, undef, undef, undef, undef) or die $t->errstr;
$t->set_record(2, "Clown", -3, -0.25, "19991231", 0, "x" x 700, "\0") or die $t->errstr;
$t->delete_record(1) or die $t->errstr;
$t->close;
print "ok";
)";
    ASSERT_EQ(RunPerl(folder, script, name), "ok");
    TDbfReader reader(name);
    ASSERT_EQ(reader.RecordCount(), 2);
    EXPECT_EQ(reader.Value(0, 0), Variant("Angel Fish"));
    EXPECT_EQ(reader.Value(0, 1), Variant(2));
    EXPECT_EQ(reader.Value(0, 2), Variant(1.5));
    EXPECT_EQ(reader.Value(0, 3).AsDateTime(), Day(2003, 7, 4));
    EXPECT_EQ(reader.Value(0, 4), Variant(true));
    EXPECT_EQ(reader.Value(0, 5).AsString(), "memo one");
    EXPECT_EQ(reader.Value(0, 6).AsString(), Binary600("BM"));
    EXPECT_EQ(reader.Value(1, 0), Variant("Clown"));
    EXPECT_EQ(reader.Value(1, 1), Variant(-3));
    EXPECT_EQ(reader.Value(1, 2), Variant(-0.25));
    EXPECT_EQ(reader.Value(1, 3).AsDateTime(), Day(1999, 12, 31));
    EXPECT_EQ(reader.Value(1, 4), Variant(false));
    EXPECT_EQ(reader.Value(1, 5).AsString(), std::string(700, 'x'));
    EXPECT_EQ(reader.Value(1, 6).AsString(), std::string("\0", 1));
}

TEST(DbfWriter, WritesTheExampleTableByteForByte) {
    // Our writer pads block numbers with blanks; apart from that and the date of the last
    // update, the files are the example's.
    const TableFiles expected = MeasuredExample(false);
    TStringStream table, memo;
    {
        TDbfWriter writer("fish.dbf",
                          {{"NAME", 'C', 10, 0}, {"SIZE", 'N', 4, 0}, {"WEIGHT", 'N', 18, 8}, {"BORN", 'D', 8, 0},
                           {"OK", 'L', 1, 0}, {"NOTES", 'M', 10, 0}, {"BMP", 'M', 10, 0}, {"PIC", 'B', 10, 0}},
                          table, &memo);
        writer.SetString(0, "Angel Fish");
        writer.SetInteger(1, 2);
        writer.SetFloat(2, 1.5);
        writer.SetDate(3, Day(2003, 7, 4));
        writer.SetBoolean(4, true);
        writer.SetBlob(5, "memo one");
        writer.SetBlob(6, ExampleBitmap());
        writer.SetBlob(7, ExamplePicture());
        writer.Post();
        writer.SetString(0, "Blue Tang");
        writer.Post();
    }
    std::string written = table.DataString();
    ASSERT_EQ(written.size(), expected.Dbf.size());
    written.replace(1, 3, expected.Dbf.substr(1, 3));
    EXPECT_EQ(written, expected.Dbf);
    EXPECT_EQ(memo.DataString(), expected.Dbt);
}

TEST(DbfWriter, NumbersAndTextFitTheirFields) {
    struct Case { const char* label; char type; int length, decimals; Variant value; const char* stored; };
    const Case cases[] = {
        {"half rounds away from zero", 'N', 3, 0, 2.5, "  3"},
        {"negative half too", 'N', 3, 0, -2.5, " -3"},
        {"below half", 'N', 6, 2, 1.005, "  1.00"},  // 1.005 is a little less than that
        {"carry through nines", 'N', 6, 2, 9.999, " 10.00"},
        {"negative zero after rounding", 'N', 5, 2, -0.001, " 0.00"},
        {"integer with decimals", 'N', 7, 2, 42, "  42.00"},
        {"exact 64-bit integer", 'N', 20, 0, 9007199254740993LL, "    9007199254740993"},
        {"number from text", 'F', 5, 1, "2.25", "  2.3"},
        {"text cut at the length", 'C', 3, 0, "abcdef", "abc"},
        {"character outside 1252", 'C', 3, 0, "\xE4\xB8\xAD!", "?! "},
        {"boolean from number", 'L', 1, 0, 0, "F"},
        {"no value", 'N', 3, 0, Null(), "   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TStringStream table;
        TDbfWriter writer("n.dbf", {{"F", c.type, c.length, c.decimals}}, table, nullptr);
        writer.Append({c.value});
        TDbfReader reader("n.dbf", table, nullptr);
        EXPECT_EQ(reader.RawValue(0, 0), c.stored);
    }
}

TEST(DbfWriter, HeaderAndCountsAfterEveryPost) {
    TStringStream table;
    TDbfWriter writer("plain.dbf", {{"A", 'C', 2, 0}, {"N", 'N', 3, 0}}, table, nullptr);
    const std::string& bytes = table.DataString();
    ASSERT_EQ(bytes.size(), 32u + 64 + 1 + 1);
    EXPECT_EQ(bytes[0], '\x03');
    EXPECT_EQ(bytes.substr(4, 8), std::string("\0\0\0\0\x61\0\x06\0", 8));
    EXPECT_EQ(bytes[29], '\x58');
    EXPECT_EQ(bytes.substr(96), "\x0D\x1A");
    for (int i = 1; i <= 3; ++i) {
        writer.Append({"r" + std::to_string(i), i});
        // Each Post leaves a whole table: count, records and the end marker.
        TStringStream copy(bytes);
        TDbfReader reader("plain.dbf", copy, nullptr);
        ASSERT_EQ(reader.RecordCount(), i);
        EXPECT_EQ(reader.Value(i - 1, 1), Variant(i));
        EXPECT_EQ(bytes.back(), '\x1A');
    }
    EXPECT_EQ(bytes.size(), 32u + 64 + 1 + 3 * 6 + 1);
}

TEST(DbfWriter, InvalidDefinitionsCreateNothing) {
    struct Case { const char* label; std::vector<TDbfFieldDef> fields; std::string what; };
    const Case cases[] = {
        {"no fields", {}, "it has no fields"},
        {"empty name", {{"", 'C', 1, 0}}, "field '' has an invalid name"},
        {"name too long", {{"ABCDEFGHIJK", 'C', 1, 0}}, "field 'ABCDEFGHIJK' has an invalid name"},
        {"name with a blank", {{"A B", 'C', 1, 0}}, "field 'A B' has an invalid name"},
        {"name starting with a digit", {{"1A", 'C', 1, 0}}, "field '1A' has an invalid name"},
        {"twice, case aside", {{"Name", 'C', 1, 0}, {"NAME", 'N', 2, 0}}, "field 'NAME' is defined twice"},
        {"unknown type", {{"A", 'X', 1, 0}}, "field 'A' has the unknown type 'X'"},
        {"text too long", {{"A", 'C', 255, 0}}, "field 'A' has the invalid length 255"},
        {"text of length 0", {{"A", 'C', 0, 0}}, "field 'A' has the invalid length 0"},
        {"number too wide", {{"A", 'N', 21, 0}}, "field 'A' has the invalid length 21"},
        {"no room for the point", {{"A", 'N', 3, 2}}, "field 'A' has the invalid decimal count 2"},
        {"date of length 9", {{"A", 'D', 9, 0}}, "field 'A' has the invalid length 9"},
        {"memo with decimals", {{"A", 'M', 10, 1}}, "field 'A' has the invalid decimal count 1"},
    };
    TempFolder folder;
    const std::string name = folder.File("bad.dbf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DatabaseError([&] { TDbfWriter w(name, c.fields); }),
                  "Cannot create table '" + name + "': " + c.what);
        EXPECT_FALSE(FileExists(name));
    }
    EXPECT_EQ(DatabaseError([&] { TDbfWriter w(folder.File("missing/t.dbf"), {{"A", 'C', 1, 0}}); }),
              "Cannot create table '" + folder.File("missing/t.dbf") + "': Cannot create file " +
                  folder.File("missing/t.dbf") + ": No such file or directory");
    TStringStream table;
    EXPECT_EQ(DatabaseError([&] { TDbfWriter w("m.dbf", {{"A", 'M', 0, 0}}, table, nullptr); }),
              "Cannot create table 'm.dbf': its memo fields need a memo file");
}

TEST(DbfWriter, ValuesThatDoNotFit) {
    TStringStream table;
    TDbfWriter writer("v.dbf", {{"N", 'N', 4, 1}, {"D", 'D', 0, 0}, {"C", 'C', 2, 0}}, table, nullptr);
    writer.SetValue(0, 1.5);
    EXPECT_EQ(DatabaseError([&] { writer.SetValue(0, 123.4); }), "Value 123.4 does not fit field 'N' of table 'v.dbf'");
    EXPECT_EQ(DatabaseError([&] { writer.SetInteger(0, -100); }),
              "Value -100.0 does not fit field 'N' of table 'v.dbf'");
    EXPECT_EQ(DatabaseError([&] { writer.SetFloat(0, 1.0 / 0.0); }), "Invalid value for field 'N' of table 'v.dbf'");
    EXPECT_EQ(DatabaseError([&] { writer.SetDate(1, -700000.0); }), "Invalid value for field 'D' of table 'v.dbf'");
    EXPECT_EQ(DatabaseError([&] { writer.SetNull(3); }), "Field index out of range (3)");
    EXPECT_EQ(DatabaseError([&] { writer.Append({1, Null(), "a", "b"}); }), "Too many values for table 'v.dbf'");
    EXPECT_THROW(writer.SetValue(0, "many"), EVariantTypeCastError);
    // The failed sets kept the value set before them.
    writer.Post();
    TDbfReader reader("v.dbf", table, nullptr);
    EXPECT_EQ(reader.RawValue(0, 0), " 1.5");
    EXPECT_TRUE(VarIsNull(reader.Value(0, 1)));
}

// A table whose header declares 200 MB of records over a sparse file opens and reads without
// holding the records: records deleted in the middle are skipped, the last one is found, and a
// window of records read later still gives the right one.
TEST(DbfReader, ASparseTableOfTwoHundredMegabytesReadsRecordByRecord) {
    dbftest::TempFolder folder;
    const std::string name = folder.File("sparse.dbf");
    constexpr std::uint32_t Records = 2'000'000;
    constexpr std::uint32_t Length = 100;
    std::vector<std::string> none;
    std::string header = dbftest::BuildTable({{"NAME", 'C', static_cast<int>(Length - 1), 0}}, none);
    header.pop_back();  // the end-of-file mark
    dbftest::PutLe(header, 4, Records, 4);
    const auto record = [](const char* text, char flag) {
        std::string r(Length, ' ');
        r[0] = flag;
        r.replace(1, std::string_view(text).size(), text);
        return r;
    };
    {
        std::ofstream out(name, std::ios::binary);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        const auto put = [&](std::uint32_t at, const std::string& r) {
            out.seekp(static_cast<std::streamoff>(header.size() + std::uint64_t{at} * Length));
            out.write(r.data(), static_cast<std::streamsize>(r.size()));
        };
        put(0, record("first", ' '));
        put(1000, record("gone", '*'));
        put(1500000, record("gone too", '*'));
        put(Records - 1, record("last", ' '));
    }
    ASSERT_EQ(::truncate(name.c_str(), static_cast<off_t>(header.size() + std::uint64_t{Records} * Length)), 0);
    platform::TDbfReader reader(name);
    EXPECT_EQ(reader.RecordCount(), static_cast<int>(Records - 2));
    EXPECT_EQ(platform::VarToStr(reader.Value(0, 0)), "first");
    EXPECT_EQ(platform::VarToStr(reader.Value(static_cast<int>(Records - 3), 0)), "last");
    EXPECT_TRUE(platform::VarIsNull(reader.Value(999, 0)));
    EXPECT_TRUE(platform::VarIsNull(reader.Value(1000, 0)));
    EXPECT_EQ(platform::VarToStr(reader.Value(0, 0)), "first");
}
