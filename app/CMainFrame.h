#pragma once

#include "app/CommandActions.h"

#include <QMainWindow>
#include <functional>

class CQINSViewView;
class QToolBar;
class StatusBarPanes;

// The main window: the menu, the accelerators, the toolbar, the status bar and the view. The
// caption is the document's title, " - ", "QINSView".
class CMainFrame : public QMainWindow {
public:
    CMainFrame();

    QAction* CommandAction(int id) const { return Commands.Find(id); }
    // Answers a command: its menu item, button and keys are enabled from then on.
    void Bind(int id, std::function<void()> handler);

    void SetView(QWidget* view);
    void ShowDocumentTitle(const QString& title);
    // The recent-file entries in the File menu, or the greyed placeholder when there are none.
    void ShowRecentFiles(const QStringList& paths);
    void ShowPageStatus(const QString& status);

protected:
    bool event(QEvent* event) override;
    // Keeps the window's size, position and toolbar state for the next start.
    void closeEvent(QCloseEvent* event) override;
    // Brings back the size, position and toolbar state of the last run.
    void showEvent(QShowEvent* event) override;

private:
    void OnCreate();
    void BuildMenuBar();
    void ShowZoomKeys();
    void BindViewCommands(CQINSViewView& view);
    void BuildToolBar();
    void BindBarToggle(int id, QWidget& bar);

    CommandActions Commands;
    QToolBar* ToolBar = nullptr;
    StatusBarPanes* Panes = nullptr;
    bool PlacementRestored = false;
};
