/*
 * Builds the main window from the resource tables: menus, toolbar, status panes and accelerators.
 * They all look up the same action by command id, so a change of text, icon, check mark or enabled
 * state made once shows wherever that action appears. The constructor sets everything up, and the
 * Show methods then pass in the state of the view and document. The window's placement is restored
 * just before it first shows and saved when it closes.
 */
#include "app/window/CMainFrame.h"

#include "app/window/AcceleratorTable.h"
#include "app/window/AppIcon.h"
#include "app/window/ResourceText.h"
#include "app/window/Resources.h"
#include "app/window/StatusBarPanes.h"
#include "app/window/WindowNames.h"
#include "app/window/WindowPlacement.h"
#include "res/MenuResource.h"
#include "res/ResourceIds.h"
#include "res/ToolbarResource.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

using namespace qins::res;

namespace {

// The number is the entry's access key, and an ampersand in the path is doubled so that it shows
// as written: index 0 with "a&b" gives "&1 a&&b". The path goes in last, so a "%1" within it is
// not taken for a placeholder.
QString RecentEntryText(int index, const QString& path) {
    QString shown = QDir::toNativeSeparators(path);
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

} // namespace

CMainFrame::CMainFrame() : Actions(*this) {
    LoadResources();
    setObjectName(QStringLiteral("IDR_MAINFRAME"));
    setWindowIcon(AppIcon());
    // The bars are shown and hidden through the View menu alone, so that its check marks hold.
    setContextMenuPolicy(Qt::NoContextMenu);
    OnCreate();
    // No files yet: the first entry shows the menu's own text, disabled, and the others are
    // hidden.
    ShowRecentFiles({});
    Actions.Bind(ID_APP_EXIT, [this] { close(); });
}

void CMainFrame::SetView(QWidget* view) {
    setCentralWidget(view);
    view->setFocus();
}

void CMainFrame::ShowViewState(const ViewState& state) {
    Panes->ShowViewState(state.Scale, state.Page, state.Pages);
    Actions.Find(ID_EDIT_COPY)->setEnabled(state.CanCopy);
}

// Spontaneous show events come from the window system, as when a minimized window returns.
// Together with the flag, the check keeps later shows from putting the window back where it was at
// the start.
void CMainFrame::showEvent(QShowEvent* event) {
    if (!event->spontaneous() && !PlacementRestored) {
        // The first time, just before the window shows: over the size it was given.
        PlacementRestored = true;
        RestoreWindowPlacement(*this);
        // The bars' check marks follow the bars as restored.
        Actions.Find(ID_VIEW_TOOLBAR)->setChecked(!ToolBar->isHidden());
        // The frame is not on screen yet, so isVisible would be false for both bars. isHidden
        // tells whether the bar itself was hidden.
        Actions.Find(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
    }
    QMainWindow::showEvent(event);
}

// The Exit command goes through close as well, so the placement is saved that way too.
void CMainFrame::closeEvent(QCloseEvent* event) {
    SaveWindowPlacement(*this);
    QMainWindow::closeEvent(event);
}

void CMainFrame::ShowDocumentTitle(const QString& title) {
    // "[*]" in a title is Qt's mark for unsaved changes; doubled, it shows as written.
    QString caption = title + QStringLiteral(" - ") + ResourceString(IDS_APP_TITLE);
    caption.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(caption);
}

// Two paths fill the first two entries and hide the rest; paths beyond RecentFileCount are
// ignored. The first entry never hides, so it must be enabled again once it has a path.
void CMainFrame::ShowRecentFiles(const QStringList& paths) {
    for (int index = 0; index < RecentFileCount; ++index) {
        QAction* entry = Actions.Find(ID_FILE_MRU_FILE1 + index);
        if (index < paths.size()) {
            entry->setText(RecentEntryText(index, paths[index]));
            entry->setEnabled(true);
            entry->setVisible(true);
        } else if (index == 0) {
            entry->setText(QString::fromUtf8(MenuItemText(ID_FILE_MRU_FILE1)));
            entry->setEnabled(false);
            entry->setVisible(true);
        } else {
            entry->setVisible(false);
        }
    }
}

void CMainFrame::ShowPageStatus(const QString& status) {
    Panes->SetPageStatus(status);
}

// Handled here and not passed on, because QMainWindow would show the tip as a temporary message
// over the status bar's panes.
bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        Panes->ShowPrompt(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

// The order matters: the toolbar must exist before its toggle is bound, since BindBarToggle takes
// it by reference.
void CMainFrame::OnCreate() {
    BuildMenuBar();
    ShowZoomKeys();
    BuildToolBar();
    statusBar()->setObjectName(StatusBarName);
    Panes = new StatusBarPanes(*statusBar());
    // The table makes the frame its parent, so Qt deletes it with the frame.
    new AcceleratorTable(*this, Actions);
    BindBarToggle(ID_VIEW_TOOLBAR, *ToolBar);
    BindBarToggle(ID_VIEW_STATUS_BAR, *statusBar());
}

void CMainFrame::BuildMenuBar() {
    for (const MenuPopup& popup : MainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(popup.Title));
        for (const MenuItem& item : popup.Items) {
            if (item.Id == ID_SEPARATOR) {
                menu->addSeparator();
                continue;
            }
            menu->addAction(Actions.Find(item.Id));
            // The menu table names only the first recent file. The others take the ids that follow
            // it and are added right after it, hidden ones included, for ShowRecentFiles to
            // reveal.
            if (item.Id == ID_FILE_MRU_FILE1) {
                for (int entry = 1; entry < RecentFileCount; ++entry) {
                    menu->addAction(Actions.Find(ID_FILE_MRU_FILE1 + entry));
                }
            }
        }
        // Panes is still unset when this is connected, but it is read only when a menu closes,
        // after OnCreate has made it.
        connect(menu, &QMenu::aboutToHide, this, [this] { Panes->ShowIdle(); });
    }
}

void CMainFrame::ShowZoomKeys() {
    // The keys of the zoom items, in the menu's shortcut column; the accelerator table sends them.
    for (const auto& [id, key] : {std::pair{ID_ZOOM_IN, "="}, std::pair{ID_ZOOM_OUT, "-"}}) {
        QAction* item = Actions.Find(id);
        // Qt shows the text after the tab in the shortcut column without making it a shortcut, so
        // the key is not claimed twice.
        item->setText(QString::fromUtf8(MenuItemText(id)) + QLatin1Char('\t') + QLatin1String(key));
    }
}

void CMainFrame::BuildToolBar() {
    ToolBar = new QToolBar(QStringLiteral("Standard"), this);
    ToolBar->setObjectName(ToolBarName);
    ToolBar->setMovable(true);
    ToolBar->setFloatable(true);
    ToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    ToolBar->setIconSize(QSize(16, 16));
    // The desktop theme's icon comes first, with the program's own image as the fallback.
    for (const ToolbarImage& image : MainToolbarImages()) {
        Actions.Find(image.Id)->setIcon(QIcon::fromTheme(
            QString::fromLatin1(image.ThemeName), QIcon(QString::fromLatin1(image.Fallback))));
    }
    for (const int id : MainToolbarSlots()) {
        if (id == ID_SEPARATOR) {
            ToolBar->addSeparator();
        } else {
            ToolBar->addAction(Actions.Find(id));
        }
    }
    addToolBar(Qt::TopToolBarArea, ToolBar);
}

// The bar follows the action's check mark when the command runs. It is held by reference, so it
// must live as long as the binding. Both bars start out checked, and showEvent corrects that once
// the placement is restored.
void CMainFrame::BindBarToggle(int id, QWidget& bar) {
    QAction* toggle = Actions.Find(id);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    Actions.Bind(id, [toggle, &bar] { bar.setVisible(toggle->isChecked()); });
}
