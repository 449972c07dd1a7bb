// The database engine stand-in under an export's load: 100,000 records of 10 fields, each
// record one AddNew, ten Fields(k).Value assignments of the texts the writer hands over and
// one Update, all late-bound; beside it SQLite's own prepared INSERT of the same values,
// already typed, in one transaction. Run one benchmark under /usr/bin/time -v for its peak
// memory:
//   /usr/bin/time -v build-release/bench/bench_DaoBench --benchmark_filter=EngineAddNew
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "office/dao/DaoServer.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"
#include "platform/rtl/Variant.h"

using platform::OleVariant;
using platform::Variant;

namespace {

constexpr int Records = 100000;
constexpr int Distinct = 1000;  // the values repeat after this many records

// A scratch folder under TMPDIR for the run.
struct TScratch {
    std::string Path;
    TScratch() {
        const char* tmp = std::getenv("TMPDIR");
        Path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tabulon-daobench-XXXXXX";
        if (::mkdtemp(Path.data()) == nullptr) std::abort();
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
};

// One record: three whole numbers, two reals, three texts, a date and an amount.
struct TRecord {
    long long Id, Count, Code;
    double Weight, Ratio;
    std::string Name, City, Note;
    std::string When;  // as stored
    double Price;
    std::vector<Variant> Texts;  // as the writer hands them over
};

std::vector<TRecord> MakeRecords() {
    std::vector<TRecord> records;
    for (int i = 0; i < Distinct; ++i) {
        TRecord r;
        r.Id = i;
        r.Count = i * 7 % 1000;
        r.Code = 100000 + i;
        r.Weight = i * 0.25;
        r.Ratio = 1.0 / (i + 1);
        r.Name = "Customer " + std::to_string(i);
        r.City = i % 2 == 0 ? "Springfield" : "Shelbyville";
        r.Note = "Order placed by phone, delivered on time";
        char date[32];
        std::snprintf(date, sizeof date, "2026-%02d-%02d %02d:%02d:00", i % 12 + 1, i % 28 + 1, i % 24, i % 60);
        r.When = date;
        r.Price = (i * 1234 % 100000) / 100.0;
        char usDate[40];
        std::snprintf(usDate, sizeof usDate, "%d/%d/2026 %d:%02d:00 %s", i % 12 + 1, i % 28 + 1,
                      i % 24 % 12 == 0 ? 12 : i % 24 % 12, i % 60, i % 24 < 12 ? "AM" : "PM");
        char price[32];
        std::snprintf(price, sizeof price, "%.2f", r.Price);
        char weight[32];
        std::snprintf(weight, sizeof weight, "%.2f", r.Weight);
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.15g", r.Ratio);
        r.Texts = {std::to_string(r.Id), std::to_string(r.Count), std::to_string(r.Code), weight, ratio,
                   r.Name, r.City, r.Note, usDate, price};
        records.push_back(std::move(r));
    }
    return records;
}

const char* const Schema =
    "CREATE TABLE \"Orders\" (\"Id\" INTEGER, \"Count\" INTEGER, \"Code\" INTEGER, \"Weight\" DOUBLE, "
    "\"Ratio\" DOUBLE, \"Name\" VARCHAR(50), \"City\" VARCHAR(50), \"Note\" VARCHAR(100), \"When\" DATETIME, "
    "\"Price\" CURRENCY)";

void EngineAddNew(benchmark::State& state) {
    office::dao::RegisterServer();
    const std::vector<TRecord> records = MakeRecords();
    for (auto _ : state) {
        state.PauseTiming();
        TScratch scratch;
        const std::string file = scratch.Path + "/orders.mdb";
        {
            const OleVariant engine = platform::CreateOleObject(office::dao::ProgId36);
            const OleVariant db = engine.Call("CreateDatabase", {file, ";LANGID=0x0409;CP=65001;COUNTRY=0", 0});
            const OleVariant def = db.Call("CreateTableDef", {"Orders", 0, "", ""});
            const std::vector<std::pair<const char*, int>> fields = {
                {"Id", 4}, {"Count", 4}, {"Code", 4}, {"Weight", 7}, {"Ratio", 7},
                {"Name", 10}, {"City", 10}, {"Note", 10}, {"When", 8}, {"Price", 5}};
            for (const auto& [name, type] : fields)
                def.Get("Fields").Call("Append", {def.Call("CreateField", {name, type, type == 10 ? 100 : 0})});
            db.Get("TableDefs").Call("Append", {def});
            state.ResumeTiming();
            const OleVariant rs = db.Call("OpenRecordset", {"Orders", 1, 0, 2});
            for (int i = 0; i < Records; ++i) {
                const TRecord& r = records[static_cast<std::size_t>(i % Distinct)];
                rs.Call("AddNew");
                for (int k = 0; k < 10; ++k) rs.Get("Fields", {k}).Put("Value", r.Texts[static_cast<std::size_t>(k)]);
                rs.Call("Update", {1, false});
            }
            rs.Call("Close");
            db.Call("Close");
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["records/s"] = benchmark::Counter(Records, benchmark::Counter::kIsIterationInvariantRate);
    office::dao::UnregisterServer();
}

void SqlitePreparedInserts(benchmark::State& state) {
    const std::vector<TRecord> records = MakeRecords();
    for (auto _ : state) {
        state.PauseTiming();
        TScratch scratch;
        const std::string file = scratch.Path + "/orders.db";
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, Schema, nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO \"Orders\" VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)", -1, &insert,
                           nullptr);
        for (int i = 0; i < Records; ++i) {
            const TRecord& r = records[static_cast<std::size_t>(i % Distinct)];
            sqlite3_bind_int64(insert, 1, r.Id);
            sqlite3_bind_int64(insert, 2, r.Count);
            sqlite3_bind_int64(insert, 3, r.Code);
            sqlite3_bind_double(insert, 4, r.Weight);
            sqlite3_bind_double(insert, 5, r.Ratio);
            sqlite3_bind_text(insert, 6, r.Name.data(), static_cast<int>(r.Name.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 7, r.City.data(), static_cast<int>(r.City.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 8, r.Note.data(), static_cast<int>(r.Note.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 9, r.When.data(), static_cast<int>(r.When.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 10, r.Price);
            if (sqlite3_step(insert) != SQLITE_DONE) state.SkipWithError("insert failed");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.counters["records/s"] = benchmark::Counter(Records, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(EngineAddNew)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqlitePreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(5);
