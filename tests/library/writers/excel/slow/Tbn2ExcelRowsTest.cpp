// The 1,048,576 rows of a sheet reached through a whole export run, read back by openpyxl in
// read-only mode, and the record that does not fit after them. Slow: a million records.
#include "tests/library/writers/excel/ExcelRun.h"

using namespace exceltest;

// 1,048,576 records fill every row of a sheet. One more record cannot fit in the merge into
// that sheet: with the count known the run fails before any record, naming the limit; with a
// count the engine does not know, it fails at the record that has no row. The file stays as
// the first run saved it.
TEST_F(ExcelRun, EveryRowOfASheetIsWrittenAndOneMoreIsRefused) {
    AddColumn("N", 10, ctInteger);
    int count = 1048576;
    Engine->SetOnCount([&](platform::TObject*, int& answer) { answer = count; });
    Engine->SetOnGetValue([this](platform::TObject*, TTbnColumn*, Variant& value) { value = std::to_string(Row + 1); });
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    const std::string copy = Scratch / "full.xlsx";
    std::filesystem::copy_file(Writer->FileName(), copy);
    EXPECT_EQ(RunPython(LastCellScript, copy), "1048576|A1048576|1048576");
    const std::string saved = packagetest::ReadFile(Writer->FileName());

    Writer->SetOptions(Writer->Options() + TQoOptions{soMergeData, soShowMessage});
    count = 1;
    Boxes.Requests.clear();
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Error of data export.: 1 records from row 1048577 do not fit in sheet 'Data', which has "
                                  "1048576 rows",
                                  0),
              0u)
        << BoxTexts()[0];
    EXPECT_EQ(Writer->Statistic()->TotalCount(), 0);

    // An engine that cannot tell its count before the end answers 0 first.
    Boxes.Requests.clear();
    int asked = 0;
    Engine->SetOnCount([&](platform::TObject*, int& answer) { answer = asked++ == 0 ? 0 : 1; });
    Writer->Execute();
    EXPECT_EQ(Writer->Statistic()->Result(), erFailed);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0].rfind("Error of data export.: Record 1 does not fit in sheet 'Data', which has 1048576 rows", 0),
              0u)
        << BoxTexts()[0];
    EXPECT_EQ(packagetest::ReadFile(Writer->FileName()), saved);
}
