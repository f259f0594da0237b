// render --lines's overlay: the window's Show lines, lint marks included, from the same marks.
#include "tools/draw/ShowLinesOverlay.h"

#include "dataset/suspects/LintMarks.h"
#include "display/qt/PageOverlays.h"
#include "tests/display/ReadPage.h"
#include "tests/display/qt/OverlayPage.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

using testkit::CountColour;
using testkit::Drawn;

fixture::Page CleanPage() {
    fixture::Page page;
    page.strokes = {{{{100, 300}, {400, 500}}}, {{{600, 300}, {900, 600}}}};
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0}}, {{0xB0, 0xA2}, {1}}}}};
    return page;
}

// The clean page with a stroke its line lists that no character lists, and a character
// without strokes.
fixture::Page FaultyPage() {
    fixture::Page page = CleanPage();
    page.strokes.push_back({{{1200, 300}, {1500, 700}}});
    page.lines[0].strokes.push_back(2);
    page.lines[0].chars.push_back({{0xB0, 0xA3}, {}});
    return page;
}

TEST(ShowLinesOverlayTest, DrawsTheWindowsLintMarksOverTheLines) {
    struct Case {
        const char* Name;
        fixture::Page Page;
        bool Marked;
    };
    for (const Case& c : {Case{"clean", CleanPage(), false}, Case{"faulty", FaultyPage(), true}}) {
        SCOPED_TRACE(c.Name);
        auto store = testkit::ReadFirstPage(c.Page, QINS);
        store->ViewScale = 0.5;
        const QImage drawn = Drawn(*store, [&](QPainter& p) { DrawShowLinesOverlay(p, *store); });
        StrokeListings listings;
        listings.Build(*store);
        const QImage lines =
            Drawn(*store, [&](QPainter& p) { DrawLinesOverlay(p, *store, listings); });
        // The marks the window's inspector draws: the findings of the page, each marked.
        const std::vector<FaultMark> marks = dataset::FaultMarksOf(dataset::LintPage(*store));
        const QImage window = Drawn(*store, [&](QPainter& p) {
            DrawLinesOverlay(p, *store, listings);
            DrawFaultMarks(p, *store, listings, marks);
        });
        EXPECT_EQ(drawn, window);
        EXPECT_EQ(marks.empty(), !c.Marked);
        EXPECT_EQ(drawn != lines, c.Marked);
        if (c.Marked) {
            EXPECT_GT(CountColour(drawn, FaultColour), CountColour(lines, FaultColour));
        }
    }
}

} // namespace
} // namespace qins
