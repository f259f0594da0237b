// The window at a device pixel ratio of 2 (run with QT_SCALE_FACTOR=2): every code is written,
// wherever it stands in the view, and the codes are drawn at the device's full resolution.

#include "display/PageRenderer.h"
#include "display/qt/PageDrawing.h"
#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/SampleFolder.h"
#include "tests/display/RecordingCDC.h"

#include <QBackingStore>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using qins::apptest::AppWindow;

namespace {

// Characters on a grid that fills the view: 6 columns, 5 rows, 180 pixels apart at 1.5.
qins::fixture::Sample GridSample() {
    qins::fixture::Page page;
    for (std::int16_t row = 0; row < 5; ++row) {
        qins::fixture::Line line;
        for (std::int16_t column = 0; column < 6; ++column) {
            const auto x = static_cast<std::int16_t>(column * 1200);
            const auto y = static_cast<std::int16_t>(row * 1200);
            const auto stroke = static_cast<std::int16_t>(page.strokes.size());
            page.strokes.push_back(
                {{{x, y},
                  {static_cast<std::int16_t>(x + 300), static_cast<std::int16_t>(y + 300)}}});
            line.strokes.push_back(stroke);
            line.chars.push_back({{0xB0, 0xA1}, {stroke}});
        }
        page.lines.push_back(line);
    }
    qins::fixture::Sample sample;
    sample.pages = {page};
    return sample;
}

// Where the pass writes each code, in the view's own units before the scroll.
QList<QPoint> CodePlaces(qins::PageStore& store) {
    qins::testkit::RecordingCDC recorder;
    qins::OnDraw(store, recorder);
    QList<QPoint> places;
    static const QRegularExpression text(QStringLiteral("^text (-?\\d+) (-?\\d+) "));
    for (const std::string& call : recorder.Calls) {
        const QRegularExpressionMatch match = text.match(QString::fromStdString(call));
        if (match.hasMatch()) {
            places.append(QPoint(match.captured(1).toInt(), match.captured(2).toInt()));
        }
    }
    return places;
}

int DarkPixels(const QImage& image, const QRect& area) {
    int dark = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            dark += qGray(image.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
    return dark;
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT

private slots:
    void everyCodeIsWrittenAtFullResolution();
    void theFirstWindowFitsTheScreen();
    void aPageStepLeavesNothingOfThePageBefore();
};

void HiDpiTest::everyCodeIsWrittenAtFullResolution() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("grid.qins"), GridSample())});
    window.Frame().resize(1200, 1100);
    QApplication::processEvents();
    CQINSViewView& view = window.View();
    QCOMPARE(view.devicePixelRatioF(), 2.0);
    const QImage shown = view.viewport()->grab().toImage();
    QCOMPARE(shown.size(), view.viewport()->size() * 2);

    const QPoint scrolled(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    QList<QPoint> places;
    for (const QPoint& place : CodePlaces(view.Store())) {
        places.append(place - scrolled);
    }
    QCOMPARE(places.size(), 30);
    const int cell = 24; // the code's cell height at 1.5
    for (const QPoint& place : places) {
        QVERIFY2(view.viewport()->rect().contains(place + QPoint(cell, cell)),
                 "the grid fits the view");
        const QRect code(place * 2, QSize(cell, cell) * 2);
        QVERIFY2(DarkPixels(shown, code) > 40,
                 qPrintable(QStringLiteral("no code at %1,%2").arg(place.x()).arg(place.y())));
        // Written at the device's resolution, a glyph's strokes are not blocks of 2 by 2 pixels.
        bool finer = false;
        for (int y = code.top(); y < code.bottom() && !finer; y += 2) {
            for (int x = code.left(); x < code.right() && !finer; x += 2) {
                const QRgb corner = shown.pixel(x, y);
                finer = shown.pixel(x + 1, y) != corner || shown.pixel(x, y + 1) != corner ||
                        shown.pixel(x + 1, y + 1) != corner;
            }
        }
        QVERIFY2(finer, "the code is drawn at full resolution");
    }
}

void HiDpiTest::theFirstWindowFitsTheScreen() {
    AppWindow window;
    const QRect free = window.Frame().screen()->availableGeometry();
    // At twice the scale the test's screen is smaller than the window's usual size.
    QVERIFY2(free.width() < 1000 && free.height() < 800,
             qPrintable(QStringLiteral("%1 x %2").arg(free.width()).arg(free.height())));
    QVERIFY(free.contains(window.Frame().frameGeometry()));
}

// The view keeps its picture between paints, whitens only what the last page covered and
// sends the screen only what changed: after a step from the full grid to a page of one
// character and back, what shows, in the view and on the screen, is the page alone, as drawn
// afresh on white.
void HiDpiTest::aPageStepLeavesNothingOfThePageBefore() {
    qins::fixture::Sample sample = GridSample();
    qins::fixture::Page small;
    small.strokes.push_back({{{0, 0}, {300, 300}}});
    small.lines.push_back({{0}, {{{0xB0, 0xA1}, {0}}}});
    sample.pages.push_back(small);
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("steps.qins"), sample)});
    window.Frame().resize(1200, 1100);
    QApplication::processEvents();
    CQINSViewView& view = window.View();
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(&view, key);
        const QImage shown =
            view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QImage fresh(shown.size(), QImage::Format_RGB32);
        fresh.setDevicePixelRatio(2.0);
        fresh.fill(Qt::white);
        {
            QPainter painter(&fresh);
            painter.setFont(view.viewport()->font());
            painter.translate(-view.horizontalScrollBar()->value(),
                              -view.verticalScrollBar()->value());
            qins::DrawPage(painter, view.Store());
        }
        fresh.setDevicePixelRatio(shown.devicePixelRatio());
        QCOMPARE(shown, fresh);
        // What the window's pixels hold there (the platform's image of the window).
        QPaintDevice* device = window.Frame().backingStore()->paintDevice();
        QCOMPARE(device->devType(), int{QInternal::Image});
        const qreal ratio = shown.devicePixelRatio();
        const QPoint place = view.viewport()->mapTo(&window.Frame(), QPoint(0, 0)) * ratio;
        QImage onScreen = static_cast<QImage*>(device)
                              ->copy(QRect(place, shown.size()))
                              .convertToFormat(QImage::Format_RGB32);
        onScreen.setDevicePixelRatio(ratio);
        QCOMPARE(onScreen, fresh);
    }
}

QINS_APP_TEST_MAIN(HiDpiTest)
#include "HiDpiTest.moc"
