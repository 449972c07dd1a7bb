// The cost of one late-bound call on a small object, as the document writers make them by the
// thousand: a property get, a property put and a method call with two named arguments. Each
// call includes the name look-up, the placing of arguments and the Variant result.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ole/AutomationObject.h"
#include "platform/ole/OleVariant.h"

namespace {

using namespace platform;

// A table-like object: a few members, as a writer's cell or border object has.
class TBenchTable : public AutomationObject {
public:
    int FRows = 1;
    int FColumns = 1;
    int FLineStyle = 0;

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
            .Method("Delete", [](TBenchTable&) {});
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

}  // namespace
