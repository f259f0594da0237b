#include "display/SpacingCommands.h"

#include "display/PageGeometry.h"
#include "tests/display/ReadPage.h"
#include "tests/support/FakeViewHost.h"
#include "tests/support/TestPrinting.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

using namespace fixture;
using testing::FakeViewHost;
using testing::ReadFirstPage;

// One line whose one stroke starts at page y -40 (line 0: shifted by 100).
Page OneLinePage(std::int32_t number = 1) {
    Page page;
    page.number = number;
    page.strokes = {{{{50, 400}, {60, 420}}}};
    page.lines = {{{0}, {{{0xB0, 0xA1}, {0}}}}};
    return page;
}

struct Step {
    char command; // 'L' for "Larger", 'N' for "Normal"
    std::int32_t applied;
    int repaints; // in all, so far
    float y;      // of the stroke's first point
};

struct CommandCase {
    const char* name;
    std::int32_t kind;
    std::int32_t applied; // as the page stands before the first command
    std::vector<Step> steps;
};

using qins::PrintTo;

class SpacingCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SpacingCommandTest, ChangesAndRepaintsOnlyWhenTheStateAsksForIt) {
    const CommandCase& c = GetParam();
    auto store = ReadFirstPage(OneLinePage(), c.kind);
    store->SpacingApplied = c.applied;
    FakeViewHost host;
    for (const Step& step : c.steps) {
        (step.command == 'L' ? OnSpacingLarger : OnSpacingNormal)(*store, host);
        SCOPED_TRACE(step.command);
        EXPECT_EQ(store->SpacingApplied, step.applied);
        EXPECT_EQ(host.Repaints, step.repaints);
        EXPECT_EQ(store->InkPoints[0].y, step.y);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SpacingCommandTest,
    ::testing::Values(
        CommandCase{"QinsLargerTwice", QINS, 0, {{'L', 1, 1, 60}, {'L', 1, 1, 60}}},
        CommandCase{"QinsNormalTwice", QINS, 0, {{'N', 0, 0, -40}, {'N', 0, 0, -40}}},
        CommandCase{"QinsLargerNormalLarger",
                    QINS,
                    0,
                    {{'L', 1, 1, 60}, {'N', 0, 2, -40}, {'L', 1, 3, 60}}},
        CommandCase{"QinlLargerRepaintsEveryTime", QINL, 0, {{'L', 0, 1, -40}, {'L', 0, 2, -40}}},
        CommandCase{"QinlNormal", QINL, 0, {{'N', 0, 0, -40}}},
        CommandCase{"QinlNormalWhileFlagged", QINL, 1, {{'N', 1, 1, -40}}}),
    CaseName{});

// "Normal" lasts until the next page read, which shows the page spread, also the same page.
TEST(SpacingCommandTest, NextPageReadShowsThePageSpreadAgain) {
    auto store = ReadFirstPage({OneLinePage(1), OneLinePage(2)});
    ApplyLineSpacing(*store);
    FakeViewHost host;
    OnSpacingNormal(*store, host);
    ASSERT_EQ(store->InkPoints[0].y, -40.0f);

    for (const bool samePage : {true, false}) { // Up on page 1 reads it again; then Down
        if (samePage) {
            ASSERT_TRUE(SeekPreviousPage(*store));
        }
        ReleasePageLists(*store);
        ReadNextPage(*store);
        ApplyLineSpacing(*store);
        EXPECT_EQ(store->SpacingApplied, 1);
        EXPECT_EQ(store->InkPoints[0].y, 60.0f);
        OnSpacingNormal(*store, host);
    }
}

} // namespace
} // namespace qins
