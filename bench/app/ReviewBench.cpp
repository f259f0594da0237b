// A decision made in the window on a page at the store's capacity (20,000 characters, 10,000
// strokes, 500,000 points), from its command to the viewport repainted with the reviewed page over
// it, each figure beside its baselines from the same run: the drawing pass alone onto an image, and
// the window's whole page repainted. A decision is appended and flushed to the disk before it
// shows, so its figure holds that flush too.
#include "app/CQINSViewApp.h"
#include "app/inspect/PageInspector.h"
#include "app/review/ReviewCommands.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewView.h"
#include "bench/app/MedianTiming.h"
#include "bench/app/WindowBenchmarks.h"
#include "display/qt/PageDrawing.h"
#include "sample/PageStore.h"
#include "tests/support/SampleFixture.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QString PageFile(const QString& name, const qins::fixture::PageShape& shape) {
    QString file = qins::bench::InBenchFolder(name);
    if (!QFile::exists(file))
        qins::fixture::WriteFile(
            file.toStdString(),
            qins::fixture::Encode({qins::QINS, 54, {qins::fixture::MakePage(shape)}}));
    return file;
}

QString CapacityFile() {
    return PageFile(QStringLiteral("capacity.qins"), qins::fixture::CapacityPage);
}

// The capacity in strokes and points with a stroke of its own for each character (10,000 of
// them): on the capacity page two characters share each stroke, so none can give one away
// without being emptied.
QString OwnStrokesFile() {
    return PageFile(
        QStringLiteral("own-strokes.qins"),
        {qins::MaxLines, qins::MaxStrokes / qins::MaxLines, qins::MaxStrokes, qins::MaxPoints});
}

struct Window {
    CQINSViewApp App;
    QStringList Told;
    explicit Window(const QString& review, const QString& sample = CapacityFile()) {
        QFile::remove(review);
        App.InitInstance({QStringLiteral("qinsview"), QStringLiteral("--review"), review, sample});
        QApplication::processEvents();
        App.View().viewport()->repaint();
    }
    CQINSViewView& View() { return App.View(); }
    ReviewCommands& Review() { return *App.MainFrame().findChild<ReviewCommands*>(); }
    void Quiet(ReviewPrompts prompts) {
        prompts.Tell = [this](const QString& why) { Told << why; };
        prompts.Confirm = [this](const QString& question) {
            Told << question;
            return false;
        };
        Review().SetPrompts(std::move(prompts));
    }
};

using qins::bench::Timed;

// Baseline: the drawing pass alone on the same page, onto an image of the viewport's size.
void DrawingPass(benchmark::State& state) {
    Window window(qins::bench::InBenchFolder(QStringLiteral("drawing.jsonl")));
    QImage image(window.View().viewport()->size(), QImage::Format_RGB32);
    Timed(state, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        qins::DrawPage(painter, window.View().Store());
    });
}

// Baseline: the window's whole page repainted from the store, as after a page step.
void FullRepaint(benchmark::State& state) {
    Window window(qins::bench::InBenchFolder(QStringLiteral("repaint.jsonl")));
    Timed(state, [&] {
        window.View().Inspector().PageChanged();
        window.View().viewport()->repaint();
    });
}

// The first place on the page where three characters in a row list one stroke or more.
std::optional<qins::CharRef> ThreeInkedCharacters(const qins::PageStore& store) {
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const qins::TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c + 2 < line.CharCount; ++c)
            if (line.Chars[static_cast<std::size_t>(c)].StrokeCount >= 1 &&
                line.Chars[static_cast<std::size_t>(c + 1)].StrokeCount >= 1 &&
                line.Chars[static_cast<std::size_t>(c + 2)].StrokeCount >= 1)
                return qins::CharRef{l, c};
    }
    return std::nullopt;
}

// Relabel by turns to one code and back, each to the viewport repainted.
void RelabelToRepaint(benchmark::State& state) {
    Window window(qins::bench::InBenchFolder(QStringLiteral("relabel.jsonl")));
    bool away = true;
    ReviewPrompts prompts;
    prompts.Code = [&away](const QString&) {
        return std::optional(away ? QStringLiteral("b0c9") : QStringLiteral("b0a1"));
    };
    window.Quiet(prompts);
    window.View().Inspector().SelectCharacter(qins::CharRef{0, 0});
    const unsigned char* code = window.View().Store().TextLines[0].Chars[0].Code;
    away = !(code[0] == 0xB0 && code[1] == 0xC9);
    Timed(state, [&] {
        window.Review().OnRelabel();
        window.View().viewport()->repaint();
        away = !away;
    });
    if (!window.Told.isEmpty())
        state.SkipWithError(window.Told.constFirst().toStdString().c_str());
}

// A stroke given by turns to the next character and back, each to the viewport repainted:
// characters a, b and c merged into ab and c first, b's stroke then moves from ab to c and
// back.
void MoveStrokeToRepaint(benchmark::State& state) {
    Window window(qins::bench::InBenchFolder(QStringLiteral("move.jsonl")), OwnStrokesFile());
    // The merge asks which code to keep where a and b differ: a's.
    ReviewPrompts prompts;
    prompts.Choose = [](const QString&, const QStringList&) { return std::optional<int>(0); };
    window.Quiet(prompts);
    const qins::PageStore& store = window.View().Store();
    const std::optional<qins::CharRef> a = ThreeInkedCharacters(store);
    if (!a) {
        state.SkipWithError("no three characters with ink in a row");
        return;
    }
    const qins::CharRef b{a->Line, a->Char + 1};
    const qins::CharRef c{a->Line, a->Char + 2};
    const std::int32_t stroke = store.TextLines[static_cast<std::size_t>(b.Line)]
                                    .Chars[static_cast<std::size_t>(b.Char)]
                                    .StrokeIndices[0];
    window.View().Inspector().SelectCharacter(*a);
    window.Review().OnMerge();
    bool given = false;
    Timed(state, [&] {
        // The selection names characters as read: a stands for ab, c for c.
        window.View().Inspector().SelectCharacter(given ? *a : c);
        window.Review().OnStrokeClicked(stroke);
        window.View().viewport()->repaint();
        given = !given;
    });
    if (!window.Told.isEmpty())
        state.SkipWithError(window.Told.constFirst().toStdString().c_str());
    else if (static_cast<benchmark::IterationCount>(
                 window.Review().Session().File()->Entries().size()) != state.iterations() + 1)
        state.SkipWithError("a stroke was not moved on every step");
}

constexpr int Times = 30;

} // namespace

BENCHMARK(DrawingPass)->Iterations(Times)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRepaint)->Iterations(Times)->Unit(benchmark::kMillisecond);
BENCHMARK(RelabelToRepaint)->Iterations(Times)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveStrokeToRepaint)->Iterations(Times)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return qins::bench::RunWindowBenchmarks(argc, argv);
}
