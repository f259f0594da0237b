// Whatever the bytes, the census part reader refuses them or takes a census that is written
// back as a part it reads again into the same census; its figures stay in order, and a merge
// either fits or leaves the census as it was.
#include "dataset/census/CensusPartial.h"
#include "dataset/census/CensusReport.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace qins::dataset;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void RequireSpreadInOrder(const Histogram& histogram) {
    const auto min = histogram.Min();
    const auto median = histogram.AtPercent(50);
    const auto p90 = histogram.AtPercent(90);
    const auto max = histogram.Max();
    Require(min.has_value() == (histogram.Count() > 0));
    if (min)
        Require(*min <= *median && *median <= *p90 && *p90 <= *max);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Census census;
    std::string problem;
    if (!CensusOfPartial(text, census, problem)) {
        Require(!problem.empty());
        return 0;
    }
    const std::string written = PartialOfCensus(census);
    Census again;
    Require(CensusOfPartial(written, again, problem));
    Require(PartialOfCensus(again) == written);

    for (const Histogram* histogram :
         {&census.PagesPerFile, &census.StrokesPerChar, &census.PointsPerStroke,
          &census.CharsPerLine, &census.BoxWidth, &census.BoxHeight})
        RequireSpreadInOrder(*histogram);
    Require(!CensusText(census, 20).empty() && !CensusJson(census, 20).empty());

    try {
        census.Merge(again);
        for (const Histogram* histogram : {&census.PointsPerStroke, &census.BoxWidth})
            RequireSpreadInOrder(*histogram);
    } catch (const CountOverflow&) {
        Require(PartialOfCensus(census) == written);
    }
    return 0;
}
