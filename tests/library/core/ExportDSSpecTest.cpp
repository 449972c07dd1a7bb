// Specification texts: what the writer produces, the reader's rules (lookup, encodings, the
// rebuilt columns, header and footer lines, table types, out-of-range numbers), a round trip
// of every stored setting, and the hexadecimal translation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestWriter.h"
#include "library/core/ExportDS.h"
#include "platform/classes/Stream.h"
#include "platform/forms/Application.h"
#include "platform/graphics/Font.h"
#include "tests/support/Expect.h"

using namespace tabulon;
using coretest::TTestWriter;
using platform::TStringStream;

namespace {

// Serializes the whole specification into an in-memory stream and returns its text; the name
// defaults to "Spec", which only matters to tests that look for the Specification= line.
std::string Saved(TTabulonBaseComponent& component, const std::string& specName = "Spec") {
    TStringStream stream;
    component.SaveSpecificationToStream(stream, specName);
    return stream.DataString();
}

// Reads a specification from the given text into a component that keeps its earlier settings.
// Several tests rely on this to show which settings a missing key empties and which it leaves
// alone.
void Load(TTabulonBaseComponent& component, const std::string& text) {
    TStringStream stream(text);
    component.LoadSpecificationFromStream(stream);
}

// The lines of a text split at CR LF; the text must end with one.
std::vector<std::string> LinesOf(const std::string& text) {
    // Each CR LF found ends one line, and start then jumps past both characters. For "a\r\nb\r\n"
    // the lines are "a" and "b", and start finishes at 6, the text's size.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    // Text after the last CR LF is never pushed as a line, so this check is the only place a
    // missing final break shows up.
    EXPECT_EQ(start, text.size()) << "the text does not end with CR LF";
    return lines;
}

// Joins name, charset, colour, size and style mask with "/", the same shape as the expected
// strings of the attribute tests, such as "Arial/0/0/10/3".
std::string Font(const platform::TFont& f) {
    return f.Name() + "/" + std::to_string(f.Charset()) + "/" + std::to_string(f.Color()) + "/" +
           std::to_string(f.Size()) + "/" + std::to_string(f.Style().Mask());
}

// Every setting a specification keeps, one per line, to compare two components.
std::vector<std::string> StoredSettings(const TTabulonBaseComponent& c) {
    const TTbnDataFormats& f = *c.DataFormats();
    // Each entry starts with its setting's name, so a failed vector comparison points at the
    // setting that differs. Booleans, characters and enums appear as their numbers.
    std::vector<std::string> s = {
        "TableType " + std::to_string(static_cast<int>(c.TableType())),
        "AddTitle " + std::to_string(c.AddTitle()),
        "BlankIfZero " + std::to_string(c.BlankIfZero()),
        "FileName " + c.FileName(),
        "SelectedRecord " + std::to_string(c.SelectedRecord()),
        "TableName " + c.TableName(),
        "CharacterSet " + std::to_string(static_cast<int>(c.CharacterSet())),
        "Options " + std::to_string(c.Options().Mask()),
        "ExportIfEmpty " + std::to_string(c.ExportIfEmpty()),
        "ActionAfterExport " + std::to_string(static_cast<int>(c.ActionAfterExport())),
        "Style " + std::to_string(static_cast<int>(c.ExportStyle()->Style())),
        "OddColor " + std::to_string(c.ExportStyle()->OddColor()),
        "EvenColor " + std::to_string(c.ExportStyle()->EvenColor()),
        "Layout " + std::to_string(static_cast<int>(c.Layout())),
        "Recipient " + c.SendTo()->EMailRecipient(),
        "Subject " + c.SendTo()->EMailSubject(),
        "OpenDialog " + std::to_string(c.SendTo()->EMailOpenBeforeSend()),
        "Header " + c.GetHeader()->Text(),
        "Footer " + c.GetFooter()->Text(),
        "FieldDelimiter " + std::to_string(c.FieldDelimiter()),
        "TextQualifier " + std::to_string(c.TextQualifier()),
        "RecordSeparator " + c.RecordSeparator(),
        "Fixed " + std::to_string(c.Fixed()),
        "DateOrder " + std::to_string(static_cast<int>(f.DateOrder())),
        "DateSeparator " + std::to_string(f.DateSeparator()),
        "TimeSeparator " + std::to_string(f.TimeSeparator()),
        "ThousandSeparator " + std::to_string(f.ThousandSeparator()),
        "DecimalSeparator " + std::to_string(f.DecimalSeparator()),
        "CurrencyString " + f.CurrencyString(),
        "FourDigitYear " + std::to_string(f.FourDigitYear()),
        "LeadingZerosInDate " + std::to_string(f.LeadingZerosInDate()),
        "CustomDateTimeFormat " + f.CustomDateTimeFormat(),
        "BooleanTrue " + f.BooleanTrue(),
        "BooleanFalse " + f.BooleanFalse(),
        "UseRegionalSettings " + std::to_string(f.UseRegionalSettings()),
    };
    // One line per column, in index order, is added after the fixed settings, so the comparison
    // also covers the column count and their order.
    const TTbnColumns& columns = *c.GetColumns();
    for (int n = 0; n < columns.Count(); ++n) {
        const TTbnColumn& col = *columns.GetColumn(n);
        const TTbnColumnTitle& t = *col.Title();
        s.push_back("Column" + std::to_string(n) + " " + col.FieldName() + "|" + t.Caption() + "|" +
                    std::to_string(col.Visible()) + "|" + std::to_string(col.Width()) + "|" +
                    std::to_string(static_cast<int>(col.Alignment())) + "|" + std::to_string(col.Color()) + "|" +
                    Font(*col.Font()) + "|" + std::to_string(static_cast<int>(t.Alignment())) + "|" +
                    std::to_string(t.Color()) + "|" + Font(*t.Font()));
    }
    return s;
}

// Unlike the helper in the file tests, this one also sets visibility and width, and the width
// defaults to 0.
TTbnColumn& AddColumn(TTabulonBaseComponent& c, const std::string& field, const std::string& caption,
                      bool visible = true, int width = 0) {
    TTbnColumn& column = *c.GetColumns()->Add();
    column.SetFieldName(field);
    column.Title()->SetCaption(caption);
    column.SetVisible(visible);
    column.SetWidth(width);
    return column;
}

// Lets a test choose MappingVersion, which decides how Map lines name visible columns; Version
// starts at 0.
class TVersionedWriter : public TTestWriter {
public:
    using TTestWriter::TTestWriter;
    int MappingVersion() const override { return Version; }
    int Version = 0;
};

}  // namespace

// Encoding turns each byte into two uppercase hex digits, so "AB" gives "4142". Decoding reads
// pairs in either case and ignores a single digit left over at the end.
TEST(SpecificationText, TranslateEncodesCharactersAsHexPairsAndBack) {
    TTestWriter c(nullptr);
    testsupport::ExpectRows({
        {"encode AB", c.Translate("AB", true), "4142"},
        {"encode empty", c.Translate("", true), ""},
        {"encode tab, #0, CR LF", c.Translate(std::string("\t\0\r\n", 4), true), "09000D0A"},
        {"encode a byte above 127", c.Translate("\xFF", true), "FF"},
        {"decode either case", c.Translate("0d0A", false), "\r\n"},
        {"decode drops a lone last digit", c.Translate("414", false), "A"},
        {"decode empty", c.Translate("", false), ""},
    });
    // An explicit one-character string keeps the NUL byte in the expected value.
    EXPECT_EQ(c.Translate("00", false), std::string(1, '\0'));
    // A pair that is not hexadecimal ends decoding with EConvertError, and the message quotes the
    // pair prefixed with '$'.
    EXPECT_EQ(testsupport::ErrorOf([&] { c.Translate("41G1", false); }),
              "EConvertError: '$G1' is not a valid integer value");
}

TEST(SpecificationText, DefaultWriterTextLineByLine) {
    // The application title is written as the App= line, so it is fixed here to make that line
    // predictable.
    platform::Application->SetTitle("SpecTest");
    TTestWriter c(nullptr);
    c.SetFileName("/data/out.TST");
    // The full text of a default writer, in section order. SourceFileName appears twice, once
    // before TableName and once after CharacterSet. Separator characters are stored in the
    // hexadecimal form of Translate, and RowLast holds the largest int.
    const std::vector<std::string> expected = {
        "[Common]", "App=SpecTest", "Description=Tabulon: specification", "Specification=Orders",
        "TableType=Paradox", "AddTitle=0", "BlankIfZero=0", "SourceFileName=/data/out.TST", "SelectedRecord=0",
        "TableName=", "CharacterSet=0", "SourceFileName=/data/out.TST", "Options=434", "ExportIfEmpty=1",
        "ActionAfterExport=0", "", "[ExportStyle]", "Style=0", "OddColor=0", "EvenColor=0", "Layout=0", "",
        "[SendTo]", "Recipient=", "Subject=", "OpenDialog=1", "", "[Mappings]", "Count=0", "", "[Header]", "Count=0",
        "", "[Footer]", "Count=0", "", "[Text]", "FieldDelimiter=09", "TextQualifier=00", "RecordSeparator=0D0A",
        "Fixed=0", "RowFirst=0", "RowLast=2147483647", "", "[DataFormat]", "DateOrder=0", "DateSeparator=2F",
        "TimeSeparator=3A", "ThousandSeparator=2C", "DecimalSeparator=2E", "CurrencyString=$", "FourDigitYear=1",
        "LeadingZerosInDate=0", "CustomDateTimeFormat=", "BooleanTrue=True", "BooleanFalse=False",
        "UseRegionalSettings=0"};
    const std::vector<std::string> lines = LinesOf(Saved(c, "Orders"));
    // The size check reports a missing or extra line. The loop then compares up to the shorter
    // length, reporting each differing line with its 1-based number.
    EXPECT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < std::min(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST(SpecificationText, ColumnsHeaderAndRowFirstAreWritten) {
    TVersionedWriter c(nullptr);
    c.GetHeader()->Add("Title");
    c.GetHeader()->Add("");
    c.GetFooter()->Add("End");
    c.SetAddTitle(true);
    // With AddTitle on and a blank row after the captions, the text is expected to carry
    // RowFirst=4 in place of the default 0.
    c.SetOptions(c.Options() + TQoOptions{soBlankRowAfterCaptions});
    TTbnColumn& name = AddColumn(c, "NAME", "Customer name", true, 30);
    name.SetAlignment(platform::taCenter);
    name.SetColor(255);
    name.Font()->SetName("Arial");
    name.Font()->SetCharset(0);
    name.Font()->SetColor(0);
    name.Font()->SetSize(10);
    name.Font()->SetStyle({platform::fsBold, platform::fsItalic});
    name.Title()->SetColor(platform::clWindow);
    // A visible column with an empty caption is written as "Map1=CITY = ", exactly like the hidden
    // ID column.
    AddColumn(c, "CITY", "", true, 12);  // an empty caption is stored like a hidden column
    AddColumn(c, "ID", "Number", false);
    const std::string text = Saved(c);
    // Col0 holds alignment, colour, font name, charset, font colour, size and style mask in that
    // order. The bold and italic style is stored as 3, and the clWindow title colour is stored as
    // its integer.
    for (const char* line : {"\r\n[Mappings]\r\nCount=3\r\nMap0=NAME = Customer name\r\nMap1=CITY = \r\n"
                             "Map2=ID = \r\n\r\n[COLUMNS]\r\nCol0=2,255,Arial,0,0,10,3\r\n",
                             "\r\nColTitle0=0,-2147483643,MS Sans Serif,1,-2147483640,8,0\r\nWidth0=30\r\n",
                             "\r\nWidth2=0\r\n\r\n[Header]\r\nCount=2\r\nHeader0=Title\r\nHeader1=\r\n\r\n[Footer]\r\n"
                             "Count=1\r\nFooter0=End\r\n",
                             "\r\nRowFirst=4\r\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;

    // Version 1 names the visible columns by their place among the visible ones and their width.
    c.Version = 1;
    // In version 1, hiding NAME leaves CITY as the first visible column, so it maps to Text0-12:
    // place 0 among the visible columns and width 12. Hidden columns map to an empty name.
    c.GetColumns()->GetColumn(0)->SetVisible(false);
    EXPECT_NE(Saved(c).find("\r\nMap0=NAME = \r\nMap1=CITY = Text0-12\r\nMap2=ID = \r\n"), std::string::npos);
    // Version 2 names the same column Field0, with its place among the visible columns and no
    // width.
    c.Version = 2;
    EXPECT_NE(Saved(c).find("\r\nMap1=CITY = Field0\r\n"), std::string::npos);
}

// Every stored setting gets a value other than its default. This includes NUL characters, a
// non-ASCII currency string, a header line with "=" signs, padded names and an empty caption.
TEST(SpecificationText, RoundTripKeepsEveryStoredSetting) {
    TTestWriter source(nullptr);
    source.SetTableType(teHTML);
    source.SetFileName("/data/report.html");
    source.SetAddTitle(true);
    source.SetBlankIfZero(true);
    source.SetSelectedRecord(true);
    source.SetTableName("Orders table");
    source.SetCharacterSet(csASCII_MSDOS);
    source.SetOptions(TQoOptions{soFieldMask, soMergeData, soExportBlankValues});
    source.SetExportIfEmpty(false);
    source.SetActionAfterExport(aeEMail);
    source.ExportStyle()->SetStyle(esMaple);
    source.ExportStyle()->SetOddColor(platform::clWindow);
    source.ExportStyle()->SetEvenColor(0x123456);
    source.SetLayout(elTabularForm);
    source.SendTo()->SetEMailRecipient("someone@example.org");
    source.SendTo()->SetEMailSubject("Orders, weekly");
    source.SendTo()->SetEMailOpenBeforeSend(false);
    for (const char* line : {"Title", "", "Subtitle = with = signs"}) source.GetHeader()->Add(line);
    source.GetFooter()->Add("Total");
    source.SetFieldDelimiter(';');
    source.SetTextQualifier('"');
    // A NUL inside the record separator survives because separators travel as hex pairs.
    source.SetRecordSeparator(std::string("\n\0", 2));
    source.SetFixed(true);
    TTbnDataFormats& f = *source.DataFormats();
    f.SetDateOrder(doYMD);
    f.SetDateSeparator('-');
    f.SetTimeSeparator('.');
    f.SetThousandSeparator('\0');
    f.SetDecimalSeparator(',');
    f.SetCurrencyString("\xD1\x80.");
    f.SetFourDigitYear(true);
    f.SetLeadingZerosInDate(true);
    f.SetCustomDateTimeFormat("yyyy-mm-dd");
    f.SetBooleanTrue("Yes");
    f.SetBooleanFalse("");
    f.SetUseRegionalSettings(true);
    TTbnColumn& first = AddColumn(source, "NAME", "Customer name", true, 30);
    first.SetAlignment(platform::taRightJustify);
    first.SetColor(platform::clWindow);
    first.Font()->SetName("Courier New");
    first.Font()->SetCharset(204);
    first.Font()->SetColor(0xFF);
    first.Font()->SetSize(14);
    first.Font()->SetStyle({platform::fsUnderline, platform::fsStrikeOut});
    first.Title()->SetAlignment(platform::taCenter);
    first.Title()->Font()->SetStyle({platform::fsBold});
    AddColumn(source, "SECRET", "Hidden one", false, 7).Title()->SetColor(0x00FF00);
    // Blanks around the field name and the caption are trimmed on reload, which the source is
    // adjusted for below.
    AddColumn(source, "  PADDED ", " Padded caption  ", true, 5);
    AddColumn(source, "EMPTYCAP", "", true, 3);

    TTestWriter loaded(nullptr);
    // The writer receiving the text is fresh, so any setting that loading does not restore shows
    // up as a default value.
    Load(loaded, Saved(source));

    // The three differences a specification cannot avoid.
    source.SetFileName("/data/report.HTM");  // the stored type's extension
    // These adjustments match the loader's rules. The file name takes the extension of the stored
    // table type, a hidden column's caption becomes its field name, padding is trimmed, and a
    // column with an empty caption comes back hidden.
    source.GetColumns()->GetColumn(1)->Title()->SetCaption("SECRET");
    source.GetColumns()->GetColumn(2)->SetFieldName("PADDED");
    source.GetColumns()->GetColumn(2)->Title()->SetCaption("Padded caption");
    source.GetColumns()->GetColumn(3)->Title()->SetCaption("EMPTYCAP");
    source.GetColumns()->GetColumn(3)->SetVisible(false);
    EXPECT_EQ(StoredSettings(loaded), StoredSettings(source));
}

TEST(SpecificationText, MapLinesRebuildTheColumns) {
    struct Case {
        const char* Name;
        std::string Text;
        const char* Expected;  // field|caption|visible per column, ";" between columns
    };
    // A Map line is split at the first " = " into field and caption, with blanks trimmed. An empty
    // caption gives a hidden column whose caption is its field name. In these cases a run of 149
    // missing indices is passed over, while a run of 151 ends the search. Loading with no Map line
    // at all removes the old columns.
    const std::vector<Case> cases = {
        {"visible", "Map0=NAME = Customer name\r\n", "NAME|Customer name|1"},
        {"hidden", "Map0=NAME = \r\n", "NAME|NAME|0"},
        {"without separator", "Map0=NAME\r\n", "NAME|NAME|0"},
        {"blanks trimmed", "Map0=  NAME  =  Name  \r\n", "NAME|Name|1"},
        {"title holds another separator", "Map0=A = B = C\r\n", "A|B = C|1"},
        {"only index 5", "Map5=E = Five\r\nWidth5=55\r\n", "E|Five|1"},
        {"gaps up to 150 are skipped", "Map0=A = a\r\nMap150=B = b\r\n", "A|a|1;B|b|1"},
        {"151 missing ends the list", "Map0=A = a\r\nMap152=C = c\r\n", "A|a|1"},
        {"an empty mapping is no column", "Map0= = \r\nMap1=\r\nMap2=B = b\r\n", "B|b|1"},
        {"no Map line empties the columns", "Count=3\r\n", ""},
    };
    for (const Case& c : cases) {
        // Each case starts with an OLD column, so a result that still listed it would show the old
        // columns were kept. No case expects that.
        TTestWriter w(nullptr);
        AddColumn(w, "OLD", "Old");
        Load(w, c.Text);
        std::string got;
        for (int n = 0; n < w.GetColumns()->Count(); ++n) {
            const TTbnColumn& col = *w.GetColumns()->GetColumn(n);
            got += (n ? ";" : "") + col.FieldName() + "|" + col.Title()->Caption() + "|" + std::to_string(col.Visible());
        }
        EXPECT_EQ(got, c.Expected) << c.Name;
    }
    TTestWriter w(nullptr);
    // Width and Col lines follow the Map line's index 5, not the rebuilt column's position 0, so
    // Width0=99 is ignored. Col5 sets alignment 1, which the next checks read as taRightJustify.
    Load(w, "Map5=E = Five\r\nWidth5=55\r\nCol5=1,,,,,,\r\nWidth0=99\r\n");
    ASSERT_EQ(w.GetColumns()->Count(), 1);
    EXPECT_EQ(w.GetColumns()->GetColumn(0)->Width(), 55);
    EXPECT_EQ(w.GetColumns()->GetColumn(0)->Alignment(), platform::taRightJustify);
}

TEST(SpecificationText, AttributeListsApplyTheFieldsThatACommaFollows) {
    struct Case {
        const char* Text;
        const char* Expected;  // alignment|colour|font name/charset/colour/size/style
    };
    // A new column: taLeftJustify, clWhite, MS Sans Serif 1, clWindowText, 8 points, no style.
    const std::vector<Case> cases = {
        {"2,255,Arial,0,0,10,3", "2|255|Arial/0/0/10/3"},
        {"2,255", "2|16777215|MS Sans Serif/1/-2147483640/8/0"},
        {",255,,", "0|255|MS Sans Serif/1/-2147483640/8/0"},
        {"2", "0|16777215|MS Sans Serif/1/-2147483640/8/0"},
        {" 1 , 5 , Times New Roman ,2,3,12, 8 ", "1|5|Times New Roman/2/3/12/8"},
        {"x,y,,z,w,v,u", "0|16777215|MS Sans Serif/1/-2147483640/8/0"},
        // Numbers outside their setting keep the current value.
        {"3,,,256,,,", "0|16777215|MS Sans Serif/1/-2147483640/8/0"},
        {"-1,,,-1,,2000000000,255", "0|16777215|MS Sans Serif/1/-2147483640/8/15"},
        {"", "0|16777215|MS Sans Serif/1/-2147483640/8/0"},
    };
    for (const Case& c : cases) {
        TTestWriter w(nullptr);
        // Every case loads one mapping, so exactly one column exists to receive the Col0
        // attributes.
        Load(w, std::string("Map0=A = a\r\nCol0=") + c.Text + "\r\n");
        const TTbnColumn& col = *w.GetColumns()->GetColumn(0);
        EXPECT_EQ(std::to_string(static_cast<int>(col.Alignment())) + "|" + std::to_string(col.Color()) + "|" +
                      Font(*col.Font()),
                  c.Expected)
            << c.Text;
    }
    TTestWriter w(nullptr);
    // ColTitle0 changes only the title's alignment and font. The column's own font stays at the
    // new-column default, as the last check shows.
    Load(w, "Map0=A = a\r\nColTitle0=2,255,Arial,0,0,10,3\r\n");
    const TTbnColumn& col = *w.GetColumns()->GetColumn(0);
    EXPECT_EQ(col.Title()->Alignment(), platform::taCenter);
    EXPECT_EQ(Font(*col.Title()->Font()), "Arial/0/0/10/3");
    EXPECT_EQ(Font(*col.Font()), "MS Sans Serif/1/-2147483640/8/0");
}

TEST(SpecificationText, LookupRulesAndValueEncodings) {
    struct Case {
        const char* Name;
        std::string Text;
        std::function<std::string(const TTestWriter&)> Read;
        const char* Expected;
    };
    auto options = [](const TTestWriter& w) { return std::to_string(w.Options().Mask()); };
    auto table = [](const TTestWriter& w) { return w.TableName(); };
    auto addTitle = [](const TTestWriter& w) { return std::to_string(w.AddTitle()); };
    // Keys match in any case, but only from the start of a line, so a leading blank hides the key.
    // The first occurrence wins, and the value is everything after the first "=", untrimmed.
    // Options keeps its low 16 bits, so 65538 becomes 2. A non-number leaves the default 434. Only
    // "1" counts as true. A lone CR or LF also ends a line. A byte-order mark is dropped only at
    // the very start. Out-of-range enum values come out as 0.
    const std::vector<Case> cases = {
        {"key in another case", "tablename=T1\r\n", table, "T1"},
        {"blank before the key", " TableName=T1\r\n", table, ""},
        {"first of two lines", "TableName=T1\r\nTableName=T2\r\n", table, "T1"},
        {"value untrimmed", "TableName= T1 \r\n", table, " T1 "},
        {"value keeps later signs", "TableName=a=b\r\n", table, "a=b"},
        {"sections play no part", "[Text]\r\nTableName=T1\r\n", table, "T1"},
        {"options not a number", "Options=abc\r\n", options, "434"},
        {"options", "Options=2\r\n", options, "2"},
        {"options low 16 bits", "Options=65538\r\n", options, "2"},
        {"boolean only 1", "AddTitle=true\r\n", addTitle, "0"},
        {"boolean 1", "AddTitle=1\r\n", addTitle, "1"},
        {"CR alone splits lines", "AddTitle=1\rTableName=T1\n", table, "T1"},
        {"a byte-order mark before the first key", "\xEF\xBB\xBFTableName=T1\r\n", table, "T1"},
        {"a byte-order mark inside a value stays", "TableName=\xEF\xBB\xBFT1\r\n", table, "\xEF\xBB\xBFT1"},
        {"text with invalid bytes", "TableName=\xFF\xFE ok\r\n", table, "\xFF\xFE ok"},
        {"out-of-range character set", "CharacterSet=9\r\n",
         [](const TTestWriter& w) { return std::to_string(static_cast<int>(w.CharacterSet())); }, "0"},
        {"out-of-range action", "ActionAfterExport=-1\r\n",
         [](const TTestWriter& w) { return std::to_string(static_cast<int>(w.ActionAfterExport())); }, "0"},
        {"out-of-range layout", "Layout=3\r\n",
         [](const TTestWriter& w) { return std::to_string(static_cast<int>(w.Layout())); }, "0"},
        {"out-of-range date order", "DateOrder=6\r\n",
         [](const TTestWriter& w) { return std::to_string(static_cast<int>(w.DataFormats()->DateOrder())); }, "0"},
        {"out-of-range style", "Style=12\r\n",
         [](const TTestWriter& w) { return std::to_string(static_cast<int>(w.ExportStyle()->Style())); }, "0"},
        {"header lines end at the first gap", "Header0=A\r\nHeader1=\r\nHeader3=C\r\n",
         [](const TTestWriter& w) { return w.GetHeader()->Text(); }, "A\r\n\r\n"},
        {"a line break in a value is lost", "Footer0=one\r\ntwo\r\n",
         [](const TTestWriter& w) { return w.GetFooter()->Text(); }, "one\r\n"},
        {"empty hex value keeps the delimiter", "FieldDelimiter=\r\n",
         [](const TTestWriter& w) { return std::to_string(w.FieldDelimiter()); }, "9"},
        {"hex value takes its first character", "FieldDelimiter=3B2C\r\n",
         [](const TTestWriter& w) { return std::to_string(w.FieldDelimiter()); }, "59"},
        {"missing record separator empties it", "Fixed=1\r\n",
         [](const TTestWriter& w) { return w.RecordSeparator(); }, ""},
    };
    for (const Case& c : cases) {
        TTestWriter w(nullptr);
        // Each case starts with TableName "before" and a header line "old". A result of ""
        // therefore shows that a key which fails to match empties the table name rather than
        // keeping it.
        w.SetTableName("before");
        w.GetHeader()->Add("old");
        Load(w, c.Text);
        EXPECT_EQ(c.Read(w), c.Expected) << c.Name;
    }
}

// A line break would end a value's line early and let the rest pass for a setting of its own:
// every text that the writer puts into a line is checked, and the first one with a break is
// named before anything reaches the stream.
TEST(SpecificationText, ATextWithALineBreakIsRefusedNamingItsSetting) {
    struct Case {
        const char* Setting;
        std::function<void(TTestWriter&, const std::string&)> Set;
    };
    const std::vector<Case> cases = {
        {"FileName", [](TTestWriter& w, const std::string& v) { w.SetFileName(v); }},
        {"TableName", [](TTestWriter& w, const std::string& v) { w.SetTableName(v); }},
        {"SendTo.EMailRecipient", [](TTestWriter& w, const std::string& v) { w.SendTo()->SetEMailRecipient(v); }},
        {"SendTo.EMailSubject", [](TTestWriter& w, const std::string& v) { w.SendTo()->SetEMailSubject(v); }},
        {"Header[1]", [](TTestWriter& w, const std::string& v) { w.GetHeader()->Add("ok"); w.GetHeader()->Add(v); }},
        {"Footer[0]", [](TTestWriter& w, const std::string& v) { w.GetFooter()->Add(v); }},
        {"Columns[1].FieldName", [](TTestWriter& w, const std::string& v) { AddColumn(w, "A", "a"); AddColumn(w, v, "b"); }},
        {"Columns[0].Title.Caption", [](TTestWriter& w, const std::string& v) { AddColumn(w, "A", v); }},
        {"Columns[0].Font.Name", [](TTestWriter& w, const std::string& v) { AddColumn(w, "A", "a").Font()->SetName(v); }},
        {"Columns[0].Title.Font.Name",
         [](TTestWriter& w, const std::string& v) { AddColumn(w, "A", "a").Title()->Font()->SetName(v); }},
        {"DataFormats.CurrencyString", [](TTestWriter& w, const std::string& v) { w.DataFormats()->SetCurrencyString(v); }},
        {"DataFormats.CustomDateTimeFormat",
         [](TTestWriter& w, const std::string& v) { w.DataFormats()->SetCustomDateTimeFormat(v); }},
        {"DataFormats.BooleanTrue", [](TTestWriter& w, const std::string& v) { w.DataFormats()->SetBooleanTrue(v); }},
        {"DataFormats.BooleanFalse", [](TTestWriter& w, const std::string& v) { w.DataFormats()->SetBooleanFalse(v); }},
    };
    for (const Case& c : cases) {
        // Every setting is tried with CR LF, LF and CR alone. The trace label reads LF when the
        // first character is '\n', CR LF when a second character exists, and CR otherwise.
        for (const char* lineBreak : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(std::string(c.Setting) + (lineBreak[0] == '\n' ? " LF" : lineBreak[1] ? " CR LF" : " CR"));
            TTestWriter w(nullptr);
            // The value places a would-be Recipient line after the break, which would be read back
            // as a setting of its own.
            c.Set(w, std::string("x") + lineBreak + "Recipient=evil@example.net");
            TStringStream stream;
            EXPECT_EQ(testsupport::ErrorOf([&] { w.SaveSpecificationToStream(stream, "Spec"); }),
                      std::string("Exception: Cannot save the specification: ") + c.Setting + " holds a line break.");
            // The stream stays empty, which shows that every check runs before anything is
            // written.
            EXPECT_EQ(stream.DataString(), "");
        }
    }
    TTestWriter w(nullptr);
    TStringStream stream;
    // The specification name passed in is checked as well, and the message names it in words
    // rather than as a property.
    EXPECT_EQ(testsupport::ErrorOf([&] { w.SaveSpecificationToStream(stream, "Orders\nTableName=x"); }),
              "Exception: Cannot save the specification: the specification name holds a line break.");
    platform::Application->SetTitle("Two\nlines");
    // The application title, written as App=, is checked too. It is set back to "SpecTest"
    // afterwards so later saves in this program see a one-line title.
    EXPECT_EQ(testsupport::ErrorOf([&] { w.SaveSpecificationToStream(stream, "Orders"); }),
              "Exception: Cannot save the specification: Application.Title holds a line break.");
    platform::Application->SetTitle("SpecTest");
    // What only looks odd is kept: "=" signs, a lone blank, control characters other than breaks.
    w.SetTableName("a=b\t \x01");
    Load(w, Saved(w));
    EXPECT_EQ(w.TableName(), "a=b\t \x01");
}

TEST(SpecificationText, TableTypeByNameChangesTheExtensionOfTheFileNameJustRead) {
    struct Case {
        const char* Type;
        TTableTypeExport Expected;
        const char* FileName;
    };
    // Type names are matched without regard to case and without the "te" prefix. Only a known name
    // replaces the extension of the SourceFileName just read, as with b.doc becoming b.XLS. An
    // unknown, prefixed, empty or missing name keeps teWord and leaves b.doc as read.
    const std::vector<Case> cases = {
        {"TableType=Excel\r\n", teExcel, "C:\\x\\b.XLS"},
        {"TableType=excel\r\n", teExcel, "C:\\x\\b.XLS"},
        {"TableType=LDIF\r\n", teLDIF, "C:\\x\\b.LDIF"},
        {"TableType=Foo\r\n", teWord, "C:\\x\\b.doc"},
        {"TableType=teExcel\r\n", teWord, "C:\\x\\b.doc"},
        {"TableType=\r\n", teWord, "C:\\x\\b.doc"},
        {"", teWord, "C:\\x\\b.doc"},
    };
    for (const Case& c : cases) {
        TTestWriter w(nullptr);
        w.SetTableType(teWord);
        w.SetFileName("/elsewhere/a.DOC");
        // The loaded file name comes from SourceFileName and replaces "/elsewhere/a.DOC".
        // Backslashes are kept as they are.
        Load(w, std::string("SourceFileName=C:\\x\\b.doc\r\n") + c.Type);
        EXPECT_EQ(w.TableType(), c.Expected) << c.Type;
        EXPECT_EQ(w.FileName(), c.FileName) << c.Type;
    }
}

TEST(SpecificationText, MissingKeysFollowEachSettingsRule) {
    TTestWriter w(nullptr);
    w.SendTo()->SetEMailRecipient("someone@example.org");
    w.ExportStyle()->SetStyle(esBrick);
    w.ExportStyle()->SetOddColor(0x111111);
    w.SetFixed(true);
    w.SetFileName("/data/a.TST");
    // Recipient, file name and Fixed are missing from this text and come back empty or false
    // instead of keeping their earlier values.
    Load(w, "Style=1\r\nEvenColor=7\r\n");
    EXPECT_EQ(w.SendTo()->EMailRecipient(), "");
    EXPECT_EQ(w.FileName(), "");
    EXPECT_FALSE(w.Fixed());
    // The style changed: its own odd colour; the even one as given.
    EXPECT_EQ(w.ExportStyle()->Style(), esPriceList);
    EXPECT_EQ(w.ExportStyle()->OddColor(), arrStyleColor[1].Odd);
    EXPECT_EQ(w.ExportStyle()->EvenColor(), 7);

    TTestWriter same(nullptr);
    same.ExportStyle()->SetStyle(esBrick);
    same.ExportStyle()->SetOddColor(0x111111);
    // Loading the style the writer already has leaves the hand-set odd colour untouched.
    Load(same, "Style=3\r\n");
    EXPECT_EQ(same.ExportStyle()->OddColor(), 0x111111);  // the same style keeps the colours set by hand
}

TEST(SpecificationText, ABadHexPairStopsTheReadingThere) {
    TTestWriter w(nullptr);
    w.DataFormats()->SetCurrencyString("EUR");
    // The EConvertError from the TextQualifier pair passes out of Load unchanged.
    EXPECT_EQ(testsupport::ErrorOf([&] {
                  Load(w, "TableName=T1\r\nMap0=A = a\r\nTextQualifier=G1\r\nCurrencyString=kr\r\n");
              }),
              "EConvertError: '$G1' is not a valid integer value");
    // Settings read before the bad pair stay loaded, such as the table name and the one mapped
    // column. CurrencyString, read after it, keeps "EUR".
    EXPECT_EQ(w.TableName(), "T1");
    EXPECT_EQ(w.GetColumns()->Count(), 1);
    EXPECT_EQ(w.DataFormats()->CurrencyString(), "EUR");
}

