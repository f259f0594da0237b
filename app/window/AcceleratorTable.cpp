#include "app/window/AcceleratorTable.h"

#include "app/window/CommandActions.h"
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
// Without Ctrl an entry matches the character typed, with Ctrl the key (Shift aside).
struct ZoomKey {
    const char* Keys;
    bool Control;
    int QtKey;
    const char* Typed;
    int Id;
};

constexpr ZoomKey ZoomKeys[] = {
    {"+", false, 0, "+", ID_ZOOM_IN},
    {"Ctrl++", true, Qt::Key_Plus, nullptr, ID_ZOOM_IN},
    {"Ctrl+=", true, Qt::Key_Equal, nullptr, ID_ZOOM_IN},
    {"Ctrl+-", true, Qt::Key_Minus, nullptr, ID_ZOOM_OUT},
};

int ZoomCommandOf(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    for (const ZoomKey& zoom : ZoomKeys) {
        const bool matches =
            zoom.Control ? modifiers == Qt::ControlModifier && key.key() == zoom.QtKey
                         : modifiers == Qt::NoModifier && key.text() == QLatin1String(zoom.Typed);
        if (matches) {
            return zoom.Id;
        }
    }
    return 0;
}

} // namespace

QStringList AcceleratorTable::KeysOf(int id) {
    QStringList keys;
    for (const Accelerator& accelerator : MainAccelerators()) {
        if (accelerator.Id == id) {
            keys << QKeySequence::fromString(QString::fromLatin1(accelerator.Key),
                                             QKeySequence::PortableText)
                        .toString(QKeySequence::NativeText);
        }
    }
    for (const ZoomKey& zoom : ZoomKeys) {
        if (zoom.Id == id) {
            keys << QString::fromLatin1(zoom.Keys);
        }
    }
    return keys;
}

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
