// The after-export actions through a real run of the word-processor writer: the file is mailed
// (or opened) after a completed and after a canceled run, never after a failed one, and a
// system without mail programs still completes the export.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/core/ExportDS.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/rtl/Exception.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/platform/shell/ShellTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;
using platform::Variant;

namespace {

enum class TRun { Completed, Canceled, Failed };

// A word writer over three rows of a virtual engine into out.docx, mailing the file to a
// recipient without the compose window (so that sendmail receives it) unless told otherwise.
struct AfterExport : testing::Test {
    wordtest::TServer Server;
    shelltest::TStandIns StandIns;
    testsupport::FormatSettingsGuard Formats;
    formstest::TDialogRecorder Boxes;
    std::unique_ptr<TTbnVirtualDataEngine> Engine = std::make_unique<TTbnVirtualDataEngine>(nullptr);
    std::unique_ptr<TTabulonToWord> Writer;
    int Row = 0;

    void Run(TRun kind, TActionAfterExport action = aeEMail) {
        Engine = std::make_unique<TTbnVirtualDataEngine>(nullptr);
        Writer = std::make_unique<TTabulonToWord>(nullptr);
        Engine->SetOnCount([](platform::TObject*, int& count) { count = 3; });
        Engine->SetOnFirst([this](platform::TObject*) { Row = 0; });
        Engine->SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        Engine->SetOnGetValue([this, kind](platform::TObject*, TTbnColumn*, Variant& value) {
            if (kind == TRun::Failed && Row == 1) throw platform::Exception("The source broke.");
            value = "row " + std::to_string(Row);
        });
        if (kind == TRun::Canceled)
            Writer->SetOnAfterRecord([](platform::TObject*, bool& abort) { abort = true; });
        TTbnColumn* column = Writer->GetColumns()->Add();
        column->SetFieldName("Name");
        column->Title()->SetCaption("Name");
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        Writer->SetAnimatedStatus(false);
        Writer->SetFileName(StandIns / "out.docx");
        Writer->SetActionAfterExport(action);
        Writer->SendTo()->SetEMailRecipient("ann@example.org");
        Writer->SendTo()->SetEMailOpenBeforeSend(false);
        Writer->Execute();
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const platform::TDialogRequest& r : Boxes.Requests) texts.push_back(r.Text);
        return texts;
    }
};

}  // namespace

TEST_F(AfterExport, MailsAfterACompletedOrCanceledRunOnly) {
    const struct {
        TRun Kind;
        TTbnResult Result;
        bool Mailed;
    } cases[] = {{TRun::Completed, erCompleted, true}, {TRun::Canceled, erCanceled, true}, {TRun::Failed, erFailed, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Kind));
        StandIns.Clear();
        StandIns.Add("sendmail");
        Run(c.Kind);
        EXPECT_EQ(Writer->Statistic()->Result(), c.Result);
        ASSERT_EQ(StandIns.Ran("sendmail"), c.Mailed);
        if (c.Mailed) {
            EXPECT_NE(StandIns.Stdin("sendmail").find("filename=\"out.docx\""), std::string::npos);
        }
    }
}

TEST_F(AfterExport, OpensTheDocumentWithTheDesktopsProgram) {
    StandIns.Add("xdg-open");
    Run(TRun::Completed, aeOpenView);
    ASSERT_TRUE(StandIns.WaitFor("xdg-open"));
    EXPECT_EQ(StandIns.Args("xdg-open"), std::vector<std::string>{StandIns / "out.docx"});
}

// Neither xdg-email nor sendmail: the mail module does not load, the box says so after the
// run's own, and the document is complete.
TEST_F(AfterExport, WithoutAMailProgramTheExportStillCompletes) {
    Run(TRun::Completed);
    EXPECT_EQ(Writer->Statistic()->Result(), erCompleted);
    ASSERT_EQ(Boxes.Requests.size(), 2u);
    EXPECT_EQ(Boxes.Requests[0].DlgType, platform::mtInformation);
    EXPECT_EQ(Boxes.Requests[1].Text, "-1 Error sending mail");
    EXPECT_EQ(Boxes.Requests[1].DlgType, platform::mtError);
    const std::string dump = wordtest::DumpWithPythonDocx(StandIns / "out.docx");
    for (const char* text : {"row 0", "row 1", "row 2"}) EXPECT_NE(dump.find(text), std::string::npos) << dump;
}
