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
