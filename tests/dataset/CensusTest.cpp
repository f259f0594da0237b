#include "dataset/census/Census.h"

#include "tests/support/SampleFixture.h"

#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

using namespace fixture;

std::vector<std::optional<std::int64_t>> Summary(const Histogram& histogram) {
    return {histogram.Min(), histogram.AtPercent(50), histogram.Max(),
            std::optional<std::int64_t>(histogram.Count())};
}

// Boxes counted from the strokes' extremes are the boxes counted from the widened points: at
// the ends of the 16-bit range, with a stroke listed twice, shared between characters, or of
// no points, and for characters without ink.
TEST(CensusTest, BoxesFromExtremesAreTheBoxesFromThePoints) {
    Page page = MakePage({3, 7, 15, 300});
    page.strokes.push_back({{{-32768, 32767}, {32767, -32768}}});
    page.strokes.push_back({});
    page.strokes.push_back({{{-7, 13}, {3, 3}, {-1, 29}}});
    const auto extra = static_cast<std::int16_t>(page.strokes.size() - 3);
    page.lines.push_back({{extra},
                          {{{0xB0, 0xA1}, {extra, extra}},
                           {{0xB0, 0xA2}, {static_cast<std::int16_t>(extra + 1)}},
                           {{0xB0, 0xA3}, {static_cast<std::int16_t>(extra + 2), 0, 0}},
                           {{0xB0, 0xA4}, {}}}});
    const std::vector<unsigned char> bytes = Encode({QINS, 54, {page}});
    Census byPoints;
    Census byExtremes;
    auto widened = StoreWithFile(bytes, QINS);
    ReadNextRecord(*widened);
    byPoints.AddPage(*widened);
    auto counted = StoreWithFile(bytes, QINS);
    ReadNextRecord(*counted, PointReading::Extremes);
    byExtremes.AddPage(*counted, PointReading::Extremes);

    EXPECT_EQ(Summary(byExtremes.BoxWidth), Summary(byPoints.BoxWidth));
    EXPECT_EQ(Summary(byExtremes.BoxHeight), Summary(byPoints.BoxHeight));
    EXPECT_EQ(byExtremes.BoxWidth.Max(), 65535);
    EXPECT_EQ(byExtremes.BoxWidth.Count(), 3 * 7 + 2) << "the characters without ink have none";
    EXPECT_EQ(byExtremes.Codes, byPoints.Codes);
}

} // namespace
} // namespace qins::dataset
