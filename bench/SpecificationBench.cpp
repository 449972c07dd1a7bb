// Columns by the hundred thousand: clearing a component's columns (each item leaves its
// collection from the back), freeing a writer with its columns, and loading a specification
// text with that many "Map" lines into a new writer that is then freed. All should grow in
// proportion to the number of columns; the complexity line of each reports the fit (N is the
// column count).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "platform/classes/Stream.h"

using namespace tabulon;

namespace {

void AddColumns(TTabulonToWord& writer, int count) {
    TTbnColumns& columns = *writer.GetColumns();
    columns.BeginUpdate();
    for (int n = 0; n < count; ++n) {
        TTbnColumn& column = *columns.Add();
        column.SetFieldName("FIELD" + std::to_string(n));
        column.Title()->SetCaption("Column " + std::to_string(n));
    }
    columns.EndUpdate();
}

void BM_ClearColumns(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TTabulonToWord writer(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        AddColumns(writer, count);
        state.ResumeTiming();
        writer.GetColumns()->Clear();
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ClearColumns)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// Freeing a writer with its columns, as a program does when its form goes.
void BM_FreeWriterWithColumns(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto writer = std::make_unique<TTabulonToWord>(nullptr);
        AddColumns(*writer, count);
        state.ResumeTiming();
        writer.reset();
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FreeWriterWithColumns)->Arg(25000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// A new writer loads the text and is freed again: building the columns and freeing them.
void BM_LoadSpecification(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    platform::TStringStream text;
    {
        TTabulonToWord source(nullptr);
        AddColumns(source, count);
        source.SaveSpecificationToStream(text, "Columns");
    }
    for (auto _ : state) {
        auto writer = std::make_unique<TTabulonToWord>(nullptr);
        text.SetPosition(0);
        writer->LoadSpecificationFromStream(text);
        if (writer->GetColumns()->Count() != count) state.SkipWithError("the columns did not load");
        writer.reset();
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["text_MB"] = static_cast<double>(text.DataString().size()) / 1e6;
}
BENCHMARK(BM_LoadSpecification)->Arg(150000)->Arg(300000)->Arg(600000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
