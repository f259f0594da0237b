/*
 * Keeps the drawn page as an image and runs the drawing pass again only when a key of page state,
 * view and overlays differs from the last one. Draw whitens what the previous drawing covered,
 * draws the page and its overlays, then measures the area now covered; Paint goes through Draw and
 * copies the image out. Inked carries that area from one drawing to the next, so it has to match
 * the pixels whenever Draw returns.
 */
#include "app/inspect/PagePicture.h"

#include "display/DeviceMapping.h"
#include "display/DrawingBounds.h"
#include "display/PageBounds.h"
#include "display/PageRenderer.h"
#include "display/qt/PageDrawing.h"
#include "sample/PageStore.h"

#include <algorithm>

std::optional<QRect> PagePicture::Draw(qins::PageStore& store, const QFont& font, QPoint scroll,
                                       QSize size, qreal ratio, std::uint32_t overlays,
                                       const std::function<void(QPainter&)>& drawOver) {
    const Key key{Generation,
                  store.FileOpen,
                  store.FileKind,
                  store.StrokeCount,
                  store.LineCount,
                  store.PageCounter,
                  store.SpacingApplied,
                  store.ViewScale,
                  scroll,
                  size,
                  ratio,
                  overlays};
    // Until the first drawing Drawn holds only zeros, so Valid is tested before the keys are
    // compared.
    if (Valid && key == Drawn)
        return QRect();
    if (!Valid || key.Generation != Drawn.Generation || key.FileOpen != Drawn.FileOpen ||
        key.FileKind != Drawn.FileKind || key.SpacingApplied != Drawn.SpacingApplied)
        Boxes.Forget();
    // The same memory while the size holds, for the same reason as Inked.
    if (Picture.size() != size * ratio || Picture.devicePixelRatio() != ratio) {
        // The new image's pixels are uninitialised, so Inked is dropped to make Whiten fill all of
        // it and Draw report that anything may differ.
        Picture = QImage(size * ratio, QImage::Format_RGB32);
        Picture.setDevicePixelRatio(ratio);
        Inked.reset();
    }
    // Taken before Inked is overwritten below: the old area loses its ink and has to be repainted
    // as well as the new one.
    const std::optional<QRect> before = Inked;
    Whiten();
    {
        QPainter picturePainter(&Picture);
        picturePainter.setFont(font);
        picturePainter.translate(-scroll);
        qins::DrawPage(picturePainter, store, &Boxes);
        drawOver(picturePainter);
    }
    // The overlays draw where the pass does not (line indices, strokes no line lists).
    Inked = overlays == 0 ? InkedArea(store, scroll) : std::nullopt;
    Drawn = key;
    Valid = true;
    if (!before || !Inked)
        return std::nullopt;
    // Old ink at x 10 to 29 and new ink at x 50 to 59 give one area from 10 to 59. An empty
    // rectangle on either side adds nothing.
    return *before | *Inked;
}

void PagePicture::Paint(QPainter& painter, qins::PageStore& store, QPoint scroll, QSize size,
                        qreal ratio, std::uint32_t overlays,
                        const std::function<void(QPainter&)>& drawOver) {
    Draw(store, painter.font(), scroll, size, ratio, overlays, drawOver);
    // The painter is already translated by -scroll, so drawing at scroll puts the image at the
    // viewport's top left corner.
    painter.drawImage(scroll, Picture);
}

void PagePicture::Whiten() {
    if (!Inked) {
        Picture.fill(Qt::white);
        return;
    }
    const qreal ratio = Picture.devicePixelRatio();
    // Rounded outwards to whole pixels, so that no edge of old ink stays: at a ratio of 1.5, x 3
    // with width 5 spans 4.5 to 12 and whitens pixels 4 to 11.
    const QRect pixels = QRectF(Inked->x() * ratio, Inked->y() * ratio, Inked->width() * ratio,
                                Inked->height() * ratio)
                             .toAlignedRect() &
                         Picture.rect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(Picture.scanLine(y)) + pixels.left();
        std::fill(row, row + pixels.width(), qRgb(255, 255, 255));
    }
}

// The pass's drawing (its ink and codes, DrawingBounds) and every character's box, in the
// picture's units, with a margin of a code's height for what the estimate of the codes' width
// misses; empty when nothing was drawn.
std::optional<QRect> PagePicture::InkedArea(const qins::PageStore& store, QPoint scroll) const {
    const std::optional<qins::DeviceRect> drawing = qins::DrawingBounds(store);
    if (!drawing)
        return QRect();
    // Widened to 64 bits, so that adding the margin and taking off the scroll position cannot
    // overflow.
    std::int64_t left = drawing->Left, top = drawing->Top;
    std::int64_t right = drawing->Right, bottom = drawing->Bottom;
    if (store.FileKind == qins::QINS) {
        for (std::int32_t l = 0; l < qins::LinesInUse(store); ++l) {
            const qins::TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
            for (std::int32_t c = 0; c < qins::CharsInUse(line); ++c) {
                const qins::CharBox& box = line.Chars[static_cast<std::size_t>(c)].Box;
                const qins::DevicePoint a = qins::DevicePointOf(store, {box.Left, box.Top});
                const qins::DevicePoint b = qins::DevicePointOf(store, {box.Right, box.Bottom});
                // Both corners go into each minimum and maximum, so the result holds whichever way
                // round the mapping puts them.
                left = std::min<std::int64_t>({left, a.x, b.x});
                top = std::min<std::int64_t>({top, a.y, b.y});
                right =
                    std::max<std::int64_t>({right, std::int64_t{a.x} + 1, std::int64_t{b.x} + 1});
                bottom =
                    std::max<std::int64_t>({bottom, std::int64_t{a.y} + 1, std::int64_t{b.y} + 1});
            }
        }
    }
    const std::int64_t margin = std::max(qins::LabelFontHeight(store.ViewScale), 0) + 2;
    // Measured from the picture, so Draw has to give it its new size before this is called.
    const QRect all(QPoint(0, 0), Picture.deviceIndependentSize().toSize());
    const auto clamp = [](std::int64_t value, int low, int high) {
        return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
    };
    // Clamped to the picture first: the drawing may reach far beyond it at a far zoom.
    const QRect inked(QPoint(clamp(left - margin - scroll.x(), -1, all.width()),
                             clamp(top - margin - scroll.y(), -1, all.height())),
                      QPoint(clamp(right + margin - scroll.x(), -1, all.width()),
                             clamp(bottom + margin - scroll.y(), -1, all.height())));
    return inked & all;
}
