/*
 * Turns the mouse and keys of a scroll view into hovering, selection, fault texts and a stroke
 * replay, and paints the page with its overlays and highlights. Events come in through filters on
 * the view and its viewport; state changes ask for repaints, which end in Paint. Two pages may be
 * in play: strokes, faults and the picture come from Store, while characters come from Inspected,
 * which may be a review's copy. The lookups are built on first use and rebuilt when the page's
 * spacing differs from the one they were built with.
 */
#include "app/inspect/PageInspector.h"

#include "app/inspect/InspectKeys.h"
#include "app/inspect/InspectText.h"
#include "dataset/suspects/LintMarks.h"
#include "display/PageBounds.h"
#include "display/PageGeometry.h"
#include "display/qt/PageOverlays.h"
#include "sample/PageStore.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <algorithm>

using qins::CharRef;

PageInspector::PageInspector(QAbstractScrollArea& view, qins::PageStore& store)
    : QObject(&view), View(view), Store(store), Replayer([this] { ReplayFrame(); }) {
    // Without tracking, moves arrive only while a button is down and nothing could be hovered.
    // Mouse events go to the viewport and keys to the view, hence a filter on each.
    View.viewport()->setMouseTracking(true);
    View.viewport()->installEventFilter(this);
    View.installEventFilter(this);
}

void PageInspector::PageChanged() {
    Replayer.Stop();
    Picture.PageChanged();
    // No lookup counts as built any more, so the next use rebuilds it even when the new page has
    // the same spacing as the last.
    IndexSpacing = -1;
    StrokesSpacing = -1;
    FindingsSpacing = -1;
    HoveredInk.reset();
    HoveredChar.reset();
    SelectedChar.reset();
    SelectedRead.reset();
    PressedAt.reset();
    BannerHidden = false;
    ShowStatus(std::nullopt);
}

// One bit for each overlay, so that each combination has its own number, both giving 3. It must
// agree with what DrawOverlays draws, as the two are passed to Picture together.
std::uint32_t PageInspector::Overlays() const {
    return (ShowLines ? 1u : 0u) | (StrokeOrder ? 2u : 0u);
}

void PageInspector::DrawOverlays(QPainter& over) {
    if (StrokeOrder)
        qins::DrawStrokeOrderOverlay(over, Store);
    if (ShowLines) {
        qins::DrawLinesOverlay(over, Store, Listings());
        qins::DrawFaultMarks(over, Store, Listings(), FaultMarks());
    }
}

// Gives nothing while a replay runs or when the viewport holds more than the bare picture, such as
// a highlight or the banner; Paint keeps track of that in ShowsPicture.
std::optional<QRect> PageInspector::DrawPicture() {
    if (Replayer.Running() || !ShowsPicture)
        return std::nullopt;
    QWidget& viewport = *View.viewport();
    return Picture.Draw(Store, viewport.font(), Scroll(), viewport.size(),
                        viewport.devicePixelRatioF(), Overlays(),
                        [this](QPainter& over) { DrawOverlays(over); });
}

void PageInspector::Paint(QPainter& painter, const QRegion& region) {
    // True when the region to paint leaves no part of the viewport out.
    const bool whole = (QRegion(View.viewport()->rect()) - region).isEmpty();
    if (Replayer.Running()) {
        Replayer.Paint(painter, Store, Scroll(), View.viewport()->size(),
                       View.viewport()->devicePixelRatioF());
        // The replay has painted its own frame, so the screen no longer holds what Picture drew.
        ShowsPicture = false;
        return;
    }
    Picture.Paint(painter, Store, Scroll(), View.viewport()->size(),
                  View.viewport()->devicePixelRatioF(), Overlays(),
                  [this](QPainter& over) { DrawOverlays(over); });
    bool drewOver = false;
    // The review's marks are drawn over the picture, as the highlights are.
    if (PageShown() && ReviewOverlay) {
        ReviewOverlay(painter);
        drewOver = true;
    }
    if (PageShown()) {
        qins::PageStore& page = Inspected();
        if (OnInspectedPage(SelectedChar)) {
            qins::DrawCharacterHighlight(painter, page, *SelectedChar, qins::SelectColour);
            drewOver = true;
        }
        // A character both hovered and selected keeps the selection's colour.
        if (OnInspectedPage(HoveredChar) && HoveredChar != SelectedChar) {
            qins::DrawCharacterHighlight(painter, page, *HoveredChar, qins::HoverColour);
            drewOver = true;
        }
        if (HoveredInk) {
            // Drawn from Store and not from the inspected page, as StrokeAt finds its strokes in
            // Store.
            qins::DrawStrokeHighlight(painter, Store, *HoveredInk, qins::HoverColour);
            drewOver = true;
        }
    }
    // PaintBanner stands first so that it is called even when something was drawn over already.
    drewOver = PaintBanner(painter) || drewOver;
    // A full paint makes the screen the bare picture, while a partial one can only leave it so if
    // it was before; whatever is drawn over it ends that.
    ShowsPicture = (whole || ShowsPicture) && !drewOver;
}

QString PageInspector::Banner() const {
    return BannerHidden || Store.FileOpen == 0 ? QString() : DamageBannerText(Store);
}

int PageInspector::BannerHeight() const {
    return Banner().isEmpty() ? 0 : BannerArea().height();
}

// Empty whenever the lines overlay is not on the screen, which includes a running replay.
QRect PageInspector::OverlayBounds() {
    if (!ShowLines || !PageShown() || Replayer.Running())
        return {};
    return qins::LinesOverlayBounds(Store, Listings(), View.font());
}

// Six pixels taller than the font: a font 16 high gives a band of 22. PaintBanner insets the text
// by six at each side, hence the 12 taken off the width it is cut to.
QRect PageInspector::BannerArea() const {
    return {0, 0, View.viewport()->width(), View.fontMetrics().height() + 6};
}

bool PageInspector::PaintBanner(QPainter& painter) {
    const QString text = Banner();
    if (text.isEmpty())
        return false;
    painter.save();
    // The banner stays at the top of the viewport whatever transform the painter came with; the
    // restore gives that back.
    painter.resetTransform();
    const QRect area = BannerArea();
    painter.fillRect(area, QColor(200, 0, 0));
    painter.setPen(Qt::white);
    painter.setFont(View.font());
    painter.drawText(area.adjusted(6, 0, -6, 0),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     View.fontMetrics().elidedText(text, Qt::ElideRight, area.width() - 12));
    painter.restore();
    return true;
}

// Returning true keeps an event from the view. Keys are kept when KeyPressed used them; mouse
// events go on to the view, so that it can still drag the page, except for a press that stops a
// replay.
bool PageInspector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &View) {
        return event->type() == QEvent::KeyPress && KeyPressed(*static_cast<QKeyEvent*>(event));
    }
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
        // What the screen held of the viewport is gone or elsewhere until it is painted again.
        ShowsPicture = false;
        break;
    case QEvent::MouseMove:
        MouseMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress: {
        // The press does nothing but stop the replay; with PressedAt cleared, its release is not
        // taken for a click either.
        if (Replayer.Running()) {
            Replayer.Stop();
            PressedAt.reset();
            return true;
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            PressedAt = mouse->position().toPoint();
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = mouse->position().toPoint();
        // A press and release in one place is a click; moving farther is a drag of the page.
        if (mouse->button() == Qt::LeftButton && PressedAt &&
            (at - *PressedAt).manhattanLength() < QApplication::startDragDistance())
            Clicked(at, mouse->modifiers());
        PressedAt.reset();
        break;
    }
    case QEvent::Leave:
        HoverStroke(std::nullopt);
        Hover(std::nullopt);
        break;
    default:
        break;
    }
    return false;
}

// True when the key is used up. A change of speed calls ReplayFrame itself, so that the status
// shows the new pace without waiting for the next frame.
bool PageInspector::ReplayKeyPressed(const QKeyEvent& key) {
    switch (ReplayKeyOf(key)) {
    case ReplayKey::Slower:
        Replayer.Slower();
        break;
    case ReplayKey::Faster:
        Replayer.Faster();
        break;
    case ReplayKey::FastForward:
        Replayer.FastForward();
        break;
    case ReplayKey::Stop:
        Replayer.Stop();
        // The key stops the replay and then does what it does (a page key steps on); Esc and
        // R only stop it.
        return key.key() == Qt::Key_Escape || key.key() == Qt::Key_R;
    }
    ReplayFrame();
    return true;
}

void PageInspector::StartReplay() {
    if (!PageShown() || Replayer.Running())
        return;
    // An empty list stands for the replay without colours by stroke order; SetStrokeOrder passes
    // the same when it is switched during a replay.
    Replayer.SetPens(StrokeOrder ? qins::StrokeOrderPens(Store) : std::vector<qins::CPen>{});
    Replayer.Start(qins::PointsInUse(Store));
}

// Called by the replayer and after a change of speed. Once the replay is over it repaints the page
// and gives the status back to the hovered or selected character.
void PageInspector::ReplayFrame() {
    View.viewport()->update();
    if (!Replayer.Running()) {
        ShowStatus(HoveredChar ? HoveredChar : SelectedChar);
        return;
    }
    ShowStatusText(QStringLiteral("Replaying the strokes: %1 of %2 points, %3 points a second "
                                  "(\"[\" slower, \"]\" faster, Space fast-forward, any other "
                                  "key stops)")
                       .arg(Replayer.PointsShown())
                       .arg(qins::PointsInUse(Store))
                       .arg(Replayer.Pace(), 0, 'f', 0));
}

bool PageInspector::KeyPressed(const QKeyEvent& key) {
    // While a replay runs it gets each key first, so Tab stops it and is then passed on rather
    // than moving the selection.
    if (Replayer.Running())
        return ReplayKeyPressed(key);
    switch (InspectKeyOf(key)) {
    case InspectKey::Replay:
        if (!PageShown())
            return false;
        StartReplay();
        return true;
    case InspectKey::NextCharacter:
    case InspectKey::PreviousCharacter:
        // Always the view's: moving the focus off the view would take the browsing keys away.
        MoveSelection(InspectKeyOf(key) == InspectKey::NextCharacter ? 1 : -1);
        return true;
    case InspectKey::Clear:
        // Esc does one thing at a time: the first clears the selection, the next hides the banner,
        // and one with neither left goes to the view.
        if (SelectedChar) {
            Select(std::nullopt);
            return true;
        }
        if (!Banner().isEmpty()) {
            BannerHidden = true;
            View.viewport()->update(BannerArea());
            return true;
        }
        return false;
    case InspectKey::None:
        return false;
    }
    return false;
}

bool PageInspector::PageShown() const {
    return Store.FileOpen != 0 && Store.StrokeCount > 0;
}

QPoint PageInspector::Scroll() const {
    return {View.horizontalScrollBar()->value(), View.verticalScrollBar()->value()};
}

// The callback may give null when there is no page of its own to inspect, and Store stands in. Ask
// anew each time rather than keep the reference, as the answer can change between calls.
qins::PageStore& PageInspector::Inspected() {
    if (InspectedPage && PageShown())
        if (qins::PageStore* reviewed = InspectedPage())
            return *reviewed;
    return Store;
}

// A place taken on one page may lie beyond the end of the other, so places are checked here before
// they index the page. The line is checked first, as the character's check reads that line.
bool PageInspector::OnInspectedPage(std::optional<CharRef> character) {
    if (!character || !PageShown())
        return false;
    const qins::PageStore& page = Inspected();
    return character->Line >= 0 && character->Line < page.LineCount && character->Char >= 0 &&
           character->Char < page.TextLines[static_cast<std::size_t>(character->Line)].CharCount;
}

const qins::CharacterIndex& PageInspector::Index() {
    const qins::PageStore& page = Inspected();
    // The spacing alone would not do: the review's copy and Store can have the same one, so the
    // page's address is compared too.
    if (IndexSpacing != page.SpacingApplied || IndexedPage != &page) {
        // The boxes as the drawing pass computes them, also before the page was first painted
        // (the review's copy has its own computed).
        if (&page == &Store && PageShown() && Store.FileKind == qins::QINS)
            qins::ComputeCharBoxes(Store);
        CharIndex.Build(page);
        IndexSpacing = page.SpacingApplied;
        IndexedPage = &page;
    }
    return CharIndex;
}

// The functions map a character's place between the pages: fromRead from Store to the inspected
// page, toRead back again. Either gives nothing for a character the other page does not have.
void PageInspector::SetInspectedPage(std::function<qins::PageStore*()> page,
                                     std::function<std::optional<CharRef>(CharRef)> fromRead,
                                     std::function<std::optional<CharRef>(CharRef)> toRead) {
    InspectedPage = std::move(page);
    FromRead = std::move(fromRead);
    ToRead = std::move(toRead);
    InspectedPageChanged();
}

void PageInspector::InspectedPageChanged() {
    // The page may have been changed in place, with the same address and spacing, which Index
    // could not notice.
    IndexSpacing = -1;
    if (SelectedChar && SelectedRead) {
        // SelectedRead is the selection's place in Store and outlasts a switch of pages, so
        // SelectedChar is worked out from it anew. A character that is not on the inspected page
        // loses its selection for good.
        SelectedChar = &Inspected() != &Store && FromRead ? FromRead(*SelectedRead) : SelectedRead;
        if (!SelectedChar)
            SelectedRead.reset();
    }
    if (!OnInspectedPage(HoveredChar))
        HoveredChar.reset();
    if (!OnInspectedPage(SelectedChar))
        SelectedChar.reset();
    View.viewport()->update();
    ShowStatus(HoveredChar ? HoveredChar : SelectedChar);
}

// The place given is one in Store, so it is mapped when another page is inspected; if it has no
// counterpart there, the selection is cleared.
void PageInspector::SelectCharacter(std::optional<CharRef> character) {
    if (character && FromRead && &Inspected() != &Store)
        character = FromRead(*character);
    Select(character);
}

// From viewport pixels to page units, whose y grows upwards. With scroll (0, 100), origin (10,
// 400) and scale 2, the position (50, 20) is device pixel (50, 120) and gives x (50.5 - 10) / 2 =
// 20.25 and y (400 - 120.5) / 2 = 139.75.
std::optional<std::pair<double, double>> PageInspector::PagePointAt(QPoint position) const {
    if (!PageShown())
        return std::nullopt;
    const QPoint device = position + Scroll();
    const double scale = Store.ViewScale;
    // The middle of the pixel, in page units.
    return std::pair{(device.x() + 0.5 - static_cast<float>(Store.DrawOrigin.x)) / scale,
                     (static_cast<float>(Store.DrawOrigin.y) - (device.y() + 0.5)) / scale};
}

std::optional<CharRef> PageInspector::CharacterAt(QPoint position) {
    const auto point = PagePointAt(position);
    if (!point)
        return std::nullopt;
    // A pixel's play round the box, so that its outline counts as inside.
    return Index().Find(point->first, point->second, 1.0 / Store.ViewScale);
}

std::optional<std::int32_t> PageInspector::StrokeAt(QPoint position) {
    const auto point = PagePointAt(position);
    if (!point)
        return std::nullopt;
    // Called for its effect: it brings StrokeFinder up to date along with the listings. Dividing
    // by the scale turns pixels into page units, so at scale 0.5 three pixels reach 6 units.
    Listings();
    // Within three pixels of the ink.
    return StrokeFinder.Find(Store, point->first, point->second, 3.0 / Store.ViewScale);
}

const qins::StrokeListings& PageInspector::Listings() {
    if (StrokesSpacing != Store.SpacingApplied) {
        StrokeLists.Build(Store);
        StrokeFinder.Build(Store);
        StrokesSpacing = Store.SpacingApplied;
    }
    return StrokeLists;
}

// Findings and Marks are renewed together, because FaultAt uses a mark's index to read its
// finding: FaultMarksOf must give one mark for each finding, in the same order.
const std::vector<qins::FaultMark>& PageInspector::FaultMarks() {
    if (FindingsSpacing != Store.SpacingApplied) {
        Findings = PageShown() ? qins::dataset::LintPage(Store)
                               : std::vector<qins::dataset::LintFinding>();
        Marks = qins::dataset::FaultMarksOf(Findings);
        FindingsSpacing = Store.SpacingApplied;
    }
    return Marks;
}

QString PageInspector::FaultAt(QPoint position) {
    const QPoint onPage = position + Scroll();
    const std::vector<qins::FaultMark>& marks = FaultMarks();
    // Of faults that overlap, the one drawn smallest.
    std::optional<std::size_t> found;
    qint64 smallest = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const QRect area = qins::DeviceRectOfFault(Store, Listings(), marks[k]);
        // Widened before multiplying: an area of 100000 by 100000 pixels is beyond 32 bits. Of two
        // equally small marks the first stays.
        const qint64 size = static_cast<qint64>(area.width()) * area.height();
        if (area.contains(onPage) && (!found || size < smallest)) {
            found = k;
            smallest = size;
        }
    }
    if (!found)
        return {};
    const qins::dataset::LintFinding& finding = Findings[*found];
    return QString::fromUtf8(finding.Rule.data(), static_cast<qsizetype>(finding.Rule.size())) +
           QStringLiteral(": ") + QString::fromStdString(finding.Detail);
}

void PageInspector::SetShowLines(bool on) {
    ShowLines = on;
    // Strokes are hovered only while the lines are shown, so a highlight left from before must go.
    HoverStroke(std::nullopt);
    View.viewport()->update();
}

void PageInspector::SetStrokeOrder(bool on) {
    StrokeOrder = on;
    if (Replayer.Running())
        Replayer.SetPens(StrokeOrder ? qins::StrokeOrderPens(Store) : std::vector<qins::CPen>{});
    View.viewport()->update();
}

void PageInspector::MouseMoved(QPoint position) {
    const std::optional<std::int32_t> stroke = ShowLines ? StrokeAt(position) : std::nullopt;
    // A stroke under the mouse goes before the character there, which is then not hovered. Both
    // calls come before the status is chosen, as Hover writes a status of its own that the text
    // below must replace.
    HoverStroke(stroke);
    Hover(stroke ? std::nullopt : CharacterAt(position));
    // A stroke under the mouse says what lists it; elsewhere a fault is named over the
    // character it concerns.
    if (HoveredInk)
        ShowStatusText(StrokeStatus(Store, StrokeLists, *HoveredInk));
    else if (const QString fault = ShowLines ? FaultAt(position) : QString(); !fault.isEmpty())
        ShowStatusText(fault);
    else
        ShowStatus(HoveredChar ? HoveredChar : SelectedChar);
}

// Both the old and the new stroke's areas are repainted, one to remove the highlight and one to
// draw it. The rectangles are in the scrolled page's pixels, so the scroll is taken off for the
// viewport.
void PageInspector::HoverStroke(std::optional<std::int32_t> stroke) {
    if (stroke == HoveredInk)
        return;
    if (HoveredInk)
        View.viewport()->update(qins::DeviceRectOfStroke(Store, *HoveredInk).translated(-Scroll()));
    HoveredInk = stroke;
    if (HoveredInk)
        View.viewport()->update(qins::DeviceRectOfStroke(Store, *HoveredInk).translated(-Scroll()));
}

// Shift and a click on ink go to StrokeClick when one is set; without ink in reach the click
// selects as usual. A click where there is no character clears the selection.
void PageInspector::Clicked(QPoint position, Qt::KeyboardModifiers modifiers) {
    if ((modifiers & Qt::ShiftModifier) && StrokeClick) {
        if (const std::optional<std::int32_t> stroke = StrokeAt(position)) {
            StrokeClick(*stroke);
            return;
        }
    }
    Select(CharacterAt(position));
}

void PageInspector::Hover(std::optional<CharRef> character) {
    if (character == HoveredChar)
        return;
    // Asked for before the change, while HoveredChar still names the area to clear.
    UpdateCharacter(HoveredChar);
    HoveredChar = character;
    UpdateCharacter(HoveredChar);
    ShowStatus(HoveredChar ? HoveredChar : SelectedChar);
}

void PageInspector::Select(std::optional<CharRef> character) {
    UpdateCharacter(SelectedChar);
    SelectedChar = character;
    // Keeps the place in Store beside the one on the inspected page, for InspectedPageChanged to
    // find the character again.
    SelectedRead = character && ToRead && &Inspected() != &Store ? ToRead(*character) : character;
    UpdateCharacter(SelectedChar);
    ShowStatus(SelectedChar ? SelectedChar : HoveredChar);
}

void PageInspector::MoveSelection(int step) {
    if (!PageShown())
        return;
    const std::span<const CharRef> order = Index().InLineOrder();
    if (order.empty())
        return;
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    // With nothing selected, a step forward starts at the first character and a step back at the
    // last.
    std::ptrdiff_t next = step > 0 ? 0 : count - 1;
    if (SelectedChar) {
        const auto at = std::find(order.begin(), order.end(), *SelectedChar);
        // Adding count keeps the sum from going negative, so the selection wraps round: among 5
        // characters, a step back from the first gives (0 - 1 + 5) % 5 = 4, the last.
        next = ((at - order.begin()) + step + count) % count;
    }
    Select(order[static_cast<std::size_t>(next)]);
}

// Takes places that are empty or no longer on the page and does nothing for them, so callers may
// pass the old selection unchecked.
void PageInspector::UpdateCharacter(std::optional<CharRef> character) {
    if (!OnInspectedPage(character))
        return;
    const CharRef c = *character;
    const qins::PageStore& page = Inspected();
    const QRect area = qins::DeviceRectOfBox(page, page.TextLines[static_cast<std::size_t>(c.Line)]
                                                       .Chars[static_cast<std::size_t>(c.Char)]
                                                       .Box);
    View.viewport()->update(area.translated(-Scroll()));
}

void PageInspector::ShowStatus(std::optional<CharRef> character) {
    ShowStatusText(OnInspectedPage(character) ? CharacterStatus(Inspected(), *character)
                                              : QString());
}

void PageInspector::ShowStatusText(const QString& text) {
    // Mouse moves come in quick succession, and most often with the text unchanged; it is sent
    // just when it differs.
    if (text == StatusShown)
        return;
    StatusShown = text;
    QStatusTipEvent tip(text);
    // sendEvent delivers before it returns, so the tip can live on the stack.
    QApplication::sendEvent(&View, &tip);
}
