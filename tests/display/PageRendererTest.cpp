/*
 * Checks what OnDraw does to a drawing context, call by call. ReadFirstPage encodes a page built
 * in memory and reads it back into a store; OnDraw then draws that store into a RecordingCDC,
 * whose text log is compared with the expected calls. A full pass has a fixed order: ink, boxes,
 * codes, then the context's own pen and font put back. The parameterised tests pick calls out of
 * the log by position, so a change in the number of calls for the example page shifts what they
 * look at.
 */
#include "display/PageRenderer.h"

#include "display/PageGeometry.h"
#include "tests/display/ReadPage.h"
#include "tests/display/RecordingCDC.h"
#include "tests/support/TestPrinting.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace qins {
namespace {

using namespace fixture;
using testing::ReadFirstPage;
using testing::RecordingCDC;
using Strings = std::vector<std::string>;

// A page whose highest point (12.5, -35.2) is also its leftmost, with one character
// whose Box is (20, 40, -40, -60).
Page ExamplePage() {
    Page page;
    page.strokes = {{{{125, 352}, {150, 500}}}, {{{200, 400}, {400, 600}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {1}}}}};
    return page;
}

TEST(PageRendererTest, DrawsTheWorkedExampleCallByCall) {
    auto store = ReadFirstPage(ExamplePage());
    RecordingCDC dc;
    OnDraw(*store, dc);

    // A device coordinate is the page coordinate times the scale plus this origin, with y turned
    // over and the fraction dropped. At 1.5 the first point gives 12.5 * 1.5 + 8 = 26.75, so 26,
    // and 35.2 * 1.5 - 15 = 37.8, so 37.
    EXPECT_EQ(store->DrawOrigin.x, 8);
    EXPECT_EQ(store->DrawOrigin.y, -15);
    const Strings expected = {
        "pen 00ff0000",  "move 26 37",      "line 30 60", // stroke 0 from (12.5, -35.2)
        "move 38 45",    "line 68 75",                    // stroke 1
        "pen 00000000",  "move 38 45",      "line 68 45", "move 68 45", "line 68 75",
        "move 68 75",    "line 38 75",      "move 38 75", "line 38 45", // the box, closed
        "font 24 Arial", "text 44 81 b0a1",                             // the code in its cell
        "pen own",       "font own"};
    EXPECT_EQ(dc.Calls, expected);
    // Null means that the context's own pen and font were put back, so no object of the pass stays
    // selected after it returns.
    EXPECT_EQ(dc.Pen, nullptr);
    EXPECT_EQ(dc.Font, nullptr);
}

using qins::PrintTo;

struct ScaleCase {
    const char* name;
    double scale;
    const char* firstPoint; // the device point of (12.5, -35.2)
    const char* font;
};

class ScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// The origin does not follow the scale: at 1 the leftmost, highest ink lies at (20, 20).
TEST_P(ScaleTest, MapsFromTheSameOriginAndSizesTheFont) {
    auto store = ReadFirstPage(ExamplePage());
    store->ViewScale = GetParam().scale;
    RecordingCDC dc;
    OnDraw(*store, dc);
    // Call 0 selects the ink pen, so call 1 is the first move; call 14 comes after two strokes,
    // the box pen and the eight calls of the box.
    EXPECT_EQ(dc.Calls[1], GetParam().firstPoint);
    EXPECT_EQ(dc.Calls[14], GetParam().font);
}

// Fractions are cut towards zero, not rounded down: the smallest scale gives 35.2 * 0.2 - 15 =
// -7.96, logged as -7. The font height is 16 times the scale, cut the same way: 1.6 gives 25.6, so
// 25.
INSTANTIATE_TEST_SUITE_P(
    Scales, ScaleTest,
    ::testing::Values(ScaleCase{"Initial", 1.5, "move 26 37", "font 24 Arial"},
                      ScaleCase{"OneStepIn", 1.6, "move 28 41", "font 25 Arial"},
                      ScaleCase{"One", 1.0, "move 20 20", "font 16 Arial"},
                      ScaleCase{"Smallest", 0.19999999999999982, "move 10 -7", "font 3 Arial"}),
    CaseName{});

TEST(PageRendererTest, DrawsNothingWithoutAnOpenFileOrWithoutStrokes) {
    Page noStrokes;
    noStrokes.lines = {{{}, {{{0xB0, 0xA1}, {}}}}};
    auto empty = ReadFirstPage(noStrokes);
    auto closed = ReadFirstPage(ExamplePage());
    // The page lists stay filled, so the cleared flag alone has to stop the drawing.
    closed->FileOpen = 0;
    for (PageStore* store : {empty.get(), closed.get()}) {
        RecordingCDC dc;
        OnDraw(*store, dc);
        EXPECT_EQ(dc.Calls, Strings{});
    }
}

// Ink only, in stroke order; a stroke of 0 or 1 point draws nothing, not even a dot.
TEST(PageRendererTest, QinlPageIsInkOnlyWithNoFont) {
    Page page;
    page.strokes = {{{}}, {{{100, 100}}}, {{{100, 100}, {200, 100}, {200, 300}}}};
    page.lines = {{{0, 1, 2}, {}}};
    auto store = ReadFirstPage(page, QINL);
    RecordingCDC dc;
    OnDraw(*store, dc);
    // The stroke of three points becomes two separate segments, each with its own move.
    const Strings expected = {"pen 00ff0000", "move 25 25", "line 40 25",
                              "move 40 25",   "line 40 55", "pen own"};
    EXPECT_EQ(dc.Calls, expected);
}

struct CodeCase {
    const char* name;
    unsigned char code[2];
    const char* pen;
    const char* text; // the bytes written, in hex
};

class CodeTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeTest, PicksTheBoxPenAndWritesTheCodeAsAZeroTerminatedString) {
    const CodeCase& c = GetParam();
    Page page = ExamplePage();
    page.lines[0].chars[0].code[0] = c.code[0];
    page.lines[0].chars[0].code[1] = c.code[1];
    auto store = ReadFirstPage(page);
    RecordingCDC dc;
    OnDraw(*store, dc);
    EXPECT_EQ(dc.Calls[5], c.pen);
    // The text call is expected even when the code is empty; the log entry then ends with the
    // space after the coordinates.
    EXPECT_EQ(dc.Calls[15], std::string("text 44 81 ") + c.text);
}

// Of these, only 0xFF in both bytes picks the green pen. A zero byte ends the text, so 0x41 0x00
// writes one byte and 0x00 0x41 none.
INSTANTIATE_TEST_SUITE_P(
    Codes, CodeTest,
    ::testing::Values(CodeCase{"TwoBytes", {0xB0, 0xA1}, "pen 00000000", "b0a1"},
                      CodeCase{"Marked", {0xFF, 0xFF}, "pen 0000ff00", "ffff"},
                      CodeCase{"AlmostMarked", {0xFF, 0xFE}, "pen 00000000", "fffe"},
                      CodeCase{"OneByte", {0x41, 0x00}, "pen 00000000", "41"},
                      CodeCase{"NoText", {0x00, 0x41}, "pen 00000000", ""}),
    CaseName{});

// All ink first, then every box, then every code, line by line and character by character.
TEST(PageRendererTest, DrawsInkThenBoxesThenCodes) {
    Page page;
    page.strokes = {
        {{{100, 100}, {120, 120}}}, {{{300, 100}, {320, 120}}}, {{{100, 400}, {120, 420}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0xFF, 0xFF}, {1}}}},
                  {{2}, {{{0xB0, 0xA2}, {2}}}}};
    auto store = ReadFirstPage(page);
    RecordingCDC dc;
    OnDraw(*store, dc);

    Strings kinds;
    for (const std::string& call : dc.Calls) {
        // Pen and font calls keep their full text, because the colour matters here; the others are
        // cut to their first four letters. Equal neighbours are merged below, so the three text
        // calls leave one entry and dc.Texts checks them singly.
        const std::string kind =
            call.starts_with("pen") || call.starts_with("font") ? call : call.substr(0, 4);
        if (kinds.empty() || kinds.back() != kind)
            kinds.push_back(kind);
    }
    const Strings expected = {
        "pen 00ff0000", "move",    "line", "move", "line", "move", "line", "pen 00000000",  "move",
        "line",         "move",    "line", "move", "line", "move", "line", "pen 0000ff00",  "move",
        "line",         "move",    "line", "move", "line", "move", "line", "pen 00000000",  "move",
        "line",         "move",    "line", "move", "line", "move", "line", "font 24 Arial", "text",
        "pen own",      "font own"};
    EXPECT_EQ(kinds, expected);
    EXPECT_EQ(dc.Texts, (Strings{"b0a1", "ffff", "b0a2"}));
}

} // namespace
} // namespace qins
