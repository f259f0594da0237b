#pragma once

#include "app/CQINSViewApp.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewView.h"

#include <QAction>
#include <QStringList>
#include <QWindow>

namespace qins::apptest {

// The whole program's window, started as "qinsview ARGUMENTS" and shown.
class AppWindow {
public:
    explicit AppWindow(const QStringList& arguments = {});

    CMainFrame& Frame() { return App.MainFrame(); }
    CQINSViewView& View() { return App.View(); }
    CQINSViewApp& Application() { return App; }
    QAction& Command(const char* objectName);
    // The caption as the window system shows it.
    QString Caption() { return Frame().windowHandle()->title(); }

private:
    CQINSViewApp App;
};

} // namespace qins::apptest
