#include "display/DrawingBounds.h"

#include "display/DeviceMapping.h"
#include "display/PageBounds.h"
#include "display/PageRenderer.h"

#include <algorithm>
#include <limits>

namespace qins {
namespace {

class BoundsOf {
public:
    void Take(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        Left = std::min(Left, left);
        Top = std::min(Top, top);
        Right = std::max(Right, right);
        Bottom = std::max(Bottom, bottom);
    }
    DeviceRect Rect() const {
        const auto clamp = [](std::int64_t value) {
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
        };
        return {clamp(Left), clamp(Top), clamp(Right), clamp(Bottom)};
    }

private:
    std::int64_t Left = std::numeric_limits<std::int64_t>::max();
    std::int64_t Top = std::numeric_limits<std::int64_t>::max();
    std::int64_t Right = std::numeric_limits<std::int64_t>::min();
    std::int64_t Bottom = std::numeric_limits<std::int64_t>::min();
};

} // namespace

std::optional<DeviceRect> DrawingBounds(const PageStore& store) {
    if (store.FileOpen == 0 || store.StrokeCount <= 0)
        return std::nullopt;
    // The origin and the extents as the last pass reckoned them (the one is the other moved).
    const DevicePoint origin = store.DrawOrigin;
    const PageExtents extents{ClampToInt32(20 - std::int64_t{origin.x}),
                              ClampToInt32(std::int64_t{origin.y} - 20)};
    const auto ox = static_cast<float>(origin.x), oy = static_cast<float>(origin.y);
    const double s = store.ViewScale;
    // The mapping keeps the order of x and reverses that of y, so the extreme points map to
    // the extreme pixels; each pixel reaches one unit on.
    const std::int32_t n = PointsInUse(store);
    if (n == 0)
        return std::nullopt;
    InkPoint low = store.InkPoints[0], high = low;
    for (std::int32_t i = 1; i < n; ++i) {
        const InkPoint& p = store.InkPoints[static_cast<std::size_t>(i)];
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    BoundsOf bounds;
    const DevicePoint topLeft = DeviceMapping({low.x, high.y}, ox, oy, s);
    const DevicePoint bottomRight = DeviceMapping({high.x, low.y}, ox, oy, s);
    bounds.Take(topLeft.x, topLeft.y, std::int64_t{bottomRight.x} + 1,
                std::int64_t{bottomRight.y} + 1);
    if (store.FileKind != QINS)
        return bounds.Rect();
    // The boxes lie round their characters' ink; the codes' cells, a font height wide for
    // each code byte since nothing here measures text, stand where the pass wrote them.
    const std::int32_t height = std::max(LabelFontHeight(s), 0);
    for (std::int32_t l = 0; l < LinesInUse(store); ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < CharsInUse(line); ++c) {
            const unsigned char* code = line.Chars[static_cast<std::size_t>(c)].Code;
            const std::int64_t bytes = code[0] == 0 ? 0 : code[1] == 0 ? 1 : 2;
            if (bytes == 0 || height == 0)
                continue;
            const DevicePoint at = LabelPosition(
                store.LabelBoxes[static_cast<std::size_t>(l)][static_cast<std::size_t>(c)], extents,
                s);
            bounds.Take(at.x, at.y, at.x + bytes * height, std::int64_t{at.y} + height);
        }
    }
    return bounds.Rect();
}

} // namespace qins
