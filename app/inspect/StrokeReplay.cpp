/*
 * Replays the ink by elapsed time: each timer tick turns the milliseconds since the last one into
 * points and calls Frame, and Paint then adds the points not yet in the Ink image. Ink and
 * InkPoints go together; a null Ink makes the next Paint start again from the first point.
 */
#include "app/inspect/StrokeReplay.h"

#include "display/PageBounds.h"
#include "display/PageRenderer.h"
#include "display/qt/QtCDC.h"
#include "sample/PageStore.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int FrameMilliseconds = 30;
// Above zero, so that slowing down repeatedly cannot bring the replay to a standstill.
constexpr double MinPace = 10;
constexpr double MaxPace = 10'000'000;

// The ink pen of the page drawing.
constexpr qins::CPen InkPen{0x00FF0000};

// Draws the segments between points from and to (counted over the page, stroke after stroke),
// each stroke in its pen, or all in the ink's.
void DrawInkBetween(QPainter& painter, qins::PageStore& store, std::int64_t from, std::int64_t to,
                    const std::vector<qins::CPen>& pens) {
    qins::QtCDC dc(painter);
    dc.SelectObject(&InkPen);
    const auto ox = static_cast<float>(store.DrawOrigin.x);
    const auto oy = static_cast<float>(store.DrawOrigin.y);
    std::int64_t start = 0;
    for (std::int32_t k = 0; k < qins::StrokesInUse(store) && start < to; ++k) {
        const std::span<const qins::InkPoint> points = qins::StrokePoints(store, k);
        const auto count = static_cast<std::int64_t>(points.size());
        // From the point before the first new one, so that its segment is drawn too.
        const std::int64_t first = std::max<std::int64_t>(from - 1 - start, 0);
        const std::int64_t last = std::min<std::int64_t>(to - start, count);
        // A segment needs two points. With strokes of 5 and 4 points, going from 3 to 7 draws
        // points 2 to 4 of the first and 0 to 1 of the second; no segment joins the strokes.
        if (last - first > 1) {
            if (static_cast<std::size_t>(k) < pens.size())
                dc.SelectObject(&pens[static_cast<std::size_t>(k)]);
            qins::DrawInkPolyline(points.data() + first, static_cast<std::int32_t>(last - first),
                                  dc, ox, oy, store.ViewScale);
        }
        start += count;
    }
    dc.SelectObject(static_cast<const qins::CPen*>(nullptr));
}

} // namespace

StrokeReplay::StrokeReplay(std::function<void()> frame) : Frame(std::move(frame)) {
    Timer.setInterval(FrameMilliseconds);
    connect(&Timer, &QTimer::timeout, this, [this] { Tick(); });
}

// The pace and the pens stay as they were last set. With no points, the first tick ends the
// replay.
void StrokeReplay::Start(std::int64_t points) {
    Total = points;
    Progress = 0;
    InkPoints = 0;
    Ink = QImage();
    SinceTick.start();
    Timer.start();
    Frame();
}

void StrokeReplay::SetPens(std::vector<qins::CPen> pens) {
    Pens = std::move(pens);
    // What was drawn in the other pens is drawn again.
    Ink = QImage();
}

void StrokeReplay::Stop() {
    if (!Timer.isActive())
        return;
    // Stopped before Frame is called, so that Running() is already false when the callback asks.
    Timer.stop();
    Ink = QImage();
    Frame();
}

void StrokeReplay::Slower() {
    PointsPerSecond = std::max(MinPace, PointsPerSecond / 1.5);
}

void StrokeReplay::Faster() {
    PointsPerSecond = std::min(MaxPace, PointsPerSecond * 1.5);
}

void StrokeReplay::FastForward() {
    // From 200 points a second, five calls reach 6,553,600 and the sixth is held at MaxPace.
    PointsPerSecond = std::min(MaxPace, PointsPerSecond * 8);
}

void StrokeReplay::Tick() {
    // A late tick catches up: at 200 points a second 30 ms add 6 points and 90 ms add 18.
    // Fractions are kept, so at 10 a second, 0.3 a tick, the fourth tick shows the first point.
    Progress += PointsPerSecond * static_cast<double>(SinceTick.restart()) / 1000.0;
    if (Progress >= static_cast<double>(Total)) {
        Stop();
        return;
    }
    Frame();
}

void StrokeReplay::Paint(QPainter& painter, qins::PageStore& store, QPoint scroll, QSize size,
                         qreal ratio) {
    const Key key{scroll, size, ratio, store.ViewScale};
    // Ink drawn for another scroll position, size, ratio or scale cannot be added to, so all
    // points shown so far are drawn again.
    if (Ink.isNull() || !(key == InkKey)) {
        Ink = QImage(size * ratio, QImage::Format_RGB32);
        Ink.setDevicePixelRatio(ratio);
        Ink.fill(Qt::white);
        InkKey = key;
        InkPoints = 0;
    }
    const std::int64_t shown = PointsShown();
    if (shown > InkPoints) {
        QPainter inkPainter(&Ink);
        inkPainter.translate(-scroll);
        DrawInkBetween(inkPainter, store, InkPoints, shown, Pens);
        InkPoints = shown;
    }
    painter.drawImage(scroll, Ink);
}
