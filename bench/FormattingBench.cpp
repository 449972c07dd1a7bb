// The cost of formatting typical cell values: integers and money through Format, doubles
// through FloatToStr, and the display pictures that grids and exports use with FormatFloat.
#include <benchmark/benchmark.h>

#include <array>

#include "platform/rtl/SysUtils.h"

namespace {

// Values as they come out of a dataset: counts, prices, measurements, tiny and huge ones.
constexpr std::array<double, 8> CellValues{0.0, 1.0, 42.5, 1234.56, -98765.4321, 0.000123, 3.14159265358979, 1.5e17};

void BM_FormatInteger(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(platform::Format("%d", {i++ * 7919}));
}
BENCHMARK(BM_FormatInteger);

void BM_FormatRow(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) {
        const double value = CellValues[i++ % CellValues.size()];
        benchmark::DoNotOptimize(platform::Format("%-10s %8d %12.2f %m", {"Item", 17, value, value}));
    }
}
BENCHMARK(BM_FormatRow);

void BM_FloatToStr(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(platform::FloatToStr(CellValues[i++ % CellValues.size()]));
}
BENCHMARK(BM_FloatToStr);

void BM_FormatFloat(benchmark::State& state, const char* picture) {
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::FormatFloat(picture, CellValues[i++ % CellValues.size()]));
}
BENCHMARK_CAPTURE(BM_FormatFloat, grouped, "#,##0.00");
BENCHMARK_CAPTURE(BM_FormatFloat, sections, "#,##0.00;(#,##0.00);\"-\"");
BENCHMARK_CAPTURE(BM_FormatFloat, scientific, "0.000E+00");

}  // namespace
