// The view in the window: opening, the caption through page and file steps, the keys that
// reach it without scrolling it, and zoom and spacing as they change the drawing.

#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <memory>

using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;
using qins::apptest::SmallSample;

namespace {

// The box round the view's blue ink, in viewport pixels; empty when nothing is drawn.
QRect InkBounds(CQINSViewView& view) {
    // In RGB32 each pixel is one 32-bit value with full alpha, the same form qRgb() returns, so
    // pixels can be compared directly.
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only pure blue counts. Pixels blended at the edge of a stroke are left out, so the
            // box may be slightly smaller than the stroke as drawn.
            if (row[x] == qRgb(0, 0, 255)) {
                // Uniting with an empty rectangle gives the other one, so the first pixel needs no
                // special case. Pixels at (3,5) and (7,9) give a box 5 wide and 5 high.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// A page of two text lines, one short stroke each, the second line below the first.
qins::fixture::Sample TwoLineSample() {
    qins::fixture::Sample sample;
    qins::fixture::Page page;
    // The second stroke is the first one moved down by 300 units, so the box round both has the
    // gap between the lines within its height.
    page.strokes = {{{{100, 2100}, {400, 2200}}}, {{{100, 2400}, {400, 2500}}}};
    page.lines = {{{0}, {{{0xB0, 0xA1}, {0}}}}, {{1}, {{{0xB0, 0xA2}, {1}}}}};
    sample.pages = {page};
    return sample;
}

} // namespace

class ViewTest : public QObject {
    Q_OBJECT

private slots:
    void startsEmptyWithTheFocusOnTheView();
    void captionFollowsOpenPageStepsAndFileSwitches_data();
    void captionFollowsOpenPageStepsAndFileSwitches();
    void captionShowsFileNamesAsWritten();
    void pageStepsKeepTheScrollPlaceButTheWheelScrolls();
    void zoomCommandsScaleTheDrawing();
    void spacingCommandsMoveTheLines();
    void commandLinePathThatCannotOpenLeavesAnEmptyWindow();
    void damagedPageIsReportedInTheStatusBar();
    void pageDownGoesOnPastAFileThatCannotBeOpened();
};

void ViewTest::startsEmptyWithTheFocusOnTheView() {
    AppWindow window;
    QCOMPARE(window.Caption(), QStringLiteral("Untitled - QINSView"));
    // Key presses go to the focused widget, so without this the browsing keys would do nothing
    // until the user clicked the page.
    QCOMPARE(QApplication::focusWidget(), &window.View());
    QVERIFY(InkBounds(window.View()).isEmpty());
    // The extents are 1500 by 2000 units at the opening scale of 1.5, and they hold even with no
    // file open.
    QCOMPARE(window.View().ScrollSize(), QSize(2250, 3000));
}

void ViewTest::captionFollowsOpenPageStepsAndFileSwitches_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("caption");
    const int down = Qt::Key_Down, up = Qt::Key_Up, next = Qt::Key_PageDown, prior = Qt::Key_PageUp;
    // Directly after an open the caption shows the full file name. The rows that press only Down
    // or Up show "b" without the suffix, while after Page Down or Page Up the suffix stays, even
    // when Down follows.
    QTest::newRow("open") << QList<int>{} << "b.qins - P7-Page1 - File: 2/3  - QINSView";
    QTest::newRow("down") << QList<int>{down} << "b - P8-Page2 - File: 2/3  - QINSView";
    // The file has two pages, so the second press has nowhere to go and the page stays.
    QTest::newRow("down at the end")
        << QList<int>{down, down} << "b - P8-Page2 - File: 2/3  - QINSView";
    QTest::newRow("up on page 1") << QList<int>{up} << "b - P7-Page1 - File: 2/3  - QINSView";
    QTest::newRow("page down") << QList<int>{next} << "c.qins - P1-Page1 - File: 3/3  - QINSView";
    QTest::newRow("page down, down")
        << QList<int>{next, down} << "c.qins - P2-Page2 - File: 3/3  - QINSView";
    // At the last file a further Page Down changes nothing; it does not go round to a.qins.
    QTest::newRow("page down at the end")
        << QList<int>{next, next} << "c.qins - P1-Page1 - File: 3/3  - QINSView";
    QTest::newRow("page up twice")
        << QList<int>{prior, prior} << "a.qins - P1-Page1 - File: 1/3  - QINSView";
    // Keys without a browsing meaning must leave the caption as the open set it, with the suffix.
    QTest::newRow("other keys") << QList<int>{Qt::Key_Home, Qt::Key_A, Qt::Key_Right}
                                << "b.qins - P7-Page1 - File: 2/3  - QINSView";
}

void ViewTest::captionFollowsOpenPageStepsAndFileSwitches() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, caption);
    qins::apptest::SampleFolder folder;
    folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1));
    // The third argument is the number of the first page, so the two pages read P7 and P8 while
    // their places in the file stay Page1 and Page2. As the middle file of three, b.qins can be
    // left in both directions.
    const QString chosen = folder.Write(QStringLiteral("b.qins"), SmallSample(qins::QINS, 2, 7));
    folder.Write(QStringLiteral("c.qins"), SmallSample(qins::QINS, 2));
    AppWindow window({chosen});
    for (const int key : keys) {
        // The key goes to whatever holds the focus and not straight to the view, so a row also
        // fails if an open or a step moves the focus away.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    }
    QCOMPARE(window.Caption(), caption);
    QVERIFY(!InkBounds(window.View()).isEmpty());
}

void ViewTest::captionShowsFileNamesAsWritten() {
    qins::apptest::SampleFolder folder;
    // In a Qt window title "[*]" is the place of the modified mark and is not shown unless it is
    // doubled. A name passed on unchanged would lose those three characters.
    AppWindow window({folder.Write(QStringLiteral("x[*] & y.qins"), SmallSample(qins::QINS, 1))});
    QCOMPARE(window.Caption(), QStringLiteral("x[*] & y.qins - P1-Page1 - File: 1/1  - QINSView"));
}

void ViewTest::pageStepsKeepTheScrollPlaceButTheWheelScrolls() {
    qins::apptest::SampleFolder folder;
    folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 3));
    folder.Write(QStringLiteral("b.qins"), SmallSample(qins::QINS, 3));
    AppWindow window({folder.Path(QStringLiteral("a.qins"))});
    CQINSViewView& view = window.View();
    view.verticalScrollBar()->setValue(200);
    view.horizontalScrollBar()->setValue(100);
    // With three pages the presses go 1, 2, 3, 2, so each is a real step and none is stopped at an
    // end.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(&view, key);
        // A Qt scroll area scrolls on the arrow keys by default; the unchanged value shows that
        // the view takes the key itself.
        QCOMPARE(view.verticalScrollBar()->value(), 200);
        QCOMPARE(view.horizontalScrollBar()->value(), 100);
    }
    QTest::keyClick(&view, Qt::Key_PageDown);
    QTest::keyClick(&view, Qt::Key_PageUp);
    // The page went down twice, up once, to the next file and back: the keys reached the view.
    QCOMPARE(window.Caption(), QStringLiteral("a.qins - P1-Page1 - File: 1/2  - QINSView"));
    // A key held down steps once per repeated press, whatever count the press carries.
    for (const int page : {2, 3}) {
        // The event is marked as an auto-repeat with a count of 5. One page per event is expected,
        // 2 and then 3; stepping by the count would run to the last page at once.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true, 5);
        QApplication::sendEvent(&view, &repeated);
        QCOMPARE(view.Store().PageCounter, page);
    }

    // Read afresh, because the file switches above may have moved the scroll place from 200.
    const int before = view.verticalScrollBar()->value();
    const QPoint centre = view.viewport()->rect().center();
    // An angle of -120 is one wheel notch towards the user, which scrolls down. The event goes to
    // the viewport, where a scroll area receives its wheel events.
    QWheelEvent wheel(centre, view.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    QVERIFY(view.verticalScrollBar()->value() > before);
}

void ViewTest::zoomCommandsScaleTheDrawing() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    CQINSViewView& view = window.View();
    const QRect normal = InkBounds(view);
    window.Command("ID_ZOOM_IN").trigger();
    const QRect larger = InkBounds(view);
    // One zoom step adds 0.1 to the scale: 1500 and 2000 units at 1.6 give 2400 and 3200.
    QCOMPARE(view.ScrollSize(), QSize(2400, 3200));
    QVERIFY(larger.width() > normal.width());
    QVERIFY(larger.height() > normal.height());
    window.Command("ID_ZOOM_OUT").trigger();
    // A step out must undo a step in to the pixel, so the scale may not drift over the pair.
    QCOMPARE(InkBounds(view), normal);
    window.Command("ID_ZOOM_OUT").trigger();
    QVERIFY(InkBounds(view).width() < normal.width());
    // At 1.4 the height is 2000 * 1.4 = 2800, and the bar ends where the last row of the drawing
    // meets the bottom of the viewport.
    QCOMPARE(view.verticalScrollBar()->maximum(), 2800 - view.viewport()->height());
}

void ViewTest::spacingCommandsMoveTheLines() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), TwoLineSample())});
    CQINSViewView& view = window.View();
    // Opened spread: the lines stand 20 page units, 30 pixels at 1.5, farther apart.
    const QRect spread = InkBounds(view);
    window.Command("ID_SPACING_NORMAL").trigger();
    const QRect asWritten = InkBounds(view);
    // The strokes keep their size and only the gap changes, so the difference in height is the
    // added spacing alone: 20 * 1.5 = 30.
    QCOMPARE(spread.height() - asWritten.height(), 30);
    window.Command("ID_SPACING_LARGER").trigger();
    QCOMPARE(InkBounds(view), spread);
}

void ViewTest::commandLinePathThatCannotOpenLeavesAnEmptyWindow() {
    qins::apptest::SampleFolder folder;
    for (const char* name : {"missing.qins", "missing.qinl"}) {
        // The watcher is made before the window, since the message appears while the window is
        // still being built. A new one for each name keeps the two records apart.
        ModalWatcher watcher;
        AppWindow window({folder.Path(QString::fromLatin1(name))});
        QCOMPARE(watcher.ClassName, QStringLiteral("QMessageBox"));
        QCOMPARE(watcher.Title, QStringLiteral("QINSView"));
        QCOMPARE(watcher.Buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(watcher.Text, QString::fromLatin1(QByteArray(name).endsWith("qins")
                                                       ? "Cannot open the QINS file"
                                                       : "Cannot open the QINL file"));
        QVERIFY(window.Frame().isVisible());
        QCOMPARE(window.Caption(), QStringLiteral("Untitled - QINSView"));
        QVERIFY(InkBounds(window.View()).isEmpty());
    }
}

void ViewTest::damagedPageIsReportedInTheStatusBar() {
    qins::apptest::SampleFolder folder;
    std::vector<unsigned char> bytes = qins::fixture::Encode(SmallSample(qins::QINS, 1));
    // Cutting three bytes off the end damages the page but leaves a file that still opens, unlike
    // the empty file in the next test.
    bytes.resize(bytes.size() - 3);
    const QString path = folder.Path(QStringLiteral("cut.qins"));
    qins::fixture::WriteFile(QFile::encodeName(path).toStdString(), bytes);
    AppWindow window({path});
    auto* pane = window.Frame().statusBar()->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"));
    // The wording of the report is left free; the pane must only show something other than its
    // resting text.
    QVERIFY2(pane->text() != QStringLiteral("Ready"), qPrintable(pane->text()));
    QVERIFY(!pane->text().isEmpty());
}

void ViewTest::pageDownGoesOnPastAFileThatCannotBeOpened() {
    qins::apptest::SampleFolder folder;
    const QString first = folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1));
    // A file of no bytes is still listed with the folder, so it counts in "1/3", but it cannot be
    // opened.
    qins::fixture::WriteFile(QFile::encodeName(folder.Path(QStringLiteral("b.qins"))).toStdString(),
                             {});
    folder.Write(QStringLiteral("c.qins"), SmallSample(qins::QINS, 1, 4));
    AppWindow window({first});
    {
        ModalWatcher watcher;
        QTest::keyClick(&window.View(), Qt::Key_PageDown);
        QCOMPARE(watcher.Text, QStringLiteral("Cannot open the QINS file"));
        QVERIFY2(watcher.DetailText.startsWith(folder.Path(QStringLiteral("b.qins")) + ": "),
                 qPrintable(watcher.DetailText));
    }
    // The failed step leaves the old file and its caption in place.
    QCOMPARE(window.Caption(), QStringLiteral("a.qins - P1-Page1 - File: 1/3  - QINSView"));
    QTest::keyClick(&window.View(), Qt::Key_Down);
    QCOMPARE(window.Caption(), QStringLiteral("a.qins - P1-Page1 - File: 1/3  - QINSView"));
    // The step goes on from b.qins although the caption still says 1/3; counted from a.qins, it
    // would meet the same bad file again and never reach c.qins.
    QTest::keyClick(&window.View(), Qt::Key_PageDown);
    // The sample was written with 4 as its first page number, so P4 shows that the page really
    // comes from c.qins.
    QCOMPARE(window.Caption(), QStringLiteral("c.qins - P4-Page1 - File: 3/3  - QINSView"));
    QVERIFY(!InkBounds(window.View()).isEmpty());
}

QINS_APP_TEST_MAIN(ViewTest)
#include "ViewTest.moc"
