// The zip writer alone on a large part: a table of `rows` rows of markup like the word
// processor's (about 440 bytes a row, four cells, escaped text and attributes), added once as
// a deflated entry (the part runs once, into zlib) and once as a streamed entry (the part runs
// twice, the second time under libzip's deflate), each saved to a scratch file. Their
// difference is what the package layer costs beyond generating and deflating the markup.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/Scratch.h"
#include "office/package/SafeFile.h"
#include "office/package/ZipWriter.h"

using namespace office::package;

namespace {

TPartGenerator Table(TXmlOut& out, int rows) {
    out.Declaration().Raw("<w:document><w:body><w:tbl>");
    for (int row = 0; row < rows; ++row) {
        out.Raw("<w:tr>");
        for (const char* text : {"Customer & Co", "4-976 Sugarloaf Hwy", "Kapaa Kauai", "1250.50"}) {
            out.Raw("<w:tc><w:tcPr><w:tcW").Attr("w:w", static_cast<std::int64_t>(2254)).Attr("w:type", "dxa");
            out.Raw("/></w:tcPr><w:p><w:r><w:t xml:space=\"preserve\">").Text(text).Raw("</w:t></w:r></w:p></w:tc>");
        }
        out.Raw("</w:tr>");
        co_yield 0;
    }
    out.Raw("</w:tbl></w:body></w:document>");
}

template <bool Deflated>
void SaveTable(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const std::string file = benchscratch::ScratchFile("table.docx");
    const TZipWriter::TStreamedPart part = [rows](TXmlOut& out) { return Table(out, rows); };
    for (auto _ : state) {
        TSafeFile target(file);
        TZipWriter zip(target.Descriptor(), file);
        if constexpr (Deflated)
            zip.AddDeflated("word/document.xml", part);
        else
            zip.AddStreamed("word/document.xml", part);
        zip.Close();
        target.Commit();
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.SetItemsProcessed(state.iterations() * rows);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

void DeflatedTable(benchmark::State& state) { SaveTable<true>(state); }
void StreamedTable(benchmark::State& state) { SaveTable<false>(state); }

BENCHMARK(DeflatedTable)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StreamedTable)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
