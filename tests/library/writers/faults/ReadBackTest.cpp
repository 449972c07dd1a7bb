// Every writer at the size users reach: 100,000 records of the two-column dataset, read back
// whole, both columns of every record, by the independent reader of the file's kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/library/writers/faults/WriterRun.h"
#include "tests/platform/forms/FormsTestSupport.h"
#include "tests/support/FormatSettingsGuard.h"

using namespace faulttest;

TEST(ReadBack, AHundredThousandRecordsOfEveryWriterReadBackWhole) {
    constexpr int Records = 100000;
    TServers servers;
    testsupport::FormatSettingsGuard formats;
    for (const TKind kind : {TKind::Word, TKind::Excel, TKind::Access}) {
        SCOPED_TRACE(KindName(kind));
        packagetest::TScratch scratch;
        TWriterRun run(kind, scratch.Path(), Records);
        formstest::TDialogRecorder boxes;
        run.Writer().Execute();
        ASSERT_EQ(run.Writer().Statistic()->Result(), tabulon::erCompleted);
        EXPECT_EQ(run.Writer().Statistic()->TotalCount(), Records);
        for (int column = 0; column < 2; ++column) {
            const std::vector<std::string> values = run.FirstColumn(column);
            const std::string prefix(1, static_cast<char>('a' + column));
            ASSERT_EQ(values.size(), Records);
            for (int i = 0; i < Records; ++i) ASSERT_EQ(values[i], prefix + std::to_string(i + 1)) << "record " << i + 1;
        }
    }
}
