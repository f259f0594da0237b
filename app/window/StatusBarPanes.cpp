/*
 * Fills the status bar with labels and keeps their text current. The message pane switches between
 * an idle text and prompts, with Idle recording which one shows, so that a new page status does
 * not overwrite a prompt. Lock panes are refreshed from an application-wide event filter, while
 * the view's panes change only when ShowViewState is called.
 */
#include "app/window/StatusBarPanes.h"

#include "app/platform/LockState.h"
#include "app/window/ResourceText.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QStatusBar>

using namespace qins::res;

namespace {

QLabel* AddIndicator(QStatusBar& bar, int id) {
    auto* pane = new QLabel(&bar);
    pane->setObjectName(QString::fromLatin1(id == ID_INDICATOR_CAPS  ? "ID_INDICATOR_CAPS"
                                            : id == ID_INDICATOR_NUM ? "ID_INDICATOR_NUM"
                                                                     : "ID_INDICATOR_SCRL"));
    // The text is set later by ShowIndicator, so the width is measured from the resource string
    // here; otherwise the panes would shift as locks go on and off.
    pane->setAlignment(Qt::AlignCenter);
    // Wide enough for its text, whether the text shows or not.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(ResourceString(id)) + 12);
    bar.addPermanentWidget(pane);
    return pane;
}

QLabel* AddViewPane(QStatusBar& bar, const char* name) {
    auto* pane = new QLabel(&bar);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setAlignment(Qt::AlignCenter);
    bar.addPermanentWidget(pane);
    return pane;
}

void ShowIndicator(QLabel& pane, int id, bool on) {
    pane.setText(on ? ResourceString(id) : QString());
}

} // namespace

// The panes are added while the members are initialised, so their order in the bar follows the
// declaration order in the class, not the order written here.
StatusBarPanes::StatusBarPanes(QStatusBar& bar)
    : QObject(&bar), MessagePane(new QLabel(&bar)), CapsPane(AddIndicator(bar, ID_INDICATOR_CAPS)),
      NumPane(AddIndicator(bar, ID_INDICATOR_NUM)),
      ScrollPane(AddIndicator(bar, ID_INDICATOR_SCRL)), ScalePane(AddViewPane(bar, "ScalePane")),
      PagePane(AddViewPane(bar, "PagePane")) {
    MessagePane->setObjectName(QStringLiteral("ID_SEPARATOR"));
    bar.insertWidget(0, MessagePane, 1);
    ShowIdle();
    RefreshLocks();
    // The locks can change in any window, ours or not: look again after every key (once, as the
    // window receives it) and whenever the application comes back to the front.
    qApp->installEventFilter(this);
}

void StatusBarPanes::ShowPrompt(const QString& prompt) {
    // With a popup open, an empty prompt takes the other branch and blanks the message pane
    // instead of bringing the idle text back.
    if (prompt.isEmpty() && QApplication::activePopupWidget() == nullptr) {
        ShowIdle();
    } else {
        Idle = false;
        MessagePane->setText(prompt);
    }
}

void StatusBarPanes::ShowIdle() {
    Idle = true;
    MessagePane->setText(IdleText());
}

void StatusBarPanes::SetPageStatus(const QString& status) {
    PageStatus = status;
    // While a prompt shows, the status is only stored; the next ShowIdle displays it.
    if (Idle) {
        ShowIdle();
    }
}

void StatusBarPanes::RefreshLocks() {
    const LockState state = ReadLockState();
    ShowIndicator(*CapsPane, ID_INDICATOR_CAPS, state.CapsLock);
    ShowIndicator(*NumPane, ID_INDICATOR_NUM, state.NumLock);
    ShowIndicator(*ScrollPane, ID_INDICATOR_SCRL, state.ScrollLock);
}

void StatusBarPanes::ShowViewState(double scale, std::int32_t page,
                                   std::optional<std::int32_t> pages) {
    // The scale is a factor rounded to a whole percentage: 1.5 gives "150 %" and 0.333 gives "33
    // %".
    ScalePane->setText(QStringLiteral("%1 %").arg(qRound(scale * 100)));
    // Page numbers start at 1, so zero or less means no page.
    if (page <= 0) {
        PagePane->clear();
    } else if (pages) {
        PagePane->setText(QStringLiteral("Page %1 of %2").arg(page).arg(*pages));
    } else {
        PagePane->setText(QStringLiteral("Page %1").arg(page));
    }
}

bool StatusBarPanes::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter sees a key release once for the window and again for the widget it is passed on
    // to. Only the QWindow answers true to isWindowType, which keeps it to one refresh per key.
    if ((type == QEvent::KeyRelease && watched->isWindowType()) ||
        type == QEvent::ApplicationStateChange) {
        RefreshLocks();
    }
    // False lets the event travel on to its receiver; the filter only observes.
    return false;
}

QString StatusBarPanes::IdleText() const {
    return PageStatus.isEmpty() ? ResourceString(IDS_IDLE_MESSAGE) : PageStatus;
}
