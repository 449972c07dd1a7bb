// The office writers in a process that links no office server, as on a machine where no
// office application is installed: the probes answer False and a run fails with the
// platform's error for an unknown program id, shown in the error box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;

TEST(OfficeWithoutServers, TheProbesAnswerFalse) {
    EXPECT_FALSE(MSWordIsInstalled());
    EXPECT_FALSE(MSExcelIsInstalled());
    EXPECT_FALSE(MSAccessIsInstalled());
}

TEST(OfficeWithoutServers, AWordRunFailsWithTheUnknownProgramIdError) {
    testsupport::FormatSettingsGuard formats;
    formstest::TDialogRecorder boxes;
    TTbnVirtualDataEngine engine(nullptr);
    engine.SetOnCount([](platform::TObject*, int& count) { count = 1; });
    engine.SetOnGetValue([](platform::TObject*, TTbnColumn*, platform::Variant& value) { value = "x"; });
    TTabulonToWord writer(nullptr);
    writer.SetColumnSource(csDataEngine);
    writer.SetDataEngine(&engine);
    writer.SetAnimatedStatus(false);
    // A folder that takes files: only the missing server fails the run, before any file.
    writer.SetFileName((std::filesystem::temp_directory_path() / "tabulon-no-office.doc").string());
    writer.GetColumns()->Add()->SetFieldName("A");
    writer.Execute();
    EXPECT_EQ(writer.Statistic()->Result(), erFailed);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Text, "Error of data export.: Invalid class string");
}

TEST(OfficeWithoutServers, ASpreadsheetRunFailsWithTheUnknownProgramIdError) {
    testsupport::FormatSettingsGuard formats;
    formstest::TDialogRecorder boxes;
    TTbnVirtualDataEngine engine(nullptr);
    engine.SetOnCount([](platform::TObject*, int& count) { count = 1; });
    engine.SetOnGetValue([](platform::TObject*, TTbnColumn*, platform::Variant& value) { value = "x"; });
    TTabulonToExcel writer(nullptr);
    writer.SetColumnSource(csDataEngine);
    writer.SetDataEngine(&engine);
    writer.SetAnimatedStatus(false);
    // A folder that takes files: only the missing server fails the run, before any file.
    writer.SetFileName((std::filesystem::temp_directory_path() / "tabulon-no-office.xls").string());
    writer.GetColumns()->Add()->SetFieldName("A");
    writer.Execute();
    EXPECT_EQ(writer.Statistic()->Result(), erFailed);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Text, "Error of data export.: Invalid class string");
}

TEST(OfficeWithoutServers, ADatabaseRunFailsWithTheUnknownProgramIdErrorAndCreatesNoFile) {
    testsupport::FormatSettingsGuard formats;
    formstest::TDialogRecorder boxes;
    TTbnVirtualDataEngine engine(nullptr);
    engine.SetOnCount([](platform::TObject*, int& count) { count = 1; });
    engine.SetOnGetValue([](platform::TObject*, TTbnColumn*, platform::Variant& value) { value = "x"; });
    TTabulonToAccess writer(nullptr);
    writer.SetColumnSource(csDataEngine);
    writer.SetDataEngine(&engine);
    writer.SetAnimatedStatus(false);
    const std::string file = std::filesystem::temp_directory_path() / ("tabulon-nodao-" + std::to_string(::getpid()) + ".mdb");
    writer.SetFileName(file);
    writer.SetTableName("T");
    writer.GetColumns()->Add()->SetFieldName("A");
    for (TMSAccessVersion version : {avAuto, avAccess97, avAccess2000}) {
        boxes.Requests.clear();
        writer.SetMSAccessVersion(version);
        writer.Execute();
        EXPECT_EQ(writer.Statistic()->Result(), erFailed);
        ASSERT_EQ(boxes.Requests.size(), 1u);
        EXPECT_EQ(boxes.Requests[0].Text, "Error of data export.: Invalid class string");
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}
