// The cell-writer framework through a writer that records every write call: the calls of one
// file in order, the row and column numbers of every kind of cell in the three layouts,
// rejected records, split runs and their file names, empty sources, cancel, merging, the
// flush of file streams, the OEM conversion, a caller's own stream, refused second runs and
// the published properties.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "library/core/ExCnst.h"
#include "library/writers/Tbn2Cell.h"
#include "platform/classes/Stream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/TempFile.h"
#include "tests/library/core/PublishedList.h"
#include "tests/library/writers/RecordingWriter.h"
#include "tests/platform/db/DbFixtures.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/Expect.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using writerstest::TCell;
using writerstest::TCellEngine;
using writerstest::TRecordingWriter;

namespace {

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Only(const std::vector<std::string>& log, std::initializer_list<std::string> prefixes) {
    std::vector<std::string> lines;
    for (const std::string& line : log)
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                break;
            }
    return lines;
}

// A recording writer over a recording engine of two records and the columns A (width 10) and
// B (width 20), titled "TA" and "TB"; no option set, no window, output in a folder of its own.
struct CellFixture : testing::Test {
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    std::unique_ptr<TCellEngine> Engine = std::make_unique<TCellEngine>(nullptr);
    std::unique_ptr<TRecordingWriter> Writer = std::make_unique<TRecordingWriter>(nullptr);
    std::string Dir;

    CellFixture() {
        std::string pattern = platform::GetTempPath() + "cellXXXXXX";
        Dir = mkdtemp(pattern.data());
        Engine->Count = 2;
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetOptions({});
        Writer->SetFileName(Dir + "/out.rec");
        AddColumn("A", 10);
        AddColumn("B", 20);
    }
    ~CellFixture() override { std::filesystem::remove_all(Dir); }

    TTbnColumn* AddColumn(const std::string& name, int width) {
        TTbnColumn* column = Writer->GetColumns()->Add();
        column->SetFieldName(name);
        column->SetWidth(width);
        column->Title()->SetCaption("T" + name);
        return column;
    }
    void Lines(platform::TStrings* list, std::initializer_list<std::string> lines) {
        list->Clear();
        for (const std::string& line : lines) list->Add(line);
    }
    void Option(TQoOption option) { Writer->SetOptions(Writer->Options() + TQoOptions{option}); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

using CellWriter = CellFixture;

}  // namespace

TEST_F(CellWriter, OneFileGetsItsCallsInOrder) {
    Lines(Writer->GetHeader(), {"H0"});
    Lines(Writer->GetFooter(), {"F0"});
    Writer->SetAddTitle(true);
    Option(soBlankRowAfterCaptions);
    Writer->GetColumns()->GetColumn(1)->SetVisible(false);
    TTbnColumn* constant = AddColumn("const", 5);
    constant->SetColumnKind(ckConstant);
    constant->SetDataType(ctInteger);
    Writer->Execute();

    const std::string file = Dir + "/out.rec";
    const std::vector<std::string> expected = {
        "Create " + file, "FileBegin", "Dimensions 4 3", "ColWidth 0 10", "ColWidth 1 5",
        "Header", "RowStart S", "Data 0 1 H0", "RowEnd S",
        "DataBegin",
        "RowStart S", "Data 1 0 TA", "Data 1 1 Tconst", "RowEnd S",
        "RowStart S", "Data 2 0 ", "Data 2 1 ", "RowEnd S",
        "RowStart D", "Data 3 0 r0c0", "Data 3 1 const", "RowEnd D",
        "RowStart D", "Data 4 0 r1c0", "Data 4 1 const", "RowEnd D",
        "Close", "Footer", "DataEnd", "RowStart S", "Data 5 1 F0", "RowEnd S", "FileEnd"};
    EXPECT_EQ(Writer->Log, expected);
    EXPECT_TRUE(platform::FileExists(file));
    EXPECT_EQ(Writer->FStream, nullptr);

    std::vector<std::string> engine = {"RecordCount", "DisableControls", "SavePosition", "First", "RecordCount"};
    for (int record = 0; record < 2; ++record) {
        engine.insert(engine.end(), {"Eof", "IsDataRow", "FindFieldByColumn", "GetFieldValue", "DataTypeByColumn",
                                     "ApplyCellColors " + std::to_string(record) + " 0",
                                     "ApplyCellColors " + std::to_string(record) + " 1", "Next"});
    }
    engine.insert(engine.end(), {"Eof", "RestorePosition", "EnableControls"});
    EXPECT_EQ(Engine->Log, engine);

    // What each kind of cell carries besides its place.
    const std::vector<TCell>& cells = Writer->Cells;
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_FALSE(cells[0].InData);  // header line
    EXPECT_EQ(cells[0].Color, platform::clWhite);
    EXPECT_EQ(cells[0].CellType, ctString);
    EXPECT_TRUE(cells[1].InData);  // title
    EXPECT_EQ(cells[1].Color, platform::clSilver);
    EXPECT_EQ(cells[1].CellType, ctString);
    EXPECT_EQ(cells[3].CellType, ctBlank);  // blank under the titles
    EXPECT_EQ(cells[3].Alignment, platform::taCenter);
    EXPECT_FALSE(cells[3].HasFont);
    EXPECT_TRUE(cells[5].HasFont);  // value
    EXPECT_EQ(cells[5].CellType, ctString);
    EXPECT_EQ(cells[6].Field, nullptr);  // constant
    EXPECT_EQ(cells[6].CellType, ctInteger);
    EXPECT_FALSE(cells[9].InData);  // footer line
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 1 + 2 + 2 + 1);
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
}

namespace {

struct LayoutCase {
    const char* Name;
    TTbnLayout Layout;
    int HeaderLines;
    bool Blank;  // soBlankRowAfterCaptions
    int Records;
    int FooterLines;
    TTableTypeExport TableType;
    std::vector<std::string> Dimensions;  // "Dimensions" and "ColWidth" lines
    std::vector<std::string> Data;
    int DataRowFrames;  // RowStart D
};

std::vector<std::string> ColumnarData() {
    std::vector<std::string> data = {"Data 0 1 h0", "Data 1 1 h1", "Data 2 1 h2", "Data 3 0 TA",
                                     "Data 3 1 TB", "Data 4 0 ",   "Data 4 1 "};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 2; ++c)
            data.push_back("Data " + std::to_string(5 + r) + " " + std::to_string(c) + " r" + std::to_string(r) + "c" +
                           std::to_string(c));
    data.insert(data.end(), {"Data 15 1 f0", "Data 16 1 f1"});
    return data;
}

std::vector<std::string> ReversedData() {
    std::vector<std::string> data = {"Data 0 0 TA", "Data 1 0 TB"};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            data.push_back("Data " + std::to_string(c) + " " + std::to_string(r + 1) + " r" + std::to_string(r) + "c" +
                           std::to_string(c));
    return data;
}

const LayoutCase LayoutCases[] = {
    {"columnar: header, title, blank row, footer", elColumnar, 3, true, 10, 2, teParadox,
     {"Dimensions 12 3", "ColWidth 0 10", "ColWidth 1 20"}, ColumnarData(), 10},
    {"reversed: title, three records", elReversedColumnar, 0, false, 3, 0, teParadox,
     {"Dimensions 2 5", "ColWidth 0 20", "ColWidth 1 20", "ColWidth 2 20", "ColWidth 3 20", "ColWidth 4 20"},
     ReversedData(), 3},
    {"tabular: title, two records", elTabularForm, 0, false, 2, 0, teParadox,
     {"Dimensions 6 2", "ColWidth 0 20", "ColWidth 1 20"},
     {"Data 0 0 TA", "Data 0 1 r0c0", "Data 1 0 TB", "Data 1 1 r0c1", "Data 3 0 TA", "Data 3 1 r1c0", "Data 4 0 TB",
      "Data 4 1 r1c1"},
     4},
    {"tabular text: header, caption and blank cell, empty line, footer", elTabularForm, 1, true, 2, 1, teText,
     {"Dimensions 8 3", "ColWidth 0 20", "ColWidth 1 20", "ColWidth 2 20"},
     {"Data 0 1 h0", "Data 1 0 TA", "Data 1 1 ", "Data 1 2 r0c0", "Data 2 0 TB", "Data 2 1 ", "Data 2 2 r0c1",
      "Data 5 0 TA", "Data 5 1 ", "Data 5 2 r1c0", "Data 6 0 TB", "Data 6 1 ", "Data 6 2 r1c1", "Data 3 1 f0"},
     6},
};

}  // namespace

TEST_F(CellWriter, EachLayoutNumbersItsRowsAndColumns) {
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.Name);
        Writer->Log.clear();
        Engine->Log.clear();
        Writer->SetTableType(c.TableType);
        Writer->SetFileName(Dir + "/out.rec");
        Writer->SetLayout(c.Layout);
        Writer->SetAddTitle(true);
        Writer->SetOptions(c.Blank ? TQoOptions{soBlankRowAfterCaptions} : TQoOptions{});
        Writer->GetHeader()->Clear();
        for (int i = 0; i < c.HeaderLines; ++i) Writer->GetHeader()->Add("h" + std::to_string(i));
        Writer->GetFooter()->Clear();
        for (int i = 0; i < c.FooterLines; ++i) Writer->GetFooter()->Add("f" + std::to_string(i));
        Engine->Count = c.Records;
        Writer->Execute();

        EXPECT_EQ(Only(Writer->Log, {"Dimensions", "ColWidth"}), c.Dimensions);
        EXPECT_EQ(Writer->DataLines(), c.Data);
        EXPECT_EQ(std::count(Writer->Log.begin(), Writer->Log.end(), "RowStart D"), c.DataRowFrames);
        EXPECT_EQ(std::count(Writer->Log.begin(), Writer->Log.end(), "RowEnd D"), c.DataRowFrames);
        EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    }
}

TEST_F(CellWriter, RowColoursAndEngineRowsFollowTheRowNumbers) {
    // Header 3 lines, title, blank row, ten records, two footer lines: the style is asked for
    // rows 0-2 (header), 4 (titles), 5 (blank row) and 6-15 (records); odd rows take the odd
    // colour. The engine is asked for rows 0 to 9.
    Writer->ExportStyle()->SetStyle(esBrick);
    Writer->ExportStyle()->SetOddColor(0x000001);
    Writer->ExportStyle()->SetEvenColor(0x000002);
    Lines(Writer->GetHeader(), {"h0", "h1", "h2"});
    Lines(Writer->GetFooter(), {"f0", "f1"});
    Writer->SetAddTitle(true);
    Option(soBlankRowAfterCaptions);
    Engine->Count = 10;
    Writer->Execute();

    const auto colour = [](int row) { return row % 2 == 1 ? platform::TColor(1) : platform::TColor(2); };
    std::vector<platform::TColor> expected = {colour(0), colour(1), colour(2), colour(4), colour(4), colour(5), colour(5)};
    for (int r = 0; r < 10; ++r) expected.insert(expected.end(), {colour(6 + r), colour(6 + r)});
    expected.insert(expected.end(), {platform::clWhite, platform::clWhite});
    std::vector<platform::TColor> actual;
    for (const TCell& cell : Writer->Cells) actual.push_back(cell.Color);
    EXPECT_EQ(actual, expected);

    std::vector<std::string> rows;
    for (int r = 0; r < 10; ++r)
        rows.insert(rows.end(), {"ApplyCellColors " + std::to_string(r) + " 0", "ApplyCellColors " + std::to_string(r) + " 1"});
    EXPECT_EQ(Only(Engine->Log, {"ApplyCellColors"}), rows);
}

TEST_F(CellWriter, ARejectedRecordLeavesItsRowEmpty) {
    Writer->ExportStyle()->SetStyle(esBrick);
    Writer->ExportStyle()->SetOddColor(0x000001);
    Writer->ExportStyle()->SetEvenColor(0x000002);
    Writer->SetAddTitle(true);
    Engine->Count = 3;
    int before = 0;
    int after = 0;
    std::vector<int> progress;
    Writer->SetOnBeforeRecord([&](platform::TObject*, bool& accept) { accept = before++ != 1; });
    Writer->SetOnAfterRecord([&](platform::TObject*, bool&) { ++after; });
    Writer->SetOnProgress([&](platform::TObject*, int current, int, bool&) { progress.push_back(current); });
    Writer->Execute();

    EXPECT_EQ(Writer->DataLines(), (std::vector<std::string>{"Data 0 0 TA", "Data 0 1 TB", "Data 1 0 r0c0",
                                                             "Data 1 1 r0c1", "Data 3 0 r2c0", "Data 3 1 r2c1"}));
    EXPECT_EQ(progress, (std::vector<int>{0, 1, 3}));  // the last one is the after phase's
    EXPECT_EQ(after, 3);
    // The style rows 2 and 3 of the written records.
    EXPECT_EQ(Writer->Cells[2].Color, platform::TColor(2));
    EXPECT_EQ(Writer->Cells[4].Color, platform::TColor(1));
    EXPECT_EQ(Only(Engine->Log, {"ApplyCellColors"}),
              (std::vector<std::string>{"ApplyCellColors 0 0", "ApplyCellColors 0 1", "ApplyCellColors 2 0",
                                        "ApplyCellColors 2 1"}));
    EXPECT_EQ(std::count(Engine->Log.begin(), Engine->Log.end(), "GetFieldValue"), 4);
    EXPECT_EQ(std::count(Engine->Log.begin(), Engine->Log.end(), "Next"), 3);
}

TEST_F(CellWriter, RowsPerFileSplitsTheRunIntoNumberedFiles) {
    Writer->SetFileName(Dir + "/data.doc");
    Writer->SetRowsPerFile(2);
    Writer->WriteTexts = true;
    Writer->SetAddTitle(true);
    Lines(Writer->GetHeader(), {"h"});
    Lines(Writer->GetFooter(), {"f"});
    Engine->Count = 5;
    Writer->SetOnGetFileName([&](platform::TObject*, int number, std::string& name) {
        Writer->Log.push_back("GetFileName " + std::to_string(number) + " " + name);
    });
    Writer->Execute();

    const std::string d = Dir + "/data";
    EXPECT_EQ(Only(Writer->Log, {"GetFileName", "Create", "Dimensions", "Close"}),
              (std::vector<std::string>{"GetFileName 0 " + d + ".doc", "Create " + d + ".doc", "Dimensions 3 3",
                                        "Close", "GetFileName 1 " + d + "001.doc", "Create " + d + "001.doc",
                                        "Dimensions 3 3", "Close", "GetFileName 2 " + d + "002.doc",
                                        "Create " + d + "002.doc", "Dimensions 2 3", "Close"}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"data.doc", "data001.doc", "data002.doc"}));
    EXPECT_EQ(ReadFile(d + ".doc"), "h\nTA\nTB\nr0c0\nr0c1\nr1c0\nr1c1\nf\n");
    EXPECT_EQ(ReadFile(d + "001.doc"), "h\nTA\nTB\nr2c0\nr2c1\nr3c0\nr3c1\nf\n");
    EXPECT_EQ(ReadFile(d + "002.doc"), "h\nTA\nTB\nr4c0\nr4c1\nf\n");
    // Every file's first data row has the same number.
    std::vector<int> firstRows;
    for (const TCell& cell : Writer->Cells)
        if (cell.Text == "r0c0" || cell.Text == "r2c0" || cell.Text == "r4c0") firstRows.push_back(cell.Row);
    EXPECT_EQ(firstRows, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 1 + 1 + 5 + 1);
}

TEST_F(CellWriter, FileNumbersGrowPastThreeDigitsAndNamesWithoutExtensionGetThemAtTheEnd) {
    std::vector<std::string> names;
    Writer->SetOnGetFileName([&](platform::TObject*, int, std::string& name) { names.push_back(name); });
    Writer->SetRowsPerFile(1);
    Engine->Count = 101;
    Writer->SetFileName(Dir + "/data.doc");
    Writer->Execute();
    ASSERT_EQ(names.size(), 101u);
    EXPECT_EQ(names[1], Dir + "/data001.doc");
    EXPECT_EQ(names[99], Dir + "/data099.doc");
    EXPECT_EQ(names[100], Dir + "/data100.doc");

    // A table type without an extension keeps the name bare, and the number goes last.
    names.clear();
    Engine->Count = 2;
    Writer->SetFileName(Dir + "/data.doc");
    Writer->SetTableType(teClipboard);
    Writer->Execute();
    EXPECT_EQ(names, (std::vector<std::string>{Dir + "/data", Dir + "/data001"}));
}

TEST_F(CellWriter, AnEmptySourceWritesNothingUnlessExportIfEmpty) {
    Engine->Count = 0;
    Writer->SetAddTitle(true);
    Lines(Writer->GetHeader(), {"h"});
    Lines(Writer->GetFooter(), {"f0", "f1"});
    int fileNames = 0;
    Writer->SetOnGetFileName([&](platform::TObject*, int, std::string&) { ++fileNames; });

    Writer->SetExportIfEmpty(false);
    Writer->Execute();
    EXPECT_EQ(Writer->Log, std::vector<std::string>{"Close"});  // with no file begun it writes nothing
    EXPECT_EQ(fileNames, 0);
    EXPECT_EQ(Files(), std::vector<std::string>{});
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 0);
    EXPECT_EQ(Engine->Log, (std::vector<std::string>{"RecordCount", "DisableControls", "SavePosition", "First",
                                                     "RecordCount", "RestorePosition", "EnableControls"}));

    Writer->SetExportIfEmpty(true);
    Writer->Execute();
    EXPECT_EQ(Writer->DataLines(),
              (std::vector<std::string>{"Data 0 1 h", "Data 1 0 TA", "Data 1 1 TB", "Data 2 1 f0", "Data 3 1 f1"}));
    EXPECT_EQ(Only(Writer->Log, {"Dimensions"}), std::vector<std::string>{"Dimensions 1 3"});
    EXPECT_EQ(fileNames, 1);
    EXPECT_EQ(Files(), std::vector<std::string>{"out.rec"});
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 1 + 1 + 0 + 2);
}

// The run's last progress call comes after the record loop, while the engine is still there:
// a writing call from it must not start a second run.
TEST_F(CellWriter, SaveToStreamWithoutAStreamIsRefusedOutsideTheRecordLoop) {
    std::vector<std::string> refusals;
    Writer->SetOnProgress([&](platform::TObject*, int, int, bool&) {
        try {
            Writer->SaveToStream(nullptr);
            refusals.push_back("(not refused)");
        } catch (const platform::EInvalidOperation& e) {
            refusals.push_back(e.Message());
        }
    });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    ASSERT_EQ(refusals.size(), 3u);  // two records, then the end of the run
    for (const std::string& text : refusals) EXPECT_EQ(text, "The export is already in progress.");
    EXPECT_EQ(Files(), std::vector<std::string>{"out.rec"});
    EXPECT_EQ(std::count(Engine->Log.begin(), Engine->Log.end(), "First"), 1);
}

TEST_F(CellWriter, AbortFromOnProgressAtTheFirstRecordFinishesThatRecordAndTheFile) {
    Engine->Count = 3;
    Lines(Writer->GetFooter(), {"f"});
    int after = 0;
    Writer->SetOnProgress([](platform::TObject*, int current, int, bool& abort) { abort = current == 0; });
    Writer->SetOnAfterRecord([&](platform::TObject*, bool&) { ++after; });
    Writer->Execute();

    EXPECT_EQ(Writer->DataLines(), (std::vector<std::string>{"Data 0 0 r0c0", "Data 0 1 r0c1", "Data 1 1 f"}));
    EXPECT_EQ(Writer->Log.back(), "FileEnd");
    EXPECT_EQ(std::count(Engine->Log.begin(), Engine->Log.end(), "GetFieldValue"), 2);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(Writer->Statistic()->Result(), erCanceled);
}

TEST_F(CellWriter, AFileThatCannotBeMadeFailsTheRunAndTheEngineIsRestored) {
    Writer->SetFileName(Dir + "/missing/out.rec");
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_EQ(Writer->Log, (std::vector<std::string>{"Create " + Dir + "/missing/out.rec", "Close"}));
    EXPECT_EQ(Only(Engine->Log, {"RestorePosition", "EnableControls"}),
              (std::vector<std::string>{"RestorePosition", "EnableControls"}));
}

TEST_F(CellWriter, MergeAppendsOnlyWhenTheWriterSupportsIt) {
    struct Case {
        const char* Name;
        bool Supported;
        const char* Content;
    };
    for (const Case& c : {Case{"framework's answer: the file is made anew", false, "r0c0\nr0c1\nr1c0\nr1c1\n"},
                          Case{"a writer that merges: appended", true, "old\nr0c0\nr0c1\nr1c0\nr1c1\n"}}) {
        SCOPED_TRACE(c.Name);
        const std::string file = Dir + "/out.rec";
        std::ofstream(file) << "old\n";
        Writer->SetOptions({soMergeData});
        Writer->WriteTexts = true;
        Writer->MergeAnswer = c.Supported;
        Writer->Execute();
        EXPECT_EQ(ReadFile(file), c.Content);
    }
}

TEST_F(CellWriter, AFileStreamIsFlushedAfterEvery1025Rows) {
    // One header line and 2050 records: rows 1025 and 2050 (the header line counts) flush,
    // which starts the count anew; a stream that is no file is never flushed.
    Lines(Writer->GetHeader(), {"h"});
    Writer->GetColumns()->GetColumn(1)->SetVisible(false);
    Engine->Count = 2050;
    const auto flushes = [&] {
        std::vector<size_t> at;
        for (size_t i = 0; i < Writer->FlushCounts.size(); ++i)
            if (Writer->FlushCounts[i] == 0) at.push_back(i + 1);
        return at;
    };

    Writer->Execute();  // its own file
    EXPECT_EQ(flushes(), (std::vector<size_t>{1025, 2050}));
    EXPECT_EQ(Writer->FlushCounts.back(), 1);  // the footer-less file ends on row 2051

    Writer->FlushCounts.clear();
    {
        platform::TFileStream own(Dir + "/own.rec", platform::fmCreate);
        Writer->SaveToStream(&own);
    }
    EXPECT_EQ(flushes(), (std::vector<size_t>{1025, 2050}));

    Writer->FlushCounts.clear();
    platform::TMemoryStream memory;
    Writer->SaveToStream(&memory);
    EXPECT_EQ(flushes(), std::vector<size_t>{});
    EXPECT_EQ(Writer->FlushCounts.back(), 2051);
}

TEST_F(CellWriter, TheDosCodePageConvertsTextCellsButNoPictures) {
    Writer->SetCharacterSet(csASCII_MSDOS);
    Writer->SetAddTitle(true);
    Writer->GetColumns()->GetColumn(0)->Title()->SetCaption("Caf\u00e9");
    TTbnColumn* picture = AddColumn("\u00e9\xff", 0);
    picture->SetColumnKind(ckConstant);
    picture->SetDataType(ctGraphic);
    Lines(Writer->GetHeader(), {"Gr\u00f6\u00dfe"});
    Lines(Writer->GetFooter(), {"\u00fc"});
    Engine->Count = 1;
    Engine->Value = [](int, int) { return platform::Variant("\u00e9"); };
    Writer->Execute();

    EXPECT_EQ(Writer->DataLines(),
              (std::vector<std::string>{"Data 0 1 Gr\x94\xe1" "e", "Data 1 0 Caf\x82", "Data 1 1 TB",
                                        "Data 1 2 T\x82?", "Data 2 0 \x82", "Data 2 1 \x82",
                                        "Data 2 2 \u00e9\xff", "Data 3 1 \x81"}));

    // The tabular layout's captions are written as they stand.
    Writer->Log.clear();
    Writer->SetLayout(elTabularForm);
    Writer->Execute();
    EXPECT_EQ(Only(Writer->DataLines(), {"Data 1 0"}), std::vector<std::string>{"Data 1 0 Caf\u00e9"});
}

TEST_F(CellWriter, AGraphicFieldKeepsItsBytesUnderTheDosCodePage) {
    const std::string image("BM\xc3\xa9\xff", 5);
    auto ds = dbtest::MakeDataSet("cdsPics", {{"G", platform::ftGraphic, 0}, {"S", platform::ftString, 10}},
                                  {{image, "\u00e9"}});
    Writer->GetColumns()->Clear();
    AddColumn("G", 0);
    AddColumn("S", 0);
    Writer->SetColumnSource(csDataSet);
    Writer->SetDataSet(ds.get());
    Writer->SetCharacterSet(csASCII_MSDOS);
    Writer->Execute();
    ASSERT_EQ(Writer->Cells.size(), 2u);
    EXPECT_NE(Writer->Cells[0].Field, nullptr);
    EXPECT_EQ(Writer->Cells[0].Text, image);
    EXPECT_EQ(Writer->Cells[1].Text, "\x82");
}

TEST_F(CellWriter, ACallersStreamGetsTheWholeRunWithItsPhasesAndStaysOpen) {
    Writer->DataFormats()->SetDecimalSeparator('#');
    Writer->SetRowsPerFile(1);
    Writer->WriteTexts = true;
    Lines(Writer->GetFooter(), {"f"});
    Writer->SetFileName(Dir + "/never.rec");
    std::vector<std::string> phases;
    Writer->SetOnBeforeExecute([&](platform::TObject*) { phases.push_back("before"); });
    Writer->SetOnAfterExecute([&](platform::TObject*) { phases.push_back("after"); });
    Writer->SetOnBeforeRecord([&](platform::TObject*, bool&) {
        phases.push_back(std::string("record ") + platform::FormatSettings.DecimalSeparator);
    });
    platform::TStringStream stream;
    Writer->SaveToStream(&stream);

    EXPECT_EQ(phases, (std::vector<std::string>{"before", "record #", "record #", "after"}));
    EXPECT_EQ(platform::FormatSettings.DecimalSeparator, '.');
    EXPECT_EQ(stream.DataString(), "r0c0\nr0c1\nr1c0\nr1c1\nf\n");
    EXPECT_EQ(Files(), std::vector<std::string>{});
    EXPECT_EQ(std::count(Writer->Log.begin(), Writer->Log.end(), "FileBegin"), 1);  // never split
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    EXPECT_EQ(Writer->FStream, nullptr);  // the caller may free it now
    const std::string more = "more";
    stream.WriteBuffer(more.data(), 4);
    EXPECT_EQ(stream.DataString(), "r0c0\nr0c1\nr1c0\nr1c1\nf\nmore");
}

TEST_F(CellWriter, AFailedRunOnACallersStreamRestoresEverythingAndPassesTheErrorOn) {
    Writer->SetAnimatedStatus(true);
    Writer->SetOptions({soShowMessage});
    Writer->DataFormats()->SetDecimalSeparator('#');
    Writer->WriteTexts = true;
    Lines(Writer->GetFooter(), {"f"});
    Writer->OnCell = [](TRecordingWriter& w, const TCell& cell) {
        EXPECT_NE(w.FProgressForm, nullptr);
        if (cell.Text == "r1c0") throw platform::EConvertError("bad cell");
    };
    platform::TStringStream stream;
    EXPECT_EQ(testsupport::ErrorOf([&] { Writer->SaveToStream(&stream); }), "EConvertError: bad cell");

    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_EQ(platform::FormatSettings.DecimalSeparator, '.');
    EXPECT_EQ(Writer->FProgressForm, nullptr);
    EXPECT_TRUE(Boxes.Requests.empty());
    EXPECT_EQ(stream.DataString(), "r0c0\nr0c1\nf\n");  // closed with its footer
    EXPECT_EQ(Engine->Log.back(), "EnableControls");

    // The component runs again afterwards.
    Writer->OnCell = nullptr;
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
}

TEST_F(CellWriter, ASecondRunOfTheSameComponentIsRefused) {
    platform::TStringStream inner;
    struct Case {
        const char* Name;
        bool OuterOnStream;
        std::function<void()> Inner;
    };
    const Case cases[] = {
        {"Execute inside SaveToStream", true, [&] { Writer->Execute(); }},
        {"SaveToStream inside SaveToStream", true, [&] { Writer->SaveToStream(&inner); }},
        {"SaveToStream inside Execute", false, [&] { Writer->SaveToStream(&inner); }},
        {"SaveToStream without a stream inside Execute", false, [&] { Writer->SaveToStream(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        Writer->SetOnBeforeRecord([&](platform::TObject*, bool&) {
            if (error.empty()) error = testsupport::ErrorOf(c.Inner);
        });
        Writer->Log.clear();
        platform::TStringStream outer;
        if (c.OuterOnStream)
            Writer->SaveToStream(&outer);
        else
            Writer->Execute();
        EXPECT_EQ(error, "EInvalidOperation: " + strExportInProgress);
        EXPECT_EQ(Writer->DataLines().size(), 4u);
        EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    }
    EXPECT_EQ(inner.DataString(), "");

    // Without a stream and outside a run there is nothing to walk.
    Writer->SetOnBeforeRecord(nullptr);
    EXPECT_EQ(testsupport::ErrorOf([&] { Writer->SaveToStream(nullptr); }),
              "EInvalidOperation: " + strSaveToStreamOutsideRun);
}

TEST(TTabulonToCellFile, PublishesTheCellWritersSettings) {
    const std::vector<std::string> all = coretest::PublishedOf(TTabulonToCellFile::StaticClass());
    ASSERT_GE(all.size(), 9u);
    const std::vector<std::string> own(all.end() - 9, all.end());
    EXPECT_EQ(own, (std::vector<std::string>{"ActionAfterExport: TActionAfterExport = 0", "FileName: string",
                                             "AddTitle: Boolean", "CharacterSet: TCharacterSet", "Header: TStrings",
                                             "Footer: TStrings", "RowsPerFile: Integer = 0", "Layout: TTbnLayout = 0",
                                             "OnGetCellParams: TMethod"}));
}
