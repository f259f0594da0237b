#include "display/DrawingBounds.h"

#include "display/PageRenderer.h"

#include <algorithm>
#include <limits>

namespace qins {
namespace {

// A drawing context that draws nothing and keeps the box round what it was asked to draw.
class BoundsCDC final : public CDC {
public:
    const CPen* SelectObject(const CPen* pen) override {
        const CPen* replaced = Pen;
        Pen = pen;
        return replaced;
    }
    const CFont* SelectObject(const CFont* font) override {
        const CFont* replaced = Font;
        Font = font;
        return replaced;
    }
    void MoveTo(std::int32_t x, std::int32_t y) override {
        CurrentX = x;
        CurrentY = y;
    }
    void LineTo(std::int32_t x, std::int32_t y) override {
        // The pixels of both ends: at most one more than the line sets.
        Take(CurrentX, CurrentY, 1, 1);
        Take(x, y, 1, 1);
        CurrentX = x;
        CurrentY = y;
    }
    void TextOut(std::int32_t x, std::int32_t y, const unsigned char*,
                 std::int32_t count) override {
        const std::int32_t height = Font ? std::max(Font->Height, 0) : 0;
        if (count > 0 && height > 0)
            Take(x, y, std::int64_t{height} * count, height);
    }

    std::optional<DeviceRect> Bounds;

private:
    void Take(std::int32_t x, std::int32_t y, std::int64_t width, std::int64_t height) {
        constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
        const auto right = static_cast<std::int32_t>(std::min(x + width, Largest));
        const auto bottom = static_cast<std::int32_t>(std::min(y + height, Largest));
        if (!Bounds) {
            Bounds = DeviceRect{x, y, std::max(right, x), std::max(bottom, y)};
            return;
        }
        Bounds->Left = std::min(Bounds->Left, x);
        Bounds->Top = std::min(Bounds->Top, y);
        Bounds->Right = std::max(Bounds->Right, right);
        Bounds->Bottom = std::max(Bounds->Bottom, bottom);
    }

    const CPen* Pen = nullptr;
    const CFont* Font = nullptr;
    std::int32_t CurrentX = 0;
    std::int32_t CurrentY = 0;
};

} // namespace

std::optional<DeviceRect> DrawingBounds(PageStore& store) {
    BoundsCDC bounds;
    OnDraw(store, bounds);
    return bounds.Bounds;
}

} // namespace qins
