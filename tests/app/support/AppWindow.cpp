/*
 * Starts the program's window for a test and finds its commands by object name; a failure of
 * either throws, so no test goes on with half a window.
 */
#include "tests/app/support/AppWindow.h"

#include "tests/app/support/EventWait.h"

#include <QTest>
#include <stdexcept>

namespace qins::apptest {

AppWindow::AppWindow(const QStringList& arguments) {
    if (!App.InitInstance(QStringList{QStringLiteral("qinsview")} + arguments)) {
        throw std::runtime_error("the window did not start");
    }
    // A message box shown while starting may have taken the activation with it.
    Frame().activateWindow();
    if (!QTest::qWaitForWindowActive(&Frame(), EventWaitMs)) {
        throw std::runtime_error("the window did not come up");
    }
}

QAction& AppWindow::Command(const char* objectName) {
    // findChild searches the frame's children at every depth and gives null for a name that no
    // QAction carries.
    auto* action = Frame().findChild<QAction*>(QString::fromLatin1(objectName));
    if (action == nullptr) {
        throw std::runtime_error(std::string("no command ") + objectName);
    }
    return *action;
}

} // namespace qins::apptest
