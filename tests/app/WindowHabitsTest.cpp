// What users of viewers expect of the window: the focus on the page after an open, the scroll
// place after a step and every part of a small drawing in
// reach.

#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QScrollBar>

using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;
using qins::apptest::SmallSample;

namespace {

// One long stroke far from the page's left edge: at small scales the drawing starts left of
// the device origin.
qins::fixture::Sample FarRightSample() {
    qins::fixture::Page page;
    page.strokes = {{{{20000, 1000}, {24000, 1400}}}};
    page.lines = {{{0}, {{{0xB0, 0xA1}, {0}}}}};
    qins::fixture::Sample sample;
    sample.pages = {page};
    return sample;
}

bool ShowsBlue(CQINSViewView& view) {
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 255)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class WindowHabitsTest : public QObject {
    Q_OBJECT

private slots:
    void theViewTakesTheFocusAfterAnOpen();
    void aNewFileIsSeenFromItsTopLeftAndAPageStepKeepsThePlace();
    void everyPartOfASmallDrawingCanBeScrolledTo();
};

void WindowHabitsTest::theViewTakesTheFocusAfterAnOpen() {
    qins::apptest::SampleFolder folder;
    const QString path = folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 2));
    AppWindow window;
    window.Frame().menuBar()->setFocus(); // as a menu opened and closed with Esc leaves it
    ModalWatcher chooser([&path](QWidget& modal) {
        auto& dialog = dynamic_cast<QFileDialog&>(modal);
        dialog.selectFile(path);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    window.Command("ID_FILE_OPEN").trigger();
    QCOMPARE(chooser.ClassName, QStringLiteral("QFileDialog"));
    QCOMPARE(window.View().Store().FileOpen, 1);
    // The window's focus, which the keys reach whenever the window is active.
    QCOMPARE(window.Frame().focusWidget(), &window.View());
    QTest::keyClick(window.Frame().focusWidget(), Qt::Key_Down);
    QCOMPARE(window.View().Store().PageCounter, 2);
}

void WindowHabitsTest::aNewFileIsSeenFromItsTopLeftAndAPageStepKeepsThePlace() {
    qins::apptest::SampleFolder folder;
    const QString first = folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 3));
    folder.Write(QStringLiteral("b.qins"), SmallSample(qins::QINS, 3));
    AppWindow window({first});
    CQINSViewView& view = window.View();
    QScrollBar& across = *view.horizontalScrollBar();
    QScrollBar& down = *view.verticalScrollBar();
    across.setValue(100);
    down.setValue(300);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(&view, key);
        QCOMPARE(across.value(), 100);
        QCOMPARE(down.value(), 300);
    }
    QTest::keyClick(&view, Qt::Key_PageDown);
    QCOMPARE(view.Store().CurrentFileIndex, 1);
    QCOMPARE(across.value(), across.minimum());
    QCOMPARE(down.value(), down.minimum());
    down.setValue(300);
    window.Application().View().OpenPath(first);
    QCOMPARE(down.value(), down.minimum());
}

void WindowHabitsTest::everyPartOfASmallDrawingCanBeScrolledTo() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("far.qins"), FarRightSample())});
    CQINSViewView& view = window.View();
    for (int step = 0; step < 12; ++step) {
        window.Command("ID_ZOOM_OUT").trigger();
    }
    QVERIFY(view.Store().ViewScale < 0.35);
    // The ink now lies left of the device origin, where the extents alone never reach.
    QVERIFY(!ShowsBlue(view));
    QVERIFY(view.horizontalScrollBar()->minimum() < 0);
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->minimum());
    view.viewport()->repaint();
    QVERIFY(ShowsBlue(view));
    QCOMPARE(view.ScrollSize(), QSize(449, 599)); // the extents still follow the scale alone
}

QINS_APP_TEST_MAIN(WindowHabitsTest)
#include "WindowHabitsTest.moc"
