/*
 * Draws the inspection marks laid over a page once it has been drawn. Positions come from
 * DeviceOf, which maps page coordinates with the state the drawing pass left in the store, so that
 * pass has to run first. Marks that must match the ink exactly go through RecolourStrokes and a
 * QtCDC; highlights and fault marks use the painter's own wider pens instead. The functions that
 * return rectangles follow the same geometry without painting, so a change to a margin, font or
 * label position has to be carried through on both sides.
 */
#include "display/qt/PageOverlays.h"

#include "display/DeviceMapping.h"
#include "display/PageBounds.h"
#include "display/PageRenderer.h"
#include "display/Saturating.h"
#include "display/StrokeOrder.h"
#include "display/qt/QtCDC.h"

#include <QFontMetrics>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace qins {
namespace {

// Serves both as the pen width and as the margin of the returned rectangles. A pen three wide
// reaches about one and a half units to each side of its path, so a margin of three covers it.
constexpr int ThickWidth = 3;

// Rectangles are kept this far inside the int range, so that widening them cannot overflow at a
// far zoom; what lies beyond shows nowhere anyway.
constexpr int Far = 1 << 30;

// Clamps each coordinate by itself: x = 2000000000 becomes 1073741824, and a margin or label width
// can still be added within an int.
QPoint Near(QPoint p) {
    return {std::clamp(p.x(), -Far, Far), std::clamp(p.y(), -Far, Far)};
}

// The rectangle between two device points, widened by margin on every side.
QRect RectBetween(QPoint a, QPoint b, int margin) {
    // Normalizing comes before widening, because the corners may arrive in either order and a
    // margin would shrink a reversed rectangle. QRect counts both corners as inside: (10, 20) and
    // (14, 26) with margin 3 give 7 to 17 across and 17 to 29 down.
    return QRect(Near(a), Near(b)).normalized().adjusted(-margin, -margin, margin, margin);
}

QPoint DeviceOf(const PageStore& store, float x, float y) {
    const DevicePoint p = DevicePointOf(store, {x, y});
    return {p.x, p.y};
}

// The stroke's segments between its device points, drawn with the painter's pen.
void DrawStrokeLines(QPainter& painter, PageStore& store, std::int32_t stroke) {
    const std::span<const InkPoint> points = StrokePoints(store, stroke);
    // A stroke of one point has no segment, so it leaves no mark here.
    if (points.size() < 2)
        return;
    std::vector<QPoint> line;
    line.reserve(points.size());
    for (const InkPoint& p : points)
        line.push_back(DeviceOf(store, p.x, p.y));
    painter.drawPolyline(line.data(), static_cast<int>(line.size()));
}

// A colour as the drawing context's pens take it, 0x00BBGGRR.
CPen PenOf(const QColor& colour) {
    // Red goes in the lowest byte, the reverse of Qt's order, and alpha is dropped. The even line
    // colour (0, 150, 150) becomes 0x00969600.
    return CPen{static_cast<std::uint32_t>(colour.red()) |
                static_cast<std::uint32_t>(colour.green()) << 8 |
                static_cast<std::uint32_t>(colour.blue()) << 16};
}

// Draws each stroke over its ink in the pen that pick gives it (none: not drawn), through the
// drawing context, so that exactly the ink's pixels change colour.
template <class Pick> void RecolourStrokes(QPainter& painter, PageStore& store, Pick pick) {
    // The context lives for the whole loop and gives the painter its state back when it is
    // destroyed, so callers may go on using the painter afterwards. It holds pens by pointer:
    // whatever pick returns must stay in place until this function ends.
    QtCDC dc(painter);
    const auto ox = static_cast<float>(store.DrawOrigin.x);
    const auto oy = static_cast<float>(store.DrawOrigin.y);
    for (std::int32_t k = 0; k < StrokesInUse(store); ++k) {
        const CPen* pen = pick(k);
        if (pen == nullptr)
            continue;
        dc.SelectObject(pen);
        const std::span<const InkPoint> points = StrokePoints(store, k);
        // The origin and scale are the store's own, as the marks must land on the pixels the page
        // drawing set. Where strokes cross, the later one's colour stays on top.
        DrawInkPolyline(points.data(), static_cast<std::int32_t>(points.size()), dc, ox, oy,
                        store.ViewScale);
    }
    // Deselects the last pen, which belongs to the caller. The cast is needed to choose between
    // the pen and font overloads of SelectObject.
    dc.SelectObject(static_cast<const CPen*>(nullptr));
}

QPen ThickPen(const QColor& colour) {
    return QPen(colour, ThickWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

QRect DeviceRectOfBox(const PageStore& store, const CharBox& box) {
    // An inverted box stands for no ink and gives an empty rectangle. Equal edges pass, so a
    // single dot still gets an area, seven units across with the margin.
    if (!(box.Left <= box.Right && box.Bottom <= box.Top))
        return {};
    return RectBetween(DeviceOf(store, box.Left, box.Top), DeviceOf(store, box.Right, box.Bottom),
                       ThickWidth);
}

QRect DeviceRectOfStroke(PageStore& store, std::int32_t stroke) {
    QRect covered;
    // Uniting with a null rectangle yields the other one, so the first point starts the area. Each
    // point counts as a 1 by 1 square, since a rectangle without size would add nothing.
    for (const InkPoint& p : StrokePoints(store, stroke))
        covered |= QRect(Near(DeviceOf(store, p.x, p.y)), QSize(1, 1));
    return covered.adjusted(-ThickWidth, -ThickWidth, ThickWidth, ThickWidth);
}

void DrawCharacterHighlight(QPainter& painter, PageStore& store, CharRef character,
                            const QColor& colour) {
    // Both indices are checked against the counts in use, and all the early returns come before
    // save(), which keeps save and restore paired.
    if (character.Line < 0 || character.Line >= LinesInUse(store))
        return;
    const TextLine& line = store.TextLines[static_cast<std::size_t>(character.Line)];
    if (character.Char < 0 || character.Char >= CharsInUse(line))
        return;
    const CharRecord& record = line.Chars[static_cast<std::size_t>(character.Char)];
    const CharBox& box = record.Box;
    if (!(box.Left <= box.Right && box.Bottom <= box.Top))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ThickPen(colour));
    for (const std::int16_t k : StrokeList(record.StrokeIndices, record.StrokeCount))
        DrawStrokeLines(painter, store, k);
    // The frame lies one unit outside the box, drawn after the strokes so that it stays on top of
    // them.
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(
        RectBetween(DeviceOf(store, box.Left, box.Top), DeviceOf(store, box.Right, box.Bottom), 1));
    painter.restore();
}

void DrawStrokeHighlight(QPainter& painter, PageStore& store, std::int32_t stroke,
                         const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(ThickPen(colour));
    DrawStrokeLines(painter, store, stroke);
    painter.restore();
}

QColor LineColour(std::int32_t line) {
    // DrawLinesOverlay chooses its stroke pens by the same parity, so a line's index and its
    // strokes share a colour.
    return line % 2 == 0 ? QColor(0, 150, 150) : QColor(150, 0, 200);
}

QColor StrokeOrderColour(double place) {
    // Blue, teal, orange, red: dark enough all along to read on white, with no pale middle.
    constexpr int Stops[][3] = {{20, 60, 230}, {0, 140, 130}, {215, 110, 0}, {200, 0, 40}};
    constexpr int Last = static_cast<int>(std::size(Stops)) - 1;
    const double along = std::clamp(place, 0.0, 1.0) * Last;
    // The cap keeps from + 1 inside the table: place 1 gives along = 3, from = 2 and t = 1, which
    // is exactly the last stop. Place 0.5 gives along = 1.5, from = 1 and t = 0.5, so the colour
    // is (108, 125, 65).
    const int from = std::min(static_cast<int>(along), Last - 1);
    const double t = along - from;
    int rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<int>(
            std::lround(Stops[from][i] + t * (Stops[from + 1][i] - Stops[from][i])));
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Pens are in the order of StrokeOrderPlaces, one for each stroke in use, so a stroke's index is
// also its pen's index.
std::vector<CPen> StrokeOrderPens(const PageStore& store) {
    std::vector<CPen> pens;
    for (const double place : StrokeOrderPlaces(store))
        pens.push_back(PenOf(StrokeOrderColour(place)));
    return pens;
}

namespace {

// The font of the line indices: read at any zoom, not smaller than 9 pixels, and never a glyph
// larger than a label.
QFont LineIndexFont(const QFont& base, const PageStore& store) {
    QFont font = base;
    // A scale of 0.5 gives 6, raised to 9; a scale of 2 gives 24; a scale of 10 gives 120, lowered
    // to 96.
    font.setPixelSize(std::clamp(TruncToInt32(12.0 * store.ViewScale), 9, 96));
    font.setBold(true);
    return font;
}

// Calls place(l, rect) with the rectangle of each line index, right-aligned beside the left of
// its line's ink.
template <class Place>
void ForEachLineIndex(const PageStore& store, const StrokeListings& listings, const QFont& font,
                      Place place) {
    const int height = QFontMetrics(font).height();
    for (std::int32_t l = 0; l < listings.LineCount(); ++l) {
        const CharBox& box = listings.LineBox(l);
        // A line without ink has no left edge to stand beside, so place is not called for it and
        // its index is not shown.
        if (!(box.Left <= box.Right))
            continue;
        const QPoint left = Near(DeviceOf(store, box.Left, (box.Top + box.Bottom) / 2));
        // The rectangle ends six units short of the ink and is eight text heights wide. With
        // height 20 and the ink's left at (200, 100) it starts at (34, 90) and its last column is
        // 193.
        place(l, QRect(left.x() - 6 - 8 * height, left.y() - height / 2, 8 * height, height));
    }
}

} // namespace

void DrawLinesOverlay(QPainter& painter, PageStore& store, const StrokeListings& listings) {
    if (store.FileOpen == 0 || store.StrokeCount <= 0)
        return;
    // The pens are locals of this function because RecolourStrokes keeps pointers to them while it
    // draws.
    const CPen pens[] = {PenOf(LineColour(0)), PenOf(LineColour(1)), PenOf(OrphanColour)};
    RecolourStrokes(painter, store, [&](std::int32_t k) -> const CPen* {
        const std::span<const std::int32_t> lines = listings.LinesOf(k);
        return lines.empty() ? &pens[2] : &pens[lines.front() % 2];
    });
    painter.save();
    // The label font is derived from the painter's current font, so LinesOverlayBounds agrees with
    // what is drawn only when its base is that same font.
    painter.setFont(LineIndexFont(painter.font(), store));
    ForEachLineIndex(store, listings, painter.font(), [&](std::int32_t l, const QRect& rect) {
        painter.setPen(LineColour(l));
        painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, QString::number(l));
    });
    painter.restore();
}

QRect LinesOverlayBounds(const PageStore& store, const StrokeListings& listings,
                         const QFont& base) {
    QRect covered;
    if (store.FileOpen == 0 || store.StrokeCount <= 0)
        return covered;
    const QFont font = LineIndexFont(base, store);
    const QFontMetrics metrics(font);
    ForEachLineIndex(store, listings, font, [&](std::int32_t l, const QRect& rect) {
        // The text's own width, from the right of its rectangle.
        const int width = metrics.horizontalAdvance(QString::number(l));
        // QRect's right() is the last column inside, hence the + 1. For a rectangle ending at 193
        // and a text 10 wide, the area starts at 184. Recoloured strokes are left out, as they
        // stay on the ink.
        covered |= QRect(rect.right() + 1 - width, rect.top(), width, rect.height());
    });
    return covered;
}

QRect DeviceRectOfFault(PageStore& store, const StrokeListings& listings, const FaultMark& fault) {
    // The most specific target wins: a stroke in use first, then the whole line when no character
    // is given, then the character. A stroke index beyond those in use falls through to the line.
    if (fault.Stroke >= 0 && fault.Stroke < StrokesInUse(store))
        return DeviceRectOfStroke(store, fault.Stroke);
    if (fault.Line < 0 || fault.Line >= listings.LineCount())
        return {};
    if (fault.Char < 0)
        return DeviceRectOfBox(store, listings.LineBox(fault.Line));
    // The line index was checked against the listings and is now used on the store, so the
    // listings must have been built from this same store.
    const TextLine& line = store.TextLines[static_cast<std::size_t>(fault.Line)];
    if (fault.Char >= CharsInUse(line))
        return {};
    return DeviceRectOfBox(store, line.Chars[static_cast<std::size_t>(fault.Char)].Box);
}

void DrawFaultMarks(QPainter& painter, PageStore& store, const StrokeListings& listings,
                    std::span<const FaultMark> faults) {
    if (store.FileOpen == 0 || faults.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen dashed(FaultColour, ThickWidth, Qt::DashLine);
    painter.setBrush(Qt::NoBrush);
    for (const FaultMark& fault : faults) {
        if (fault.Stroke >= 0) {
            painter.setPen(ThickPen(FaultColour));
            DrawStrokeLines(painter, store, fault.Stroke);
        }
        // Set again for each fault, because the stroke branch leaves the solid pen selected.
        painter.setPen(dashed);
        const QRect area = DeviceRectOfFault(store, listings, fault);
        if (!area.isEmpty())
            painter.drawRect(area);
    }
    painter.restore();
}

void DrawStrokeOrderOverlay(QPainter& painter, PageStore& store) {
    if (store.FileOpen == 0 || store.StrokeCount <= 0)
        return;
    const std::vector<CPen> pens = StrokeOrderPens(store);
    RecolourStrokes(painter, store,
                    [&](std::int32_t k) { return &pens[static_cast<std::size_t>(k)]; });
}

} // namespace qins
