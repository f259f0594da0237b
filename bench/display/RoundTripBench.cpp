// A capacity page read and written back as its record, in the run of the drawing pass's
// benchmarks: the figure to hold beside DrawCapacityPage (at most two of its passes).
#include "platform/MemoryFileSource.h"
#include "sample/SampleReader.h"
#include "sample/SampleWriter.h"
#include "tests/support/SampleFixture.h"

#include <benchmark/benchmark.h>

namespace qins::bench {
namespace {

void RoundTripCapacityPage(benchmark::State& state) {
    const std::vector<unsigned char> bytes =
        fixture::Encode({QINS, 54, {fixture::MakePage(fixture::CapacityPage)}});
    auto store = std::make_unique<PageStore>();
    std::vector<unsigned char> record;
    for (auto _ : state) {
        OpenSampleFile(*store, std::make_unique<MemoryFileSource>(bytes));
        ReleasePageLists(*store);
        ReadNextPage(*store);
        record.clear();
        AppendPageRecord(*store, PageLead{}, record);
        benchmark::DoNotOptimize(record.data());
    }
    ReleasePageLists(*store);
    state.counters["bytes"] = static_cast<double>(record.size());
}

BENCHMARK(RoundTripCapacityPage)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace qins::bench
