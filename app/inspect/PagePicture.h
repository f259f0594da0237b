#pragma once

#include "display/PageGeometryCache.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>

namespace qins {
struct PageStore;
}

// The page as the drawing pass last drew it over the viewport, kept so that a repaint for
// what is drawn over the page (a highlight following the mouse) copies the pixels instead of
// running the whole pass again. Drawn again whenever anything the pass depends on may have
// changed: the page (PageChanged), the spacing, the scale, the scroll position, the size, or
// what is drawn over the page with it.
class PagePicture {
public:
    void PageChanged() { ++Generation; }

    // Draws the viewport's page on the picture if anything it depends on changed, in the
    // viewport's font, translated by -scroll, with what drawOver draws over it in the same
    // coordinates; overlays tells apart what drawOver draws. Returns what of the picture may
    // differ from the one drawn before, in the viewport's units: empty when nothing, none when
    // it may be anything.
    std::optional<QRect> Draw(qins::PageStore& store, const QFont& font, QPoint scroll, QSize size,
                              qreal ratio, std::uint32_t overlays,
                              const std::function<void(QPainter&)>& drawOver);
    // Draws the picture as above and copies it to the paint event's painter, translated by
    // -scroll (what the painter is clipped to, the paint event's region, alone is copied).
    void Paint(QPainter& painter, qins::PageStore& store, QPoint scroll, QSize size, qreal ratio,
               std::uint32_t overlays, const std::function<void(QPainter&)>& drawOver);

private:
    struct Key {
        std::uint64_t Generation;
        std::int32_t FileOpen, FileKind, StrokeCount, LineCount, PageCounter, SpacingApplied;
        double ViewScale;
        QPoint Scroll;
        QSize Size;
        qreal Ratio;
        std::uint32_t Overlays;
        friend bool operator==(const Key&, const Key&) = default;
    };

    void Whiten();
    std::optional<QRect> InkedArea(const qins::PageStore& store, QPoint scroll) const;

    std::uint64_t Generation = 0;
    Key Drawn{};
    // What the last drawing may have covered, in the picture's units (the viewport's), so that
    // the next one whitens only that: at a ratio of 2 the picture is four times the viewport,
    // and whitening all of it on every page step cost more than drawing a page. None when
    // all of it is to be whitened.
    std::optional<QRect> Inked;
    // The page's boxes, kept while only the scroll position, the size or the overlays change.
    qins::PageGeometryCache Boxes;
    bool Valid = false;
    QImage Picture;
};
