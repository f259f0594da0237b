#include "app/inspect/PageInspector.h"

#include "app/inspect/InspectText.h"
#include "display/PageGeometry.h"
#include "platform/qt/PageOverlays.h"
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
    : QObject(&view), View(view), Store(store) {
    View.viewport()->setMouseTracking(true);
    View.viewport()->installEventFilter(this);
    View.installEventFilter(this);
}

void PageInspector::PageChanged() {
    Picture.PageChanged();
    IndexBuilt = false;
    HoveredChar.reset();
    SelectedChar.reset();
    PressedAt.reset();
    BannerHidden = false;
    ShowStatus(std::nullopt);
}

void PageInspector::Paint(QPainter& painter) {
    Picture.Paint(painter, Store, Scroll(), View.viewport()->size(),
                  View.viewport()->devicePixelRatioF());
    if (PageShown()) {
        if (SelectedChar)
            qins::DrawCharacterHighlight(painter, Store, *SelectedChar, qins::SelectColour);
        if (HoveredChar && HoveredChar != SelectedChar)
            qins::DrawCharacterHighlight(painter, Store, *HoveredChar, qins::HoverColour);
    }
    PaintBanner(painter);
}

QString PageInspector::Banner() const {
    return BannerHidden || Store.FileOpen == 0 ? QString() : DamageBannerText(Store);
}

QRect PageInspector::BannerArea() const {
    return {0, 0, View.viewport()->width(), View.fontMetrics().height() + 6};
}

void PageInspector::PaintBanner(QPainter& painter) {
    const QString text = Banner();
    if (text.isEmpty())
        return;
    painter.save();
    painter.resetTransform();
    const QRect area = BannerArea();
    painter.fillRect(area, QColor(200, 0, 0));
    painter.setPen(Qt::white);
    painter.setFont(View.font());
    painter.drawText(area.adjusted(6, 0, -6, 0),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     View.fontMetrics().elidedText(text, Qt::ElideRight, area.width() - 12));
    painter.restore();
}

bool PageInspector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &View) {
        return event->type() == QEvent::KeyPress && KeyPressed(*static_cast<QKeyEvent*>(event));
    }
    switch (event->type()) {
    case QEvent::MouseMove:
        MouseMoved(static_cast<QMouseEvent*>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress: {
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
            Clicked(at);
        PressedAt.reset();
        break;
    }
    case QEvent::Leave:
        Hover(std::nullopt);
        break;
    default:
        break;
    }
    return false;
}

bool PageInspector::KeyPressed(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Always the view's: moving the focus off the view would take the browsing keys away.
        if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            MoveSelection(
                key.key() == Qt::Key_Backtab || (key.modifiers() & Qt::ShiftModifier) ? -1 : 1);
            return true;
        }
        return false;
    case Qt::Key_Escape:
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
    default:
        return false;
    }
}

bool PageInspector::PageShown() const {
    return Store.FileOpen != 0 && Store.StrokeCount > 0;
}

QPoint PageInspector::Scroll() const {
    return {View.horizontalScrollBar()->value(), View.verticalScrollBar()->value()};
}

const qins::CharacterIndex& PageInspector::Index() {
    if (!IndexBuilt) {
        // The boxes as the drawing pass computes them, also before the page was first painted.
        if (PageShown() && Store.FileKind == qins::QINS)
            qins::ComputeCharBoxes(Store);
        CharIndex.Build(Store);
        IndexBuilt = true;
    }
    return CharIndex;
}

std::optional<CharRef> PageInspector::CharacterAt(QPoint position) {
    if (!PageShown())
        return std::nullopt;
    const QPoint device = position + Scroll();
    const double scale = Store.ViewScale;
    // The middle of the pixel, in page units, and a pixel's play around it.
    const double x = (device.x() + 0.5 - static_cast<float>(Store.DrawOrigin.x)) / scale;
    const double y = (static_cast<float>(Store.DrawOrigin.y) - (device.y() + 0.5)) / scale;
    return Index().Find(x, y, 1.0 / scale);
}

void PageInspector::MouseMoved(QPoint position) {
    Hover(CharacterAt(position));
}

void PageInspector::Clicked(QPoint position) {
    Select(CharacterAt(position));
}

void PageInspector::Hover(std::optional<CharRef> character) {
    if (character == HoveredChar)
        return;
    UpdateCharacter(HoveredChar);
    HoveredChar = character;
    UpdateCharacter(HoveredChar);
    ShowStatus(HoveredChar ? HoveredChar : SelectedChar);
}

void PageInspector::Select(std::optional<CharRef> character) {
    UpdateCharacter(SelectedChar);
    SelectedChar = character;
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
    std::ptrdiff_t next = step > 0 ? 0 : count - 1;
    if (SelectedChar) {
        const auto at = std::find(order.begin(), order.end(), *SelectedChar);
        next = ((at - order.begin()) + step + count) % count;
    }
    Select(order[static_cast<std::size_t>(next)]);
}

void PageInspector::UpdateCharacter(std::optional<CharRef> character) {
    if (!character || !PageShown())
        return;
    const CharRef c = *character;
    const QRect area =
        qins::DeviceRectOfBox(Store, Store.TextLines[static_cast<std::size_t>(c.Line)]
                                         .Chars[static_cast<std::size_t>(c.Char)]
                                         .Box);
    View.viewport()->update(area.translated(-Scroll()));
}

void PageInspector::ShowStatus(std::optional<CharRef> character) {
    const QString text = character ? CharacterStatus(Store, *character) : QString();
    if (text == StatusShown)
        return;
    StatusShown = text;
    QStatusTipEvent tip(text);
    QApplication::sendEvent(&View, &tip);
}
