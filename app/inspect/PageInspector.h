#pragma once

#include "app/inspect/PagePicture.h"
#include "app/inspect/StrokeReplay.h"
#include "dataset/suspects/LintRules.h"
#include "display/CharacterIndex.h"
#include "display/StrokeIndex.h"
#include "display/StrokeListings.h"
#include "display/qt/PageOverlays.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QKeyEvent;
class QMouseEvent;

namespace qins {
struct PageStore;
}

// Inspecting the page in the view: the character under the mouse is outlined and named in the
// status bar, a click selects it (Esc clears it; Tab and Shift+Tab move it through the
// characters in line order); a damaged page gets a red banner at the top saying what the
// reader found (Esc hides it for the page); the lines, the stroke order and a replay of the
// strokes can be shown over the page. It watches the view's keys and its viewport's mouse,
// and draws the page and what goes over it in the view's paint event. All its state is its own; the
// page store is only read, but for the boxes the drawing pass computes anyway.
class PageInspector : public QObject {
public:
    PageInspector(QAbstractScrollArea& view, qins::PageStore& store);

    // A page was read, or none is shown any more: what was hovered and selected goes.
    void PageChanged();
    // The page and what goes over it, in the view's paint event (painter translated by the
    // scroll position, region the event's).
    void Paint(QPainter& painter, const QRegion& region);
    // Draws the page's picture now, before the paint that shows it, and returns what of the
    // viewport has to be painted again to show it: the area where the picture changed, when
    // the last paint showed all of the viewport with nothing over the picture; none when all
    // of the viewport is to be painted.
    std::optional<QRect> DrawPicture();

    std::optional<qins::CharRef> Hovered() const { return HoveredChar; }
    std::optional<qins::CharRef> Selected() const { return SelectedChar; }
    // Selects the character read (none: clears the selection), as a click does, followed onto
    // the page inspected.
    void SelectCharacter(std::optional<qins::CharRef> character);
    std::optional<std::int32_t> HoveredStroke() const { return HoveredInk; }
    // The damage banner's text while it shows; empty otherwise.
    QString Banner() const;
    // How far the banner reaches down the viewport while it shows; 0 otherwise.
    int BannerHeight() const;
    // What the overlays draw beyond the page's own drawing (the line indices left of the
    // lines), in device units; empty when nothing.
    QRect OverlayBounds();

    // "Show lines": each line's strokes in its colour with its index, orphans in red, the faults
    // of the page's structure outlined in red, and the stroke or fault under the mouse named
    // in the status bar.
    void SetShowLines(bool on);
    // "Colour strokes by order".
    void SetStrokeOrder(bool on);
    // "Replay strokes" (R): the page's strokes drawn one by one in pen order; "[" and "]" set
    // the pace, Space fast-forwards, any other key or a click stops it and shows the page.
    void StartReplay();
    const StrokeReplay& Replay() const { return Replayer; }

    // What the review draws over the page, after the page and before the selection.
    void SetReviewOverlay(std::function<void(QPainter&)> draw) { ReviewOverlay = std::move(draw); }
    // Who takes a Shift+click on a stroke (re-cutting) in place of a selection.
    void SetStrokeClick(std::function<void(std::int32_t)> take) { StrokeClick = std::move(take); }
    // The page whose characters are hovered, selected, named and walked by Tab: the review's
    // copy of the page shown with its decisions made when page gives one, else (null) the page
    // as read; fromRead follows a character read onto that copy, toRead back (none for one a
    // decision made).
    void SetInspectedPage(std::function<qins::PageStore*()> page,
                          std::function<std::optional<qins::CharRef>(qins::CharRef)> fromRead,
                          std::function<std::optional<qins::CharRef>(qins::CharRef)> toRead);
    // What page gives changed (a decision made or taken back, another page): its index is built
    // again when next needed, the selection follows the character read it is, and what is
    // hovered stays while the page has it.
    void InspectedPageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPressed(const QKeyEvent& key);
    bool ReplayKeyPressed(const QKeyEvent& key);
    void ReplayFrame();
    void MouseMoved(QPoint position);
    void Clicked(QPoint position, Qt::KeyboardModifiers modifiers);
    std::optional<qins::CharRef> CharacterAt(QPoint position);
    std::optional<std::int32_t> StrokeAt(QPoint position);
    void HoverStroke(std::optional<std::int32_t> stroke);
    const qins::StrokeListings& Listings();
    // The structural rules' findings on the page as shown, once per page state.
    const std::vector<qins::FaultMark>& FaultMarks();
    // What the fault under the mouse is, or an empty text.
    QString FaultAt(QPoint position);
    std::optional<std::pair<double, double>> PagePointAt(QPoint position) const;
    void Hover(std::optional<qins::CharRef> character);
    void Select(std::optional<qins::CharRef> character);
    void MoveSelection(int step);
    const qins::CharacterIndex& Index();
    // The page the characters are found on: the review's copy, else the store.
    qins::PageStore& Inspected();
    bool OnInspectedPage(std::optional<qins::CharRef> character);
    bool PageShown() const;
    QPoint Scroll() const;
    void UpdateCharacter(std::optional<qins::CharRef> character);
    void ShowStatus(std::optional<qins::CharRef> character);
    void ShowStatusText(const QString& text);
    // Whether it drew anything: the banner stays on the screen's pixels until painted over.
    bool PaintBanner(QPainter& painter);
    std::uint32_t Overlays() const;
    void DrawOverlays(QPainter& painter);
    QRect BannerArea() const;

    QAbstractScrollArea& View;
    qins::PageStore& Store;
    PagePicture Picture;
    qins::CharacterIndex CharIndex;
    // The spacing the index was built at (-1: none built for this page): "Larger" and
    // "Normal" move the ink without a new page.
    std::int32_t IndexSpacing = -1;
    const qins::PageStore* IndexedPage = nullptr;
    qins::StrokeListings StrokeLists;
    qins::StrokeIndex StrokeFinder;
    std::int32_t StrokesSpacing = -1;
    std::vector<qins::dataset::LintFinding> Findings;
    std::vector<qins::FaultMark> Marks;
    std::int32_t FindingsSpacing = -1;
    std::optional<std::int32_t> HoveredInk;
    bool ShowLines = false;
    bool StrokeOrder = false;
    std::optional<qins::CharRef> HoveredChar;
    std::optional<qins::CharRef> SelectedChar;
    std::optional<QPoint> PressedAt;
    QString StatusShown;
    bool BannerHidden = false;
    StrokeReplay Replayer;
    // The screen shows the picture as last drawn, everywhere in the viewport: the last paint
    // to reach all of it drew nothing over the picture, nor did any paint since.
    bool ShowsPicture = false;
    std::function<void(QPainter&)> ReviewOverlay;
    std::function<void(std::int32_t)> StrokeClick;
    std::function<qins::PageStore*()> InspectedPage;
    std::function<std::optional<qins::CharRef>(qins::CharRef)> FromRead;
    std::function<std::optional<qins::CharRef>(qins::CharRef)> ToRead;
    // The character read that the selection is, followed onto each new state of the page; none
    // for a character a decision made.
    std::optional<qins::CharRef> SelectedRead;
};
