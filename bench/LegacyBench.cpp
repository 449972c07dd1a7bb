// Saving the legacy workbook formats: 100,000 rows of 10 cells (texts and numbers), filled once
// through late-bound calls as the Excel writer fills them, then saved with file-format code 39
// (BIFF5) and 43 (BIFF5 beside BIFF8). Only SaveAs is timed. The counter SaveMemoryMB is how far
// the process's peak resident memory rose above what it used just before the first save; run
// one benchmark under /usr/bin/time -v for the whole process's peak:
//   /usr/bin/time -v build-release/bench/bench_LegacyBench --benchmark_filter=Save/43
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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

constexpr int Rows = 100000;
constexpr int Columns = 10;

// A figure of /proc/self/status in kB: VmRSS now, VmHWM the peak so far.
long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

void Save(benchmark::State& state) {
    office::excel::RegisterServer();
    const int code = static_cast<int>(state.range(0));
    const std::string file = ScratchFile("bench.xls");
    OleVariant app = platform::CreateOleObject("Excel.Application");
    OleVariant book = app.Get("Workbooks").Call("Add");
    OleVariant sheet = app.Get("ActiveSheet");
    platform::Variant array = platform::VarArrayCreate({1, 1, 1, Columns}, platform::varVariant);
    for (int r = 1; r <= Rows; ++r) {
        for (int c = 1; c <= Columns; ++c)
            platform::VarArrayPut(array,
                                  c % 2 == 0 ? platform::Variant(r * 10 + c)
                                             : platform::Variant("Customer " + std::to_string(r * 7 % 5000 + c)),
                                  {1, c});
        const std::string n = std::to_string(r);
        sheet.Get("Range", {"A" + n, "J" + n}).Put("Value", array);
    }
    const long before = StatusKb("VmRSS");
    for (auto _ : state) book.Call("SaveAs", {file, code});
    state.counters["SaveMemoryMB"] = static_cast<double>(StatusKb("VmHWM") - before) / 1024;
    state.SetItemsProcessed(state.iterations() * Rows * Columns);
    book.Call("Close");
    app.Call("Quit");
    RemoveScratch(file);
}

}  // namespace

BENCHMARK(Save)->Arg(39)->Arg(43)->Unit(benchmark::kMillisecond)->Iterations(3);
