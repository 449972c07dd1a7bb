// What the progress window costs a long run: 100,000 records of four text columns through
// Execute into a document, a workbook and a database table, each with the window shown
// (AnimatedStatus, UpdateStep 1, an update before every record) and without it. The two
// figures of one writer should stay within 1.5x of each other. Windows are made on Qt's
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
//   build/bench/bench_ProgressWindowBench
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/CustomerRows.h"
#include "bench/Scratch.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/dao/DaoServer.h"
#include "office/excel/ExcelServer.h"
#include "office/word/WordServer.h"
#include "platform/rtl/Variant.h"

using namespace tabulon;

namespace {

enum TWriterKind { wkWord, wkExcel, wkAccess };

std::unique_ptr<TTabulonBaseComponent> NewWriter(TWriterKind kind) {
    switch (kind) {
        case wkWord: return std::make_unique<TTabulonToWord>(nullptr);
        case wkExcel: return std::make_unique<TTabulonToExcel>(nullptr);
        case wkAccess: {
            auto writer = std::make_unique<TTabulonToAccess>(nullptr);
            writer->SetTableName("Customers");
            return writer;
        }
    }
    return nullptr;
}

const char* FileNameOf(TWriterKind kind) {
    return kind == wkWord ? "run.docx" : kind == wkExcel ? "run.xlsx" : "run.mdb";
}

// Arguments: the writer kind, whether the window is shown, the record count.
void ProgressRun(benchmark::State& state) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    office::word::RegisterServer();
    office::excel::RegisterServer();
    office::dao::RegisterServer();
    const auto kind = static_cast<TWriterKind>(state.range(0));
    const bool window = state.range(1) != 0;
    const int rows = static_cast<int>(state.range(2));
    int row = 0;
    TTbnVirtualDataEngine engine(nullptr);
    engine.SetOnCount([rows](platform::TObject*, int& count) { count = rows; });
    engine.SetOnFirst([&](platform::TObject*) { row = 0; });
    engine.SetOnNext([&](platform::TObject*, bool&) { ++row; });
    engine.SetOnGetValue([&](platform::TObject*, TTbnColumn* column, platform::Variant& value) {
        value = benchrows::TextValue(row, column->Index());
    });
    std::unique_ptr<TTabulonBaseComponent> writer = NewWriter(kind);
    writer->SetColumnSource(csDataEngine);
    writer->SetDataEngine(&engine);
    writer->SetAnimatedStatus(window);
    writer->Statistic()->SetUpdateStep(1);
    // No final box: nobody is there to close it.
    writer->SetOptions(writer->Options() - TQoOptions{soShowMessage});
    writer->SetAddTitle(true);
    for (const char* name : benchrows::CustomerColumns) {
        TTbnColumn* column = writer->GetColumns()->Add();
        column->SetFieldName(name);
        column->Title()->SetCaption(name);
        column->SetWidth(20);
    }
    const std::string file = benchscratch::ScratchFile(FileNameOf(kind));
    writer->SetFileName(file);
    for (auto _ : state) {
        // Each run starts from no file: the table writer would otherwise append.
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
        writer->Execute();
        if (writer->Statistic()->Result() != erCompleted) state.SkipWithError("the export run did not complete");
    }
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(ProgressRun)
    ->ArgNames({"writer", "window", "rows"})
    ->ArgsProduct({{wkWord, wkExcel, wkAccess}, {0, 1}, {100000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
