// The word processor stand-in under an export's load: a table of 4 text columns grown row by
// row through late-bound calls (Rows.Add, Cell(r, c).Range, the alignment read, InsertAfter),
// as the export writer makes it, then saved. Run one benchmark under /usr/bin/time -v for its
// peak memory:
//   /usr/bin/time -v build/bench/bench_WordBench --benchmark_filter=BuildAndSave/100000
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/Scratch.h"
#include "office/word/WordServer.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"

using platform::Named;
using platform::OleVariant;

namespace {

// A document with a title line and a table of `rows` rows of 4 text cells.
OleVariant BuildDocument(const OleVariant& app, int rows) {
    app.Get("Documents").Call("Add");
    OleVariant doc = app.Get("ActiveDocument");
    doc.Get("Range").Get("ParagraphFormat").Put("Alignment", 1);
    doc.Get("Range").Call("InsertAfter", {"Customers"});
    doc.Get("Range").Call("InsertParagraphAfter");
    const int end = doc.Get("Content").Get("End").AsInteger() - 1;
    OleVariant table = doc.Get("Range").Get("Tables").Call(
        "Add", {Named("Range", doc.Call("Range", {end, end})), Named("NumRows", 1), Named("NumColumns", 4)});
    for (int r = 1; r <= rows; ++r) {
        if (r > 1) table.Get("Rows").Call("Add");
        for (int c = 1; c <= 4; ++c) {
            const OleVariant range = table.Call("Cell", {r, c}).Get("Range");
            const int alignment = c == 4 ? 2 : 0;
            if (range.Get("ParagraphFormat").Get("Alignment").AsInteger() != alignment)
                range.Get("ParagraphFormat").Put("Alignment", alignment);
            range.Call("InsertAfter", {c == 1   ? "Customer " + std::to_string(r)
                                       : c == 2 ? std::string("4-976 Sugarloaf Hwy")
                                       : c == 3 ? std::string("Kapaa Kauai")
                                                : std::to_string(r * 37 % 10007) + ".50"});
        }
    }
    return doc;
}

void BuildTable(benchmark::State& state) {
    office::word::RegisterServer();
    for (auto _ : state) {
        OleVariant app = platform::CreateOleObject("Word.Application");
        OleVariant doc = BuildDocument(app, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(doc);
        app.Call("Quit");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BuildTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BuildAndSave(benchmark::State& state) {
    office::word::RegisterServer();
    // WORD_BENCH_OUTPUT names a file to keep the document in, for a look at it afterwards.
    const char* keep = std::getenv("WORD_BENCH_OUTPUT");
    const std::string file = keep != nullptr ? keep : benchscratch::ScratchFile("bench.docx");
    for (auto _ : state) {
        OleVariant app = platform::CreateOleObject("Word.Application");
        OleVariant doc = BuildDocument(app, static_cast<int>(state.range(0)));
        doc.Call("SaveAs", {file});
        doc.Call("Close");
        app.Call("Quit");
    }
    if (keep == nullptr) benchscratch::RemoveScratch(file);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
}
BENCHMARK(BuildAndSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
