#include "dataset/suspects/StrokeInk.h"

#include "sample/PointWidening.h"
#include "tests/support/SampleFixture.h"

#include <gtest/gtest.h>
#include <limits>

namespace qins::dataset {
namespace {

using namespace fixture;

// Every value a file may hold, negative ones most of all: the floats the reader keeps for them
// lie on either side of the tenth, and only rounding half away from zero gives each back.
TEST(CharacterInkTest, EveryFileValueComesBackFromItsPoint) {
    for (std::int32_t value = std::numeric_limits<std::int16_t>::min();
         value <= std::numeric_limits<std::int16_t>::max(); ++value) {
        const std::int16_t stored[2] = {static_cast<std::int16_t>(value),
                                        static_cast<std::int16_t>(-1 - value)};
        InkPoint point{};
        WidenPoints(stored, &point, 1);
        const FilePoint back = FileCoordinates(point);
        ASSERT_EQ(back.x, value);
        ASSERT_EQ(back.y, -1 - value);
    }
}

// Left, top, right and bottom; nothing for no box.
std::vector<std::int32_t> Sides(const std::optional<FileBox>& box) {
    if (!box)
        return {};
    return {box->Left, box->Top, box->Right, box->Bottom};
}

// The box of the ink in file coordinates (y down), on either side of the origin, from strokes
// of one point, of a count the pairs of points leave one over, and at the ends of the range.
TEST(CharacterInkTest, TheInkBoxHoldsEveryPointOnEitherSideOfTheOrigin) {
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        std::optional<FileBox> box; // Left, Top, Right, Bottom
    };
    const std::vector<Case> cases = {
        {"one point, negative", {{{{-123, -7}}}}, FileBox{-123, -7, -123, -7}},
        {"below and left of the origin",
         {{{{-5, -15}, {-1, -3}, {-25, -9}}}},
         FileBox{-25, -15, -1, -3}},
        {"across the origin, an odd count",
         {{{{-3, 4}, {7, -2}, {0, 0}, {-9, 11}, {2, -13}}}},
         FileBox{-9, -13, 7, 11}},
        {"two strokes, the extremes in the second",
         {{{{-1, -1}, {1, 1}}}, {{{-32768, 32767}, {32767, -32768}}}},
         FileBox{-32768, -32768, 32767, 32767}},
        {"a stroke of no points beside one of negative points",
         {{}, {{{-41, -42}, {-43, -44}}}},
         FileBox{-43, -44, -41, -42}},
        {"no points", {{}, {}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.strokes = c.strokes;
        auto store = StoreWithFile(Encode({QINS, 54, {page}}), QINS);
        ReadNextRecord(*store);
        std::vector<std::int32_t> strokes;
        for (std::int32_t k = 0; k < static_cast<std::int32_t>(c.strokes.size()); ++k)
            strokes.push_back(k);
        EXPECT_EQ(Sides(InkBox(*store, strokes)), Sides(c.box));
        ReleasePageLists(*store);
    }
}

} // namespace
} // namespace qins::dataset
