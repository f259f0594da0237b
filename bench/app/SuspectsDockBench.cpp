// The Suspects dock walked as a reviewer does: on a generated corpus with planted faults, A on
// each suspect that has a fix, timed from the key to the next undecided suspect shown on the
// repainted page (the decision appended and flushed to the review file on the way), for 100
// decisions; the median and the slowest are to stay within 0.3 s. Beside it, the drawing pass
// alone of a page of the same corpus onto an image of the viewport's size.
#include "app/CQINSViewApp.h"
#include "app/dataset/SuspectsDock.h"
#include "app/dataset/SuspectsModel.h"
#include "app/review/ReviewCommands.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewView.h"
#include "bench/app/MedianTiming.h"
#include "bench/app/WindowBenchmarks.h"
#include "dataset/SuspectDecision.h"
#include "dataset/review/ReviewLog.h"
#include "display/qt/PageDrawing.h"
#include "sample/PageStore.h"
#include "tests/support/HandwritingCorpus.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

constexpr int Decisions = 100;

// 60 codes by 30 writers, 4 pages of 10 lines of 20 characters each (24,000 characters), with
// more planted faults that have a fix than the walk decides.
QString CorpusFolder() {
    QString folder = qins::bench::InBenchFolder(QStringLiteral("corpus"));
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    const qins::fixture::Corpus corpus = qins::fixture::MakeCorpus(
        {.Codes = 60, .Writers = 30, .PagesPerWriter = 4, .Lines = 10, .CharsPerLine = 20},
        {.CodesChanged = 90, .LabelSwaps = 10, .StrokesMoved = 30, .Splits = 10});
    qins::fixture::WriteCorpus(corpus, folder.toStdString());
    return folder;
}

QString FirstFile() {
    return QDir(CorpusFolder())
        .filePath(QString::fromStdString(qins::fixture::Corpus::FileName(0)));
}

void AcceptFixToNextShown(benchmark::State& state) {
    const QString review = qins::bench::InBenchFolder(QStringLiteral("review.jsonl"));
    QFile::remove(review);
    CQINSViewApp app;
    app.InitInstance({QStringLiteral("qinsview"), QStringLiteral("--review"), review, FirstFile()});
    QApplication::processEvents();
    app.MainFrame().findChild<QAction*>(QStringLiteral("ID_DATASET_SUSPECTS"))->trigger();
    auto* dock = app.MainFrame().findChild<SuspectsDock*>();
    QSignalSpy ranked(dock, &SuspectsDock::scanFinished);
    while (dock->Scanning())
        ranked.wait(60000);
    SuspectsModel& model = dock->Model();
    QTreeView& list = dock->Rows();
    list.setFocus();
    list.setCurrentIndex(model.index(0, 0));
    QApplication::processEvents();
    std::vector<double> milliseconds;
    for (auto _ : state) {
        // Past the suspects without a fix, as a reviewer passes them over (untimed).
        while (list.currentIndex().isValid() &&
               !qins::dataset::DecisionOfFix(model.SuspectAt(list.currentIndex().row())))
            QTest::keyClick(&list, Qt::Key_Down);
        if (!list.currentIndex().isValid()) {
            state.SkipWithError("fewer suspects with a fix than decisions");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(&list, Qt::Key_A);
        app.View().viewport()->repaint();
        milliseconds.push_back(qins::bench::MillisecondsSince(start));
    }
    qins::dataset::ReviewLog log;
    std::string error;
    log.Open(review.toStdString(), false, error);
    if (static_cast<benchmark::IterationCount>(log.Entries().size()) != state.iterations()) {
        state.SkipWithError("a key made no decision");
        return;
    }
    state.counters["suspects"] = static_cast<double>(model.SuspectCount());
    state.counters["max_ms"] = *std::max_element(milliseconds.begin(), milliseconds.end());
    qins::bench::ReportMedian(state, milliseconds);
}

// Baseline: the drawing pass alone on the first page of the corpus.
void DrawingPass(benchmark::State& state) {
    CQINSViewApp app;
    app.InitInstance({QStringLiteral("qinsview"), FirstFile()});
    QApplication::processEvents();
    QImage image(app.View().viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    qins::bench::Timed(state, [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        qins::DrawPage(painter, app.View().Store());
    });
}

} // namespace

BENCHMARK(DrawingPass)->Iterations(Decisions)->Unit(benchmark::kMillisecond);
BENCHMARK(AcceptFixToNextShown)->Iterations(Decisions)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return qins::bench::RunWindowBenchmarks(argc, argv);
}
