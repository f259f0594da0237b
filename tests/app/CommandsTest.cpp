// Which commands answer, and what the keys, New, the bar toggles, Exit and About do.

#include "app/window/WindowNames.h"
#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/EventWait.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <memory>

using qins::apptest::AppWindow;
using qins::apptest::EventWaitMs;
using qins::apptest::ModalWatcher;

// Drives a real application window through its actions, key events and menus, then reads the
// result back from the caption, the view scale, the grabbed pixels, the scroll size, the status
// pane or the class of the dialog that came up. Qt Test calls init and cleanup around every test
// function and every data row, so a row may leave the window zoomed, untitled or closed without
// touching the next one. A slot ending in _data fills the table from which the slot of the same
// name fetches its row. The folder is shared by the whole run, while the window is new each time.
class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Drops the window before the next init runs. Without this, the assignment there would build
    // the new window first and destroy the old one afterwards, so two would exist at once.
    void cleanup() { Window.reset(); }

    void commandsNobodyAnswersAreDisabled_data();
    void commandsNobodyAnswersAreDisabled();
    void keysOfDisabledCommandsChangeNothing_data();
    void keysOfDisabledCommandsChangeNothing();
    void keysOfEnabledCommandsRunThem_data();
    void keysOfEnabledCommandsRunThem();
    void newResetsTheTitleAndKeepsThePage();
    void viewMenuTogglesAndChecksTheBars();
    void exitClosesTheWindow();
    void commandsRunTheirDialogsModally_data();
    void commandsRunTheirDialogsModally();
    void openDialogListsBothKindsUnderItsOneFilter();
    void messagePaneShowsPromptsAndReady();

private:
    // Finds the pane by its object name and dereferences it unchecked, so the status bar must hold
    // a QLabel called ID_SEPARATOR.
    QString PaneText() {
        return Window->Frame()
            .statusBar()
            ->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"))
            ->text();
    }

    // Declared ahead of Window because members are destroyed in reverse order: a window still
    // alive at the end goes before the folder it was opened from.
    qins::apptest::SampleFolder Folder;
    QString FirstFile;
    std::unique_ptr<AppWindow> Window;
};

// Writes one file of each kind and one of neither. Captions in these tests end in "File: 1/1"
// because a.qins is the only .qins file here; adding another would change the count they expect.
void CommandsTest::init() {
    FirstFile = Folder.Write(QStringLiteral("a.qins"), qins::apptest::SmallSample(qins::QINS, 2));
    Folder.Write(QStringLiteral("b.qinl"), qins::apptest::SmallSample(qins::QINL, 1));
    Folder.Write(QStringLiteral("notes.txt"), {});
    Window = std::make_unique<AppWindow>(QStringList{FirstFile});
}

void CommandsTest::commandsNobodyAnswersAreDisabled_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("enabled");
    // Each row is named after its command, so a failure report tells which one broke.
    for (const char* name : {"ID_EDIT_UNDO", "ID_EDIT_CUT", "ID_EDIT_PASTE", "ID_FILE_SAVE",
                             "ID_FILE_SAVE_AS", "ID_NEXT_PANE", "ID_PREV_PANE"}) {
        QTest::newRow(name) << name << false;
    }
    for (const char* name :
         {"ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_PRINT", "ID_FILE_PRINT_PREVIEW",
          "ID_FILE_PRINT_SETUP", "ID_APP_EXIT", "ID_VIEW_TOOLBAR", "ID_VIEW_STATUS_BAR",
          "ID_APP_ABOUT", "ID_ZOOM_IN", "ID_ZOOM_OUT", "ID_SPACING_LARGER", "ID_SPACING_NORMAL",
          // Copy copies the page shown as an image.
          "ID_EDIT_COPY"}) {
        QTest::newRow(name) << name << true;
    }
}

void CommandsTest::commandsNobodyAnswersAreDisabled() {
    QFETCH(QString, command);
    QFETCH(bool, enabled);
    QCOMPARE(Window->Command(command.toLatin1().constData()).isEnabled(), enabled);
    // The toolbar's buttons follow their commands.
    auto* toolbar = Window->Frame().findChild<QToolBar*>(ToolBarName);
    // widgetForAction gives null for an action that has no place on the toolbar; such rows check
    // the action alone.
    if (QWidget* button =
            toolbar->widgetForAction(&Window->Command(command.toLatin1().constData()))) {
        QCOMPARE(button->isEnabled(), enabled);
    }
}

// The rows ask for no visible effect rather than for a disabled command: ID_EDIT_COPY is enabled,
// yet Ctrl+C must leave the caption, the scale and the page as they were.
void CommandsTest::keysOfDisabledCommandsChangeNothing_data() {
    QTest::addColumn<QKeySequence>("keys");
    for (const char* keys : {"Ctrl+C", "Ctrl+Ins", "Shift+Del", "Ctrl+X", "Ctrl+V", "Shift+Ins",
                             "Alt+Backspace", "Ctrl+Z", "Ctrl+S", "F6", "Shift+F6"}) {
        QTest::newRow(keys) << QKeySequence::fromString(QString::fromLatin1(keys));
    }
}

void CommandsTest::keysOfDisabledCommandsChangeNothing() {
    QFETCH(QKeySequence, keys);
    CQINSViewView& view = Window->View();
    const QString caption = Window->Caption();
    // Taken before the key is sent. The comparison at the end catches a change that neither the
    // caption nor the scale would show, such as a scrolled page.
    const QImage before = view.viewport()->grab().toImage();
    ModalWatcher watcher;
    QTest::keySequence(&view, keys);
    QVERIFY(!watcher.Seen());
    QCOMPARE(Window->Caption(), caption);
    QCOMPARE(view.Store().ViewScale, 1.5);
    QCOMPARE(view.viewport()->grab().toImage(), before);
}

// Key and modifiers travel as plain int and are cast back when the key is sent. An empty dialog
// name means that no modal dialog may appear.
void CommandsTest::keysOfEnabledCommandsRunThem_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("dialog");
    // The caption of the freshly opened file, which zooming and a dismissed dialog must leave
    // alone. Of these rows only Ctrl+N expects another.
    const QString shown = QStringLiteral("a.qins - P1-Page1 - File: 1/1  - QINSView");
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << "Untitled - QINSView"
                            << 1.5 << "";
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << shown << 1.5
                            << "QFileDialog";
    QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << shown << 1.5
                            << "QPrintDialog";
    // One zoom step is 0.1 from the starting scale of 1.5, so zooming in gives 1.6 and zooming out
    // 1.4.
    QTest::newRow("=") << int(Qt::Key_Equal) << 0 << shown << 1.6 << "";
    QTest::newRow("-") << int(Qt::Key_Minus) << 0 << shown << 1.4 << "";
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << shown << 1.4
                              << "";
    // "+", from either plus key, zooms in as "=" does; Ctrl with them zooms as in other viewers.
    QTest::newRow("+") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << shown << 1.6 << "";
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << shown << 1.6 << "";
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::ShiftModifier)
                            << shown << 1.6 << "";
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << shown << 1.6 << "";
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << shown << 1.4 << "";
    // The counterexample: with Alt held, plus must not zoom, so the scale stays 1.5.
    QTest::newRow("Alt++") << int(Qt::Key_Plus) << int(Qt::AltModifier) << shown << 1.5 << "";
}

void CommandsTest::keysOfEnabledCommandsRunThem() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, caption);
    QFETCH(double, scale);
    QFETCH(QString, dialog);
    ModalWatcher watcher;
    QTest::keyClick(&Window->View(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(watcher.ClassName, dialog);
    QCOMPARE(Window->Caption(), caption);
    // QCOMPARE compares doubles with a tolerance, so rounding in 1.5 + 0.1 does not fail the row.
    QCOMPARE(Window->View().Store().ViewScale, scale);
}

void CommandsTest::newResetsTheTitleAndKeepsThePage() {
    CQINSViewView& view = Window->View();
    // Zooms from 1.5 to 1.6 first, so that a New which put the scale back would show up both in
    // the pixels and in the scroll size.
    Window->Command("ID_ZOOM_IN").trigger();
    const QImage page = view.viewport()->grab().toImage();
    Window->Command("ID_FILE_NEW").trigger();
    QCOMPARE(Window->Caption(), QStringLiteral("Untitled - QINSView"));
    QCOMPARE(view.viewport()->grab().toImage(), page);
    // New sets the extents again from the zoomed scale.
    QCOMPARE(view.ScrollSize(), QSize(2400, 3200));
    // Only the title turns to Untitled; the store still counts the file as open.
    QCOMPARE(view.Store().FileOpen, 1);
}

void CommandsTest::viewMenuTogglesAndChecksTheBars() {
    CMainFrame& frame = Window->Frame();
    auto* toolbar = frame.findChild<QToolBar*>(ToolBarName);
    const std::pair<const char*, QWidget*> bars[] = {{"ID_VIEW_TOOLBAR", toolbar},
                                                     {"ID_VIEW_STATUS_BAR", frame.statusBar()}};
    // Each bar goes from shown to hidden and back, with the check mark compared at every step, so
    // the second bar starts with the first one restored.
    for (const auto& [name, bar] : bars) {
        QAction& toggle = Window->Command(name);
        QVERIFY(toggle.isCheckable());
        QVERIFY(toggle.isChecked());
        QVERIFY(bar->isVisible());
        toggle.trigger();
        QVERIFY(!toggle.isChecked());
        QVERIFY(!bar->isVisible());
        toggle.trigger();
        QVERIFY(toggle.isChecked());
        QVERIFY(bar->isVisible());
    }
}

void CommandsTest::exitClosesTheWindow() {
    Window->Command("ID_APP_EXIT").trigger();
    // The frame is still read after it has closed, so closing must hide it and leave its
    // destruction to cleanup.
    QVERIFY(!Window->Frame().isVisible());
}

void CommandsTest::commandsRunTheirDialogsModally_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("About") << "ID_APP_ABOUT"
                           << "CAboutDlg";
    QTest::newRow("Open") << "ID_FILE_OPEN"
                          << "QFileDialog";
    QTest::newRow("Print") << "ID_FILE_PRINT"
                           << "QPrintDialog";
    QTest::newRow("Print Preview") << "ID_FILE_PRINT_PREVIEW"
                                   << "QPrintPreviewDialog";
    QTest::newRow("Print Setup") << "ID_FILE_PRINT_SETUP"
                                 << "QPageSetupDialog";
}

void CommandsTest::commandsRunTheirDialogsModally() {
    QFETCH(QString, command);
    QFETCH(QString, dialog);
    // Must exist before the trigger: the dialog runs inside that call, and its class name is
    // compared as soon as the call returns.
    ModalWatcher watcher;
    Window->Command(command.toLatin1().constData()).trigger();
    QCOMPARE(watcher.ClassName, dialog);
    // Closed without a choice: the page and the caption stay.
    QCOMPARE(Window->Caption(), QStringLiteral("a.qins - P1-Page1 - File: 1/1  - QINSView"));
}

// The dialog can be examined only while it is open, so the callback copies what it sees into these
// locals and most comparisons follow after the trigger. A failed QTRY check inside the callback
// leaves only the callback; listedAgain then stays empty and fails the comparison below as well.
void CommandsTest::openDialogListsBothKindsUnderItsOneFilter() {
    QStringList filters;
    QStringList patterns;
    QStringList listedAgain;
    const QStringList both{QStringLiteral("a.qins"), QStringLiteral("b.qinl")};
    ModalWatcher watcher([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        filters = dialog.nameFilters();
        const auto* listing = dialog.findChild<QFileSystemModel*>();
        patterns = listing->nameFilters();
        // Reads the rows as the model holds them now, after its filter, and sorts them so that the
        // result does not depend on the listing's order.
        const auto listedNames = [&] {
            QStringList names;
            const QModelIndex folder = listing->index(dialog.directory().absolutePath());
            for (int row = 0; row < listing->rowCount(folder); ++row) {
                names << listing->fileName(listing->index(row, 0, folder));
            }
            names.sort();
            return names;
        };
        // QFileSystemModel fills a folder in the background, so the names are polled until both
        // files are there and notes.txt is not.
        QTRY_COMPARE_WITH_TIMEOUT(listedNames(), both, EventWaitMs);
        // The user picks the one filter again in the type box; the listing follows once it
        // has sorted its entries anew.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // Set up before the filter is picked, so that a layout change arriving at once is still
        // recorded.
        QSignalSpy sorted(listing, &QAbstractItemModel::layoutChanged);
        types->showPopup();
        QTest::keyClick(types->view(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!sorted.isEmpty(), EventWaitMs);
        listedAgain = listedNames();
    });
    Window->Command("ID_FILE_OPEN").trigger();
    QCOMPARE(watcher.ClassName, QStringLiteral("QFileDialog"));
    // Qt's dialog shows the filter text without its leading blank.
    QCOMPARE(filters, QStringList{QStringLiteral("files (*.qins;*.qinl)")});
    QCOMPARE(patterns, (QStringList{QStringLiteral("*.qins"), QStringLiteral("*.qinl")}));
    QCOMPARE(listedAgain, both);
    // Cancel changed nothing.
    QCOMPARE(Window->Caption(), QStringLiteral("a.qins - P1-Page1 - File: 1/1  - QINSView"));
}

void CommandsTest::messagePaneShowsPromptsAndReady() {
    QCOMPARE(PaneText(), QStringLiteral("Ready"));
    auto* toolbar = Window->Frame().findChild<QToolBar*>(ToolBarName);
    QWidget* open = toolbar->widgetForAction(&Window->Command("ID_FILE_OPEN"));
    // Hovering the button brings up its prompt; moving on to the view must bring Ready back. Both
    // are polled, as the text may change only once events have run.
    QTest::mouseMove(open);
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(), QStringLiteral("Open an existing document"), EventWaitMs);
    QTest::mouseMove(&Window->View());
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(), QStringLiteral("Ready"), EventWaitMs);

    // In an open menu, the item under the pointer gives its prompt, an empty one for zoom.
    QMenu* zoom = Window->Frame().menuBar()->actions()[4]->menu();
    zoom->popup(Window->Frame().mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(zoom, EventWaitMs));
    // Makes the item active without moving the pointer. The expected empty text differs from
    // Ready, which proves that the pane did react.
    zoom->setActiveAction(&Window->Command("ID_ZOOM_IN"));
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(), QString(), EventWaitMs);
    QMenu* file = Window->Frame().menuBar()->actions()[0]->menu();
    // Closes the first menu before the second opens, so the next prompt can come only from the
    // File menu.
    zoom->hide();
    file->popup(Window->Frame().mapToGlobal(QPoint(100, 100)));
    QVERIFY(QTest::qWaitForWindowExposed(file, EventWaitMs));
    file->setActiveAction(&Window->Command("ID_FILE_NEW"));
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(), QStringLiteral("Create a new document"), EventWaitMs);
    file->hide();
    QTRY_COMPARE_WITH_TIMEOUT(PaneText(), QStringLiteral("Ready"), EventWaitMs);
}

QINS_APP_TEST_MAIN(CommandsTest)
#include "CommandsTest.moc"
