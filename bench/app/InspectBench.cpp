// Inspecting a page at the store's capacity (20,000 characters, 500,000 points), each figure
// beside its baseline from the same run:
// - building the character index once for the page (and the stroke index of "Show lines"),
//   beside the drawing pass onto an image;
// - the mouse moving from one character to another, to its highlight repainted in the window,
//   beside a full repaint of the window's page.
#include "app/CQINSViewApp.h"
#include "app/inspect/PageInspector.h"
#include "app/window/CQINSViewView.h"
#include "bench/app/MedianTiming.h"
#include "bench/app/WindowBenchmarks.h"
#include "display/CharacterIndex.h"
#include "display/PageGeometry.h"
#include "display/StrokeIndex.h"
#include "display/StrokeListings.h"
#include "display/qt/PageDrawing.h"
#include "display/qt/PageOverlays.h"
#include "sample/PageStore.h"
#include "tests/support/SampleFixture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

QString CapacityFile() {
    static const QString path = [] {
        QString file = qins::bench::InBenchFolder(QStringLiteral("capacity.qins"));
        qins::fixture::WriteFile(
            file.toStdString(),
            qins::fixture::Encode(
                {qins::QINS, 54, {qins::fixture::MakePage(qins::fixture::CapacityPage)}}));
        return file;
    }();
    return path;
}

struct Window {
    CQINSViewApp App;
    Window() {
        App.InitInstance({QStringLiteral("qinsview"), CapacityFile()});
        QApplication::processEvents();
        App.View().viewport()->repaint();
    }
    CQINSViewView& View() { return App.View(); }
};

using qins::bench::Timed;

void BuildCharacterIndex(benchmark::State& state) {
    Window window;
    qins::PageStore& store = window.View().Store();
    qins::CharacterIndex index;
    Timed(state, [&] {
        qins::ComputeCharBoxes(store);
        index.Build(store);
    });
    state.counters["characters"] = static_cast<double>(index.InLineOrder().size());
}

// What "Show lines" builds once per page: the listers of every stroke and the stroke index.
void BuildStrokeIndex(benchmark::State& state) {
    Window window;
    qins::PageStore& store = window.View().Store();
    qins::StrokeListings listings;
    qins::StrokeIndex index;
    Timed(state, [&] {
        listings.Build(store);
        index.Build(store);
    });
}

// Baseline: the drawing pass alone on the same page, onto an image of the viewport's size.
void DrawingPass(benchmark::State& state) {
    Window window;
    QImage image(window.View().viewport()->size(), QImage::Format_RGB32);
    Timed(state, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        qins::DrawPage(painter, window.View().Store());
    });
}

// Two characters whose boxes show in the viewport, far enough apart not to overlap.
std::vector<QPoint> TwoCharactersInView(CQINSViewView& view) {
    qins::CharacterIndex index;
    index.Build(view.Store());
    std::vector<QPoint> centres;
    const QRect shown = view.viewport()->rect().adjusted(20, 20, -20, -20);
    for (std::size_t i = 0; i < index.InLineOrder().size() && centres.size() < 2; i += 37) {
        // The viewport shows the drawing from the scroll place, which may lie above or left
        // of the device origin.
        const QPoint centre =
            qins::DeviceRectOfBox(view.Store(), index.BoxOf(i)).center() -
            QPoint(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
        if (shown.contains(centre) &&
            (centres.empty() || (centre - centres[0]).manhattanLength() > 100))
            centres.push_back(centre);
    }
    return centres;
}

void MoveMouse(QWidget& viewport, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), viewport.mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &move);
}

// Counts the paint events of a widget, so that a figure is known to include its repaints.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

void HoverToHighlight(benchmark::State& state) {
    Window window;
    CQINSViewView& view = window.View();
    PaintCounter counter(*view.viewport());
    const std::vector<QPoint> centres = TwoCharactersInView(view);
    if (centres.size() < 2) {
        state.SkipWithError("no two characters in the viewport");
        return;
    }
    std::size_t next = 0;
    Timed(state, [&] {
        MoveMouse(*view.viewport(), centres[next++ % 2]);
        // The highlight's areas are repainted as the window system would have them.
        QApplication::processEvents();
    });
    if (!view.Inspector().Hovered() || counter.Paints < static_cast<int>(state.iterations()))
        state.SkipWithError("the highlight was not repainted on every move");
}

// Baseline: the window's whole page repainted from the store, as after a page step.
void FullRepaint(benchmark::State& state) {
    Window window;
    CQINSViewView& view = window.View();
    Timed(state, [&] {
        view.Inspector().PageChanged();
        view.viewport()->repaint();
    });
}

constexpr int Times = 30;

} // namespace

BENCHMARK(BuildCharacterIndex)->Iterations(Times)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildStrokeIndex)->Iterations(Times)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawingPass)->Iterations(Times)->Unit(benchmark::kMillisecond);
BENCHMARK(HoverToHighlight)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRepaint)->Iterations(Times)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return qins::bench::RunWindowBenchmarks(argc, argv);
}
