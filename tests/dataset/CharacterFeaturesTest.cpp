#include "dataset/suspects/CharacterFeatures.h"

#include "tests/dataset/PageOfFixture.h"
#include "tests/support/HandwritingCorpus.h"

#include <gtest/gtest.h>

namespace qins::dataset {
namespace {

using fixture::Char;
using fixture::Line;
using fixture::Page;
using fixture::Stroke;

std::int16_t I16(int v) {
    return static_cast<std::int16_t>(v);
}

TEST(CharacterFeaturesTest, MeasuresEachCharacterAsRead) {
    Page page;
    page.strokes = {Polyline({{100, 200}, {300, 200}}, 100), // 3 points
                    Polyline({{200, 100}, {200, 500}}, 100), // 5 points
                    Stroke{{{1000, 1000}}}};
    Char listedTwice{{0xB0, 0xA1}, {0, 1, 0}}; // a stroke listed twice counts once
    Char noStroke{{0xB0, 0xA2}, {}};
    Char dot{{0xFF, 0xFF}, {2}};
    page.lines = {Line{{0, 1, 2}, {listedTwice, noStroke, dot}}};
    const auto store = StoreOf(page);
    const std::vector<CharacterFeatures> chars = FeaturesOfPage(*store);
    ASSERT_EQ(chars.size(), 3u);

    const CharacterFeatures& a = chars[0];
    EXPECT_EQ(a.Code, 0xB0A1);
    EXPECT_EQ(std::make_pair(a.Line, a.Char), std::make_pair(0, 0));
    EXPECT_EQ(a.Strokes, 2);
    EXPECT_EQ(a.Points, 8);
    EXPECT_EQ(std::vector<int>({a.Left, a.Top, a.Right, a.Bottom}),
              std::vector<int>({100, 100, 300, 500}));
    EXPECT_FLOAT_EQ(a.Aspect, 0.5f);
    EXPECT_FLOAT_EQ(a.RelativeSize, 1.0f); // the median of the inked boxes is its own

    EXPECT_FALSE(chars[1].HasInk());
    EXPECT_EQ(chars[1].Strokes, 0);
    EXPECT_EQ(chars[1].Shape.Cells, ShapeDescriptor{}.Cells);

    const CharacterFeatures& c = chars[2];
    EXPECT_EQ(c.Code, 0xFFFF); // kept by its bytes, decodable or not
    EXPECT_TRUE(c.HasInk());
    EXPECT_EQ(c.Points, 1);
    EXPECT_FLOAT_EQ(c.Aspect, 1.0f);
    EXPECT_EQ(c.Shape.Cells, ShapeDescriptor{}.Cells); // a dot has no direction
}

TEST(CharacterFeaturesTest, QinlPagesHaveNoCharacters) {
    Page page;
    page.strokes = {Polyline({{0, 0}, {100, 0}})};
    page.lines = {Line{{0}, {}}};
    EXPECT_TRUE(FeaturesOfPage(*StoreOf(page, QINL)).empty());
}

ShapeDescriptor ShapeOf(std::vector<Stroke> strokes) {
    Page page;
    Char c;
    for (std::size_t i = 0; i < strokes.size(); ++i)
        c.strokes.push_back(static_cast<std::int16_t>(i));
    page.strokes = std::move(strokes);
    page.lines = {Line{c.strokes, {c}}};
    return FeaturesOfPage(*StoreOf(page)).at(0).Shape;
}

// A cross drawn at two places and sizes is one shape; what tells shapes apart is where the
// pen goes and which way.
TEST(CharacterFeaturesTest, ShapeKeepsPlaceAndDirectionNotPositionOrSize) {
    const auto cross = [](int x, int y, int size) {
        return std::vector<Stroke>{
            Polyline({{I16(x), I16(y + size / 2)}, {I16(x + size), I16(y + size / 2)}}),
            Polyline({{I16(x + size / 2), I16(y)}, {I16(x + size / 2), I16(y + size)}})};
    };
    struct Case {
        const char* name;
        std::vector<Stroke> a, b;
        float least, most;
    };
    const std::vector<Case> cases = {
        {"moved and twice the size", cross(100, 100, 400), cross(2000, 900, 800), 0.0f, 0.05f},
        {"drawn the other way",
         {Polyline({{100, 300}, {500, 300}})},
         {Polyline({{500, 300}, {100, 300}})},
         1.3f,
         1.42f},
        {"flat and tall",
         {Polyline({{100, 300}, {500, 300}})},
         {Polyline({{300, 100}, {300, 500}})},
         1.3f,
         1.42f},
        // A writer's slant is taken out: the shape leant by 25 degrees is the upright one.
        {"leant by 25 degrees",
         {Polyline({{100, 100}, {100, 500}, {400, 500}}), Polyline({{100, 300}, {300, 300}})},
         {Polyline({{287, 100}, {100, 500}, {400, 500}}), Polyline({{193, 300}, {393, 300}})},
         0.0f,
         0.12f},
        // The box keeps its aspect: a short bar high in a tall box is not a bar across a square.
        {"upper and lower half",
         {Polyline({{100, 100}, {500, 100}}), Polyline({{300, 100}, {300, 500}})},
         {Polyline({{100, 500}, {500, 500}}), Polyline({{300, 100}, {300, 500}})},
         0.8f,
         1.42f},
    };
    for (const Case& c : cases) {
        const float d = ShapeDistance(ShapeOf(c.a), ShapeOf(c.b));
        EXPECT_GE(d, c.least) << c.name;
        EXPECT_LE(d, c.most) << c.name;
    }
    EXPECT_EQ(ShapeDistance(ShapeDescriptor{}, ShapeDescriptor{}), 0.0f);
    EXPECT_EQ(ShapeDistance(ShapeDescriptor{}, ShapeOf(cross(0, 0, 100))), 1.0f);
}

// Samples of one code by the other writers are nearer than those of any other code: the
// nearest sample by another writer has the same code nearly always.
TEST(CharacterFeaturesTest, WritersShareACodesShapeAndCodesDiffer) {
    const fixture::Corpus corpus = fixture::MakeCorpus({});
    struct Sample {
        std::size_t Writer;
        CharacterFeatures Features;
    };
    std::vector<Sample> samples;
    for (std::size_t w = 0; w < corpus.Files.size(); ++w) {
        const auto bytes = fixture::Encode(corpus.Files[w]);
        const auto store = fixture::StoreWithFile(bytes, QINS);
        for (std::size_t p = 0; p < corpus.Files[w].pages.size(); ++p) {
            fixture::ReadNextRecord(*store);
            for (const CharacterFeatures& c : FeaturesOfPage(*store))
                samples.push_back({w, c});
        }
    }
    ASSERT_EQ(static_cast<std::int64_t>(samples.size()), corpus.Characters);
    std::size_t right = 0;
    for (const Sample& s : samples) {
        const Sample* nearest = nullptr;
        float best = 10;
        for (const Sample& t : samples) {
            if (t.Writer == s.Writer)
                continue;
            const float d = ShapeDistance(s.Features.Shape, t.Features.Shape);
            if (d < best) {
                best = d;
                nearest = &t;
            }
        }
        right += nearest && nearest->Features.Code == s.Features.Code ? 1 : 0;
    }
    EXPECT_GE(static_cast<double>(right) / static_cast<double>(samples.size()), 0.97);
}

} // namespace
} // namespace qins::dataset
