// Whole export runs through the spreadsheet writer beside libxlsxwriter writing the same cells:
// a title row and N records of 10 columns (five texts, three integers, two decimal texts),
// every cell framed by thin borders, saved to a scratch folder. The writer's run goes through
// Execute over a virtual engine into the spreadsheet stand-in; libxlsxwriter writes the same
// texts and numbers directly. Records per second are reported as items per second; run one
// benchmark under /usr/bin/time -v for its peak memory:
//   /usr/bin/time -v build/bench/bench_ExcelWriterBench --benchmark_filter=WriterRows/100000
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/ExcelWriterCells.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/excel/ExcelServer.h"
#include "platform/rtl/Variant.h"

using namespace tabulon;

namespace {

using excelbench::CellText;
using excelbench::ColumnCount;
using excelbench::ColumnName;
using excelbench::IsInteger;

std::string ScratchDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabulon-excel-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern.data());
    return dir != nullptr ? dir : throw std::runtime_error("mkdtemp failed");
}

void WriterRows(benchmark::State& state) {
    office::excel::RegisterServer();
    const int rows = static_cast<int>(state.range(0));
    const std::string dir = ScratchDir();
    TTbnVirtualDataEngine engine(nullptr);
    int row = 0;
    engine.SetOnCount([rows](platform::TObject*, int& count) { count = rows; });
    engine.SetOnFirst([&](platform::TObject*) { row = 0; });
    engine.SetOnNext([&](platform::TObject*, bool&) { ++row; });
    engine.SetOnGetValue([&](platform::TObject*, TTbnColumn* column, platform::Variant& value) {
        value = CellText(row, column->Index());
    });
    TTabulonToExcel writer(nullptr);
    writer.SetColumnSource(csDataEngine);
    writer.SetDataEngine(&engine);
    // No progress window and no final box: nobody is there to close them.
    writer.SetAnimatedStatus(false);
    writer.SetOptions(writer.Options() - TQoOptions{soShowMessage});
    writer.SetAddTitle(true);
    writer.SetKeyGenerator("Customers");
    writer.SetFileName(dir + "/writer.xlsx");
    for (int c = 0; c < ColumnCount; ++c) {
        TTbnColumn* column = writer.GetColumns()->Add();
        column->SetFieldName(ColumnName(c));
        column->Title()->SetCaption(ColumnName(c));
        column->SetWidth(20);
        column->SetDataType(IsInteger(c) ? ctInteger : ctString);
    }
    for (auto _ : state) {
        writer.Execute();
        if (writer.Statistic()->Result() != erCompleted) state.SkipWithError("the export run failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(dir + "/writer.xlsx"));
    if (!std::getenv("KEEP_BENCH_FILES")) std::filesystem::remove_all(dir);
}
BENCHMARK(WriterRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void LibxlsxwriterRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string dir = ScratchDir();
    const std::string file = dir + "/libxlsxwriter.xlsx";
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(file.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Customers");
        lxw_format* framed = workbook_add_format(book);
        format_set_border(framed, LXW_BORDER_THIN);
        lxw_format* text = workbook_add_format(book);
        format_set_border(text, LXW_BORDER_THIN);
        format_set_num_format(text, "@");
        lxw_format* integer = workbook_add_format(book);
        format_set_border(integer, LXW_BORDER_THIN);
        format_set_num_format(integer, "0");
        for (int c = 0; c < ColumnCount; ++c) {
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 20,
                                 IsInteger(c) ? integer : text);
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), ColumnName(c).c_str(), framed);
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < ColumnCount; ++c) {
                const std::string value = CellText(r, c);
                const auto at = static_cast<lxw_row_t>(r + 1);
                if (IsInteger(c))
                    worksheet_write_number(sheet, at, static_cast<lxw_col_t>(c), std::stod(value), integer);
                else
                    worksheet_write_string(sheet, at, static_cast<lxw_col_t>(c), value.c_str(), text);
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter could not save");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    if (!std::getenv("KEEP_BENCH_FILES")) std::filesystem::remove_all(dir);
}
BENCHMARK(LibxlsxwriterRows)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
