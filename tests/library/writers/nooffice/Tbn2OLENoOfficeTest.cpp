// The office writers in a process that links no office server, as on a machine where no
// office application is installed: the probes answer False and a run fails with the
// platform's error for an unknown program id, shown in the error box.
#include <gtest/gtest.h>

#include <memory>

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
    writer.SetFileName("/nonexistent-folder/out.doc");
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
    writer.SetFileName("/nonexistent-folder/out.xls");
    writer.GetColumns()->Add()->SetFieldName("A");
    writer.Execute();
    EXPECT_EQ(writer.Statistic()->Result(), erFailed);
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Text, "Error of data export.: Invalid class string");
}
