// The progress window's status line as each office writer's record loop keeps it, when an
// application empties the status text (language id 8): the counts stand alone, with no
// fallback to the library's own text, and the text is asked for anew at every record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/core/TbnStat.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/dao/DaoServer.h"
#include "platform/forms/Application.h"
#include "platform/forms/Label.h"
#include "tests/library/writers/ExcelRecorder.h"
#include "tests/office/word/WordTestSupport.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace tabulon;

namespace {

// The status line of the progress window that is open, "-" when there is none.
std::string StatusLine() {
    for (int i = 0; i < platform::Application->ComponentCount(); ++i)
        if (auto* window = dynamic_cast<TfrmTbnProcess*>(platform::Application->Components(i)))
            return window->lblStatus->Caption();
    return "-";
}

// Keeps the database engine's stand-in registered for one test.
struct TDaoServer {
    TDaoServer() {
        office::dao::UnregisterServer();
        office::dao::RegisterServer();
    }
    ~TDaoServer() { office::dao::UnregisterServer(); }
};

}  // namespace

TEST(OfficeWriters, AnEmptyProgressTextLeavesTheCountsAloneAtEveryRecord) {
    wordtest::TServer word;
    exceltest::TRecordingServer excel;
    TDaoServer dao;
    packagetest::TScratch scratch;
    testsupport::FormatSettingsGuard formats;
    formstest::TDialogRecorder boxes;
    const std::vector<std::string> rows = {"a", "b", "c"};
    int row = 0;
    TTbnVirtualDataEngine engine(nullptr);
    engine.SetOnCount([&](platform::TObject*, int& count) { count = static_cast<int>(rows.size()); });
    engine.SetOnNext([&](platform::TObject*, bool&) { ++row; });
    engine.SetOnGetValue([&](platform::TObject*, TTbnColumn*, platform::Variant& value) {
        value = rows.at(static_cast<std::size_t>(row));
    });

    struct Case {
        const char* Name;
        std::function<std::unique_ptr<TTabulonBaseComponent>()> Make;
    };
    const Case cases[] = {
        {"word processor", [] { return std::make_unique<TTabulonToWord>(nullptr); }},
        {"spreadsheet", [] { return std::make_unique<TTabulonToExcel>(nullptr); }},
        {"database table",
         [] {
             auto writer = std::make_unique<TTabulonToAccess>(nullptr);
             writer->SetTableName("Letters");
             return writer;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TTabulonBaseComponent> writer = c.Make();
        writer->SetColumnSource(csDataEngine);
        writer->SetDataEngine(&engine);
        writer->SetFileName(scratch / (std::string(c.Name) + ".out"));
        writer->SetAnimatedStatus(true);
        TTbnColumn* column = writer->GetColumns()->Add();
        column->SetFieldName("Letter");
        column->Title()->SetCaption("Letter");
        int asked = 0;
        writer->SetOnGetLanguageString([&](platform::TObject*, int id, std::string& text) {
            if (id != 8) return;
            ++asked;
            text.clear();
        });
        std::vector<std::string> seen;
        engine.SetOnFirst([&](platform::TObject*) {
            row = 0;
            seen.push_back(StatusLine());
        });
        writer->SetOnBeforeRecord([&](platform::TObject*, bool&) { seen.push_back(StatusLine()); });
        writer->Execute();
        ASSERT_EQ(writer->Statistic()->Result(), erCompleted)
            << (boxes.Requests.empty() ? std::string() : boxes.Requests.back().Text);
        // The window opens with the empty text; each record's update comes before its events.
        EXPECT_EQ(seen, (std::vector<std::string>{"", " (0/3)", " (1/3)", " (2/3)"}));
        EXPECT_EQ(asked, 4);  // the window's first text, then once per record
    }
}
