// Runs of the three writers that end before their last record: a press on the progress window
// (Cancel, Esc, the close box) in the middle of a long run ends it canceled with every record
// written so far in the file; a target whose folder is missing or cannot take a file is refused
// before the first record; and the line that tells a failed run's target was kept is a
// language text that an application translates.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QCloseEvent>
#include <QCoreApplication>

#include "library/core/TbnStat.h"
#include "platform/forms/Application.h"
#include "platform/forms/Button.h"
#include "tests/library/writers/faults/WriterRun.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace faulttest;

namespace {

const TKind AllKinds[] = {TKind::Word, TKind::Excel, TKind::Access};

// The progress window that is open; null when there is none.
tabulon::TfrmTbnProcess* ProgressWindow() {
    for (int i = 0; i < platform::Application->ComponentCount(); ++i)
        if (auto* window = dynamic_cast<tabulon::TfrmTbnProcess*>(platform::Application->Components(i))) return window;
    return nullptr;
}

std::vector<std::string> BoxTexts(const formstest::TDialogRecorder& boxes) {
    std::vector<std::string> texts;
    for (const platform::TDialogRequest& r : boxes.Requests) texts.push_back(r.Text);
    return texts;
}

// A folder of `scratch` that refuses new files; a file system's own folder when the process
// may write into any folder whatever its rights say (as root).
std::string UnwritableFolder(const packagetest::TScratch& scratch) {
    const std::string folder = scratch / "locked";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    return ::access(folder.c_str(), W_OK) == 0 ? std::string("/sys") : folder;
}

}  // namespace

TEST(EarlyEnd, APressOnTheProgressWindowEndsALongRunCanceledWithWhatWasWrittenKept) {
    struct Case {
        TKind Kind;
        const char* Press;
        std::function<void(tabulon::TfrmTbnProcess&)> Post;
    };
    const Case cases[] = {
        {TKind::Word, "Cancel", [](tabulon::TfrmTbnProcess& w) { formstest::PostClick(w.btnCancel); }},
        {TKind::Excel, "Esc", [](tabulon::TfrmTbnProcess& w) { formstest::PostKey(&w, Qt::Key_Escape); }},
        {TKind::Access, "close box",
         [](tabulon::TfrmTbnProcess& w) { QCoreApplication::postEvent(formstest::Widget(&w), new QCloseEvent); }},
    };
    constexpr int Records = 20000;
    constexpr int PressedAt = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.Kind)) + ", " + c.Press);
        packagetest::TScratch scratch;
        TServers servers;
        testsupport::FormatSettingsGuard formats;
        formstest::TDialogRecorder boxes;
        TWriterRun run(c.Kind, scratch.Path(), Records);
        tabulon::TTabulonBaseComponent& writer = run.Writer();
        writer.SetAnimatedStatus(true);
        int records = 0;
        bool posted = false;
        writer.SetOnBeforeRecord([&](platform::TObject*, bool&) {
            if (++records != PressedAt) return;
            if (tabulon::TfrmTbnProcess* window = ProgressWindow()) {
                c.Post(*window);
                posted = true;
            }
        });
        writer.Execute();
        ASSERT_TRUE(posted);
        EXPECT_EQ(writer.Statistic()->Result(), tabulon::erCanceled) << testing::PrintToString(BoxTexts(boxes));
        // The press is seen at the window's next look at its events, then no record follows.
        const int written = records;
        EXPECT_GE(written, PressedAt);
        EXPECT_LT(written, Records);
        EXPECT_EQ(ProgressWindow(), nullptr);
        const std::vector<std::string> rows = run.FirstColumn();
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(written));
        EXPECT_EQ(rows.front(), "a1");
        EXPECT_EQ(rows.back(), "a" + std::to_string(written));
    }
}

TEST(EarlyEnd, ATargetFolderThatIsMissingOrCannotTakeAFileIsRefusedBeforeTheFirstRecord) {
    for (const TKind kind : AllKinds) {
        packagetest::TScratch scratch;
        TServers servers;
        testsupport::FormatSettingsGuard formats;
        const std::string unwritable = UnwritableFolder(scratch);
        const std::string folders[] = {scratch / "missing", unwritable};
        for (const std::string& folder : folders) {
            SCOPED_TRACE(std::string(KindName(kind)) + " into " + folder);
            formstest::TDialogRecorder boxes;
            TWriterRun run(kind, folder, 5);
            int records = 0;
            run.Writer().SetOnBeforeRecord([&](platform::TObject*, bool&) { ++records; });
            run.Writer().Execute();
            EXPECT_EQ(run.Writer().Statistic()->Result(), tabulon::erFailed);
            EXPECT_EQ(records, 0);
            EXPECT_FALSE(std::filesystem::exists(run.Target()));
            const std::vector<std::string> texts = BoxTexts(boxes);
            ASSERT_EQ(texts.size(), 1u) << testing::PrintToString(texts);
            const bool missing = folder == scratch / "missing";
            if (kind == TKind::Access) {
                // The database engine makes its file first of all and says why it cannot.
                const std::string why = missing ? "'" + run.Target() + "' is not a valid path."
                                                : "The database engine cannot open the file '" + run.Target() + "'.";
                EXPECT_EQ(texts[0].rfind("Error of data export.: " + why, 0), 0u) << texts[0];
                continue;
            }
            const std::string saved = "Error of data export.: The file '" + run.Target() + "' could not be saved: ";
            EXPECT_EQ(texts[0].rfind(saved, 0), 0u) << texts[0];
            if (missing) {
                EXPECT_EQ(texts[0], saved + "No such file or directory");
            } else {
                EXPECT_GT(texts[0].size(), saved.size()) << "the reason is given";
            }
        }
        std::filesystem::permissions(scratch / "locked", std::filesystem::perms::owner_all);
    }
}

TEST(EarlyEnd, TheLineThatTheTargetWasKeptIsALanguageTextOfItsOwn) {
    for (const TKind kind : AllKinds) {
        SCOPED_TRACE(KindName(kind));
        packagetest::TScratch scratch;
        TServers servers;
        testsupport::FormatSettingsGuard formats;
        formstest::TDialogRecorder boxes;
        {
            TWriterRun previous(kind, scratch.Path(), 3);
            previous.Writer().Execute();
            ASSERT_EQ(previous.Writer().Statistic()->Result(), tabulon::erCompleted);
        }
        TWriterRun run(kind, scratch.Path(), 12);
        tabulon::TTabulonBaseComponent& writer = run.Writer();
        const int id = kind == TKind::Access ? 129 : 128;
        std::vector<int> asked;
        writer.SetOnGetLanguageString([&](platform::TObject*, int textId, std::string& text) {
            if (textId == 128 || textId == 129) asked.push_back(textId);
            if (textId == id) text = "Nicht ersetzt: %s ist wie vorher.";
        });
        int records = 0;
        writer.SetOnBeforeRecord([&](platform::TObject*, bool&) {
            if (++records == 10) throw platform::Exception("the handler gave up");
        });
        boxes.Requests.clear();
        writer.Execute();
        EXPECT_EQ(writer.Statistic()->Result(), tabulon::erFailed);
        EXPECT_EQ(asked, std::vector<int>{id});
        const std::string name = kind == TKind::Access ? std::string("T") : run.Target();
        EXPECT_EQ(BoxTexts(boxes),
                  std::vector<std::string>{"Error of data export.: the handler gave up\nNicht ersetzt: " + name +
                                           " ist wie vorher."});
        EXPECT_EQ(run.FirstColumn(), (std::vector<std::string>{"a1", "a2", "a3"}));
    }
}
