#pragma once

#include "app/window/CommandActions.h"
#include "app/window/ViewState.h"

#include <QMainWindow>

class QToolBar;
class StatusBarPanes;

// The main window: the menu, the accelerators, the toolbar, the status bar and the view. The
// caption is the document's title, " - ", "QINSView".
class CMainFrame : public QMainWindow {
public:
    CMainFrame();

    // The actions of every command, shared by the menu, the toolbar and the keys; binding one
    // enables its items.
    CommandActions& Commands() { return Actions; }

    void SetView(QWidget* view);
    // The view's scale and page in the status bar, and Copy offered while there is a page.
    void ShowViewState(const ViewState& state);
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
    void BuildToolBar();
    void BindBarToggle(int id, QWidget& bar);

    CommandActions Actions;
    QToolBar* ToolBar = nullptr;
    StatusBarPanes* Panes = nullptr;
    bool PlacementRestored = false;
};
