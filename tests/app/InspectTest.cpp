// Inspecting a page in the window: the character under the mouse, a click and the keys that
// select, the status text, and the page drawn exactly as before when nothing is picked.

#include "app/inspect/PageInspector.h"
#include "display/DeviceMapping.h"
#include "display/qt/PageDrawing.h"
#include "display/qt/PageOverlays.h"
#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/EventWait.h"
#include "tests/app/support/SampleFolder.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>

using qins::CharRef;
using qins::apptest::AppWindow;
using qins::apptest::EventWaitMs;
using qins::apptest::SmallSample;

namespace {

// How far the page is scrolled, in pixels. The display functions give places on the unscrolled
// page, so the helpers subtract this offset to get viewport pixels, and PageAlone moves its
// painter by the negative of it.
QPoint Scroll(CQINSViewView& view) {
    return {view.horizontalScrollBar()->value(), view.verticalScrollBar()->value()};
}

// The middle of a character's box, in viewport pixels.
QPoint CharacterCentre(CQINSViewView& view, CharRef c) {
    // The reference is not checked: it has to name a line and a character that the page held now
    // really has, or the indexing runs out of bounds.
    const qins::CharBox& box = view.Store()
                                   .TextLines[static_cast<std::size_t>(c.Line)]
                                   .Chars[static_cast<std::size_t>(c.Char)]
                                   .Box;
    // Worked out afresh from the store and the scroll bars at each call, so a point kept from
    // before a scroll, a spacing change or a page step may no longer lie on its character.
    return qins::DeviceRectOfBox(view.Store(), box).center() - Scroll(view);
}

// Reads the label that lasts, found by its object name, and not the status bar's passing message.
// The label has to exist, since the result of the search is used unchecked.
QString StatusText(AppWindow& window) {
    return window.Frame().statusBar()->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"))->text();
}

// Renders the viewport through its own painting, overlays included. The fixed format matters: two
// QImages of different formats compare unequal even when they show the same picture.
QImage Grab(CQINSViewView& view) {
    return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The page as the drawing pass alone draws it over the viewport.
QImage PageAlone(CQINSViewView& view) {
    // Sized in the viewport's own units, so it can match Grab only at a device pixel ratio of 1;
    // at 2 the grabbed image would be twice as wide and high.
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and the comparison covers the whole viewport, so
    // the background has to be set before the page is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-Scroll(view));
    qins::DrawPage(painter, view.Store());
    return image;
}

} // namespace

// Each test writes its own sample and opens its own window, so none depends on another's
// selection, page or view settings. Input goes in as simulated mouse and key events; the outcome
// is read from the inspector, the status label and the grabbed pixels. A CharRef gives the line
// first, then the character within it, both counted from 0.
class InspectTest : public QObject {
    Q_OBJECT

private slots:
    void hoverAndClickPickACharacterAndNameItInTheStatusBar();
    void keysMoveAndClearTheSelectionAndAPageStepClearsIt();
    void aDragIsNotAClick();
    void nothingPickedDrawsThePageAsBefore();
    void damagedPageShowsABannerThatEscHides();
    void showLinesNamesTheStrokeUnderTheMouse();
    void replayDrawsTheStrokesAndEndsWithTheWholePage();
    void replayFollowsColourStrokesByOrder();
    void farZoomKeepsHoverAndLinesInBounds();
};

// Follows one window through hover, selection, clearing and a spacing change. Each step starts
// from the state the step before it left, so their order matters.
void InspectTest::hoverAndClickPickACharacterAndNameItInTheStatusBar() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    CQINSViewView& view = window.View();
    const QString caption = window.Caption();
    const QPoint second = CharacterCentre(view, {0, 1});
    QTest::mouseMove(view.viewport(), second);
    QCOMPARE(view.Inspector().Hovered(), std::optional<CharRef>(CharRef{0, 1}));
    // A code with a known character is followed by that character, as B0A1 is further down; for
    // FFFF FFFF the text goes straight on to the strokes.
    QCOMPARE(StatusText(window),
             QStringLiteral("Line 0, character 1: FFFF FFFF, 1 stroke: 1, box 40.0 x 30.0"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(view.Inspector().Selected(), std::optional<CharRef>(CharRef{0, 1}));
    // Character 1 stays selected while the mouse is over character 0: the status text names the
    // hovered character first and falls back on the selection only when nothing is hovered.
    QTest::mouseMove(view.viewport(), CharacterCentre(view, {0, 0}));
    QCOMPARE(StatusText(window),
             QStringLiteral("Line 0, character 0: B0A1 \u554A, 1 stroke: 0, box 40.0 x 30.0"));
    // Off the boxes the selection is named again; a click there clears it.
    QTest::mouseMove(view.viewport(), QPoint(2, 2));
    QCOMPARE(view.Inspector().Hovered(), std::nullopt);
    QVERIFY(StatusText(window).startsWith(QStringLiteral("Line 0, character 1:")));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(view.Inspector().Selected(), std::nullopt);
    // With neither a hovered nor a selected character the label returns to its idle text.
    QCOMPARE(StatusText(window), QStringLiteral("Ready"));
    QCOMPARE(window.Caption(), caption);
    // "Normal" moves the line 100 page units down: the character is found where it is now.
    window.Command("ID_SPACING_NORMAL").trigger();
    // The centre has to be computed again here, because the boxes have moved since the first one
    // was taken.
    QTest::mouseMove(view.viewport(), CharacterCentre(view, {0, 0}));
    QCOMPARE(view.Inspector().Hovered(), std::optional<CharRef>(CharRef{0, 0}));
}

void InspectTest::keysMoveAndClearTheSelectionAndAPageStepClearsIt() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 2))});
    CQINSViewView& view = window.View();
    const QString caption = window.Caption();
    const auto selected = [&] { return view.Inspector().Selected(); };
    // The steps run in one window, each from the selection the one before left. With nothing
    // selected, Tab takes the first character and Shift+Tab the last; at either end the selection
    // wraps, so on this line of two characters a third Tab is back at 0.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<CharRef> selected;
    } steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, CharRef{0, 0}},
        {Qt::Key_Tab, Qt::NoModifier, CharRef{0, 1}},
        {Qt::Key_Tab, Qt::NoModifier, CharRef{0, 0}}, // round again
        {Qt::Key_Backtab, Qt::ShiftModifier, CharRef{0, 1}},
        {Qt::Key_Escape, Qt::NoModifier, std::nullopt},
        {Qt::Key_Backtab, Qt::ShiftModifier, CharRef{0, 1}},
    };
    for (const auto& step : steps) {
        QTest::keyClick(&view, step.key, step.modifiers);
        QCOMPARE(selected(), step.selected);
        // Tab normally hands the keyboard focus to another widget. The view has to use the key
        // itself, or the next step's key would no longer belong to it.
        QCOMPARE(QApplication::focusWidget(), &view);
        QCOMPARE(window.Caption(), caption);
    }
    // The last step left character 1 selected, so the empty selection below is the work of the
    // page step.
    QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.Store().PageCounter, 2);
    QCOMPARE(selected(), std::nullopt);
    QCOMPARE(StatusText(window), QStringLiteral("Ready"));
}

void InspectTest::aDragIsNotAClick() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    CQINSViewView& view = window.View();
    const QPoint centre = CharacterCentre(view, {0, 0});
    // The press and the release are 30 pixels apart. Neither end of the drag may select, although
    // the press lands in the middle of a character.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(view.viewport(), centre + QPoint(30, 0));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, centre + QPoint(30, 0));
    QCOMPARE(view.Inspector().Selected(), std::nullopt);
}

void InspectTest::nothingPickedDrawsThePageAsBefore() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    CQINSViewView& view = window.View();
    // Scrolled first, so that the comparison also covers the offset: an error in it would shift
    // one picture against the other.
    view.verticalScrollBar()->setValue(40);
    QCOMPARE(Grab(view), PageAlone(view));
    const QPoint centre = CharacterCentre(view, {0, 0});
    QTest::mouseMove(view.viewport(), centre);
    const QImage hovered = Grab(view);
    // Shows that hovering does draw something; without this the last comparison would also hold if
    // no overlay were ever painted.
    QVERIFY(hovered != PageAlone(view));
    QTest::mouseMove(view.viewport(), QPoint(2, 2));
    QCOMPARE(Grab(view), PageAlone(view));
}

void InspectTest::damagedPageShowsABannerThatEscHides() {
    qins::apptest::SampleFolder folder;
    // Two pages; the second is cut short inside its last character's stroke list.
    std::vector<unsigned char> bytes = qins::fixture::Encode(SmallSample(qins::QINS, 2));
    // Three bytes off the end damage only the last record, so the file still opens and its first
    // page is whole.
    bytes.resize(bytes.size() - 3);
    const QString path = folder.Path(QStringLiteral("cut.qins"));
    qins::fixture::WriteFile(QFile::encodeName(path).toStdString(), bytes);
    AppWindow window({path});
    CQINSViewView& view = window.View();
    // Looks for the banner's exact red close to the viewport's top left corner, where the page
    // alone leaves another colour.
    const auto bannerShows = [&] { return Grab(view).pixelColor(3, 3) == QColor(200, 0, 0); };
    // The damage belongs to the second page, so the first one shows no banner although the file is
    // already known to be short.
    QCOMPARE(view.Inspector().Banner(), QString());
    QVERIFY(!bannerShows());
    QTest::keyClick(&view, Qt::Key_Down);
    // Both strokes come before the cut and are kept. The text line with the unfinished character
    // is dropped whole, hence 0 text lines. The offset is taken from the store, so the test does
    // not fix the sample's length.
    QCOMPARE(view.Inspector().Banner(),
             QStringLiteral("At byte %1: the page record is cut short by the end of the file "
                            "(kept 2 strokes, 0 text lines)")
                 .arg(view.Store().Damage.Offset));
    QCOMPARE(StatusText(window),
             QStringLiteral("The page record is cut short by the end of the file"));
    QVERIFY(bannerShows());
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(view.Inspector().Banner(), QString());
    QVERIFY(!bannerShows());
    // Read again, the page shows its banner again.
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Down);
    QVERIFY(bannerShows());
}

void InspectTest::showLinesNamesTheStrokeUnderTheMouse() {
    qins::apptest::SampleFolder folder;
    qins::fixture::Sample sample = SmallSample(qins::QINS, 1);
    sample.pages[0].strokes.push_back({{{1300, 2100}, {1400, 2300}}}); // listed by no line
    AppWindow window({folder.Write(QStringLiteral("a.qins"), sample)});
    CQINSViewView& view = window.View();
    // A viewport point that lies on the stroke: StrokeStarts gives the index of the stroke's first
    // point in InkPoints, which holds the points of all strokes in one row.
    const auto pointOf = [&](std::int32_t stroke) {
        const qins::InkPoint& p = view.Store().InkPoints[static_cast<std::size_t>(
            view.Store().StrokeStarts[static_cast<std::size_t>(stroke)])];
        const qins::DevicePoint d = qins::DevicePointOf(view.Store(), p);
        return QPoint(d.x, d.y) - Scroll(view);
    };
    // Taken before the lines are switched on, as the picture the page has to return to at the end.
    const QImage plain = Grab(view);
    window.Command("ID_VIEW_SHOW_LINES").trigger();
    QVERIFY(Grab(view) != plain);
    // The sample has strokes 0 and 1, so the one added above is number 2. Stroke 0 is named with
    // the line and the character that list it, stroke 2 as listed by none.
    const struct {
        std::int32_t stroke;
        const char* status;
    } cases[] = {
        {0, "Stroke 0, 3 points: line 0; character 0 of line 0 B0A1 \u554A"},
        {2, "Stroke 2, 2 points: no line lists it"},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(view.viewport(), pointOf(c.stroke));
        QCOMPARE(view.Inspector().HoveredStroke(), std::optional<std::int32_t>(c.stroke));
        QCOMPARE(StatusText(window), QString::fromUtf8(c.status));
    }
    // The same command switches the lines off again. The mouse then leaves the stroke, as a
    // hovered item would still be drawn over the page.
    window.Command("ID_VIEW_SHOW_LINES").trigger();
    QTest::mouseMove(view.viewport(), QPoint(2, 2));
    QCOMPARE(Grab(view), plain);
}

void InspectTest::replayDrawsTheStrokesAndEndsWithTheWholePage() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 2))});
    CQINSViewView& view = window.View();
    // Drawn from the store by the page pass alone, so it is the finished page whatever the replay
    // shows at the time.
    const QImage page = PageAlone(view);
    // A reference to the inspector's own replay, so each check below reads its present state.
    const StrokeReplay& replay = view.Inspector().Replay();

    // Played to its end, fast-forwarded, it leaves the whole page.
    QTest::keyClick(&view, Qt::Key_R);
    QVERIFY(replay.Running());
    // Just after the start some of the ink is still to come, so the picture has to differ from the
    // whole page.
    QVERIFY(Grab(view) != page);
    const double pace = replay.Pace();
    QTest::keyClick(&view, Qt::Key_BracketRight, Qt::NoModifier);
    QVERIFY(replay.Pace() > pace);
    // Space is one of the keys that do not end a replay: after three presses it is still running,
    // and only then is its end awaited.
    for (int press = 0; press < 3; ++press)
        QTest::keyClick(&view, Qt::Key_Space);
    QVERIFY(replay.Running());
    // Runs the event loop while it waits, which the replay needs to move on.
    QTRY_VERIFY_WITH_TIMEOUT(!replay.Running(), EventWaitMs);
    QCOMPARE(Grab(view), page);

    // Any other key or a click stops it at once; a page key also steps on.
    QTest::keyClick(&view, Qt::Key_R);
    // A key with no replay meaning of its own; the rest of the page appears at once, without
    // playing on.
    QTest::keyClick(&view, Qt::Key_A);
    QVERIFY(!replay.Running());
    QCOMPARE(Grab(view), page);
    window.Command("ID_VIEW_REPLAY_STROKES").trigger();
    QVERIFY(replay.Running());
    // The click lands on a character yet selects nothing: it is used up by stopping the replay.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier,
                      CharacterCentre(view, {0, 0}));
    QVERIFY(!replay.Running());
    QCOMPARE(view.Inspector().Selected(), std::nullopt);
    QTest::keyClick(&view, Qt::Key_R);
    QTest::keyClick(&view, Qt::Key_Down);
    QVERIFY(!replay.Running());
    QCOMPARE(view.Store().PageCounter, 2);
}

void InspectTest::replayFollowsColourStrokesByOrder() {
    qins::apptest::SampleFolder folder;
    // A first stroke of 5000 points, 15 pixels apart: a replay of it lasts far longer than the
    // test.
    qins::fixture::Sample sample = SmallSample(qins::QINS, 1);
    // Only the points are replaced. The character's stroke list still names stroke 0, so this long
    // stroke is the first one of the first character.
    sample.pages[0].strokes[0].points.clear();
    // x alternates between 100 and 200 while y runs through 2100, 2200 and 2300: the points begin
    // (100, 2100), (200, 2200), (100, 2300), (200, 2100). No two neighbours coincide, so every
    // step has a length to replay.
    for (std::int16_t i = 0; i < 5000; ++i)
        sample.pages[0].strokes[0].points.push_back(
            {static_cast<std::int16_t>(100 + i % 2 * 100),
             static_cast<std::int16_t>(2100 + i % 3 * 100)});
    AppWindow window({folder.Write(QStringLiteral("a.qins"), sample)});
    CQINSViewView& view = window.View();
    const StrokeReplay& replay = view.Inspector().Replay();
    // Counts exact matches only; pixels blended at a stroke's edge are left out.
    const auto count = [&](const QColor& colour) {
        const QImage shown = Grab(view);
        int pixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                pixels += shown.pixelColor(x, y) == colour;
        return pixels;
    };
    window.Command("ID_VIEW_STROKE_ORDER").trigger();
    QTest::keyClick(&view, Qt::Key_R);
    // Waits until some of the stroke is drawn. The check that follows makes sure the replay is
    // still under way, so the colours are counted on an unfinished page.
    QTRY_VERIFY(replay.PointsShown() >= 3);
    QVERIFY(replay.Running());
    // The first stroke of the first character, in the ramp's first colour, not the ink's.
    QVERIFY(count(qins::StrokeOrderColour(0.0)) > 0);
    // Not one pixel in the ink's blue: the part shown is coloured by order, and strokes not yet
    // reached do not appear in plain ink either.
    QCOMPARE(count(Qt::blue), 0);
    QTest::keyClick(&view, Qt::Key_Escape);
}

// At a far zoom the boxes and strokes run far beyond the int range of the window: picking a
// character and drawing the overlays stay within bounds (the sanitizer build checks them).
void InspectTest::farZoomKeepsHoverAndLinesInBounds() {
    qins::apptest::SampleFolder folder;
    AppWindow window({folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    CQINSViewView& view = window.View();
    // Set straight in the store, past the zoom commands, so no limit of theirs applies.
    view.Store().ViewScale = 1000000.0;
    window.Command("ID_VIEW_SHOW_LINES").trigger();
    window.Command("ID_VIEW_STROKE_ORDER").trigger();
    // Paints at once, where update() would only queue it, so the overlays are drawn at this scale
    // before the mouse moves.
    view.viewport()->repaint();
    // No hit is expected at any one of these points; what counts is that hovering and clicking
    // there get through.
    for (const QPoint at : {QPoint(10, 10), QPoint(300, 200), QPoint(600, 400)}) {
        QTest::mouseMove(view.viewport(), at);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Tab selects without the mouse, so the last repaint has a selection to draw wherever the
    // clicks fell.
    QTest::keyClick(&view, Qt::Key_Tab);
    QVERIFY(view.Inspector().Selected().has_value());
    view.viewport()->repaint();
}

// The class with Q_OBJECT is defined in a source file, not a header, so its moc output has to be
// included below it.
QINS_APP_TEST_MAIN(InspectTest)
#include "InspectTest.moc"
