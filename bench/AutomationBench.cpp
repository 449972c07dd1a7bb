// The cost of one late-bound call on a small object, as the document writers make them by the
// thousand: a property get, a property put, a method call with two named arguments, a method
// that answers a child object (a table's Cell(r, c), kept and reused by the table), and a
// method that takes a text. Each call includes the name look-up, the placing of arguments and
// the Variant result.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/ole/AutomationObject.h"
#include "platform/ole/OleVariant.h"

namespace {

using namespace platform;

// A cell that the table keeps and hands out again on every Cell(r, c), as the word
// processor's stand-in reuses its spare cell.
class TBenchCell : public AutomationObject {
public:
    int FRow = 0;
    int FColumn = 0;
    std::size_t FLength = 0;

protected:
    const DispatchTable& Members() const override {
        static const DispatchTable table = DispatchTable::Of<TBenchCell>("Bench.Cell")
            .Method("InsertAfter", {"Text"}, [](TBenchCell& c, const DispArgs& a) {
                std::string buffer;
                c.FLength += a[0].StringView(buffer).size();
            });
        return table;
    }
};

// A table-like object: a few members, as a writer's cell or border object has.
class TBenchTable : public AutomationObject {
public:
    int FRows = 1;
    int FColumns = 1;
    int FLineStyle = 0;
    std::shared_ptr<TBenchCell> FCell = std::make_shared<TBenchCell>();

protected:
    const DispatchTable& Members() const override {
        static const DispatchTable table = DispatchTable::Of<TBenchTable>("Bench.Table")
            .Get("Rows", [](TBenchTable& t) { return t.FRows; })
            .Get("Columns", [](TBenchTable& t) { return t.FColumns; })
            .Get("LineStyle", [](TBenchTable& t) { return t.FLineStyle; })
            .Put("LineStyle", [](TBenchTable& t, const DispArgs& a) { t.FLineStyle = a.PutValue().Integer(); })
            .Get("Title", [](TBenchTable&) { return "Table"; })
            .Method("Resize", {"NumRows", "NumColumns"}, [](TBenchTable& t, const DispArgs& a) {
                t.FRows = a[0].Integer(t.FRows);
                t.FColumns = a[1].Integer(t.FColumns);
                return t.FRows * t.FColumns;
            })
            .Method("Delete", [](TBenchTable&) {})
            .Method("Cell", {"Row", "Column"}, [](TBenchTable& t, const DispArgs& a) {
                t.FCell->FRow = a[0].Integer();
                t.FCell->FColumn = a[1].Integer();
                return t.FCell;
            });
        return table;
    }
};

OleVariant MakeTable() { return OleVariant(std::shared_ptr<IDispatch>(std::make_shared<TBenchTable>())); }

void BM_PropertyGet(benchmark::State& state) {
    const OleVariant table = MakeTable();
    for (auto _ : state) benchmark::DoNotOptimize(table.Get("LineStyle"));
}
BENCHMARK(BM_PropertyGet);

void BM_PropertyPut(benchmark::State& state) {
    const OleVariant table = MakeTable();
    int i = 0;
    for (auto _ : state) table.Put("LineStyle", i++ & 7);
}
BENCHMARK(BM_PropertyPut);

void BM_MethodWithTwoNamedArguments(benchmark::State& state) {
    const OleVariant table = MakeTable();
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(table.Call("Resize", {Named("NumRows", i & 15), Named("NumColumns", 3)}));
    }
}
BENCHMARK(BM_MethodWithTwoNamedArguments);

void BM_MethodAnsweringAnObject(benchmark::State& state) {
    const OleVariant table = MakeTable();
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(table.Call("Cell", {i & 1023, 3}));
    }
}
BENCHMARK(BM_MethodAnsweringAnObject);

// A text longer than the strings kept inside std::string, as a cell's value often is.
void BM_MethodTakingAText(benchmark::State& state) {
    const OleVariant cell = MakeTable().Call("Cell", {1, 1});
    const std::string text = "4-976 Sugarloaf Highway";
    for (auto _ : state) cell.Call("InsertAfter", {text});
}
BENCHMARK(BM_MethodTakingAText);

}  // namespace
