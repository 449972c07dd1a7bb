// The spreadsheet writer's automation calls, seen by an application that only listens: the
// order of a run, one value call per record and none per cell, the rows that merging, header
// lines, titles, rejected records and cancel give, the file-format codes, and what a failure
// leaves (no save, the application quit, the engine restored, no temporary picture).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/Exception.h"
#include "tests/library/writers/ExcelRecorder.h"
#include "tests/library/writers/TempFolder.h"
#include "tests/office/package/PackageTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using platform::Variant;
using TLines = std::vector<std::string>;

namespace {

// An engine whose controls and position the test can watch.
class TWatchedEngine : public TTbnVirtualDataEngine {
public:
    using TTbnVirtualDataEngine::TTbnVirtualDataEngine;
    void DisableControls() override { ++Disabled; }
    void EnableControls() override { --Disabled; }
    void SavePosition() override { ++Saved; }
    void RestorePosition() override { --Saved; }
    int Disabled = 0;
    int Saved = 0;
};

struct ExcelCalls : testing::Test {
    exceltest::TRecordingServer Server;
    packagetest::TScratch Scratch;
    writertest::TTempFolder Temp{Scratch / "tmp"};
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    std::unique_ptr<TWatchedEngine> Engine = std::make_unique<TWatchedEngine>(nullptr);
    std::unique_ptr<TTabulonToExcel> Writer = std::make_unique<TTabulonToExcel>(nullptr);
    std::vector<std::vector<Variant>> Rows;
    int Row = 0;

    ExcelCalls() {
        Engine->SetOnCount([this](platform::TObject*, int& count) { count = static_cast<int>(Rows.size()); });
        Engine->SetOnFirst([this](platform::TObject*) { Row = 0; });
        Engine->SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        Engine->SetOnGetValue([this](platform::TObject*, TTbnColumn* column, Variant& value) {
            value = Rows.at(static_cast<std::size_t>(Row)).at(static_cast<std::size_t>(column->Index()));
        });
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetKeyGenerator("Data");
        Writer->SetFileName(Scratch / "out.xls");
    }

    TTbnColumn* AddColumn(const std::string& name, int width = 10, TCellType type = ctString) {
        TTbnColumn* column = Writer->GetColumns()->Add();
        column->SetFieldName(name);
        column->Title()->SetCaption(name + " title");
        column->SetWidth(width);
        column->SetDataType(type);
        return column;
    }
    void TwoColumns(int count) {
        AddColumn("A");
        AddColumn("B");
        for (int i = 1; i <= count; ++i) Rows.push_back({"a" + std::to_string(i), "b" + std::to_string(i)});
    }
    // Without the border lines, which the border test looks at on its own.
    void NoLines() { Writer->SetOptions(Writer->Options() - TQoOptions{soColLines, soRowLines}); }
    TLines Sheet() const { return Server.Log->Starting("Sheet."); }
    TLines Values() const { return Server.Log->Starting("Sheet.Range("); }
    // Every line that is not about the sheet: application, workbook, sheets.
    TLines Outer() const {
        TLines out;
        for (const std::string& line : Server.Log->Lines)
            if (line.rfind("Sheet.", 0) != 0) out.push_back(line);
        return out;
    }
};

}  // namespace

// The whole run, call by call: columns once each, header lines, the title row, one value call
// per record with the row's texts, the footer right after the last record, columns shown
// again, then alerts off, saved, closed and quit.
TEST_F(ExcelCalls, ARunWritesColumnsLinesTitlesAndOneValueCallPerRecord) {
    AddColumn("Name", 80);
    AddColumn("Count", 0, ctInteger)->SetAlignment(platform::taRightJustify);
    Writer->GetHeader()->Add("First header");
    Writer->GetHeader()->Add("Second header");
    Writer->GetFooter()->Add("The end");
    Writer->SetAddTitle(true);
    Writer->SetOptions(Writer->Options() + TQoOptions{soUseFieldNameAsCaption});
    NoLines();
    Rows = {{"x", 1}, {"y", 2}, {"z", 3}};
    EXPECT_TRUE(MSExcelIsInstalled());
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted);
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 3);

    EXPECT_EQ(Sheet(), (TLines{
                           "Sheet.Columns(1).NumberFormat=@",
                           "Sheet.Columns(1).ColumnWidth=50",
                           "Sheet.Columns(1).HorizontalAlignment=-4131",
                           "Sheet.Columns(2).NumberFormat=0",
                           "Sheet.Columns(2).ColumnWidth=0",
                           "Sheet.Columns(2).HorizontalAlignment=-4152",
                           "Sheet.Cells(1,1).Value=First header",
                           "Sheet.Cells(2,1).Value=Second header",
                           "Sheet.Cells(3,1).Value=Name",
                           "Sheet.Cells(3,2).Value=Count",
                           "Sheet.Range(A4,B4).Value=[x|1]",
                           "Sheet.Range(A5,B5).Value=[y|2]",
                           "Sheet.Range(A6,B6).Value=[z|3]",
                           "Sheet.Cells(7,1).Value=The end",
                           "Sheet.Columns(1).Hidden=False",
                           "Sheet.Columns(2).Hidden=False",
                       }));
    EXPECT_EQ(Outer(), (TLines{"Create", "App.WorkBooks.Add()", "Book.Sheets.Add()", "Book.Sheets.Add().Name=Data",
                               "App.DisplayAlerts=False", "Book.SaveAs(" + Writer->FileName() + ")", "Book.Close()",
                               "App.Quit()"}));
}

// Where the first header line lands: below the rows that the sheet of that exact name used;
// a name that differs in case is another sheet, and a new one is added.
TEST_F(ExcelCalls, MergingWritesBelowTheUsedRowsOfTheSheetNamedExactlyLikeTheRun) {
    struct TCase {
        std::string SheetName;
        TLines Expected;
    };
    const std::vector<TCase> cases = {
        {"Data", {"Book.Sheets.Item(2).Activate()", "Sheet.Cells(11,1).Value=Header"}},
        {"DATA", {"Book.Sheets.Add()", "Book.Sheets.Add().Name=Data", "Sheet.Cells(1,1).Value=Header"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.SheetName);
        Server.Log->Lines.clear();
        packagetest::WriteFile(Writer->FileName(), "a workbook");
        const std::string book = "App.WorkBooks.Open(" + Writer->FileName() + ")";
        Server.Log->Aliases[book] = "Book";
        Server.Log->Answers["Book.Sheets.Count"] = 2;
        Server.Log->Answers["Book.Sheets.Item(1).Name"] = std::string("Other");
        Server.Log->Answers["Book.Sheets.Item(2).Name"] = c.SheetName;
        Server.Log->Answers["Book.Sheets.Item(2).UsedRange.Rows.Count"] = 10;
        Writer->GetHeader()->SetText("Header");
        Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData});
        AddColumn("A");
        Writer->Execute();
        ASSERT_EQ(Writer->Statistic()->Result(), erCompleted);
        EXPECT_TRUE(Server.Log->Has(book));
        for (const std::string& line : c.Expected) EXPECT_TRUE(Server.Log->Has(line)) << line;
        Writer->GetColumns()->Clear();
    }
}

// A rejected record leaves its row empty; Abort in OnProgress keeps that record and stops
// before the next, and what was written is saved with the footer after it.
TEST_F(ExcelCalls, ARejectedRecordLeavesItsRowEmptyAndAnAbortKeepsItsRecord) {
    TwoColumns(5);
    NoLines();
    Writer->GetFooter()->Add("Footer");
    int before = 0;
    Writer->SetOnBeforeRecord([&](platform::TObject*, bool& accept) { accept = ++before != 2; });
    Writer->SetOnProgress([](platform::TObject*, int current, int, bool& abort) { abort = current == 1; });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erCanceled);
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 2);
    EXPECT_EQ(Values(), (TLines{"Sheet.Range(A1,B1).Value=[a1|b1]", "Sheet.Range(A3,B3).Value=[a3|b3]"}));
    EXPECT_TRUE(Server.Log->Has("Sheet.Cells(4,1).Value=Footer"));
    EXPECT_TRUE(Server.Log->Has("Book.SaveAs(" + Writer->FileName() + ")"));
}

// Borders by the options: left and right on each column, top and bottom on the title row
// and on every record row.
TEST_F(ExcelCalls, BordersFollowTheColumnAndRowLineOptions) {
    TwoColumns(1);
    Writer->SetAddTitle(true);
    Writer->Execute();
    TLines borders;
    for (const std::string& line : Sheet())
        if (line.find("Borders") != std::string::npos) borders.push_back(line);
    EXPECT_EQ(borders, (TLines{
                           "Sheet.Columns(1).Borders.Item(7).LineStyle=1",
                           "Sheet.Columns(1).Borders.Item(10).LineStyle=1",
                           "Sheet.Columns(2).Borders.Item(7).LineStyle=1",
                           "Sheet.Columns(2).Borders.Item(10).LineStyle=1",
                           "Sheet.Rows(1).Borders.Item(8).LineStyle=1",
                           "Sheet.Rows(1).Borders.Item(9).LineStyle=1",
                           "Sheet.Range(A2,B2).Borders.Item(8).LineStyle=1",
                           "Sheet.Range(A2,B2).Borders.Item(9).LineStyle=1",
                       }));
    Server.Log->Lines.clear();
    NoLines();
    Writer->Execute();
    for (const std::string& line : Sheet()) EXPECT_EQ(line.find("Borders"), std::string::npos) << line;
}

// Per-cell formats only with soColorsFonts; a cell typed otherwise by the event gets its
// commas as full stops, a text cell keeps them.
TEST_F(ExcelCalls, CellFormatsOnlyWithColorsAndFontsAndCommasBecomeFullStopsForNumbers) {
    AddColumn("Text");
    AddColumn("Number");
    Rows = {{"1,5", "1,5"}};
    NoLines();
    int cells = 0;
    Writer->SetOnGetCellParams([&](platform::TObject*, platform::TField*, std::string&, platform::TFont*,
                                   platform::TAlignment& alignment, platform::TColor& color, TCellType& type) {
        if (++cells % 2 == 0) {
            type = ctDouble;
            alignment = platform::taCenter;
            color = platform::clYellow;
        }
    });
    Writer->Execute();
    EXPECT_EQ(Values(), TLines{"Sheet.Range(A1,B1).Value=[1,5|1.5]"});
    for (const std::string& line : Sheet()) EXPECT_EQ(line.find("Sheet.Cells("), std::string::npos) << line;

    Server.Log->Lines.clear();
    Writer->SetOptions(Writer->Options() + TQoOptions{soColorsFonts});
    Writer->Execute();
    const TLines cell = Server.Log->Starting("Sheet.Cells(1,2)");
    EXPECT_EQ(cell[0], "Sheet.Cells(1,2).Interior.Color=" + std::to_string(platform::clYellow));
    EXPECT_EQ(cell[1], "Sheet.Cells(1,2).HorizontalAlignment=-4108");
    // The first column kept its colour and alignment: only its font is compared and set.
    for (const std::string& line : Server.Log->Starting("Sheet.Cells(1,1)"))
        EXPECT_EQ(line.rfind("Sheet.Cells(1,1).Font.", 0), 0u) << line;
}

// The file-format code of each version, and none for evExcelAuto.
TEST_F(ExcelCalls, EachVersionSavesWithItsFileFormatCode) {
    TwoColumns(1);
    const std::vector<std::pair<TMSExcelVersion, std::string>> cases = {
        {evExcelAuto, ""}, {evExcel2, ",16"}, {evExcel2FarEast, ",27"}, {evExcel3, ",29"},
        {evExcel4, ",33"}, {evExcel5, ",39"}, {evExcel7, ",39"},       {evExcel9597, ",43"},
    };
    for (const auto& [version, code] : cases) {
        Server.Log->Lines.clear();
        Writer->SetExcelVersion(version);
        Writer->Execute();
        EXPECT_TRUE(Server.Log->Has("Book.SaveAs(" + Writer->FileName() + code + ")")) << code;
    }
}

// Margins as points whatever the measure, the orientation even with the defaults kept, the
// page header and footer only with DefaultExportAsRealHeaderFooter, freezing only with titles,
// protection only with a password.
TEST_F(ExcelCalls, PageFreezingAndProtectionAreSetAsAsked) {
    TwoColumns(1);
    NoLines();
    Writer->GetHeader()->SetText("H1\nH2");
    Writer->GetFooter()->SetText("F1");
    Writer->SetFreezeFixed(true);
    Writer->PageSetup()->SetOrientation(emLandscape);
    Writer->Execute();
    EXPECT_TRUE(Server.Log->Has("Sheet.PageSetup.Orientation=2"));
    EXPECT_TRUE(Server.Log->Starting("Sheet.PageSetup.LeftMargin").empty());
    EXPECT_TRUE(Server.Log->Starting("Sheet.PageSetup.LeftHeader").empty());
    EXPECT_TRUE(Server.Log->Starting("App.ActiveWindow").empty());
    EXPECT_TRUE(Server.Log->Starting("Sheet.Protect").empty());

    Server.Log->Lines.clear();
    Writer->PageSetup()->SetUseDefault(false);
    Writer->PageSetup()->SetMeasure(emCentimeters);
    Writer->PageSetup()->SetLeftMargin(2);
    Writer->SetAddTitle(true);
    Writer->SetPassword("pw");
    DefaultExportAsRealHeaderFooter = true;
    Writer->Execute();
    DefaultExportAsRealHeaderFooter = false;
    EXPECT_TRUE(Server.Log->Has("Sheet.PageSetup.LeftMargin=2"));
    EXPECT_TRUE(Server.Log->Has("Sheet.PageSetup.LeftHeader=H1\r\nH2\r\n"));
    EXPECT_TRUE(Server.Log->Has("Sheet.PageSetup.LeftFooter=F1\r\n"));
    EXPECT_TRUE(Server.Log->Has("Sheet.Cells(1,1).Value=H1"));
    EXPECT_EQ(Server.Log->Starting("Sheet.Rows(1).Select()").size(), 1u);
    EXPECT_TRUE(Server.Log->Has("App.ActiveWindow.FreezePanes=True"));
    EXPECT_TRUE(Server.Log->Has("Sheet.Protect(Password:=pw)"));
}

// Attached to a running application: it is used and not quit.
TEST_F(ExcelCalls, UseCurrentInstanceAttachesToARunningApplicationAndLeavesItRunning) {
    TwoColumns(1);
    const platform::OleVariant running = platform::CreateOleObject("Excel.Application");
    platform::TCLSID classId;
    platform::CLSIDFromProgID("Excel.Application", classId);
    const std::uint32_t registration = platform::RegisterActiveObject(running.AsDispatch(), classId);
    Server.Log->Lines.clear();
    Writer->SetUseCurrentInstance(true);
    Writer->Execute();
    platform::RevokeActiveObject(registration);
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    EXPECT_FALSE(Server.Log->Has("Create"));
    EXPECT_FALSE(Server.Log->Has("App.Quit()"));
    EXPECT_TRUE(Server.Log->Has("Book.Close()"));
}

// A handler that raises: nothing is saved or closed, the started application is quit
// without alerts, and the engine gets its position and controls back.
TEST_F(ExcelCalls, AFailureSavesNothingQuitsTheApplicationAndRestoresTheEngine) {
    TwoColumns(3);
    Writer->SetOnAfterRecord([](platform::TObject*, bool&) { throw platform::Exception("handler failed"); });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    ASSERT_EQ(Boxes.Requests.size(), 1u);
    EXPECT_NE(Boxes.Requests[0].Text.find("handler failed"), std::string::npos);
    EXPECT_TRUE(Server.Log->Starting("Book.SaveAs").empty());
    EXPECT_TRUE(Server.Log->Starting("Book.Close").empty());
    const TLines outer = Outer();
    ASSERT_GE(outer.size(), 2u);
    EXPECT_EQ(TLines(outer.end() - 2, outer.end()), (TLines{"App.DisplayAlerts=False", "App.Quit()"}));
    EXPECT_EQ(Engine->Disabled, 0);
    EXPECT_EQ(Engine->Saved, 0);
}

// A graphic field's picture goes through a temporary file to its cell, the row as high as the
// picture and the cell's value empty; the file is gone afterwards, also when the application
// refuses the picture and the run fails.
TEST_F(ExcelCalls, AGraphicFieldsPictureGoesToItsCellThroughATemporaryFile) {
    auto ds = std::make_unique<platform::TClientDataSet>(nullptr);
    ds->FieldDefs().Add("NAME", platform::ftString, 10);
    ds->FieldDefs().Add("BMP", platform::ftGraphic, 0);
    ds->CreateDataSet();
    ds->AppendRecord({std::string("Angel"), packagetest::Bmp(4, 6, 1)});
    ds->First();
    Writer->SetColumnSource(csDataSet);
    Writer->SetDataSet(ds.get());
    NoLines();
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted);
    const TLines insert = Server.Log->Starting("Sheet.Pictures.Insert(" + (Scratch / "tmp") + "/TBN");
    ASSERT_EQ(insert.size(), 1u);
    EXPECT_EQ(insert[0].substr(insert[0].size() - 5), ".bmp)");
    EXPECT_TRUE(Server.Log->Has("Sheet.Rows(1).RowHeight=6"));
    EXPECT_TRUE(Server.Log->Has("Sheet.Cells(1,2).Select()"));
    EXPECT_EQ(Values(), TLines{"Sheet.Range(A1,B1).Value=[Angel|]"});
    EXPECT_EQ(Temp.Files(), 0);

    Server.Log->Lines.clear();
    Server.Log->FailOn.insert("Sheet.Pictures.Insert(");
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    EXPECT_EQ(Server.Log->Starting("Sheet.Pictures.Insert(").size(), 1u);
    EXPECT_TRUE(Server.Log->Has("App.Quit()"));
    EXPECT_EQ(Temp.Files(), 0);
}
