#pragma once

#include "platform/CDC.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace qins {
struct PageStore;
}

// The page's strokes drawn again one by one in pen order, each point in its turn at a steady
// pace (200 points a second to begin with), until the whole ink is drawn. It keeps the ink
// drawn so far over the viewport and adds the new points on each frame, so a long page costs
// no more per frame than a short one.
class StrokeReplay : public QObject {
public:
    static constexpr double StartPace = 200;

    // frame is called whenever there is more to show, and once more when the replay ends.
    explicit StrokeReplay(std::function<void()> frame);

    void Start(std::int64_t points);
    // The pen of each stroke (Colour strokes by order); none: every stroke in the ink's pen.
    void SetPens(std::vector<qins::CPen> pens);
    void Stop();
    bool Running() const { return Timer.isActive(); }
    // "[" and "]": the pace by steps of half as much again; Space: eight times as fast.
    void Slower();
    void Faster();
    void FastForward();
    double Pace() const { return PointsPerSecond; }
    std::int64_t PointsShown() const { return static_cast<std::int64_t>(Progress); }

    // The ink shown so far, in the paint event's painter translated by -scroll.
    void Paint(QPainter& painter, qins::PageStore& store, QPoint scroll, QSize size, qreal ratio);

private:
    void Tick();

    std::function<void()> Frame;
    QTimer Timer;
    QElapsedTimer SinceTick;
    double PointsPerSecond = StartPace;
    double Progress = 0;
    std::int64_t Total = 0;

    struct Key {
        QPoint Scroll;
        QSize Size;
        qreal Ratio;
        double Scale;
        friend bool operator==(const Key&, const Key&) = default;
    };
    QImage Ink;
    Key InkKey{};
    std::int64_t InkPoints = 0; // the points Ink holds, from the first
    std::vector<qins::CPen> Pens;
};
