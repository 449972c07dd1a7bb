// Opening a dBASE table whose header declares 200 MB of records over a sparse file: the time
// to open it and count its records, and the memory that takes (it should stay a few megabytes,
// in proportion to what the reader keeps rather than to what the file declares).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "bench/Scratch.h"
#include "platform/db/DbfFile.h"

namespace {

constexpr std::uint32_t Records = 2'000'000;
constexpr std::uint32_t Length = 100;

long StatusKb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// The header of a table of one text field of Length - 1 characters and Records records.
std::string Header() {
    std::string header(32, '\0');
    header[0] = 0x03;
    const auto le = [&](std::size_t at, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) header[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
    };
    le(4, Records, 4);
    le(8, 32 + 32 + 1, 2);
    le(10, Length, 2);
    std::string field(32, '\0');
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = static_cast<char>(Length - 1);
    return header + field + '\x0D';
}

void OpenSparseTable(benchmark::State& state) {
    const std::string file = benchscratch::ScratchFile("sparse.dbf");
    const std::string header = Header();
    std::ofstream(file, std::ios::binary).write(header.data(), static_cast<std::streamsize>(header.size()));
    if (::truncate(file.c_str(), static_cast<off_t>(header.size() + std::uint64_t{Records} * Length)) != 0)
        state.SkipWithError("truncate failed");
    const long before = StatusKb("VmRSS");
    for (auto _ : state) {
        platform::TDbfReader reader(file);
        benchmark::DoNotOptimize(reader.RecordCount());
    }
    state.counters["OpenMemoryMB"] = static_cast<double>(StatusKb("VmHWM") - before) / 1024;
    benchscratch::RemoveScratch(file);
}
BENCHMARK(OpenSparseTable)->Unit(benchmark::kMillisecond);

}  // namespace
