// The gallery's samples kept compactly: the ink drawn is the ink read within a step of its box,
// each sample's place comes back whole, and the order of suspicion is the one of the samples
// kept whole.

#include "dataset/suspects/GallerySamples.h"

#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

CodeSample SampleOf(std::string path, std::int32_t character,
                    const std::vector<std::vector<InkPoint>>& strokes) {
    CodeSample sample;
    sample.Where = {std::move(path), 3, 7, 1, character};
    bool first = true;
    for (const auto& stroke : strokes) {
        sample.Ink.StrokeSizes.push_back(static_cast<std::int32_t>(stroke.size()));
        for (const InkPoint& p : stroke) {
            sample.Ink.Points.push_back(p);
            // The first point sets all four sides. Without this the box would also take in the
            // origin, and a vertical line at x = 7 would seem 7 wide instead of having no width.
            if (first)
                sample.Ink.Box = {p.x, p.x, p.y, p.y};
            first = false;
            sample.Ink.Box.Left = std::min(sample.Ink.Box.Left, p.x);
            sample.Ink.Box.Right = std::max(sample.Ink.Box.Right, p.x);
            sample.Ink.Box.Top = std::max(sample.Ink.Box.Top, p.y);
            sample.Ink.Box.Bottom = std::min(sample.Ink.Box.Bottom, p.y);
        }
    }
    sample.Features.Code = 0xB0A1;
    sample.Features.Char = character;
    return sample;
}

TEST(GallerySamplesTest, TheInkComesBackWithinAStepOfItsBox) {
    const struct {
        const char* name;
        std::vector<std::vector<InkPoint>> strokes;
        // In the second case the box is 50 wide, so a step is 50 / 255, about 0.196, and x of 0,
        // 0.01 and 0.02 fall on one step. Three of the five points remain, not two, because a
        // stroke's last point stays even when it repeats the one before.
        std::vector<std::int32_t> sizes; // kept
    } cases[] = {
        {"a zigzag", {{{0, 0}, {10, 40}, {20, 0}, {30, 40}}}, {4}},
        {"points on one step kept once, the last kept",
         {{{0, 0}, {0.01F, 0}, {0.02F, 0}, {50, 50}, {50, 50}}},
         {3}},
        {"a dot and a line", {{{5, 5}}, {{0, 0}, {100, 0}}}, {1, 2}},
        {"a vertical line: no width", {{{7, 0}, {7, 80}}}, {2}},
        {"a stroke of no point", {{}, {{0, 0}, {9, 9}}}, {0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GallerySamples kept;
        const CodeSample sample = SampleOf("a/b.qins", 2, c.strokes);
        kept.Add(sample);
        const CharacterInk ink = kept.Ink(0);
        EXPECT_EQ(ink.StrokeSizes, c.sizes);
        // 255 steps span the box, so a rounded coordinate is off by half a step at most. The 1e-4
        // leaves room for float rounding and keeps the tolerance above zero when the box has no
        // width.
        const float stepX = (sample.Ink.Box.Right - sample.Ink.Box.Left) / 255 + 1e-4F;
        const float stepY = (sample.Ink.Box.Top - sample.Ink.Box.Bottom) / 255 + 1e-4F;
        // Every point kept is within half a step of a point read, and the strokes' ends are kept.
        std::size_t drawn = 0;
        for (std::size_t s = 0; s < c.strokes.size(); ++s) {
            for (std::int32_t k = 0; k < ink.StrokeSizes[s]; ++k) {
                const InkPoint& p = ink.Points[drawn + static_cast<std::size_t>(k)];
                bool near = false;
                // Points can be dropped, so point k kept need not be point k given; the search
                // goes through the whole stroke, but not into the others.
                for (const InkPoint& q : c.strokes[s])
                    near = near ||
                           (std::abs(p.x - q.x) <= stepX / 2 && std::abs(p.y - q.y) <= stepY / 2);
                EXPECT_TRUE(near) << p.x << "," << p.y;
            }
            // An empty stroke has no last point, and its size of 0 less 1 would wrap round to a
            // huge index.
            if (!c.strokes[s].empty()) {
                const InkPoint& last =
                    ink.Points[drawn + static_cast<std::size_t>(ink.StrokeSizes[s]) - 1];
                EXPECT_NEAR(last.x, c.strokes[s].back().x, stepX / 2);
                EXPECT_NEAR(last.y, c.strokes[s].back().y, stepY / 2);
            }
            drawn += static_cast<std::size_t>(ink.StrokeSizes[s]);
        }
        // The stroke sizes must account for all the points, with none left over at the end.
        EXPECT_EQ(ink.Points.size(), drawn);
    }
}

TEST(GallerySamplesTest, PlacesAndTheOrderAreThoseOfTheSamplesKeptWhole) {
    std::vector<CodeSample> whole;
    for (int k = 0; k < 6; ++k) {
        // Two paths of three samples each check that a place finds its own path where the file
        // changes, between samples 2 and 3.
        whole.push_back(SampleOf(k < 3 ? "x/one.qins" : "x/two.qins", k,
                                 {{{0, 0}, {10, static_cast<float>(k)}}}));
        // Sizes apart, so that the order has something to go by.
        whole.back().Features.RelativeSize = 1.0F + static_cast<float>(k % 3);
        // Equal for all six, like the one stroke of two points drawn above, so these do not set
        // the samples apart. The sizes run 1, 2, 3, 1, 2, 3, which leaves pairs of equal size,
        // such as samples 0 and 3.
        whole.back().Features.Points = 2;
        whole.back().Features.Strokes = 1;
    }
    // Sample 4 alone carries a finding, and both orders have to place it alike.
    whole[4].Findings.push_back({1, 4, -1, "empty-char", "no stroke"});
    GallerySamples kept;
    for (const CodeSample& sample : whole)
        kept.Add(sample);
    ASSERT_EQ(kept.Size(), whole.size());
    for (std::size_t k = 0; k < whole.size(); ++k) {
        const SampleRef place = kept.Place(k);
        EXPECT_EQ(place.Path, whole[k].Where.Path);
        EXPECT_EQ(place.PagePosition, 3);
        EXPECT_EQ(place.PageNumber, 7);
        EXPECT_EQ(place.Line, 1);
        EXPECT_EQ(place.Char, static_cast<std::int32_t>(k));
    }
    const CodeModels models;
    // Taken before the ordering, which releases the features and so makes the count smaller.
    const std::size_t before = kept.Bytes();
    // The free function works on the whole samples and serves as the reference for the compact
    // ones.
    EXPECT_EQ(kept.SuspicionOrder(models), SuspicionOrder(models, whole));
    EXPECT_LT(kept.Bytes(), before) << "the features go once ordered";
    kept.Clear();
    EXPECT_EQ(kept.Size(), 0U);
    EXPECT_EQ(kept.Bytes(), 0U);
}

} // namespace
} // namespace qins::dataset
