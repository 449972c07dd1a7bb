// The benchmark's workbook, 100,000 records of 10 columns through Execute, read back whole by
// openpyxl (read-only) and by LibreOffice (CSV): every shared-string index, number and text at
// the size users reach. Slow: about a minute under the sanitizers.
#include "bench/ExcelWriterCells.h"
#include "tests/library/writers/excel/ExcelRun.h"

using namespace exceltest;

TEST_F(ExcelRun, TheBenchmarksHundredThousandRecordsReadBackWhole) {
    constexpr int Records = 100000;
    Engine->SetOnCount([](platform::TObject*, int& count) { count = Records; });
    Engine->SetOnGetValue([this](platform::TObject*, TTbnColumn* column, Variant& value) {
        value = excelbench::CellText(Row, column->Index());
    });
    Writer->SetAddTitle(true);
    Writer->SetKeyGenerator("Customers");
    Writer->SetFileName(Scratch / "customers.xlsx");
    for (int c = 0; c < excelbench::ColumnCount; ++c) {
        TTbnColumn* column = AddColumn(excelbench::ColumnName(c), 20, excelbench::IsInteger(c) ? ctInteger : ctString);
        column->Title()->SetCaption(excelbench::ColumnName(c));
    }
    Writer->Execute();
    ASSERT_EQ(Writer->Statistic()->Result(), erCompleted) << testing::PrintToString(BoxTexts());
    EXPECT_EQ(Writer->Statistic()->TotalCount(), Records);

    ASSERT_EQ(packagetest::ConvertWithLibreOffice({Writer->FileName()}, "csv:Text - txt - csv (StarCalc):44,34,76,1",
                                                  Scratch.Path(), Scratch / "lo-profile"),
              0);
    int status = 0;
    const std::string out = packagetest::RunProgram({packagetest::SystemPython, ScriptDir() + "/check_bench_workbook.py",
                                                     Writer->FileName(), Scratch / "customers.csv",
                                                     std::to_string(Records)},
                                                    status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "ok 100000\n");
}
