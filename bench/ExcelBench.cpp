// The spreadsheet stand-in under an export's load: rows of 10 text cells assigned a row at a
// time through late-bound calls (Range(first, last).Value := a one-row array), as the Excel
// writer makes them, then saved; beside libxlsxwriter (normal mode) writing the same cells.
// openpyxl's figure for the same data comes from bench/openpyxl_rows.py. Run one benchmark
// under /usr/bin/time -v for its peak memory:
//   /usr/bin/time -v build-release/bench/bench_ExcelBench --benchmark_filter=Automation/100000
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/Scratch.h"
#include "office/excel/ExcelServer.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"
#include "platform/rtl/Variant.h"

using platform::OleVariant;

namespace {

using benchscratch::RemoveScratch;
using benchscratch::ScratchFile;

constexpr int Columns = 10;

// The text of a cell: varied enough that the shared strings grow as a real export's do.
std::string CellText(int row, int column) {
    switch (column % 3) {
        case 0:
            return "Customer " + std::to_string(row);
        case 1:
            return "Street " + std::to_string(row * 7 % 1000);
        default:
            return "City " + std::to_string(column);
    }
}

void Automation(benchmark::State& state) {
    office::excel::RegisterServer();
    const int rows = static_cast<int>(state.range(0));
    const std::string file = ScratchFile("bench.xlsx");
    for (auto _ : state) {
        OleVariant app = platform::CreateOleObject("Excel.Application");
        OleVariant book = app.Get("Workbooks").Call("Add");
        OleVariant sheet = app.Get("ActiveSheet");
        platform::Variant array = platform::VarArrayCreate({1, 1, 1, Columns}, platform::varVariant);
        for (int r = 1; r <= rows; ++r) {
            for (int c = 1; c <= Columns; ++c) platform::VarArrayPut(array, platform::Variant(CellText(r, c)), {1, c});
            const std::string n = std::to_string(r);
            sheet.Get("Range", {"A" + n, "J" + n}).Put("Value", array);
        }
        book.Call("SaveAs", {file});
        book.Call("Close");
        app.Call("Quit");
    }
    state.SetItemsProcessed(state.iterations() * rows * Columns);
    RemoveScratch(file);
}

void Libxlsxwriter(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string file = ScratchFile("peer.xlsx");
    for (auto _ : state) {
        lxw_workbook* workbook = workbook_new(file.c_str());
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < Columns; ++c)
                worksheet_write_string(worksheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                       CellText(r + 1, c + 1).c_str(), nullptr);
        if (workbook_close(workbook) != LXW_NO_ERROR) state.SkipWithError("libxlsxwriter failed");
    }
    state.SetItemsProcessed(state.iterations() * rows * Columns);
    RemoveScratch(file);
}

}  // namespace

BENCHMARK(Automation)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Libxlsxwriter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
