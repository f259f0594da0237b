// qinstool render with the window's overlays: the same pixels as the overlays drawn over the
// page, and without the options exactly the page.
#include "display/qt/PageDrawing.h"
#include "display/qt/PageOverlays.h"
#include "tests/display/ReadPage.h"
#include "tests/display/qt/OverlayPage.h"
#include "tests/support/TempFolder.h"
#include "tools/draw/RenderCommand.h"
#include "tools/draw/ShowLinesOverlay.h"

#include <QImage>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace qins {
namespace {

using testkit::CountColour;
using testkit::Drawn;
using testkit::PageWithAnOrphan;

// Renders one page from a file three times through the command, then draws the same page directly
// from a store. The plain and the --lines pictures must equal the direct drawings pixel for pixel;
// the --stroke-order picture is checked by its colours only.
TEST(PageOverlaysTest, RenderDrawsTheOverlaysOnlyWhenAsked) {
    const testkit::TempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    const std::string file = (folder / "qins-overlays.qinl").string();
    fixture::WriteFile(file, fixture::Encode({QINL, 54, {PageWithAnOrphan()}}));
    std::string problem;
    const auto render = [&](std::vector<std::string> args, const char* name) {
        // The file goes first and the shared options last, so each call names just the overlay it
        // wants.
        args.insert(args.begin(), file);
        args.insert(args.end(), {"--scale", "0.5", "-o", (folder / name).string()});
        const auto options = ParseRenderArguments(args, problem);
        EXPECT_TRUE(options) << problem;
        std::ostringstream errors;
        EXPECT_EQ(RunRender(*options, errors), 0) << errors.str();
        // Brought to one fixed format, since QImage's comparison treats pictures of different
        // formats as unequal.
        return QImage(QString::fromStdString(options->Output))
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage plain = render({}, "qins-overlays-plain.png");
    const QImage lines = render({"--lines"}, "qins-overlays-lines.png");
    const QImage order = render({"--stroke-order"}, "qins-overlays-order.png");

    auto store = testkit::ReadFirstPage(PageWithAnOrphan(), QINL);
    // Has to match the --scale 0.5 given above, or the pictures would differ.
    store->ViewScale = 0.5;
    // The empty callback adds nothing, so this is the page alone.
    EXPECT_EQ(plain, Drawn(
                         *store, [](QPainter&) {}, plain.size()));
    EXPECT_EQ(lines,
              Drawn(
                  *store, [&](QPainter& p) { DrawShowLinesOverlay(p, *store); }, lines.size()));
    EXPECT_GT(CountColour(lines, OrphanColour), 10);
    // No pure blue is left, so the strokes have taken the colours of their order instead of the
    // ink's.
    EXPECT_EQ(CountColour(order, Qt::blue), 0);
    EXPECT_GT(CountColour(order, StrokeOrderColour(1.0)), 10);
}

} // namespace
} // namespace qins
