// Whole export runs through the word-processor writer: a virtual engine's rows go through
// Execute into a document of the word processor's stand-in, saved to a scratch folder. Two
// loads: rows of 4 text columns (the table grown row by row), and rows with a BMP picture each
// (50 to 149 pixels square, each through one temporary file; all different, or a few
// repeated as a program's set of pictures is). A third load appends rows to a large document
// (a merge), beside opening and saving that document unchanged. Rows per second are reported
// as items per second; run one benchmark under /usr/bin/time -v for its peak memory:
//   /usr/bin/time -v build/bench/bench_WordWriterBench --benchmark_filter=TextRows/100000
// The append benchmarks build their document first and report the peak memory of the measured
// part alone (peak_MB, from the kernel's high-water mark, reset before it).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <malloc.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/CustomerRows.h"
#include "bench/Scratch.h"
#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/package/Package.h"
#include "office/package/ZipReader.h"
#include "office/word/WordServer.h"
#include "platform/ole/OleRegistry.h"
#include "platform/ole/OleVariant.h"
#include "platform/rtl/Variant.h"

using namespace tabulon;

namespace {

using benchrows::TextValue;
using benchscratch::RemoveScratch;
using benchscratch::ScratchFile;

void PutU16(std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, unsigned v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A 24-bit BMP file image of size x size pixels in a gradient that `seed` tints.
std::string Bmp(int size, int seed) {
    const int rowBytes = (size * 3 + 3) / 4 * 4;
    std::string bmp = "BM";
    PutU32(bmp, static_cast<unsigned>(54 + rowBytes * size));
    PutU32(bmp, 0);
    PutU32(bmp, 54);
    PutU32(bmp, 40);
    PutU32(bmp, static_cast<unsigned>(size));
    PutU32(bmp, static_cast<unsigned>(size));
    PutU16(bmp, 1);
    PutU16(bmp, 24);
    for (int i = 0; i < 6; ++i) PutU32(bmp, 0);
    for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < size; ++x) {
            row += static_cast<char>(seed & 0xFF);
            row += static_cast<char>(y * 255 / size);
            row += static_cast<char>(x * 255 / size);
        }
        row.resize(static_cast<std::size_t>(rowBytes), '\0');
        bmp += row;
    }
    return bmp;
}

// A run of `rows` records over `columns`, values from `value`(row, column).
struct TRun {
    std::unique_ptr<TTbnVirtualDataEngine> Engine = std::make_unique<TTbnVirtualDataEngine>(nullptr);
    std::unique_ptr<TTabulonToWord> Writer = std::make_unique<TTabulonToWord>(nullptr);
    int Row = 0;

    TRun(int rows, const std::string& file, std::function<platform::Variant(int, int)> value) {
        Engine->SetOnCount([rows](platform::TObject*, int& count) { count = rows; });
        Engine->SetOnFirst([this](platform::TObject*) { Row = 0; });
        Engine->SetOnNext([this](platform::TObject*, bool&) { ++Row; });
        Engine->SetOnGetValue([this, value](platform::TObject*, TTbnColumn* column, platform::Variant& v) {
            v = value(Row, column->Index());
        });
        Writer->SetColumnSource(csDataEngine);
        Writer->SetDataEngine(Engine.get());
        // No progress window and no final box: nobody is there to close it.
        Writer->SetAnimatedStatus(false);
        Writer->SetOptions(Writer->Options() - TQoOptions{soShowMessage});
        Writer->SetAddTitle(true);
        Writer->SetFileName(file);
    }
    void Column(const std::string& name, TCellType type = ctString) {
        TTbnColumn* column = Writer->GetColumns()->Add();
        column->SetFieldName(name);
        column->Title()->SetCaption(name);
        column->SetWidth(20);
        column->SetDataType(type);
    }
    void Execute(benchmark::State& state) {
        Writer->Execute();
        if (Writer->Statistic()->Result() != erCompleted) state.SkipWithError("the export run failed");
    }
};

void TextRows(benchmark::State& state) {
    office::word::RegisterServer();
    const int rows = static_cast<int>(state.range(0));
    const std::string file = ScratchFile("text.docx");
    TRun run(rows, file, TextValue);
    for (const char* name : {"Company", "Addr1", "City", "Balance"}) run.Column(name);
    for (auto _ : state) run.Execute(state);
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(TextRows)->Arg(10000)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor for TextRows: deflating the document part of the same run's document at level 6,
// as the zip container does, with nothing else of the run.
void DeflateFloor(benchmark::State& state) {
    office::word::RegisterServer();
    const int rows = static_cast<int>(state.range(0));
    const std::string file = ScratchFile("floor.docx");
    {
        TRun run(rows, file, TextValue);
        for (const char* name : {"Company", "Addr1", "City", "Balance"}) run.Column(name);
        run.Execute(state);
    }
    std::string markup;
    for (const office::package::TKeptPart& part : office::package::ReadZipFile(file))
        if (part.Name == "word/document.xml") markup = part.Data;
    std::string out(compressBound(static_cast<uLong>(markup.size())), '\0');
    for (auto _ : state) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef*>(markup.data());
        z.avail_in = static_cast<uInt>(markup.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END) state.SkipWithError("deflate failed");
        benchmark::DoNotOptimize(z.total_out);
        deflateEnd(&z);
    }
    state.counters["markup_MB"] = static_cast<double>(markup.size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(DeflateFloor)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Rows with a BMP picture each, `distinct` different pictures in turn (0: every row its own).
void PictureRows(benchmark::State& state) {
    office::word::RegisterServer();
    const int rows = static_cast<int>(state.range(0));
    const int distinct = static_cast<int>(state.range(1));
    std::vector<std::string> pictures;
    for (int i = 0; i < rows; ++i) {
        const int k = distinct > 0 ? i % distinct : i;
        pictures.push_back(Bmp(50 + k % 100, k));
    }
    const std::string file = ScratchFile("pictures.docx");
    TRun run(rows, file, [&pictures](int row, int column) -> platform::Variant {
        if (column == 0) return "Picture " + std::to_string(row);
        return pictures[static_cast<std::size_t>(row)];
    });
    run.Column("Name");
    run.Column("Picture", ctGraphic);
    for (auto _ : state) run.Execute(state);
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}
BENCHMARK(PictureRows)
    ->ArgNames({"rows", "distinct"})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({500, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// --- appending to a large document ---------------------------------------------------------

// A document of a title and a `rows`-row table of TextValue's columns, made once per process.
const std::string& LargeDocument(int rows) {
    // Their folders go when the process ends.
    static struct TMade : std::map<int, std::string> {
        ~TMade() {
            for (const auto& [rows, file] : *this) std::filesystem::remove_all(std::filesystem::path(file).parent_path());
        }
    } made;
    std::string& file = made[rows];
    if (file.empty()) {
        file = ScratchFile("large.docx");
        office::word::RegisterServer();
        TRun run(rows, file, TextValue);
        for (const char* name : {"Company", "Addr1", "City", "Balance"}) run.Column(name);
        run.Writer->Execute();
    }
    return file;
}

// The process's resident memory, or its peak since the last ResetPeak, in kB.
long MemoryKb(const char* field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}
// Memory freed before is given back first, so that the peak counts what the measured part takes.
void ResetPeak() {
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void ReportPeak(benchmark::State& state, long startKb, int rows) {
    const long peak = MemoryKb("VmHWM:");
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    state.counters["bytes_per_row"] = static_cast<double>(peak - startKb) * 1024.0 / rows;
}

// Opening the document through the word processor's automation and saving it unchanged.
void OpenAndSave(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string& file = LargeDocument(rows);
    const std::string copy = std::filesystem::path(file).parent_path() / "copy.docx";
    ResetPeak();
    const long start = MemoryKb("VmRSS:");
    for (auto _ : state) {
        platform::OleVariant app = platform::CreateOleObject("Word.Application");
        platform::OleVariant doc = app.Get("Documents").Call("Open", {file});
        doc.Call("SaveAs", {copy});
        doc.Call("Close");
        app.Call("Quit");
    }
    ReportPeak(state, start, rows);
    std::filesystem::remove(copy);
}
BENCHMARK(OpenAndSave)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A merge run of 1,000 rows through Execute onto a copy of the document.
void AppendRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string& file = LargeDocument(rows);
    const std::string target = std::filesystem::path(file).parent_path() / "merged.docx";
    TRun run(1000, target, TextValue);
    for (const char* name : {"Company", "Addr1", "City", "Balance"}) run.Column(name);
    run.Writer->SetOptions(run.Writer->Options() + TQoOptions{soMergeData});
    ResetPeak();
    const long start = MemoryKb("VmRSS:");
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(file, target, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        run.Execute(state);
    }
    ReportPeak(state, start, rows);
    std::filesystem::remove(target);
}
BENCHMARK(AppendRows)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
