#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QWidget;

namespace qins::apptest {

// Waits for the next modal window that the code under test opens, notes what it showed, lets
// the test look at it (and act in it), and closes it when it is still up, so that a command
// that runs a dialog returns. Nothing is noted when no modal window came up.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget&)> inspect = {});
    ~ModalWatcher();

    bool Seen() const { return !ClassName.isEmpty(); }
    QString ClassName;
    QString Title;
    QString Text;        // a message box's text
    QString DetailText;  // a message box's informative text
    QStringList Buttons; // a message box's buttons

private:
    void CloseActiveModal();

    std::function<void(QWidget&)> Inspect;
    QTimer Timer;
};

} // namespace qins::apptest
