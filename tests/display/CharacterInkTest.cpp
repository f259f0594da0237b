#include "display/CharacterInk.h"

#include "tests/support/SampleFixture.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

// A character's ink holds each of its strokes once, in the order it first lists them, with the
// box round their points; a character without strokes has none.
TEST(CharacterInkTest, EachStrokeOnceInListedOrderWithItsBox) {
    fixture::Page page;
    page.strokes = {{{{100, 200}, {300, 250}}}, {{{150, 100}, {160, 400}, {170, 120}}}};
    fixture::Char twice;
    twice.strokes = {1, 0, 1};
    fixture::Char none;
    page.lines = {{{0, 1}, {twice, none}}};
    const auto store = fixture::StoreWithFile(fixture::Encode({QINS, 54, {page}}), QINS);
    fixture::ReadNextRecord(*store);

    const CharacterInk ink = InkOfCharacter(*store, 0, 0);
    EXPECT_EQ(ink.StrokeSizes, (std::vector<std::int32_t>{3, 2}));
    ASSERT_EQ(ink.Points.size(), 5u);
    EXPECT_FLOAT_EQ(ink.Points[0].x, 15.0f); // stroke 1 first
    EXPECT_FLOAT_EQ(ink.Box.Left, 10.0f);
    EXPECT_FLOAT_EQ(ink.Box.Right, 30.0f);
    EXPECT_FLOAT_EQ(ink.Box.Top, -10.0f); // page y grows upward
    EXPECT_FLOAT_EQ(ink.Box.Bottom, -40.0f);

    const CharacterInk empty = InkOfCharacter(*store, 0, 1);
    EXPECT_TRUE(empty.Points.empty());
    EXPECT_TRUE(empty.StrokeSizes.empty());
}

} // namespace
} // namespace qins
