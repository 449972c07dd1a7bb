// Whole export runs through the database-table writer, beside SQLite's own prepared inserts of
// the same values in one transaction, in the same run: 100,000 records of 10 columns (three
// whole numbers, two reals, four short texts and a date) from a virtual engine through Execute
// into a new database of the DAO engine's stand-in. Records per second are reported as items
// per second; the ratio of the two times is the writer's cost over the bare inserts. Run one
// benchmark under /usr/bin/time -v for its peak memory:
//   /usr/bin/time -v build-release/bench/bench_AccessWriterBench --benchmark_filter=Writer
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/dao/DaoServer.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

using namespace tabulon;

namespace {

constexpr int Columns = 10;

// A folder of the benchmark's own under TMPDIR, removed afterwards.
struct TScratch {
    std::string Path;
    TScratch() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabulon-accessbench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        Path = pattern;
    }
    ~TScratch() { std::filesystem::remove_all(Path); }
};

// The value of column `c` in record `r`, the same for both runs.
std::int64_t WholeValue(int r, int c) { return static_cast<std::int64_t>(r) * 7 + c; }
double RealValue(int r, int c) { return r * 0.25 + c; }
std::string TextValue(int r, int c) { return "item " + std::to_string(r) + "-" + std::to_string(c); }
platform::TDateTime DateValue(int r) { return 45000 + r % 3650; }

platform::Variant ValueOf(int r, int c) {
    if (c < 3) return platform::Variant(static_cast<int>(WholeValue(r, c)));
    if (c < 5) return platform::Variant(RealValue(r, c));
    if (c < 9) return platform::Variant(TextValue(r, c));
    return platform::VarFromDateTime(DateValue(r));
}

TCellType CellTypeOf(int c) { return c < 3 ? ctInteger : c < 5 ? ctDouble : c < 9 ? ctString : ctDate; }

void BM_AccessWriter(benchmark::State& state) {
    office::dao::RegisterServer();
    const int records = static_cast<int>(state.range(0));
    TScratch scratch;
    int row = 0;
    TTbnVirtualDataEngine engine(nullptr);
    engine.SetOnCount([&](platform::TObject*, int& count) { count = records; });
    engine.SetOnFirst([&](platform::TObject*) { row = 0; });
    engine.SetOnNext([&](platform::TObject*, bool&) { ++row; });
    engine.SetOnGetValue(
        [&](platform::TObject*, TTbnColumn* column, platform::Variant& value) { value = ValueOf(row, column->Index()); });
    TTabulonToAccess writer(nullptr);
    writer.SetColumnSource(csDataEngine);
    writer.SetDataEngine(&engine);
    writer.SetAnimatedStatus(false);
    // No final box: nobody is there to close it.
    writer.SetOptions(writer.Options() - TQoOptions{soShowMessage});
    writer.SetTableName("Bench");
    for (int c = 0; c < Columns; ++c) {
        TTbnColumn* column = writer.GetColumns()->Add();
        column->SetFieldName("C" + std::to_string(c));
        column->Title()->SetCaption("C" + std::to_string(c));
        column->SetDataType(CellTypeOf(c));
        column->SetWidth(30);
    }
    int run = 0;
    for (auto _ : state) {
        writer.SetFileName(scratch.Path + "/run" + std::to_string(run++) + ".mdb");
        writer.Execute();
        if (writer.Statistic()->Result() != erCompleted || writer.Statistic()->TotalCount() != records)
            state.SkipWithError("the run did not complete");
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_AccessWriter)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void Check(int code, sqlite3* db) {
    if (code != SQLITE_OK && code != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_SqlitePreparedInserts(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    TScratch scratch;
    int run = 0;
    for (auto _ : state) {
        const std::string file = scratch.Path + "/run" + std::to_string(run++) + ".db";
        sqlite3* db = nullptr;
        Check(sqlite3_open(file.c_str(), &db), db);
        Check(sqlite3_exec(db,
                           "CREATE TABLE \"Bench\" (\"C0\" INTEGER, \"C1\" INTEGER, \"C2\" INTEGER, \"C3\" REAL, "
                           "\"C4\" REAL, \"C5\" TEXT, \"C6\" TEXT, \"C7\" TEXT, \"C8\" TEXT, \"C9\" TEXT)",
                           nullptr, nullptr, nullptr),
              db);
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO \"Bench\" VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr), db);
        for (int r = 0; r < records; ++r) {
            for (int c = 0; c < 3; ++c) sqlite3_bind_int64(insert, c + 1, WholeValue(r, c));
            for (int c = 3; c < 5; ++c) sqlite3_bind_double(insert, c + 1, RealValue(r, c));
            for (int c = 5; c < 9; ++c) {
                const std::string text = TextValue(r, c);
                sqlite3_bind_text(insert, c + 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
            const std::string date = platform::FormatDateTime("yyyy-mm-dd", DateValue(r));
            sqlite3_bind_text(insert, 10, date.c_str(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
            Check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_SqlitePreparedInserts)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
