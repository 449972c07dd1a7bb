// The word-processor writer end to end: whole export runs through Execute over a virtual
// engine, a dataset and a grid into documents of the word processor's stand-in, read back by
// python3-docx (and once converted by LibreOffice); the table's shape and widths, attaching to
// a running word processor, merging, templates, protection, split runs, page margins, colours
// and fonts, failures that keep what was written, and the layouts the table must contain.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/Stream.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/FileName.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSource.h"
#include "platform/forms/DBGrids.h"
#include "platform/ole/RunningObjects.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using platform::OleVariant;
using platform::Variant;

namespace {

using TLines = std::vector<std::string>;

TLines SplitLines(const std::string& text) {
    TLines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What python3-docx reads from `docx`, one item per line (see docx_dump.py).
TLines Dump(const std::string& docx) { return SplitLines(wordtest::DumpWithPythonDocx(docx)); }

// The lines of `dump` that begin with `prefix`.
TLines Only(const TLines& dump, const std::string& prefix) {
    TLines out;
    for (const std::string& line : dump)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// Points the process's temporary folder at a folder of the test's own, so that leftover
// picture files can be counted; the previous setting comes back afterwards.
class TTempDirGuard {
public:
    explicit TTempDirGuard(const std::string& dir) {
        if (const char* old = std::getenv("TMPDIR")) FOld = old;
        std::filesystem::create_directories(dir);
        ::setenv("TMPDIR", dir.c_str(), 1);
        FDir = dir;
    }
    ~TTempDirGuard() {
        if (FOld.empty()) ::unsetenv("TMPDIR");
        else ::setenv("TMPDIR", FOld.c_str(), 1);
    }
    // The temporary picture files in the folder.
    int FileCount() const {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(FDir))
            if (entry.path().filename().string().rfind("TBN", 0) == 0) ++count;
        return count;
    }

private:
    std::string FDir;
    std::string FOld;
};

// What docx_layout.py reads from each of `files` (its table borders and widths, its page), by
// file name; one reader for them all.
std::map<std::string, TLines> Layouts(const std::vector<std::string>& files) {
    std::vector<std::string> args{wordtest::SystemPython, std::string(TABULON_WRITERS_TEST_DIR) + "/docx_layout.py"};
    args.insert(args.end(), files.begin(), files.end());
    int status = 0;
    const std::string out = wordtest::RunProgram(args, status);
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, TLines> layouts;
    TLines* current = nullptr;
    for (const std::string& line : SplitLines(out)) {
        if (line.rfind("F|", 0) == 0) current = &layouts[line.substr(2)];
        else if (current != nullptr) current->push_back(line);
    }
    return layouts;
}

// The numbers of a "|" or "," separated line after its first `skip` fields.
std::vector<int> Numbers(const std::string& line, std::size_t skip) {
    std::vector<int> numbers;
    std::string field;
    std::size_t index = 0;
    for (const char ch : line + "|") {
        if (ch != '|' && ch != ',') {
            field += ch;
            continue;
        }
        if (index++ >= skip) numbers.push_back(std::stoi(field));
        field.clear();
    }
    return numbers;
}

// Whether a word processor is registered as running.
bool WordIsRunning() {
    std::shared_ptr<platform::IDispatch> object;
    return platform::GetActiveObject(office::word::ApplicationClassId(), object) == platform::S_OK;
}

// A writer over a virtual engine whose rows the test sets; no progress window, the default
// options (soShowMessage among them, so that a failure shows its box to the recorder).
struct WordWriter : testing::Test {
    wordtest::TServer Server;
    wordtest::TScratch Scratch;
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    TTempDirGuard Temp{Scratch / "tmp"};
    std::unique_ptr<TTbnVirtualDataEngine> Engine = std::make_unique<TTbnVirtualDataEngine>(nullptr);
    std::unique_ptr<TTabulonToWord> Writer = std::make_unique<TTabulonToWord>(nullptr);
    std::vector<std::vector<Variant>> Rows;
    int Row = 0;

    WordWriter() {
        Engine->SetOnCount([this](platform::TObject*, int& count) { count = static_cast<int>(Rows.size()); });
        Engine->SetOnFirst([this](platform::TObject*) { Row = 0; });
        Engine->SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        Engine->SetOnGetValue([this](platform::TObject*, TTbnColumn* column, Variant& value) {
            value = Rows.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(column->Index()));
        });
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetFileName(Scratch / "out.docx");
    }

    TTbnColumn* AddColumn(const std::string& caption, int width = 10, TCellType type = ctString) {
        TTbnColumn* column = Writer->GetColumns()->Add();
        column->SetFieldName(caption);
        column->Title()->SetCaption(caption);
        column->SetWidth(width);
        column->SetDataType(type);
        return column;
    }

    // Two text columns A and B over `count` records "a<i>", "b<i>".
    void TwoColumns(int count) {
        AddColumn("A");
        AddColumn("B");
        for (int i = 1; i <= count; ++i) Rows.push_back({"a" + std::to_string(i), "b" + std::to_string(i)});
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const platform::TDialogRequest& r : Boxes.Requests) texts.push_back(r.Text);
        return texts;
    }
};

}  // namespace

// Header lines, a title row, texts and pictures, centred cells and footer lines, read back by
// python3-docx and rendered by LibreOffice.
TEST_F(WordWriter, AVirtualRunGivesHeaderParagraphsOneTableWithPicturesAndTheFooter) {
    AddColumn("Name", 20);
    AddColumn("Picture", 30, ctGraphic);
    Writer->GetColumns()->GetColumn(0)->SetAlignment(platform::taCenter);
    Writer->GetHeader()->Add("First header");
    Writer->GetHeader()->Add("Second header");
    Writer->GetFooter()->Add("First footer");
    Writer->GetFooter()->Add("Second footer");
    Writer->SetAddTitle(true);
    for (int i = 0; i < 3; ++i) Rows.push_back({"row" + std::to_string(i + 1), wordtest::Bmp(20 + i, 10, i)});

    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());

    const TLines dump = Dump(Writer->FileName());
    const TLines paragraphs = Only(dump, "P|");
    ASSERT_GE(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0].substr(paragraphs[0].rfind('|')), "|First header");
    EXPECT_EQ(paragraphs[1].substr(paragraphs[1].rfind('|')), "|Second header");
    EXPECT_EQ(Only(dump, "T|").size(), 1u);
    EXPECT_EQ(Only(dump, "T|")[0].rfind("T|4|2|", 0), 0u) << Only(dump, "T|")[0];
    const TLines cells = Only(dump, "C|");
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0], "C|1|1|Name|-||0");
    EXPECT_EQ(cells[1].substr(0, 14), "C|1|2|Picture|");
    for (int r = 2; r <= 4; ++r) {
        EXPECT_EQ(cells[static_cast<std::size_t>((r - 1) * 2)], "C|" + std::to_string(r) + "|1|row" + std::to_string(r - 1) + "|CENTER||0");
        const std::string& picture = cells[static_cast<std::size_t>((r - 1) * 2 + 1)];
        EXPECT_EQ(picture.substr(picture.size() - 2), "|1") << picture;
    }
    // The footer lines follow the table.
    bool afterTable = false;
    TLines footer;
    for (const std::string& line : dump) {
        if (line.rfind("T|", 0) == 0) afterTable = true;
        if (afterTable && line.rfind("P|", 0) == 0 && line.find("footer") != std::string::npos) footer.push_back(line);
    }
    ASSERT_EQ(footer.size(), 2u);
    EXPECT_NE(footer[0].find("|First footer"), std::string::npos);
    EXPECT_NE(footer[1].find("|Second footer"), std::string::npos);
    EXPECT_EQ(Only(dump, "I|")[0].rfind("I|3|", 0), 0u);
    EXPECT_EQ(Temp.FileCount(), 0);
    EXPECT_FALSE(WordIsRunning());

    EXPECT_EQ(wordtest::ConvertWithLibreOffice({Writer->FileName()}, "pdf", Scratch.Path(), Scratch / "lo-profile"), 0);
    EXPECT_TRUE(std::filesystem::exists(Scratch / "out.pdf"));
}

// Dataset and grid runs: the engine fills the columns from the fields, the graphic field's
// pictures land in their cells.
TEST_F(WordWriter, DatasetAndGridRunsPutTheGraphicFieldsPicturesIntoTheirCells) {
    auto ds = std::make_unique<platform::TClientDataSet>(nullptr);
    ds->SetName("cdsAnimals");
    ds->FieldDefs().Add("NAME", platform::ftString, 10);
    ds->FieldDefs().Add("BMP", platform::ftGraphic, 0);
    ds->CreateDataSet();
    ds->AppendRecord({std::string("Angel"), wordtest::Bmp(16, 8, 1)});
    ds->AppendRecord({std::string("Barracuda"), wordtest::Bmp(8, 16, 2)});
    ds->First();
    platform::TDataSource source(nullptr);
    source.SetDataSet(ds.get());
    platform::TDBGrid grid(nullptr);
    grid.SetName("grdAnimals");
    grid.SetDataSource(&source);

    for (TColumnSource kind : {csDataSet, csDBGrid}) {
        SCOPED_TRACE(kind == csDataSet ? "dataset" : "grid");
        Writer->SetColumnSource(kind);
        Writer->SetDataSet(ds.get());
        Writer->SetDBGrid(&grid);
        Writer->SetAddTitle(true);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        const TLines dump = Dump(Writer->FileName());
        ASSERT_EQ(Only(dump, "T|").size(), 1u);
        EXPECT_EQ(Only(dump, "T|")[0].rfind("T|3|2|", 0), 0u) << Only(dump, "T|")[0];
        const TLines cells = Only(dump, "C|");
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(cells[0].rfind("C|1|1|NAME|", 0), 0u) << cells[0];
        EXPECT_EQ(cells[2].rfind("C|2|1|Angel|", 0), 0u) << cells[2];
        EXPECT_EQ(cells[4].rfind("C|3|1|Barracuda|", 0), 0u) << cells[4];
        EXPECT_EQ(cells[3].substr(cells[3].size() - 2), "|1") << cells[3];
        EXPECT_EQ(cells[5].substr(cells[5].size() - 2), "|1") << cells[5];
        EXPECT_EQ(Only(dump, "I|")[0], "I|2|" + Only(dump, "I|")[0].substr(4));
        EXPECT_EQ(Temp.FileCount(), 0);
    }
}

// The table holds the title row and the records, no row more; header lines stay paragraphs,
// each with its own alignment (a later line does not re-align the earlier ones).
TEST_F(WordWriter, TwoHeaderLinesATitleRowAndThreeRecordsGiveTwoParagraphsAndFourRows) {
    TwoColumns(3);
    Writer->GetHeader()->Add("h1");
    Writer->GetHeader()->Add("h2");
    Writer->SetAddTitle(true);
    Writer->SetOnGetCellParams([](platform::TObject*, platform::TField*, std::string& text, platform::TFont*,
                                  platform::TAlignment& alignment, platform::TColor&, TCellType&) {
        if (text == "h1") alignment = platform::taCenter;
    });
    Writer->Execute();
    const TLines dump = Dump(Writer->FileName());
    ASSERT_GE(dump.size(), 3u);
    EXPECT_EQ(dump[0], "P|CENTER|h1");
    EXPECT_EQ(dump[1], "P|LEFT|h2");
    EXPECT_EQ(dump[2].rfind("T|4|2|", 0), 0u) << dump[2];
    const TLines cells = Only(dump, "C|");
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0].rfind("C|1|1|A|", 0), 0u);
    EXPECT_EQ(cells[7].rfind("C|4|2|b3|", 0), 0u);
}

// Under the OEM character set the word processor gets each OEM byte as a character of code page
// 1252, so nothing is lost; the tabular layout's captions, written unconverted, stay as they are.
TEST_F(WordWriter, TheOemCharacterSetReachesTheDocumentAsCodePage1252Characters) {
    AddColumn("Gr\u00f6\u00dfe");
    AddColumn("Gr\u00fc\u00dfe");
    Rows = {{"Z\u00fcrich", "\u00bd"}};
    Writer->GetHeader()->Add("Caf\u00e9");
    Writer->SetAddTitle(true);
    Writer->SetCharacterSet(csASCII_MSDOS);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Only(dump, "P|")[0], "P|LEFT|Caf\u201a");
    TLines cells = Only(dump, "C|");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].rfind("C|1|1|Gr\u201d\u00e1e|", 0), 0u) << cells[0];
    EXPECT_EQ(cells[1].rfind("C|1|2|Gr\u0081\u00e1e|", 0), 0u) << cells[1];
    EXPECT_EQ(cells[2].rfind("C|2|1|Z\u0081rich|", 0), 0u) << cells[2];
    EXPECT_EQ(cells[3].rfind("C|2|2|\u00ab|", 0), 0u) << cells[3];

    Writer->SetLayout(elTabularForm);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    cells = Only(Dump(Writer->FileName()), "C|");
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0].rfind("C|1|1|Gr\u00f6\u00dfe|", 0), 0u) << cells[0];
}

TEST_F(WordWriter, SixtyThreeVisibleColumnsGiveSixtyTwoAndTheLastIsNotWritten) {
    std::vector<Variant> row;
    for (int c = 0; c < 63; ++c) {
        AddColumn("c" + std::to_string(c), 1);
        row.push_back("v" + std::to_string(c));
    }
    Rows.push_back(row);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Only(dump, "T|")[0].rfind("T|1|62|", 0), 0u);
    const TLines cells = Only(dump, "C|");
    ASSERT_EQ(cells.size(), 62u);
    EXPECT_EQ(cells[61].rfind("C|1|62|v61|", 0), 0u);
    EXPECT_EQ(Writer->FileName().find("v62"), std::string::npos);
    for (const std::string& cell : cells) EXPECT_EQ(cell.find("v62"), std::string::npos);
}

// Widths 20 and 30 give 80 and 120 points, scaled down when the table is narrower. The table
// is TableWidth wide when that is set, else as wide as the page's text; a column without a
// width keeps its share of it.
TEST_F(WordWriter, ColumnWidthsAreScaledWhenTheTableIsNarrower) {
    struct Case {
        const char* Name;
        float TableWidth;
        std::vector<int> Widths;
        const char* Grid;  // twips
    };
    const Case cases[] = {
        {"table of the page's text width", 0, {20, 30}, "1600,2400"},
        {"table of 100 points", 100, {20, 30}, "800,1200"},
        {"table of 200 points", 200, {20, 30}, "1600,2400"},
        {"table of 400 points", 400, {20, 30}, "1600,2400"},
        {"two 400-point columns in 300 points", 300, {100, 100}, "3000,3000"},
        {"a column without a width in 300 points", 300, {100, 0, 50}, "2667,2000,1333"},
        {"columns of the page's text width", 0, {100, 100}, "4680,4680"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Writer->GetColumns()->Clear();
        Rows.assign(1, {});
        for (int width : c.Widths) {
            AddColumn("C" + std::to_string(Rows[0].size()), width);
            Rows[0].push_back("x");
        }
        Writer->PageSetup()->SetTableWidth(c.TableWidth);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        const TLines tables = Only(Dump(Writer->FileName()), "T|");
        ASSERT_EQ(tables.size(), 1u);
        EXPECT_EQ(tables[0], "T|1|" + std::to_string(c.Widths.size()) + "|" + c.Grid);
    }
}

// A table of 600 points asked for on an A4 portrait page is never wider than that, in
// whichever unit it is given.
TEST_F(WordWriter, ARequestedTableWidthIsNeverExceeded) {
    const std::string a4 = Scratch / "a4.docx";
    int status = 0;
    wordtest::RunProgram({wordtest::SystemPython, wordtest::SourceDir() + "/make_docx.py", "a4", a4}, status);
    ASSERT_EQ(status, 0);
    Writer->SetTemplateFile(a4);
    Writer->PageSetup()->SetUseDefault(false);
    Writer->PageSetup()->SetOrientation(emPortrait);
    AddColumn("A", 100);
    AddColumn("B", 0);
    AddColumn("C", 200);
    Rows.push_back({"a", "b", "c"});
    struct Case {
        TTbnMeasure Measure;
        float TableWidth;
    };
    for (const Case& c : {Case{emPoint, 600}, Case{emInch, 600.0f / 72}, Case{emPicas, 50}}) {
        SCOPED_TRACE(static_cast<int>(c.Measure));
        Writer->PageSetup()->SetMeasure(c.Measure);
        Writer->PageSetup()->SetTableWidth(c.TableWidth);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        EXPECT_EQ(Only(Dump(Writer->FileName()), "T|"), TLines{"T|1|3|2667,4000,5333"});
    }
}

// Attached to a running word processor it is neither quit nor shown, and screen updating is
// on again; without one, the writer starts its own and quits it.
// A process that registers the word processor's server has it installed.
TEST_F(WordWriter, TheProbeFindsTheRegisteredWordProcessor) {
    EXPECT_TRUE(MSWordIsInstalled());
}

TEST_F(WordWriter, UseCurrentInstanceAttachesToARunningWordProcessorOrStartsOne) {
    TwoColumns(1);
    Writer->SetUseCurrentInstance(true);
    {
        const OleVariant running = platform::CreateOleObject(office::word::ProgId);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        EXPECT_TRUE(WordIsRunning());
        EXPECT_TRUE(running.Get("ScreenUpdating").AsBoolean());
        EXPECT_FALSE(running.Get("Visible").AsBoolean());
        EXPECT_FALSE(running.Get("Options").Get("CheckSpellingAsYouType").AsBoolean());
        EXPECT_EQ(running.Get("Documents").Get("Count").AsInteger(), 0);
        running.Call("Quit");
    }
    EXPECT_FALSE(WordIsRunning());
    std::filesystem::remove(Writer->FileName());
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted);
    EXPECT_TRUE(std::filesystem::exists(Writer->FileName()));
    EXPECT_FALSE(WordIsRunning());
}

// soMergeData appends to the document another writer made; TemplateFile starts a new one
// from a template; either keeps what it started from.
TEST_F(WordWriter, MergeAppendsToAnExistingDocumentAndATemplateStartsANewOne) {
    TwoColumns(2);
    const std::string picture = Scratch / "pic.bmp";
    wordtest::WriteFile(picture, wordtest::Bmp(12, 12, 3));
    int status = 0;
    wordtest::RunProgram({wordtest::SystemPython, wordtest::SourceDir() + "/make_docx.py", "document",
                          Writer->FileName(), picture}, status);
    ASSERT_EQ(status, 0);
    const std::string templateFile = Scratch / "memo.dotx";
    wordtest::RunProgram({wordtest::SystemPython, wordtest::SourceDir() + "/make_docx.py", "template", templateFile,
                          picture}, status);
    ASSERT_EQ(status, 0);

    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
    Writer->SetTemplateFile(Scratch / "ignored-when-merging.dotx");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    TLines dump = Dump(Writer->FileName());
    ASSERT_FALSE(dump.empty());
    EXPECT_NE(dump[0].find("Quarterly figures"), std::string::npos);
    TLines tables = Only(dump, "T|");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].rfind("T|2|2|", 0), 0u);
    EXPECT_EQ(tables[1].rfind("T|2|2|", 0), 0u);
    EXPECT_EQ(Only(dump, "C|")[0].rfind("C|1|1|k11|", 0), 0u);
    EXPECT_EQ(Only(dump, "C|")[4].rfind("C|1|1|a1|", 0), 0u);
    EXPECT_EQ(Only(dump, "I|")[0].rfind("I|1|", 0), 0u);

    Writer->SetOptions(Writer->Options() - TQoOptions{soMergeData});
    Writer->SetTemplateFile(templateFile);
    Writer->SetFileName(Scratch / "from-template.docx");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    dump = Dump(Writer->FileName());
    EXPECT_NE(dump[0].find("Quarterly figures"), std::string::npos);
    EXPECT_EQ(Only(dump, "T|").size(), 2u);
    EXPECT_NE(Only(dump, "Y|")[0].find("Memo Style"), std::string::npos);
}

// The document is protected; the password itself is in no part of the file.
TEST_F(WordWriter, APasswordProtectsTheDocumentAndIsNotInTheFile) {
    TwoColumns(1);
    Writer->SetPassword("s3cret-Passw0rd");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Only(Dump(Writer->FileName()), "X|"), TLines{"X|readOnly|1|hash"});
    int status = 0;
    const std::string found = wordtest::RunProgram(
        {wordtest::SystemPython, "-c",
         "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
         "print(sum(sys.argv[2].encode() in z.read(n) for n in z.namelist()))",
         Writer->FileName(), "s3cret-Passw0rd"},
        status);
    EXPECT_EQ(found, "0\n");
    // Nor is it written to a form file with the component.
    EXPECT_FALSE(platform::IsStoredProp(Writer.get(), "Password"));
    EXPECT_TRUE(platform::IsStoredProp(Writer.get(), "TemplateFile"));
}

// Two records per file: three documents, each with its own table of the title row and its
// records; the word processor started for each file is quit after it.
TEST_F(WordWriter, RowsPerFileSplitsTheRunIntoNumberedDocuments) {
    TwoColumns(5);
    Writer->SetAddTitle(true);
    Writer->SetRowsPerFile(2);
    Writer->GetFooter()->Add("end");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    struct File {
        const char* Name;
        const char* Table;
        const char* FirstRecord;
    };
    for (const File& f : {File{"out.docx", "T|3|2|", "C|2|1|a1|"}, File{"out001.docx", "T|3|2|", "C|2|1|a3|"},
                          File{"out002.docx", "T|2|2|", "C|2|1|a5|"}}) {
        SCOPED_TRACE(f.Name);
        const TLines dump = Dump(Scratch / f.Name);
        ASSERT_EQ(Only(dump, "T|").size(), 1u);
        EXPECT_EQ(Only(dump, "T|")[0].rfind(f.Table, 0), 0u) << Only(dump, "T|")[0];
        EXPECT_EQ(Only(dump, "C|")[2].rfind(f.FirstRecord, 0), 0u);
        EXPECT_EQ(Only(dump, "P|LEFT|end").size(), 1u);
    }
    EXPECT_FALSE(WordIsRunning());
}

// Margins in every unit; the orientation only where the document's own is not kept.
TEST_F(WordWriter, MarginsAreSetInEachMeasureAndTheOrientationUnlessDefaultsAreKept) {
    struct Case {
        const char* Name;
        TTbnMeasure Measure;
        float Value;
        bool UseDefault;
        TTbnOrientation Orientation;
        const char* Top;  // twips, "-" for the document's own
        const char* Page;
    };
    const Case cases[] = {
        {"36 points", emPoint, 36, false, emDefault, "720", "PORTRAIT"},
        {"one inch, landscape", emInch, 1, false, emLandscape, "1440", "LANDSCAPE"},
        {"two centimetres, portrait", emCentimeters, 2, false, emPortrait, "1134", "PORTRAIT"},
        {"three picas", emPicas, 3, false, emDefault, "720", "PORTRAIT"},
        {"a margin of 0 is not set", emPoint, 0, false, emDefault, "-", "PORTRAIT"},
        {"defaults kept", emInch, 1, true, emLandscape, "-", "PORTRAIT"},
    };
    TwoColumns(1);
    std::string defaultTop;
    {
        Writer->Execute();
        const std::string section = Only(Dump(Writer->FileName()), "S|")[0];
        std::vector<std::string> parts;
        std::istringstream in(section);
        for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
        defaultTop = parts.at(4);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTbnPageSetup setup;
        setup.SetMeasure(c.Measure);
        setup.SetUseDefault(c.UseDefault);
        setup.SetTopMargin(c.Value);
        setup.SetOrientation(c.Orientation);
        Writer->SetPageSetup(&setup);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        const std::string section = Only(Dump(Writer->FileName()), "S|")[0];
        std::vector<std::string> parts;
        std::istringstream in(section);
        for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
        EXPECT_EQ(parts.at(1), c.Page);
        EXPECT_EQ(parts.at(4), std::string(c.Top) == "-" ? defaultTop : std::string(c.Top));
    }
}

// Font styles, font colours and backgrounds by the word processor's colour index.
TEST_F(WordWriter, ColorsAndFontsHighlightByColourIndex) {
    TTbnColumn* a = AddColumn("A");
    TTbnColumn* b = AddColumn("B");
    a->Title()->SetColor(platform::clSilver);
    a->Title()->Font()->SetStyle(platform::TFontStyles{platform::TFontStyle::fsBold});
    a->SetColor(platform::clWhite);
    a->Font()->SetColor(platform::clRed);
    b->SetColor(0x123456);
    b->Font()->SetStyle(platform::TFontStyles{platform::TFontStyle::fsItalic, platform::TFontStyle::fsUnderline});
    Rows.push_back({"x", "y"});
    Writer->SetAddTitle(true);
    Writer->SetOptions(Writer->Options() + TQoOptions{soColorsFonts});
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const TLines cells = Only(Dump(Writer->FileName()), "C|");
    ASSERT_EQ(cells.size(), 4u);
    const std::string font = "f" + a->Font()->Name();
    EXPECT_EQ(cells[0], "C|1|1|A|-|b,h16,c000000," + font + "|0");
    EXPECT_EQ(cells[2], "C|2|1|x|-|h8,cFF0000," + font + "|0");
    EXPECT_EQ(cells[3], "C|2|2|y|-|i,u,c000000," + font + "|0");

    Writer->SetOptions(Writer->Options() - TQoOptions{soColorsFonts});
    Writer->Execute();
    EXPECT_EQ(Only(Dump(Writer->FileName()), "C|")[0], "C|1|1|A|-||0");
}

// A picture text that is no bitmap fails the run at that cell: what came before and the
// footer are saved, no temporary picture file is left and the word processor is quit.
TEST_F(WordWriter, APictureThatIsNoBitmapFailsTheRunAndKeepsWhatWasWritten) {
    AddColumn("Name");
    AddColumn("Picture", 10, ctGraphic);
    Rows = {{"one", wordtest::Bmp(4, 4, 1)}, {"two", std::string("GIF89a, not a bitmap")}, {"three", wordtest::Bmp(4, 4, 2)}};
    Writer->GetFooter()->Add("footer line");
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error of data export.: Row 2, column 2: Bitmap image is not valid"});
    const TLines dump = Dump(Writer->FileName());
    const TLines cells = Only(dump, "C|");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].rfind("C|1|1|one|", 0), 0u);
    EXPECT_EQ(cells[1].substr(cells[1].size() - 2), "|1");
    EXPECT_EQ(cells[2].rfind("C|2|1|two|", 0), 0u);
    EXPECT_EQ(cells[3], "C|2|2||-||0");
    EXPECT_EQ(Only(dump, "P|LEFT|footer line").size(), 1u);
    EXPECT_EQ(Temp.FileCount(), 0);
    EXPECT_FALSE(WordIsRunning());
}

// A run that fails over a file it was to replace leaves that file byte for byte and says so;
// over a file it appends to, the old content and the rows written so far are saved.
TEST_F(WordWriter, AFailedRunKeepsTheFileItWasToReplace) {
    AddColumn("Name");
    AddColumn("Picture", 10, ctGraphic);
    struct TCase {
        const char* Name;
        bool BadPicture;  // else a cell handler raises at the third record
    };
    for (const TCase& c : {TCase{"bad picture", true}, TCase{"handler", false}}) {
        SCOPED_TRACE(c.Name);
        Boxes.Requests.clear();
        Rows = {{"one", wordtest::Bmp(4, 4, 1)}, {"two", wordtest::Bmp(4, 4, 2)},
                {"three", c.BadPicture ? std::string("GIF89a, not a bitmap") : wordtest::Bmp(4, 4, 3)}};
        Writer->SetOnGetCellParams([&](platform::TObject*, platform::TField*, std::string& text, platform::TFont*,
                                       platform::TAlignment&, platform::TColor&, TCellType&) {
            if (!c.BadPicture && text == "three") throw platform::Exception("the data source went away");
        });
        const std::string old = "an earlier export, not even a document";
        wordtest::WriteFile(Writer->FileName(), old);
        Writer->Execute();
        EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
        EXPECT_EQ(wordtest::ReadFile(Writer->FileName()), old);
        ASSERT_EQ(Boxes.Requests.size(), 1u);
        EXPECT_NE(BoxTexts()[0].find("The file " + Writer->FileName() + " was not replaced"), std::string::npos)
            << BoxTexts()[0];
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Scratch.Path()), {}), 2) << "a file was left";
        EXPECT_EQ(Temp.FileCount(), 0);
        EXPECT_FALSE(WordIsRunning());
    }

    // Appended to, the file keeps its old rows and gets those written before the failure.
    Writer->SetOnGetCellParams(nullptr);
    Rows = {{"one", wordtest::Bmp(4, 4, 1)}};
    std::filesystem::remove(Writer->FileName());
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted);
    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
    Rows = {{"two", wordtest::Bmp(4, 4, 2)}, {"three", std::string("not a bitmap")}};
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    const TLines cells = Only(Dump(Writer->FileName()), "C|");
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0].rfind("C|1|1|one|", 0), 0u);
    EXPECT_EQ(cells[2].rfind("C|1|1|two|", 0), 0u);
    EXPECT_EQ(cells[4].rfind("C|2|1|three|", 0), 0u);
}

// A read-only target is refused before the word processor starts; the file stays.
TEST_F(WordWriter, AReadOnlyTargetIsRefusedBeforeTheRun) {
    TwoColumns(2);
    wordtest::WriteFile(Writer->FileName(), "read-only");
    ::chmod(Writer->FileName().c_str(), 0444);
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error of data export.: Cannot create file " + Writer->FileName() +
                                                   ": the file is read-only"});
    EXPECT_EQ(wordtest::ReadFile(Writer->FileName()), "read-only");
    EXPECT_FALSE(WordIsRunning());
}

// A template that cannot be opened: the run fails, no document is made and the word
// processor started for it is quit.
TEST_F(WordWriter, ADocumentThatCannotBeOpenedLeavesNoWordProcessorRunning) {
    TwoColumns(1);
    Writer->SetTemplateFile(Scratch / "missing.dotx");
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(Writer->FileName()));
    EXPECT_FALSE(WordIsRunning());
    // The next run starts afresh.
    Writer->SetTemplateFile("");
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    EXPECT_FALSE(WordIsRunning());
}

// Saved to a stream of the application's, the footer lines reach the document once.
TEST_F(WordWriter, SavingToAnApplicationsStreamWritesEachFooterLineOnce) {
    TwoColumns(2);
    Writer->GetFooter()->Add("only once");
    platform::TMemoryStream stream;
    Writer->SaveToStream(&stream);
    EXPECT_EQ(stream.Size(), 0);
    const TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Only(dump, "P|LEFT|only once").size(), 1u);
    EXPECT_EQ(Only(dump, "T|")[0].rfind("T|2|2|", 0), 0u);
}

// The reversed layout with header lines and the tabular form stay inside their tables.
TEST_F(WordWriter, TheReversedAndTabularLayoutsFillTablesOfTheirOwnShape) {
    TwoColumns(3);
    Writer->GetHeader()->Add("h1");
    Writer->GetHeader()->Add("h2");
    Writer->SetAddTitle(true);
    Writer->SetLayout(elReversedColumnar);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    TLines dump = Dump(Writer->FileName());
    EXPECT_EQ(Only(dump, "P|LEFT|h").size(), 2u);
    EXPECT_EQ(Only(dump, "T|")[0].rfind("T|2|4|", 0), 0u) << Only(dump, "T|")[0];
    TLines cells = Only(dump, "C|");
    ASSERT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[0].rfind("C|1|1|A|", 0), 0u);
    EXPECT_EQ(cells[3].rfind("C|1|4|a3|", 0), 0u);
    EXPECT_EQ(cells[7].rfind("C|2|4|b3|", 0), 0u);

    Writer->SetLayout(elTabularForm);
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    dump = Dump(Writer->FileName());
    // Per record a line per column and one empty line after it.
    EXPECT_EQ(Only(dump, "T|")[0].rfind("T|8|2|", 0), 0u) << Only(dump, "T|")[0];
    cells = Only(dump, "C|");
    ASSERT_EQ(cells.size(), 16u);
    EXPECT_EQ(cells[0].rfind("C|1|1|A|", 0), 0u);
    EXPECT_EQ(cells[1].rfind("C|1|2|a1|", 0), 0u);
    EXPECT_EQ(cells[3].rfind("C|2|2|b1|", 0), 0u);
    EXPECT_EQ(cells[6].rfind("C|4|1|A|", 0), 0u);
    EXPECT_EQ(cells[7].rfind("C|4|2|a2|", 0), 0u);
}

// No visible column: no table, the header and footer lines still become paragraphs.
TEST_F(WordWriter, WithoutVisibleColumnsNoTableIsMadeAndTheLinesAreKept) {
    AddColumn("A")->SetVisible(false);
    Rows.push_back({"x"});
    Writer->GetHeader()->Add("head");
    Writer->GetFooter()->Add("foot");
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const TLines dump = Dump(Writer->FileName());
    EXPECT_TRUE(Only(dump, "T|").empty());
    EXPECT_EQ(Only(dump, "P|LEFT|head").size(), 1u);
    EXPECT_EQ(Only(dump, "P|LEFT|foot").size(), 1u);
}

// The six borders of the table: the three vertical ones with soColLines, the three horizontal
// ones with soRowLines, each pair of options apart from the other.
TEST_F(WordWriter, ColumnAndRowLinesDrawThreeBordersEach) {
    TwoColumns(2);
    struct Case {
        const char* File;
        TQoOptions Lines;
        const char* Borders;
    };
    const Case cases[] = {
        {"none.docx", TQoOptions{}, "B|000|000"},
        {"columns.docx", TQoOptions{soColLines}, "B|111|000"},
        {"rows.docx", TQoOptions{soRowLines}, "B|000|111"},
        {"both.docx", TQoOptions{soColLines, soRowLines}, "B|111|111"},
    };
    const TQoOptions others = Writer->Options() - TQoOptions{soColLines, soRowLines};
    std::vector<std::string> files;
    for (const Case& c : cases) {
        Writer->SetOptions(others + c.Lines);
        Writer->SetFileName(Scratch / c.File);
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        files.push_back(Writer->FileName());
    }
    const std::map<std::string, TLines> layouts = Layouts(files);
    for (const Case& c : cases) EXPECT_EQ(Only(layouts.at(c.File), "B|"), TLines{c.Borders}) << c.File;
}

// AutoFitColumns fits the columns to what they hold, inside the page's text width; without it
// the table keeps the fixed widths of its entries.
TEST_F(WordWriter, AutoFitColumnsFitsTheColumnsToTheirContents) {
    AddColumn("Code", 30);
    AddColumn("Description", 30);
    Rows = {{"A1", "a description far longer than any code of the other column"}, {"B2", "short"}};
    std::vector<std::string> files;
    for (const bool fit : {false, true}) {
        Writer->SetAutoFitColumns(fit);
        Writer->SetFileName(Scratch / (fit ? "fitted.docx" : "fixed.docx"));
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
        files.push_back(Writer->FileName());
    }
    const std::map<std::string, TLines> layouts = Layouts(files);
    EXPECT_EQ(Only(layouts.at("fixed.docx"), "W|"), TLines{"W|dxa|fixed|2400,2400"});

    const TLines fitted = layouts.at("fitted.docx");
    ASSERT_EQ(Only(fitted, "W|").size(), 1u);
    EXPECT_EQ(Only(fitted, "W|")[0].rfind("W|auto|-|", 0), 0u) << Only(fitted, "W|")[0];
    const std::vector<int> widths = Numbers(Only(fitted, "W|")[0], 3);
    ASSERT_EQ(widths.size(), 2u);
    const std::vector<int> page = Numbers(Only(fitted, "S|")[0], 2);  // width, height, margins
    ASSERT_EQ(page.size(), 6u);
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[0], 2400) << "the code column is narrower than its fixed width";
    EXPECT_LE(widths[0] + widths[1], page[0] - page[4] - page[5]);
}

// All four margins in each unit, each on its own side, with the page turned either way; the
// page's size follows its orientation.
TEST_F(WordWriter, FourMarginsInEachMeasureAndBothOrientations) {
    struct Case {
        const char* Name;
        TTbnMeasure Measure;
        float Top, Bottom, Left, Right;
        const char* Twips;  // top|bottom|left|right
    };
    const Case cases[] = {
        {"points", emPoint, 36, 48, 60, 72, "720|960|1200|1440"},
        {"inches", emInch, 0.5f, 0.75f, 1, 1.25f, "720|1080|1440|1800"},
        {"centimetres", emCentimeters, 1, 2, 3, 4, "567|1134|1701|2268"},
        {"picas", emPicas, 3, 4, 5, 6, "720|960|1200|1440"},
    };
    TwoColumns(1);
    std::vector<std::string> files;
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        for (const TTbnOrientation orientation : {emPortrait, emLandscape}) {
            const bool landscape = orientation == emLandscape;
            TTbnPageSetup setup;
            setup.SetUseDefault(false);
            setup.SetMeasure(c.Measure);
            setup.SetTopMargin(c.Top);
            setup.SetBottomMargin(c.Bottom);
            setup.SetLeftMargin(c.Left);
            setup.SetRightMargin(c.Right);
            setup.SetOrientation(orientation);
            Writer->SetPageSetup(&setup);
            Writer->SetFileName(Scratch / (std::string(c.Name) + (landscape ? "-landscape" : "-portrait") + ".docx"));
            Writer->Execute();
            ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << c.Name << testing::PrintToString(BoxTexts());
            files.push_back(Writer->FileName());
            // The stand-in's new document is a Letter page.
            expected.push_back(std::string(landscape ? "S|LANDSCAPE|15840|12240|" : "S|PORTRAIT|12240|15840|") +
                               c.Twips);
        }
    }
    const std::map<std::string, TLines> layouts = Layouts(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = platform::ExtractFileName(files[i]);
        EXPECT_EQ(Only(layouts.at(name), "S|"), TLines{expected[i]}) << name;
    }
}

// Each footer line keeps the alignment it was given; none re-aligns the table or the lines
// before it, and an empty line is an empty paragraph of its own.
TEST_F(WordWriter, FooterLinesKeepTheirOwnAlignment) {
    TwoColumns(1);
    Writer->GetColumns()->GetColumn(0)->SetAlignment(platform::taRightJustify);
    Writer->GetHeader()->Add("head");
    for (const char* line : {"centred", "", "right", "left"}) Writer->GetFooter()->Add(line);
    Writer->SetOnGetCellParams([](platform::TObject*, platform::TField* field, std::string& text, platform::TFont*,
                                  platform::TAlignment& alignment, platform::TColor&, TCellType&) {
        if (field != nullptr || text.rfind('a', 0) == 0 || text.rfind('b', 0) == 0) return;
        if (text == "centred") alignment = platform::taCenter;
        if (text.empty() || text == "right") alignment = platform::taRightJustify;
    });
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const TLines dump = Dump(Writer->FileName());
    ASSERT_GE(dump.size(), 8u);
    EXPECT_EQ(dump[0], "P|LEFT|head");
    EXPECT_EQ(dump[1].rfind("T|1|2|", 0), 0u) << dump[1];
    EXPECT_EQ(dump[2], "C|1|1|a1|RIGHT||0");
    EXPECT_EQ(dump[3], "C|1|2|b1|-||0");
    EXPECT_EQ(TLines(dump.begin() + 4, dump.begin() + 8),
              (TLines{"P|CENTER|centred", "P|RIGHT|", "P|RIGHT|right", "P|LEFT|left"}));
}

TEST(TbnPageSetup, AssignCopiesEveryValueAndRefusesOtherSources) {
    TTbnPageSetup source;
    source.SetMeasure(emCentimeters);
    source.SetUseDefault(false);
    source.SetTopMargin(1);
    source.SetBottomMargin(2);
    source.SetLeftMargin(3);
    source.SetRightMargin(4);
    source.SetTableWidth(5);
    source.SetOrientation(emLandscape);
    TTabulonToWord writer(nullptr);
    writer.SetPageSetup(&source);
    const TTbnPageSetup* copy = writer.PageSetup();
    EXPECT_NE(copy, &source);
    EXPECT_EQ(copy->Measure(), emCentimeters);
    EXPECT_FALSE(copy->UseDefault());
    EXPECT_EQ(copy->TopMargin(), 1);
    EXPECT_EQ(copy->BottomMargin(), 2);
    EXPECT_EQ(copy->LeftMargin(), 3);
    EXPECT_EQ(copy->RightMargin(), 4);
    EXPECT_EQ(copy->TableWidth(), 5);
    EXPECT_EQ(copy->Orientation(), emLandscape);
    platform::TStringList other;
    EXPECT_THROW(writer.PageSetup()->Assign(&other), platform::Exception);
    EXPECT_EQ(writer.PageSetup()->Measure(), emCentimeters);
}

TEST(TabulonToWord, DefaultsAndHelpers) {
    TTabulonToWord writer(nullptr);
    EXPECT_EQ(writer.TableType(), teWord);
    EXPECT_EQ(writer.Extension(), ".DOC");
    EXPECT_EQ(platform::ExtractFileName(writer.FileName()), "Tabulon.DOC");
    EXPECT_FALSE(writer.UseCurrentInstance());
    EXPECT_FALSE(writer.AutoFitColumns());
    EXPECT_TRUE(writer.PageSetup()->UseDefault());
    EXPECT_EQ(writer.PageSetup()->Measure(), emPoint);
    EXPECT_EQ(writer.PageSetup()->Orientation(), emDefault);
    EXPECT_FLOAT_EQ(writer.GetMeasureMargin(emInch, 1), 72);
    EXPECT_FLOAT_EQ(writer.GetMeasureMargin(emCentimeters, 2), 56.7f);
    EXPECT_FLOAT_EQ(writer.GetMeasureMargin(emPoint, 12.5f), 12.5f);
    EXPECT_EQ(TTabulonToWord::GetColorIndex(platform::clBlack), 1);
    EXPECT_EQ(TTabulonToWord::GetColorIndex(platform::clSilver), 16);
    EXPECT_EQ(TTabulonToWord::GetColorIndex(platform::clWhite), 8);
    EXPECT_EQ(TTabulonToWord::GetColorIndex(platform::clWindowText), 1);
    EXPECT_EQ(TTabulonToWord::GetColorIndex(0x123456), 0);
    EXPECT_EQ(WordAlignments[static_cast<int>(platform::taCenter)], 1);
    EXPECT_EQ(WordAlignments[static_cast<int>(platform::taRightJustify)], 2);
}
