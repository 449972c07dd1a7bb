// Runs that fail at each phase, over the three writers, each over a file a previous complete
// run left at the target: a handler raising before the file, at the first and the tenth
// record, in the cell event, in the progress event and in the after phase, and the package
// layer's writes failing after N bytes. Each point checks the result and the box, that the old
// file is as it was (or the new one complete), that no temporary file is left in the target's
// folder or in TMPDIR, that the format settings are back and the data controls enabled again,
// and that no office application is left running.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "office/excel/ExcelServer.h"
#include "office/package/SafeFile.h"
#include "office/word/WordServer.h"
#include "platform/ole/RunningObjects.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/library/writers/TempFolder.h"
#include "tests/library/writers/faults/WriterRun.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace faulttest;

namespace {

enum class TPoint { BeforeFile, FirstRecord, TenthRecord, CellEvent, Progress, AfterPhase, WriteAtStart, WriteMidway };

const char* PointName(TPoint point) {
    switch (point) {
        case TPoint::BeforeFile: return "before the file";
        case TPoint::FirstRecord: return "first record";
        case TPoint::TenthRecord: return "tenth record";
        case TPoint::CellEvent: return "cell event";
        case TPoint::Progress: return "progress event";
        case TPoint::AfterPhase: return "after phase";
        case TPoint::WriteAtStart: return "package write fails at byte 0";
        case TPoint::WriteMidway: return "package write fails after 1000 bytes";
    }
    return "";
}

bool Running(const platform::TCLSID& classId) {
    std::shared_ptr<platform::IDispatch> object;
    return platform::GetActiveObject(classId, object) == platform::S_OK;
}

// The files in `folder`, but for the runtime folder Qt makes in TMPDIR when XDG_RUNTIME_DIR
// is not set.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("runtime-", 0) != 0) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The settings a run swaps while it writes, as one text.
std::string SwappedSettings() {
    const platform::TFormatSettings& s = platform::FormatSettings;
    return std::string{s.DecimalSeparator, s.DateSeparator, s.TimeSeparator, s.ThousandSeparator} + s.CurrencyString;
}

// The user's tables of a database file, by Python's sqlite3, one name a line.
std::string TablesOf(const std::string& file) {
    int status = 0;
    return packagetest::RunProgram(
        {packagetest::SystemPython, "-c",
         "import sqlite3, sys\n"
         "db = sqlite3.connect(sys.argv[1])\n"
         "print(' '.join(r[0] for r in db.execute(\"SELECT name FROM sqlite_master WHERE type = 'table' AND name "
         "NOT LIKE 'DaoSys%' ORDER BY name\")))",
         file},
        status);
}

// Disarms the package layer's write fault whatever the test's end.
struct TWriteFaultGuard {
    ~TWriteFaultGuard() { office::package::FailWritesAfter(-1, 0); }
};

}  // namespace

namespace {

void EachPhaseLeavesTheOldFileOrACompleteNewOne(TKind kind) {
    const TPoint points[] = {TPoint::BeforeFile, TPoint::FirstRecord, TPoint::TenthRecord, TPoint::CellEvent,
                             TPoint::Progress,   TPoint::AfterPhase,  TPoint::WriteAtStart, TPoint::WriteMidway};
    {
        for (const TPoint point : points) {
            const bool packageFault = point == TPoint::WriteAtStart || point == TPoint::WriteMidway;
            if (packageFault && kind == TKind::Access) continue;  // no package: the database engine writes
            SCOPED_TRACE(std::string(KindName(kind)) + ", " + PointName(point));
            packagetest::TScratch scratch;
            const std::string folder = scratch / "out";
            std::filesystem::create_directories(folder);
            writertest::TTempFolder temp(scratch / "tmp");
            TServers servers;
            testsupport::FormatSettingsGuard formats;
            TWriteFaultGuard faultGuard;
            // A settings value the run's own formats differ from.
            platform::FormatSettings.DecimalSeparator = ',';
            platform::FormatSettings.CurrencyString = "EUR";
            const std::string settings = SwappedSettings();

            TWriterRun run(kind, folder, 12);
            formstest::TDialogRecorder boxes;
            {
                // The file a previous run left: three rows.
                TWriterRun previous(kind, folder, 3);
                previous.Writer().Execute();
                ASSERT_EQ(previous.Writer().Statistic()->Result(), tabulon::erCompleted);
                boxes.Requests.clear();
            }
            const std::string old = packagetest::ReadFile(run.Target());
            const std::vector<std::string> oldRows = kind == TKind::Access ? run.FirstColumn() : std::vector<std::string>{};

            const std::string raised = "the handler gave up";
            int records = 0;
            tabulon::TTabulonBaseComponent& writer = run.Writer();
            writer.SetOnBeforeExecute([&](platform::TObject*) {
                if (point == TPoint::BeforeFile) throw platform::Exception(raised);
            });
            writer.SetOnBeforeRecord([&](platform::TObject*, bool&) {
                ++records;
                if ((point == TPoint::FirstRecord && records == 1) || (point == TPoint::TenthRecord && records == 10))
                    throw platform::Exception(raised);
            });
            writer.SetOnGetCellParams([&](platform::TObject*, platform::TField*, std::string& text, platform::TFont*,
                                          platform::TAlignment&, platform::TColor&, tabulon::TCellType&) {
                if (point == TPoint::CellEvent && text == "a5") throw platform::Exception(raised);
            });
            writer.SetOnProgress([&](platform::TObject*, int current, int, bool&) {
                if (point == TPoint::Progress && current == 4) throw platform::Exception(raised);
            });
            writer.SetOnAfterExecute([&](platform::TObject*) {
                if (point == TPoint::AfterPhase) throw platform::Exception(raised);
            });
            if (point == TPoint::WriteAtStart) office::package::FailWritesAfter(0, ENOSPC);
            if (point == TPoint::WriteMidway) office::package::FailWritesAfter(1000, ENOSPC);

            std::string escaped;
            try {
                writer.Execute();
            } catch (const platform::Exception& e) {
                escaped = e.Message();
            }
            office::package::FailWritesAfter(-1, 0);

            std::vector<std::string> texts;
            for (const platform::TDialogRequest& r : boxes.Requests) texts.push_back(r.Text);
            if (point == TPoint::AfterPhase) {
                // The file is complete; the handler's error reaches the caller after the box.
                EXPECT_EQ(writer.Statistic()->Result(), tabulon::erCompleted);
                EXPECT_EQ(escaped, raised);
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0].find("Error"), std::string::npos) << texts[0];
                const std::vector<std::string> rows = run.FirstColumn();
                EXPECT_EQ(std::count(rows.begin(), rows.end(), "a12"), 1) << testing::PrintToString(rows);
                EXPECT_EQ(std::count(rows.begin(), rows.end(), "a4"), 1) << testing::PrintToString(rows);
            } else {
                EXPECT_EQ(writer.Statistic()->Result(), tabulon::erFailed);
                EXPECT_EQ(escaped, "");
                ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
                EXPECT_EQ(texts[0].rfind("Error of data export.: ", 0), 0u) << texts[0];
                if (packageFault) {
                    EXPECT_NE(texts[0].find(run.Target()), std::string::npos) << texts[0];
                    EXPECT_NE(texts[0].find("No space left on device"), std::string::npos) << texts[0];
                } else {
                    EXPECT_NE(texts[0].find(raised), std::string::npos) << texts[0];
                }
                if (kind == TKind::Access) {
                    EXPECT_EQ(run.FirstColumn(), oldRows);
                    // Only the table the run was to replace: none written in its place is left.
                    EXPECT_EQ(TablesOf(run.Target()), "T\n");
                    if (point != TPoint::BeforeFile) {
                        EXPECT_NE(texts[0].find("The table T was not replaced"), std::string::npos) << texts[0];
                    }
                } else {
                    EXPECT_EQ(packagetest::ReadFile(run.Target()), old) << "the old file was changed";
                }
            }
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{std::filesystem::path(run.Target()).filename()});
            EXPECT_EQ(temp.Files(), 0);
            EXPECT_TRUE(FilesIn(scratch / "tmp").empty()) << testing::PrintToString(FilesIn(scratch / "tmp"));
            EXPECT_EQ(SwappedSettings(), settings);
            EXPECT_FALSE(run.Data().ControlsDisabled());
            EXPECT_FALSE(Running(office::word::ApplicationClassId()));
            EXPECT_FALSE(Running(office::excel::ApplicationClassId()));
        }
    }
}

}  // namespace

// One test per writer, so that they run side by side.
TEST(FailedRun, EachPhaseOfTheWordProcessorWriter) { EachPhaseLeavesTheOldFileOrACompleteNewOne(TKind::Word); }
TEST(FailedRun, EachPhaseOfTheSpreadsheetWriter) { EachPhaseLeavesTheOldFileOrACompleteNewOne(TKind::Excel); }
TEST(FailedRun, EachPhaseOfTheDatabaseWriter) { EachPhaseLeavesTheOldFileOrACompleteNewOne(TKind::Access); }
