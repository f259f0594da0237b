#include "app/AcceleratorTable.h"

#include "app/CommandActions.h"
#include "res/AcceleratorResource.h"
#include "res/ResourceIds.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolBar>
#include <QWidget>

using namespace qins::res;

namespace {

// The frame and its floating toolbar, not the dialogs it owns: "-" typed into a file name or
// a page range is text there, not a zoom.
bool BelongsTo(const QWidget& frame, QObject* watched) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    const QWidget* window = widget->window();
    return window == &frame ||
           (qobject_cast<const QToolBar*>(window) != nullptr && window->parentWidget() == &frame);
}

// Beside the table: "+" (either plus key) zooms in as "=" does, and with Ctrl the keys zoom as
// in the other viewers of this desktop: Ctrl++ and Ctrl+= in, Ctrl+- (either minus key) out.
int ZoomCommandOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers == Qt::NoModifier && key.text() == QLatin1String("+")) {
        return ID_ZOOM_IN;
    }
    if (modifiers != Qt::ControlModifier) {
        return 0;
    }
    switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return ID_ZOOM_IN;
    case Qt::Key_Minus:
        return ID_ZOOM_OUT;
    default:
        return 0;
    }
}

} // namespace

AcceleratorTable::AcceleratorTable(QWidget& frame, const CommandActions& commands)
    : QObject(&frame), Frame(frame), Commands(commands) {
    for (const Accelerator& accelerator : MainAccelerators()) {
        if (accelerator.TypedCharacter) {
            continue;
        }
        auto* shortcut =
            new QShortcut(QKeySequence::fromString(QString::fromLatin1(accelerator.Key),
                                                   QKeySequence::PortableText),
                          &frame);
        shortcut->setObjectName(QString::fromLatin1(CommandName(accelerator.Id)));
        shortcut->setContext(Qt::WindowShortcut);
        const int id = accelerator.Id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { Send(id); });
    }
    qApp->installEventFilter(this);
}

bool AcceleratorTable::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !BelongsTo(Frame, watched)) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (const int zoom = ZoomCommandOf(*key)) {
        Send(zoom);
        return true;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    for (const Accelerator& accelerator : MainAccelerators()) {
        if (accelerator.TypedCharacter && key->text() == QLatin1String(accelerator.Key)) {
            Send(accelerator.Id);
            return true;
        }
    }
    return false;
}

void AcceleratorTable::Send(int id) const {
    QAction* action = Commands.Find(id);
    if (action->isEnabled()) {
        action->trigger();
    }
}
