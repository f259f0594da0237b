#include "tests/app/support/ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace qins::apptest {

ModalWatcher::ModalWatcher(std::function<void(QWidget&)> inspect) : Inspect(std::move(inspect)) {
    // A zero timer fires in the first event loop that runs, which is the modal window's own.
    Timer.setSingleShot(true);
    Timer.setInterval(0);
    QObject::connect(&Timer, &QTimer::timeout, [this] { CloseActiveModal(); });
    Timer.start();
}

ModalWatcher::~ModalWatcher() {
    Timer.stop();
}

void ModalWatcher::CloseActiveModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) {
        return;
    }
    ClassName = QString::fromLatin1(modal->metaObject()->className());
    Title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Text = box->text();
        DetailText = box->informativeText();
        for (const QAbstractButton* button : box->buttons()) {
            Buttons << button->text();
        }
    }
    if (Inspect) {
        Inspect(*modal);
    }
    // The look may have ended the window itself (a file chosen, a button pressed).
    if (!modal->isVisible()) {
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

} // namespace qins::apptest
