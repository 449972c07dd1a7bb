// The abstract export component: defaults, copies, field texts and cell types, row colours,
// the first data row, language strings and the published interface.
#include "library/core/ExportDS.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/core/ExCnst.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/TypInfo.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/graphics/Font.h"
#include "platform/rtl/DateTime.h"
#include "tests/library/core/PublishedList.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/support/Expect.h"

using namespace tabulon;
using platform::TObject;
using platform::Variant;

namespace {

std::unique_ptr<TTbnCustomBaseComponent> NewComponent() { return std::make_unique<TTbnCustomBaseComponent>(nullptr); }

// Records every table type that reaches the virtual setter.
class TTypeRecorder : public TTbnCustomBaseComponent {
public:
    using TTbnCustomBaseComponent::TTbnCustomBaseComponent;
    // Appends the value before forwarding to the base setter, so Types lists each call in order,
    // including any that Assign makes through the virtual setter.
    void SetTableType(TTableTypeExport value) override {
        Types.push_back(value);
        TTbnCustomBaseComponent::SetTableType(value);
    }
    // Stays empty until something calls the overridden setter; the Assign test expects exactly one
    // entry here.
    std::vector<TTableTypeExport> Types;
};

}  // namespace

TEST(ExportDS, EnumerationNamesOrdinalsAndConstants) {
    // One row per enumeration type: the expected number of names, and the first and last names in
    // declaration order.
    struct Row {
        const platform::TTypeInfo* Type;
        std::size_t Count;
        const char* First;
        const char* Last;
    };
    const Row rows[] = {
        {TypeInfoOf(teParadox), 19, "teParadox", "teLDIF"},
        {TypeInfoOf(csANSI_WINDOWS), 2, "csANSI_WINDOWS", "csASCII_MSDOS"},
        {TypeInfoOf(elColumnar), 3, "elColumnar", "elTabularForm"},
        {TypeInfoOf(csDBGrid), 3, "csDBGrid", "csDataEngine"},
        {TypeInfoOf(aeNone), 3, "aeNone", "aeEMail"},
        {TypeInfoOf(erInProgress), 4, "erInProgress", "erFailed"},
        {TypeInfoOf(esNormal), 12, "esNormal", "esWheat"},
        {TypeInfoOf(doMDY), 6, "doMDY", "doMYD"},
        {TypeInfoOf(soFieldMask), 11, "soFieldMask", "soExportBlankValues"},
    };
    // ASSERT stops at a row whose count is wrong, so front and back are compared only when the
    // name list has the expected size.
    for (const Row& row : rows) {
        ASSERT_EQ(row.Type->EnumNames.size(), row.Count) << row.First;
        EXPECT_EQ(row.Type->EnumNames.front(), row.First);
        EXPECT_EQ(row.Type->EnumNames.back(), row.Last);
    }
    // teWord has ordinal 6, and the language test relies on this when it asks for id 29 + 6 = 35.
    EXPECT_EQ(platform::GetEnumValue(TypeInfoOf(teWord), "teWord"), 6);
    // A set mask puts each option at the bit of its ordinal. soExportBlankValues is the eleventh
    // name, so it has ordinal 10 and gives 0x400. soRowLines has ordinal 8 and gives 0x100.
    EXPECT_EQ(TQoOptions{soExportBlankValues}.Mask(), 0x400);
    EXPECT_EQ(TQoOptions{soRowLines}.Mask(), 0x100);
    EXPECT_TRUE(AllFormats.Contains(teParadox));
    EXPECT_TRUE(AllFormats.Contains(teLDIF));
    // Nineteen table types fill bits 0 to 18, so a set holding all of them has the mask 0x7FFFF.
    EXPECT_EQ(AllFormats.Mask(), 0x7FFFFu);
    EXPECT_EQ(GeneratorVer, "Tabulon 4.61");
    EXPECT_EQ(CharSet, "db866ru0");
    // arrStyleColor is indexed by the style ordinal and holds an odd-row and an even-row colour
    // for each style.
    EXPECT_EQ(arrStyleColor[static_cast<std::size_t>(esMSMoney)].Odd, 0xFFFBF0);
    EXPECT_EQ(arrStyleColor[static_cast<std::size_t>(esWheat)].Even, 0x40BCC0);
}

TEST(TTbnCustomBaseComponent, NewComponentDefaults) {
    auto c = NewComponent();
    // 434 is 0x1B2, which sets bits 1, 4, 5, 7 and 8; the next line spells out the same five
    // options.
    EXPECT_EQ(c->Options().Mask(), 434);
    EXPECT_EQ(c->Options(), (TQoOptions{soShowMessage, soWaitCursor, soDisableControls, soColLines, soRowLines}));
    EXPECT_TRUE(c->AnimatedStatus());
    EXPECT_TRUE(c->ExportIfEmpty());
    EXPECT_EQ(c->KeyGenerator(), "Tabulon 4.61");
    EXPECT_EQ(c->FieldDelimiter(), '\t');
    EXPECT_EQ(c->TextQualifier(), '\0');
    EXPECT_EQ(c->RecordSeparator(), "\r\n");
    EXPECT_FALSE(c->Fixed());
    EXPECT_EQ(c->TableType(), teParadox);
    EXPECT_EQ(c->CharacterSet(), csANSI_WINDOWS);
    EXPECT_EQ(c->RowsPerFile(), 0);
    EXPECT_FALSE(c->AddTitle());
    EXPECT_FALSE(c->BlankIfZero());
    EXPECT_EQ(c->GetHeader()->Count(), 0);
    EXPECT_EQ(c->GetFooter()->Count(), 0);
    EXPECT_EQ(c->Statistic()->UpdateStep(), 1);
    EXPECT_EQ(c->Statistic()->TotalCount(), 0);
    EXPECT_EQ(c->Statistic()->Result(), erInProgress);
    EXPECT_TRUE(c->SendTo()->EMailOpenBeforeSend());
    EXPECT_EQ(c->ExportStyle()->Style(), esNormal);
    // No language handler is set, so GetLanguageString falls back to the built-in texts.
    EXPECT_FALSE(c->OnGetLanguageString());
    // The data formats come from the test's US settings.
    const TTbnDataFormats& f = *c->DataFormats();
    EXPECT_EQ(f.BooleanTrue(), "True");
    EXPECT_EQ(f.BooleanFalse(), "False");
    EXPECT_EQ(f.DateOrder(), doMDY);
    EXPECT_EQ(f.DateSeparator(), '/');
    EXPECT_EQ(f.TimeSeparator(), ':');
    EXPECT_EQ(f.DecimalSeparator(), '.');
    EXPECT_EQ(f.ThousandSeparator(), ',');
    EXPECT_EQ(f.CurrencyString(), "$");
    EXPECT_TRUE(f.FourDigitYear());
    EXPECT_FALSE(f.LeadingZerosInDate());
    // Virtual operations of the base.
    EXPECT_EQ(c->Extension(), ".EXP");
    EXPECT_EQ(c->MappingVersion(), 0);
    c->Prepare();
}

TEST(TTbnCustomBaseComponent, MadeFromItsClassRecordWithAnOwner) {
    platform::TComponent owner(nullptr);
    // CreateComponent builds the object through its class record, so the result comes back typed
    // as TComponent and is cast to check its real class.
    platform::TComponent* made = platform::CreateComponent(TTbnCustomBaseComponent::StaticClass(), &owner);
    ASSERT_NE(dynamic_cast<TTbnCustomBaseComponent*>(made), nullptr);
    EXPECT_EQ(made->Owner(), &owner);
    // Creating the component with an owner registers it in the owner's component list, which takes
    // the count from 0 to 1.
    EXPECT_EQ(owner.ComponentCount(), 1);
}

TEST(TTbnCustomBaseComponent, AboutReadsEmptyAndDiscardsWhatIsSet) {
    auto c = NewComponent();
    // About is written and read through the property system rather than through direct accessors.
    platform::SetStrProp(c.get(), "About", "anything");
    EXPECT_EQ(platform::GetStrProp(c.get(), "About"), "");
    // Not stored means About is never written out with the component, which fits with its setter
    // discarding the value.
    EXPECT_FALSE(platform::IsStoredProp(c.get(), "About"));
}

TEST(TTbnCustomBaseComponent, SettersCopyIntoTheOwnedObjects) {
    auto c = NewComponent();
    TTbnDataFormats* formats = c->DataFormats();
    platform::TStringList lines;
    lines.Add("one");
    lines.Add("two");
    // The lines are copied, not kept by reference: adding "three" afterwards leaves the header
    // with two lines and the footer with a count of 2.
    c->SetHeader(&lines);
    c->SetFooter(&lines);
    lines.Add("three");
    TTabulonStyle style;
    style.SetStyle(esMarine);
    c->SetExportStyle(&style);
    TTbnSendTo sendTo;
    sendTo.SetEMailRecipient("r@x.example");
    c->SetSendTo(&sendTo);
    // Text ends every line with "\r\n", including the last one, so two lines give
    // "one\r\ntwo\r\n".
    EXPECT_EQ(c->GetHeader()->Text(), "one\r\ntwo\r\n");
    EXPECT_EQ(c->GetFooter()->Count(), 2);
    // The component keeps its own style and send-to objects and its setters copy the contents into
    // them, so the pointers differ while the values match.
    EXPECT_NE(c->ExportStyle(), &style);
    EXPECT_EQ(c->ExportStyle()->Style(), esMarine);
    EXPECT_NE(c->SendTo(), &sendTo);
    EXPECT_EQ(c->SendTo()->EMailRecipient(), "r@x.example");
    // DataFormats has no setter call here, and the same object is returned throughout, so a
    // pointer taken earlier stays valid.
    EXPECT_EQ(c->DataFormats(), formats);
    // A null style is refused with an EConvertError, and the check after it shows that the earlier
    // esMarine style is left in place.
    EXPECT_EQ(testsupport::ErrorOf([&] { c->SetExportStyle(nullptr); }),
              "EConvertError: Cannot assign a nil to a TTabulonStyle");
    EXPECT_EQ(c->ExportStyle()->Style(), esMarine);
}

TEST(TTbnCustomBaseComponent, TitleRowCount) {
    struct Row {
        const char* Name;
        int HeaderLines;
        bool AddTitle;
        bool BlankRow;
        int Expected;
    };
    // The first data row comes one past the rows above it. Those rows are the header lines, one
    // title row if AddTitle is on, and one blank row only when AddTitle and
    // soBlankRowAfterCaptions are both on. With two header lines and a title, that gives 2 + 1 + 1
    // = 4.
    const Row rows[] = {
        {"nothing", 0, false, false, 1},
        {"title", 0, true, false, 2},
        {"title and blank row", 0, true, true, 3},
        {"two header lines and title", 2, true, false, 4},
        {"blank row without title adds nothing", 0, false, true, 1},
        {"header lines only", 3, false, false, 4},
    };
    for (const Row& row : rows) {
        auto c = NewComponent();
        for (int i = 0; i < row.HeaderLines; ++i) c->GetHeader()->Add("line");
        c->SetAddTitle(row.AddTitle);
        // Adds the option to the current set instead of replacing it, so the default options stay
        // on.
        if (row.BlankRow) c->SetOptions(c->Options() + TQoOptions{soBlankRowAfterCaptions});
        EXPECT_EQ(c->GetTitleRowCount(), row.Expected) << row.Name;
    }
}

TEST(TTbnCustomBaseComponent, AssignStyleColoursOddAndEvenRows) {
    auto c = NewComponent();
    platform::TColor color = platform::clLime;
    c->ExportStyle()->SetOddColor(platform::clRed);  // esNormal ignores its colours
    c->AssignStyle(1, color);
    // With esNormal the colour passed in is left alone, even though the style's odd colour was set
    // to red.
    EXPECT_EQ(color, platform::clLime);
    c->ExportStyle()->SetStyle(esRose);
    // Odd rows get 0xB8B0D0 and even rows get 0x7060A0; row 0 counts as even.
    const std::pair<int, platform::TColor> rows[] = {{1, 0xB8B0D0}, {2, 0x7060A0}, {3, 0xB8B0D0}, {0, 0x7060A0}};
    for (const auto& [row, expected] : rows) {
        // color is passed by reference and overwritten on each call.
        c->AssignStyle(row, color);
        EXPECT_EQ(color, expected) << row;
    }
}

// Fields of several families over three records: zeros, no values, and ordinary values.
class FieldTexts : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace platform;
        // Record 0 holds zero or empty values, record 1 is all nulls and record 2 holds ordinary
        // values, over integer, float, currency, date, string, boolean and memo columns.
        ds = dbtest::MakeDataSet("cds",
                                 {{"I", ftInteger, 0}, {"F", ftFloat, 0}, {"C", ftCurrency, 0}, {"D", ftDate, 0},
                                  {"S", ftString, 10}, {"OK", ftBoolean, 0}, {"M", ftMemo, 0}},
                                 {{0, 0.0, 0.0, VarFromDateTime(0), "0", false, ""},
                                  std::vector<Variant>(7, Null()),
                                  {5, 1.5, 1234.5, VarFromDateTime(EncodeDate(2003, 7, 4)), "x", true, "memo"}});
    }

    // The texts of every field at record `record` (0-based), joined by "|".
    std::string Texts(int record) {
        // Each call starts again from the first record, so calls to Texts can come in any order.
        ds->First();
        for (int i = 0; i < record; ++i) ds->Next();
        std::string line;
        // Seven fields give six separators, so a record whose texts are all empty reads "||||||".
        for (int i = 0; i < ds->Fields().Count(); ++i) line += (i > 0 ? "|" : "") + c->GetFieldStr(ds->Fields()[i]);
        return line;
    }

    std::unique_ptr<platform::TClientDataSet> ds;
    std::unique_ptr<TTbnCustomBaseComponent> c = NewComponent();
};

TEST_F(FieldTexts, RawTextsWithoutOptions) {
    // Date value 0 prints as 12/30/1899, and null values give an empty text in every column.
    testsupport::ExpectRows({
        {"zeros", Texts(0), "0|0|0|12/30/1899|0|False|"},
        {"no values", Texts(1), "||||||"},
        {"values", Texts(2), "5|1.5|1234.5|7/4/2003|x|True|memo"},
    });
}

TEST_F(FieldTexts, BlankIfZeroEmptiesZeroNumbersAndDatesAndMissingValues) {
    // Blanking applies to numeric and date fields whose value is zero and to null values; the
    // string "0" and the boolean False are still written.
    c->SetBlankIfZero(true);
    testsupport::ExpectRows({
        {"zeros: the string 0 and False stay", Texts(0), "||||0|False|"},
        {"no values", Texts(1), "||||||"},
        {"values", Texts(2), "5|1.5|1234.5|7/4/2003|x|True|memo"},
    });
}

TEST_F(FieldTexts, FieldMaskGivesDisplayTextsAndTheBooleanTexts) {
    c->SetOptions(c->Options() + TQoOptions{soFieldMask});
    c->DataFormats()->SetBooleanTrue("Yes");
    c->DataFormats()->SetBooleanFalse("No");
    // The display format belongs to the field, so it is set through a cast to the float field
    // type. The currency field gets its dollar sign and grouping without any format being set.
    static_cast<platform::TFloatField*>(ds->FieldByName("F"))->SetDisplayFormat("0.00");
    // With the mask on, a memo shows "(Memo)" when empty and "(MEMO)" when it has text, and a null
    // boolean reads as the false text.
    testsupport::ExpectRows({
        {"zeros", Texts(0), "0|0.00|$0.00|12/30/1899|0|No|(Memo)"},
        {"no value reads as False", Texts(1), "|||||No|(Memo)"},
        {"values", Texts(2), "5|1.50|$1,234.50|7/4/2003|x|Yes|(MEMO)"},
    });
    c->SetBlankIfZero(true);
    // With BlankIfZero also on, the null record drops the boolean and memo texts as well, which
    // leaves every column empty.
    EXPECT_EQ(Texts(1), "||||||");
}

TEST_F(FieldTexts, MissingFieldAndFieldErrors) {
    // A null field gives an empty text and the string cell type instead of raising.
    EXPECT_EQ(c->GetFieldStr(nullptr), "");
    EXPECT_EQ(c->GetFieldType(nullptr, true), ctString);
    platform::TIntegerField loose(nullptr);
    loose.SetFieldName("LOOSE");
    // A field that belongs to no dataset raises EDatabaseError, and the message names the field.
    EXPECT_EQ(testsupport::ErrorOf([&] { c->GetFieldStr(&loose); }), "EDatabaseError: Field 'LOOSE' has no dataset");
}

TEST_F(FieldTexts, FieldTypeFollowsTheValueTypingRules) {
    ds->First();
    platform::TField* i = ds->FieldByName("I");
    // At the zero record the integer field is ctBlank when the second argument is true and
    // ctInteger when it is false.
    EXPECT_EQ(c->GetFieldType(i, true), ctBlank);
    EXPECT_EQ(c->GetFieldType(i, false), ctInteger);
    EXPECT_EQ(c->GetFieldType(ds->FieldByName("OK"), false), ctString);
    ds->Last();
    // At the last record, where the value is 5, the same integer field reports ctString when the
    // second argument is true.
    EXPECT_EQ(c->GetFieldType(i, true), ctString);
    EXPECT_EQ(c->GetFieldType(ds->FieldByName("D"), false), ctDate);
}

TEST(TTbnCustomBaseComponent, LanguageStringsWithoutAHandler) {
    auto c = NewComponent();
    // Ids without a built-in text, including negative and out-of-range ones, give empty strings.
    for (int id : {48, 49, 130, -1, 200}) EXPECT_EQ(c->GetLanguageString(id), "") << id;
    EXPECT_EQ(c->GetLanguageString(8), "Exporting...");
    // Id 29 plus a table type's ordinal selects that format's description; for teWord that is 35.
    EXPECT_EQ(c->GetLanguageString(29 + static_cast<int>(teWord)), "Word file (*.doc)");
}

TEST(TTbnCustomBaseComponent, LanguageHandlerSeesEveryIdAndItsAnswerIsFinal) {
    auto c = NewComponent();
    std::vector<int> asked;
    // The handler gets the component as sender and text already holding the built-in text, which
    // it may replace or clear.
    c->SetOnGetLanguageString([&](TObject* sender, int id, std::string& text) {
        EXPECT_EQ(sender, c.get());
        asked.push_back(id);
        if (id == 200) text = "own text";
        if (id == 8 || id == 9) text.clear();
    });
    EXPECT_EQ(c->GetLanguageString(200), "own text");
    // The handler leaves id 4 untouched, so the built-in text comes back unchanged.
    EXPECT_EQ(c->GetLanguageString(4), "Data export was successfully completed.");
    // Clearing the text is final: no built-in text is put back afterwards.
    EXPECT_EQ(c->GetLanguageString(8), "");
    EXPECT_EQ(c->GetLanguageString(48), "");
    // The handler is called once per request and in call order, even for id 48, which has no
    // built-in text.
    EXPECT_EQ(asked, (std::vector<int>{200, 4, 8, 48}));
    // Texts read by name are not the handler's.
    EXPECT_EQ(c->GetLanguageString(9), "");
    // The handler cleared id 9, yet the global strLoadError keeps its text, so the handler's
    // answer does not write into the shared strings.
    EXPECT_EQ(strLoadError, "Can't create a process dialog");
}

TEST(TTbnCustomBaseComponent, AnAssignedTextReachesEveryComponent) {
    auto first = NewComponent();
    auto second = NewComponent();
    // The texts are globals read by every component, so the test saves the old value and restores
    // it at the end for later tests.
    const std::string saved = strExportOk;
    strExportOk = "Done.";
    EXPECT_EQ(first->GetLanguageString(4), "Done.");
    EXPECT_EQ(second->GetLanguageString(4), "Done.");
    strExportOk = saved;
}

TEST(TTbnCustomBaseComponent, AssignCopiesEverySettingAndHandler) {
    std::vector<std::string> calls;
    auto source = NewComponent();
    source->GetHeader()->Add("head");
    source->GetFooter()->Add("foot");
    source->SetRowsPerFile(5);
    source->SetTableType(teWord);
    source->SetAnimatedStatus(false);
    source->DataFormats()->SetDateOrder(doYMD);
    source->SetKeyGenerator("key");
    source->SetSelectedRecord(true);
    source->SetBlankIfZero(true);
    source->SetOptions(TQoOptions{soFieldMask, soMergeData});
    source->SetRightToLeft(true);
    source->SendTo()->SetEMailSubject("subject");
    source->Statistic()->SetTotalCount(9);
    // Each handler appends its own label, so the order of the recorded calls shows which handler
    // ended up in each copied slot.
    source->SetOnGetLanguageString([&](TObject*, int, std::string&) { calls.push_back("language"); });
    source->SetOnBeforeRecord([&](TObject*, bool&) { calls.push_back("before record"); });
    source->SetOnAfterRecord([&](TObject*, bool&) { calls.push_back("after record"); });
    source->SetOnBeforeExecute([&](TObject*) { calls.push_back("before execute"); });
    source->SetOnAfterExecute([&](TObject*) { calls.push_back("after execute"); });
    source->SetOnGetFileName([&](TObject*, int, std::string&) { calls.push_back("file name"); });
    source->SetOnProgress([&](TObject*, int, int, bool&) { calls.push_back("progress"); });
    source->SetOnGetCellParams([&](TObject*, platform::TField*, std::string&, platform::TFont*, platform::TAlignment&,
                                   platform::TColor&, TCellType&) { calls.push_back("cell"); });
    source->SetAddTitle(true);
    source->SetCharacterSet(csASCII_MSDOS);
    source->ExportStyle()->SetStyle(esLilac);
    source->SetTableName("T1");
    source->SetTextQualifier('"');
    source->SetFieldDelimiter(';');
    source->SetRecordSeparator("\n");
    source->SetFixed(true);
    source->SetExportIfEmpty(false);

    // Built with no owner. Assign has to reach TTypeRecorder's SetTableType through the virtual
    // call for Types to fill.
    TTypeRecorder target(nullptr);
    target.Assign(source.get());
    // Assign sets the table type exactly once, and it goes through the virtual setter.
    EXPECT_EQ(target.Types, std::vector<TTableTypeExport>{teWord});
    EXPECT_EQ(target.TableType(), teWord);
    EXPECT_EQ(target.GetHeader()->Text(), "head\r\n");
    EXPECT_EQ(target.GetFooter()->Text(), "foot\r\n");
    EXPECT_EQ(target.RowsPerFile(), 5);
    EXPECT_FALSE(target.AnimatedStatus());
    EXPECT_EQ(target.DataFormats()->DateOrder(), doYMD);
    EXPECT_EQ(target.KeyGenerator(), "key");
    EXPECT_TRUE(target.SelectedRecord());
    EXPECT_TRUE(target.BlankIfZero());
    EXPECT_EQ(target.Options(), (TQoOptions{soFieldMask, soMergeData}));
    EXPECT_TRUE(target.RightToLeft());
    EXPECT_EQ(target.SendTo()->EMailSubject(), "subject");
    EXPECT_EQ(target.Statistic()->TotalCount(), 9);
    EXPECT_TRUE(target.AddTitle());
    EXPECT_EQ(target.CharacterSet(), csASCII_MSDOS);
    EXPECT_EQ(target.ExportStyle()->Style(), esLilac);
    EXPECT_EQ(target.TableName(), "T1");
    EXPECT_EQ(target.TextQualifier(), '"');
    EXPECT_EQ(target.FieldDelimiter(), ';');
    EXPECT_EQ(target.RecordSeparator(), "\n");
    EXPECT_TRUE(target.Fixed());
    // ExportIfEmpty is not copied: the target keeps its default of true even though the source set
    // it to false.
    EXPECT_TRUE(target.ExportIfEmpty()) << "left to the component with a row source";
    EXPECT_EQ(target.About(), "");

    std::string text;
    bool flag = false;
    platform::TAlignment alignment = platform::taLeftJustify;
    platform::TColor color = 0;
    TCellType cellType = ctString;
    // GetLanguageString calls the language handler copied from the source, so "language" is the
    // first entry.
    target.GetLanguageString(0);
    target.OnBeforeRecord()(&target, flag);
    target.OnAfterRecord()(&target, flag);
    target.OnBeforeExecute()(&target);
    target.OnAfterExecute()(&target);
    target.OnGetFileName()(&target, 1, text);
    target.OnProgress()(&target, 0, 1, flag);
    // The copied handlers are called directly; the null field and font pointers do no harm because
    // the recording handler never reads them.
    target.OnGetCellParams()(&target, nullptr, text, nullptr, alignment, color, cellType);
    EXPECT_EQ(calls, (std::vector<std::string>{"language", "before record", "after record", "before execute",
                                               "after execute", "file name", "progress", "cell"}));

    // A source without handlers clears the target's.
    target.Assign(NewComponent().get());
    // Empty handlers are copied as well, so the handlers set earlier do not survive the second
    // Assign.
    EXPECT_FALSE(target.OnProgress());
    EXPECT_FALSE(target.OnGetLanguageString());
}

TEST(TTbnCustomBaseComponent, AssignFromAnotherClassRaisesAndChangesNothing) {
    auto c = NewComponent();
    c->SetKeyGenerator("kept");
    TTbnSendTo sendTo;
    using testsupport::ErrorOf;
    EXPECT_EQ(ErrorOf([&] { c->Assign(&sendTo); }),
              "EConvertError: Cannot assign a TTbnSendTo to a TTbnCustomBaseComponent");
    EXPECT_EQ(ErrorOf([&] { c->Assign(nullptr); }), "EConvertError: Cannot assign a nil to a TTbnCustomBaseComponent");
    // After both refusals the key generator still reads "kept", so a failed Assign leaves the
    // settings as they were.
    EXPECT_EQ(c->KeyGenerator(), "kept");
}

TEST(TTbnCustomBaseComponent, PublishedPropertiesInOrderWithTheirDefaults) {
    // PublishedOf lists the published properties in declaration order with their type, default and
    // storage. Options defaults to 434 and ExportIfEmpty to 1 because both start on.
    EXPECT_EQ(coretest::PublishedOf(TTbnCustomBaseComponent::StaticClass()),
              (std::vector<std::string>{
                  "Name: string, not stored",
                  "Tag: Integer = 0",
                  "About: string, not stored",
                  "Options: set of TQoOption = 434",
                  "RightToLeft: Boolean",
                  "SelectedRecord: Boolean",
                  "KeyGenerator: string",
                  "AnimatedStatus: Boolean",
                  "BlankIfZero: Boolean",
                  "DataFormats: TTbnDataFormats, read-only",
                  "SendTo: TTbnSendTo",
                  "ExportIfEmpty: Boolean = 1",
                  "OnBeforeRecord: TMethod",
                  "OnAfterRecord: TMethod",
                  "OnGetLanguageString: TMethod",
                  "OnBeforeExecute: TMethod",
                  "OnAfterExecute: TMethod",
                  "OnGetFileName: TMethod",
                  "OnProgress: TMethod",
                  "Statistic: TTbnStatistic, read-only",
              }));
}

TEST(TTbnCustomBaseComponent, PublishedPropertiesReachTheSettings) {
    auto c = NewComponent();
    // The ordinal 3 sets bits 0 and 1, which map to soFieldMask and soShowMessage, and it replaces
    // the whole set rather than adding to it.
    platform::SetOrdProp(c.get(), "Options", 3);
    EXPECT_EQ(c->Options(), (TQoOptions{soFieldMask, soShowMessage}));
    EXPECT_EQ(platform::GetObjectProp(c.get(), "DataFormats"), c->DataFormats());
    EXPECT_EQ(platform::GetObjectProp(c.get(), "Statistic"), c->Statistic());
    TTbnSendTo sendTo;
    sendTo.SetEMailBody("body");
    // Setting the object property copies the body into the component's own send-to object instead
    // of storing the pointer.
    platform::SetObjectProp(c.get(), "SendTo", &sendTo);
    EXPECT_EQ(c->SendTo()->EMailBody(), "body");
    EXPECT_NE(c->SendTo(), &sendTo);
    bool called = false;
    // The lambda is wrapped in TTbnGetLanguageStringEvent so the property system can store it as a
    // method value.
    platform::SetMethodProp(c.get(), "OnGetLanguageString",
                            TTbnGetLanguageStringEvent([&](TObject*, int, std::string&) { called = true; }));
    // Any id will do here, because the handler runs for every request, as the handler test above
    // shows.
    c->GetLanguageString(1);
    EXPECT_TRUE(called);
}
