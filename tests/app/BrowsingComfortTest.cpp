// The window's comforts through the real widgets: the status bar panes, the keys beyond the
// four browsing keys, the mouse, fit, reload, the remembered placement, the shortcuts list
// and Copy.

#include "app/inspect/PageInspector.h"
#include "app/window/WindowNames.h"
#include "app/window/WindowPlacement.h"
#include "res/AcceleratorResource.h"
#include "res/ResourceIds.h"
#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/EventWait.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <functional>
#include <sys/stat.h>

using qins::apptest::AppWindow;
using qins::apptest::EventWaitMs;
using qins::apptest::ModalWatcher;
using qins::apptest::SmallSample;

namespace {

// Finds the pane by its object name anywhere under the status bar and reads the text it shows now.
// The result of findChild is dereferenced at once, so the name must be that of an existing QLabel.
QString PaneText(AppWindow& window, const char* name) {
    return window.Frame().statusBar()->findChild<QLabel*>(QString::fromLatin1(name))->text();
}

// Finds the drawing by colour: the viewport is grabbed as an image and each pure blue pixel widens
// the rectangle. Blended edge pixels do not count, so the bounds can lie slightly inside the
// drawing. With no blue pixel the result is a null QRect, which callers test with isEmpty().
QRect InkBounds(CQINSViewView& view) {
    // RGB32 makes every pixel opaque, so the comparison with qRgb, whose alpha is 255, depends on
    // the colour alone.
    const QImage image = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 255)) {
                // Uniting with a null QRect gives the other rectangle, so the first blue pixel
                // needs no special case.
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The scroll values as one point. Adding it to a viewport position gives the position on the
// scrolled sheet; subtracting it goes the other way.
QPoint ScrollPlace(CQINSViewView& view) {
    return {view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()};
}

// Sends the event straight to the viewport and returns once it is handled, so callers can check
// the view on the next line. The delta is in eighths of a degree: 120 is one notch of a common
// wheel, negative turns towards the user.
void Wheel(CQINSViewView& view, QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
    // The pixel delta stays null, as for a plain mouse wheel; the turn is carried by the angle
    // delta alone.
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
}

} // namespace

// QTest runs the private slots in the order declared, and takes the rows for a slot from the one
// of the same name ending in _data. Every test builds its own window, so pages, zoom and scroll
// places do not carry over from one to the next.
class BrowsingComfortTest : public QObject {
    Q_OBJECT

private slots:
    void statusBarShowsTheScaleAndThePageOfTheCount();
    void keysBeyondTheBrowsingKeys_data();
    void keysBeyondTheBrowsingKeys();
    void goToPageAsksForANumber();
    void theMouseDragsScrollsAndZoomsAboutThePointer();
    void fitPageAndFitWidthFitTheView();
    void fitLeavesRoomForTheLineIndicesAndTheBanner();
    void aChangedFileIsReadAgainAndAGoneOneSaidSo();
    void aFileThatCannotBeReadForAMomentIsKeptAndReadAgain();
    void thePlacementIsRememberedAndComesBackOnAScreen();
    void helpListsTheShortcutsPageAndFileKeysFirst();
    void copyPutsThePageOnTheClipboardWhileOneIsShown();
};

void BrowsingComfortTest::statusBarShowsTheScaleAndThePageOfTheCount() {
    qins::apptest::SampleFolder folder;
    const QString first = folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 3));
    folder.Write(QStringLiteral("b.qins"), SmallSample(qins::QINS, 5));
    AppWindow window({first});
    // The scale can be compared at once, while the page pane needs a wait: the pages are counted
    // in the background after the file is open.
    QCOMPARE(PaneText(window, "ScalePane"), QStringLiteral("150 %"));
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(window, "PagePane"), QStringLiteral("Page 1 of 3"),
                              EventWaitMs);
    QTest::keyClick(&window.View(), Qt::Key_Down);
    // The count is known by now, so a page step updates the pane within the key click and no wait
    // is needed.
    QCOMPARE(PaneText(window, "PagePane"), QStringLiteral("Page 2 of 3"));
    window.Command("ID_ZOOM_OUT").trigger();
    QCOMPARE(PaneText(window, "ScalePane"), QStringLiteral("140 %"));
    // Another file: its own count, none of the file before.
    QTest::keyClick(&window.View(), Qt::Key_PageDown);
    // The file before was left at 140 %; opening the next one starts again at 150 %.
    QCOMPARE(PaneText(window, "ScalePane"), QStringLiteral("150 %"));
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(window, "PagePane"), QStringLiteral("Page 1 of 5"),
                              EventWaitMs);
    // Switches racing their counts: the count shown is the last file's.
    for (int round = 0; round < 20; ++round) {
        // Starts on b.qins: even rounds go back to a.qins, odd ones forward to b.qins. Round 19 is
        // odd, so the last file is b.qins with its 5 pages. An even number of rounds is what makes
        // the text expected below right.
        QTest::keyClick(&window.View(), round % 2 == 0 ? Qt::Key_PageUp : Qt::Key_PageDown);
    }
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(window, "PagePane"), QStringLiteral("Page 1 of 5"),
                              EventWaitMs);
    // Each count before the last was stopped before the last one began, so its report was
    // queued ahead of the last one's: none is left to arrive later.
    QCoreApplication::processEvents();
    QCOMPARE(PaneText(window, "PagePane"), QStringLiteral("Page 1 of 5"));
}

void BrowsingComfortTest::keysBeyondTheBrowsingKeys_data() {
    // Keys and modifiers are packed into one int each, so a row can list several presses in order.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("page");
    // A y of 1 is a marker, not a distance: it stands for one page step down, whose size is known
    // only once the view exists.
    QTest::addColumn<QPoint>("scrolled"); // from (100, 100)
    // Held as an int so that it can be combined with a key code inside a QList<int>.
    const int shift = Qt::ShiftModifier;
    // An offset of (0, 0) also checks that changing the page leaves the scroll place alone.
    QTest::newRow("End") << QList<int>{Qt::Key_End} << 4 << QPoint(0, 0);
    QTest::newRow("End, Home") << QList<int>{Qt::Key_End, Qt::Key_Home} << 1 << QPoint(0, 0);
    QTest::newRow("Down, Home") << QList<int>{Qt::Key_Down, Qt::Key_Home} << 1 << QPoint(0, 0);
    QTest::newRow("Right") << QList<int>{Qt::Key_Right} << 1 << QPoint(20, 0);
    QTest::newRow("Left") << QList<int>{Qt::Key_Left} << 1 << QPoint(-20, 0);
    QTest::newRow("Space") << QList<int>{Qt::Key_Space} << 1 << QPoint(0, 1);
    // A whole screen up from 100 would pass the top, so the move ends at 0, which is 100 less than
    // the start.
    QTest::newRow("Shift+Space") << QList<int>{Qt::Key_Space | shift} << 1 << QPoint(0, -100);
}

void BrowsingComfortTest::keysBeyondTheBrowsingKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, page);
    QFETCH(QPoint, scrolled);
    qins::apptest::SampleFolder folder;
    // Four pages numbered from 7, so the page number and the place in the file differ: page 4
    // carries number 7 + 3 = 10.
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 4, 7))});
    CQINSViewView& view = window.View();
    // Starting away from the edges leaves room to move left and up as well as right and down.
    view.horizontalScrollBar()->setValue(100);
    view.verticalScrollBar()->setValue(100);
    for (const int key : keys) {
        // Splits the packed int again. For Shift+Space the mask takes out the Shift bit and leaves
        // Key_Space. Key_End and the like use a high bit too, but one outside the mask, so it
        // stays with the key.
        const auto modifiers = static_cast<int>(Qt::KeyboardModifierMask);
        QTest::keyClick(&view, Qt::Key(key & ~modifiers), Qt::KeyboardModifiers(key & modifiers));
    }
    QCOMPARE(view.Store().PageCounter, page);
    const QPoint moved = ScrollPlace(view) - QPoint(100, 100);
    if (scrolled.y() == 1) {
        // Read from the scroll bar itself, since the page step depends on the size of the
        // viewport.
        QCOMPARE(moved.y(), view.verticalScrollBar()->pageStep()); // a screen down
    } else {
        QCOMPARE(moved, scrolled);
    }
    if (page == 4) {
        // The first number in the caption is the one stored with the page (10), the second the
        // place in the file (4).
        QCOMPARE(window.Caption(), QStringLiteral("a - P10-Page4 - File: 1/1  - QINSView"));
    }
}

void BrowsingComfortTest::goToPageAsksForANumber() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 5))});
    // The dialog's upper limit is checked against the page count, so the count has to be there
    // before the dialog opens.
    QTRY_VERIFY_WITH_TIMEOUT(window.View().PageCount().has_value(), EventWaitMs);
    int highest = 0;
    // Has to exist before the key is pressed: the dialog is modal, and this function answers it
    // while the key click is still running.
    ModalWatcher chooser([&highest](QWidget& modal) {
        // The cast is to a reference, so a modal of another type throws std::bad_cast rather than
        // being taken for the input dialog.
        auto& dialog = dynamic_cast<QInputDialog&>(modal);
        highest = dialog.intMaximum();
        dialog.setIntValue(4);
        // Accepting ends the dialog with the value just set; the window then goes to page 4.
        dialog.done(QDialog::Accepted);
    });
    QTest::keyClick(&window.View(), Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(chooser.Title, QStringLiteral("Go to page"));
    QCOMPARE(highest, 5);
    QCOMPARE(window.Caption(), QStringLiteral("a - P4-Page4 - File: 1/1  - QINSView"));
}

void BrowsingComfortTest::theMouseDragsScrollsAndZoomsAboutThePointer() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    CQINSViewView& view = window.View();
    QWidget* surface = view.viewport();
    QCOMPARE(surface->cursor().shape(), Qt::OpenHandCursor);
    // Away from the edges, so that the drag below is not cut short by the end of a scroll bar.
    view.horizontalScrollBar()->setValue(200);
    view.verticalScrollBar()->setValue(200);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
    QCOMPARE(surface->cursor().shape(), Qt::ClosedHandCursor);
    // Built by hand to say exactly what a drag looks like: no button changes during the move
    // (NoButton), but the left one is held (LeftButton in the buttons state).
    QMouseEvent move(QEvent::MouseMove, QPointF(250, 220), surface->mapToGlobal(QPointF(250, 220)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(250, 220));
    // The pointer went from (300, 300) to (250, 220), 50 left and 80 up. The page goes with it, so
    // the scroll values grow by as much: 200 + 50 and 200 + 80.
    QCOMPARE(ScrollPlace(view), QPoint(250, 280)); // the page follows the pointer
    QCOMPARE(surface->cursor().shape(), Qt::OpenHandCursor);

    // Ctrl+wheel: one notch, one zoom step, the page point under the pointer stays there.
    const QPoint pointer(120, 90);
    const qins::DevicePoint origin = view.Store().DrawOrigin;
    // Turns the pointer into a point of the page: add the scroll place, take off the drawing's
    // origin, divide by the scale. The same sum after the zoom must give nearly the same point.
    const QPointF pagePoint = (QPointF(ScrollPlace(view) + pointer) - QPointF(origin.x, origin.y)) /
                              view.Store().ViewScale;
    Wheel(view, pointer, 120, Qt::ControlModifier);
    // One step up from the opening scale of 1.5. QCOMPARE compares doubles with a small tolerance,
    // so the rounding left by repeated steps of 0.1 does not matter.
    QCOMPARE(view.Store().ViewScale, 1.6);
    const QPointF after = (QPointF(ScrollPlace(view) + pointer) - QPointF(origin.x, origin.y)) /
                          view.Store().ViewScale;
    // Scroll bars hold whole pixels, so the point cannot be kept exactly; less than one page unit
    // of drift is accepted.
    QVERIFY(qAbs(after.x() - pagePoint.x()) < 1 && qAbs(after.y() - pagePoint.y()) < 1);
    // A delta of -240 is two notches in a single event and must count as two steps: 1.6 down to
    // 1.4.
    Wheel(view, pointer, -240, Qt::ControlModifier);
    QCOMPARE(view.Store().ViewScale, 1.4000000000000001);
    // At the stop the wheel zooms out no further.
    for (int notch = 0; notch < 20; ++notch) {
        Wheel(view, pointer, -120, Qt::ControlModifier);
    }
    // From 1.4 down to 0.2 takes 12 steps of 0.1, so the last 8 of the 20 notches must change
    // nothing.
    QCOMPARE(view.Store().ViewScale, 0.19999999999999984);
    const QPoint place = ScrollPlace(view);
    Wheel(view, pointer, -120, Qt::NoModifier);
    // Without Ctrl the wheel scrolls. At this small scale there may be nowhere left to go, so a
    // place that stays is accepted if it is already the lowest one.
    QVERIFY(ScrollPlace(view) != place || view.verticalScrollBar()->maximum() == place.y());
}

void BrowsingComfortTest::fitPageAndFitWidthFitTheView() {
    // Both kinds of file are fitted, each under its own file extension.
    for (const std::int32_t kind : {qins::QINS, qins::QINL}) {
        qins::apptest::SampleFolder folder;
        const QString name =
            kind == qins::QINS ? QStringLiteral("a.qins") : QStringLiteral("a.qinl");
        AppWindow window({folder.Write(name, SmallSample(kind, 2))});
        CQINSViewView& view = window.View();
        const QRect inside = view.viewport()->rect();
        window.Command("ID_VIEW_FIT_PAGE").trigger();
        const QRect page = InkBounds(view);
        // Also fails when nothing is drawn, because QRect::contains is false for a null rectangle.
        QVERIFY(inside.contains(page));
        // A fit that is merely small would pass the check above. The page's shape decides which
        // side touches first, so more than half of either the width or the height is enough.
        QVERIFY(page.width() > inside.width() / 2 || page.height() > inside.height() / 2);
        const double fitted = view.Store().ViewScale;
        QTest::keyClick(&view, Qt::Key_Down);
        QCOMPARE(view.Store().ViewScale, fitted); // a page step keeps the fit's scale
        QTest::keyClick(&view, Qt::Key_W);
        const QRect width = InkBounds(view);
        // Fit width may let the page run past the bottom, so only the horizontal extent is checked
        // from here on.
        QVERIFY(width.width() > inside.width() * 3 / 4);
        // QRect::right() is the last column inside the rectangle, hence less than the width and
        // not equal to it.
        QVERIFY(width.left() >= 0 && width.right() < inside.width());
    }
}

void BrowsingComfortTest::fitLeavesRoomForTheLineIndicesAndTheBanner() {
    qins::apptest::SampleFolder folder;
    // Two pages; the second cut short.
    std::vector<unsigned char> bytes = qins::fixture::Encode(SmallSample(qins::QINS, 2));
    // Dropping the last three bytes damages the end of the file, so page 1 stays whole and page 2
    // is the one that shows the banner.
    bytes.resize(bytes.size() - 3);
    const QString path = folder.Path(QStringLiteral("cut.qins"));
    // The bytes go to disk as they are, since SampleFolder's Write is given a sample and not an
    // already encoded, cut file.
    qins::fixture::WriteFile(QFile::encodeName(path).toStdString(), bytes);
    AppWindow window({path});
    CQINSViewView& view = window.View();
    const QRect inside = view.viewport()->rect();
    // Fitted whole, the page leaves nothing to scroll to, the sheet around it included.
    window.Command("ID_VIEW_FIT_PAGE").trigger();
    // Equal ends mean that the scroll bar has no range at all.
    QCOMPARE(view.horizontalScrollBar()->minimum(), view.horizontalScrollBar()->maximum());
    QCOMPARE(view.verticalScrollBar()->minimum(), view.verticalScrollBar()->maximum());
    // Show lines' indices, left of the ink, stand whole in the view.
    window.Command("ID_VIEW_SHOW_LINES").trigger();
    // Fitted again after the indices are switched on: the earlier fit was made without them, and
    // they need room beside the ink.
    window.Command("ID_VIEW_FIT_PAGE").trigger();
    // The overlay's bounds are on the scrolled sheet; taking off the scroll place brings them into
    // the viewport, where they can be compared with its rectangle.
    const QRect indices = view.Inspector().OverlayBounds().translated(-ScrollPlace(view));
    QVERIFY(!indices.isEmpty());
    QVERIFY2(inside.contains(indices),
             qPrintable(QStringLiteral("%1, %2").arg(indices.left()).arg(indices.top())));
    // The command toggles, so this second trigger switches the indices off before the damaged page
    // is measured.
    window.Command("ID_VIEW_SHOW_LINES").trigger();
    // On the damaged page Fit width leaves the ink below the banner.
    QTest::keyClick(&view, Qt::Key_Down);
    const int banner = view.Inspector().BannerHeight();
    // Without this check a page that has no banner would pass the next one for nothing, as any ink
    // lies at 0 or below.
    QVERIFY(banner > 0);
    window.Command("ID_VIEW_FIT_WIDTH").trigger();
    const QRect ink = InkBounds(view);
    // The banner covers rows 0 to banner - 1, so ink may begin in the row numbered banner.
    QVERIFY(ink.top() >= banner);
    // Hidden, the banner uncovers no ink: none was under it.
    QTest::keyClick(&view, Qt::Key_Escape);
    // The whole rectangle is compared, so hiding the banner must not move or rescale the page
    // either.
    QCOMPARE(InkBounds(view), ink);
    // A zoom gives the scroll bars the whole sheet again.
    window.Command("ID_ZOOM_IN").trigger();
    QVERIFY(view.verticalScrollBar()->maximum() > view.verticalScrollBar()->minimum());
}

void BrowsingComfortTest::aChangedFileIsReadAgainAndAGoneOneSaidSo() {
    qins::apptest::SampleFolder folder;
    const QString path = folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 4));
    AppWindow window({path});
    // Goes to page 4, which the shorter file written next no longer has.
    QTest::keyClick(&window.View(), Qt::Key_End);
    folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 2, 20)); // fewer pages now
    // No key is pressed: the window has to notice the change by itself, hence the wait. Page 4 is
    // gone, so the last page is shown, page 2, whose number is 20 + 1 = 21.
    QTRY_COMPARE_WITH_TIMEOUT(window.Caption(),
                              QStringLiteral("a - P21-Page2 - File: 1/1  - QINSView"), EventWaitMs);
    QVERIFY(!PaneText(window, "ID_SEPARATOR").isEmpty());
    QVERIFY(PaneText(window, "ID_SEPARATOR") != QStringLiteral("Ready"));
    QFile::remove(path);
    // Again noticed without a key; the message has to arrive in the status pane by itself.
    QTRY_VERIFY_WITH_TIMEOUT(PaneText(window, "ID_SEPARATOR").contains(QStringLiteral("gone")),
                             EventWaitMs);
    QVERIFY(!InkBounds(window.View()).isEmpty()); // the page held stays shown
    QTest::keyClick(&window.View(), Qt::Key_F5);  // nothing to read: no message, nothing lost
}

// Waits for the status that the view says next holding text, for as long as statuses come.
bool StatusComes(QSignalSpy& statuses, const QString& text) {
    // Walks through the statuses the spy has already recorded before waiting for more, so one that
    // came between the action and this call is not missed.
    for (int seen = 0;; ++seen) {
        // Each wait allows ten seconds for the next status, so the whole call can take longer
        // while unrelated ones keep coming.
        if (seen == statuses.count() && !statuses.wait(10000)) {
            return false;
        }
        if (statuses.at(seen).at(0).toString().contains(text)) {
            // Drops the match and everything recorded before it, so the next call has to see a
            // status that came later, even for the same text.
            statuses.clear();
            return true;
        }
    }
}

// Caught being written, or swapped for a moment for a FIFO or a folder, the file is not let
// go: the page stays shown, the status says why, no message box comes, and once the file is
// whole again it is read again at the same page.
void BrowsingComfortTest::aFileThatCannotBeReadForAMomentIsKeptAndReadAgain() {
    qins::apptest::SampleFolder folder;
    const QString path = folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 4));
    const QString aside = folder.Path(QStringLiteral("aside"));
    AppWindow window({path});
    CQINSViewView& view = window.View();
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.Store().PageCounter, 3);
    const QString caption = window.Caption();
    QFile whole(path);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    // Kept in memory because the first way of breaking the file cuts the file itself; the other
    // two move it aside unharmed.
    const QByteArray bytes = whole.readAll();
    whole.close();

    // Each entry breaks the file under the same path. The lambdas work on path and aside by
    // reference, and the loop below must restore the file before the next entry runs, since each
    // begins with a whole file.
    const std::vector<std::pair<const char*, std::function<void()>>> breaks = {
        {"cut", [&] { QVERIFY(QFile::resize(path, 30)); }},
        {"FIFO",
         [&] {
             QVERIFY(QFile::rename(path, aside));
             // A FIFO with no writer makes an ordinary open for reading wait, so this entry also
             // shows that the window does not hang on one.
             QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"folder",
         [&] {
             QVERIFY(QFile::rename(path, aside));
             QVERIFY(QDir().mkdir(path));
         }},
    };
    for (const auto& [name, breakIt] : breaks) {
        qInfo() << name;
        ModalWatcher noBox;
        // Connected before the file is broken, so the first status about it is recorded however
        // soon it comes.
        QSignalSpy statuses(&view, &CQINSViewView::pageStatusChanged);
        breakIt();
        QVERIFY(StatusComes(statuses, QStringLiteral("being written?")));
        QCOMPARE(view.Store().PageCounter, 3);
        QCOMPARE(window.Caption(), caption);
        QVERIFY(!InkBounds(view).isEmpty());
        // The status before was cleared by StatusComes, so the same text must be reported a second
        // time to pass.
        QTest::keyClick(&view, Qt::Key_F5); // tried again, said again
        QVERIFY(StatusComes(statuses, QStringLiteral("being written?")));
        // Whole again: written in place, or renamed back over what stood there.
        if (QFileInfo(path).isFile()) {
            // Opening for writing empties the file first. The bytes are flushed when the QFile
            // goes out of scope, before the wait for the status begins.
            QFile again(path);
            QVERIFY(again.open(QIODevice::WriteOnly));
            again.write(bytes);
        } else {
            // What stands under the name has to go first, because QFile::rename does not replace
            // an existing file. A folder needs rmdir, the FIFO a plain remove.
            QVERIFY(QFileInfo(path).isDir() ? QDir().rmdir(path) : QFile::remove(path));
            QVERIFY(QFile::rename(aside, path));
        }
        QVERIFY(StatusComes(statuses, QStringLiteral("read again")));
        QCOMPARE(view.Store().PageCounter, 3);
        QCOMPARE(window.Caption(), caption);
        // Checked last, so it covers the whole round: breaking the file, F5 and reading it again.
        QVERIFY(!noBox.Seen());
    }
}

void BrowsingComfortTest::thePlacementIsRememberedAndComesBackOnAScreen() {
    {
        // The inner block closes and destroys the first window before the second is built, so the
        // second can only start from what was remembered.
        AppWindow window;
        window.Frame().setGeometry(60, 70, 700, 500);
        window.Frame().findChild<QToolBar*>(ToolBarName)->hide();
        window.Frame().close();
    }
    AppWindow again;
    // The size alone is compared for the real window; places are checked through OnAScreen below,
    // with screens given as plain rectangles.
    QCOMPARE(again.Frame().size(), QSize(700, 500));
    QVERIFY(again.Frame().findChild<QToolBar*>(ToolBarName)->isHidden());
    QVERIFY(!again.Command("ID_VIEW_TOOLBAR").isChecked());
    // Shows the tool bar again before closing, so that the placement left behind does not hide it.
    again.Command("ID_VIEW_TOOLBAR").trigger();
    again.Frame().close();

    const QList<QRect> screens{QRect(0, 0, 1280, 1024)};
    QCOMPARE(OnAScreen(QRect(100, 100, 600, 400), screens), QRect(100, 100, 600, 400));
    // A 30 by 24 corner is all that shows, so the window is centred at its own size: (1280 - 600)
    // / 2 = 340 and (1024 - 400) / 2 = 312.
    QCOMPARE(OnAScreen(QRect(1250, 1000, 600, 400), screens), QRect(340, 312, 600, 400));
    QCOMPARE(OnAScreen(QRect(5000, 100, 600, 400), screens), QRect(340, 312, 600, 400));
    // Outside the screen and larger than it: the size is first limited to 1280 by 1024, and
    // centring that gives (0, 0).
    QCOMPARE(OnAScreen(QRect(-3000, 0, 2000, 1500), screens), QRect(0, 0, 1280, 1024));
    // Saved far beyond the screen, in size or place: within the screen.
    QCOMPARE(OnAScreen(QRect(100, 100, 100000, 100000), screens), QRect(0, 0, 1280, 1024));
    QCOMPARE(OnAScreen(QRect(-100000, -100000, 600, 400), screens), QRect(340, 312, 600, 400));
    // The full width is on the screen, but just the lowest 100 of the 400 rows, and the window is
    // centred all the same.
    QCOMPARE(OnAScreen(QRect(100, -300, 600, 400), screens), QRect(340, 312, 600, 400));
    // Two screens: the one that shows most of the window takes it.
    const QList<QRect> two{QRect(0, 0, 1280, 1024), QRect(1280, 0, 800, 600)};
    QCOMPARE(OnAScreen(QRect(1300, 100, 600, 400), two), QRect(1300, 100, 600, 400));
    // It runs from 1300 to 2300 while the second screen spans 1280 to 2080. The width is cut to
    // 800, which leaves 1280 as the one possible left edge; top and height already fit and stay.
    QCOMPARE(OnAScreen(QRect(1300, 100, 1000, 400), two), QRect(1280, 100, 800, 400));
}

void BrowsingComfortTest::helpListsTheShortcutsPageAndFileKeysFirst() {
    AppWindow window;
    QStringList keys;
    // Reads the table while the dialog is open, as the trigger below does not return until the
    // dialog has ended.
    ModalWatcher watcher([&keys](QWidget& modal) {
        const auto* table = modal.findChild<QTableWidget*>(QStringLiteral("Shortcuts"));
        for (int row = 0; row < table->rowCount(); ++row) {
            // Column 0 holds the keys, as text meant for the user.
            keys << table->item(row, 0)->text();
        }
    });
    window.Command("ID_HELP_SHORTCUTS").trigger();
    QCOMPARE(watcher.Title, QStringLiteral("Keyboard shortcuts"));
    QCOMPARE(keys.mid(0, 4), (QStringList{"Down", "Up", "Page Down", "Page Up"}));
    // A cell may name several keys separated by a comma and a space. Joining all cells the same
    // way and splitting again gives one entry per key, so contains() below matches whole keys and
    // not parts of them.
    const QStringList listed = keys.join(QStringLiteral(", ")).split(QStringLiteral(", "));
    for (const char* key : {"Home",  "End", "Ctrl+G",    "F",      "W",  "F5",       "Ctrl+Wheel",
                            "Click", "Tab", "Shift+Tab", "Esc",    "R",  "[",        "]",
                            "Space", "+",   "Ctrl+-",    "Ctrl+F", "F3", "Shift+F3", "Ctrl+E"}) {
        QVERIFY2(listed.contains(QLatin1String(key)), key);
    }
    // Every key of the accelerator table whose command does something.
    for (const qins::res::Accelerator& accelerator : qins::res::MainAccelerators()) {
        // The table stores keys as portable text, while the list shows them in the platform's own
        // spelling, so they are converted before the comparison.
        const QString key = QKeySequence::fromString(QString::fromLatin1(accelerator.Key),
                                                     QKeySequence::PortableText)
                                .toString(QKeySequence::NativeText);
        // Commands that are disabled in a window without a file are passed over; their keys need
        // not be listed.
        if (window.Command(qins::res::CommandName(accelerator.Id)).isEnabled()) {
            QVERIFY2(listed.contains(key), qPrintable(key));
        }
    }
    QVERIFY(listed.contains(QStringLiteral("Ctrl+C")) &&
            listed.contains(QStringLiteral("Ctrl+Ins")));
}

void BrowsingComfortTest::copyPutsThePageOnTheClipboardWhileOneIsShown() {
    AppWindow empty;
    QVERIFY(!empty.Command("ID_EDIT_COPY").isEnabled());
    empty.Frame().close();
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    QVERIFY(window.Command("ID_EDIT_COPY").isEnabled());
    // Emptied first, so that an image found afterwards can only come from this Ctrl+C.
    QApplication::clipboard()->clear();
    QTest::keyClick(&window.View(), Qt::Key_C, Qt::ControlModifier);
    const QImage copied = QApplication::clipboard()->image();
    QVERIFY(!copied.isNull());
    const QRect ink = InkBounds(window.View());
    QVERIFY(copied.width() >= ink.width() && copied.height() >= ink.height());
    // Together with the check above this bounds the width from both sides: at least the ink, and
    // less than 60 pixels more.
    QVERIFY(copied.width() < ink.width() + 60); // cut to the drawing
}

// The test class is declared in a .cpp file with Q_OBJECT, so the output of moc has to be included
// here, after the class.
QINS_APP_TEST_MAIN(BrowsingComfortTest)
#include "BrowsingComfortTest.moc"
