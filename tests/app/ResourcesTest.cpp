// The menus, accelerators, toolbar, status bar and About box as the window shows them.

#include "app/CAboutDlg.h"
#include "app/window/AppIcon.h"
#include "app/window/WindowNames.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/EventWait.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <memory>

using qins::apptest::AppWindow;
using qins::apptest::EventWaitMs;

namespace {

// What a menu or a toolbar holds: each item's command name and text, "-" for a separator.
QStringList Describe(const QList<QAction*>& actions, bool withText) {
    // Builds one string per item in menu order, so a comparison with the expected list checks
    // names, texts and order at once. A command that is not visible leaves no entry, which makes a
    // hidden item look the same as one that was never added.
    QStringList items;
    for (const QAction* action : actions) {
        // The separator test comes first, so a separator counts as "-" whether or not it is
        // visible; visibility is asked of commands alone.
        if (action->isSeparator()) {
            items << QStringLiteral("-");
        } else if (action->isVisible()) {
            // The text goes in raw, with its "&" and any "\t" part, as in "ID_FILE_NEW
            // &New\tCtrl+N". The toolbar test passes false because its prompts are checked
            // separately.
            items << (withText ? action->objectName() + QLatin1Char(' ') + action->text()
                               : action->objectName());
        }
    }
    return items;
}

} // namespace

// Each test builds its expectation as a plain list or string and compares it with what the live
// widgets report, so an item added, moved or renamed in the window must be changed here too. The
// class is declared in a .cpp file, which is why its .moc has to be included at the end for
// Q_OBJECT to link.
class ResourcesTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function and again before each data row, so the seven
    // menu rows get seven windows and nothing one row changes can reach the next.
    void init() { Window = std::make_unique<AppWindow>(); }
    // Destroys the window while the test application is still running; the pointer stays null
    // until the next init.
    void cleanup() { Window.reset(); }

    void menuHoldsEveryItemAsWritten_data();
    void menuHoldsEveryItemAsWritten();
    void acceleratorsSendTheirCommands();
    void toolbarHasTenSlotsWithPromptsAndTooltips();
    void statusBarHasFourPanes();
    void aboutBoxFollowsItsTemplate();
    void iconComesInEightSizes();

private:
    std::unique_ptr<AppWindow> Window;
};

// The popup column is an index into the menu bar's actions, so a row fixes both the place of a
// popup and its content. Inserting a popup in the middle shifts the index of each one after it.
void ResourcesTest::menuHoldsEveryItemAsWritten_data() {
    QTest::addColumn<int>("popup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");
    // The part after "\t" is what Qt shows in the shortcut column. It is plain text here and has
    // to agree by hand with the accelerators compared further down.
    QTest::newRow("File") << 0 << "&File"
                          << QStringList{
                                 "ID_FILE_NEW &New\tCtrl+N", "ID_FILE_OPEN &Open...\tCtrl+O",
                                 "ID_FILE_SAVE &Save\tCtrl+S", "ID_FILE_SAVE_AS Save &As...", "-",
                                 "ID_FILE_PRINT &Print...\tCtrl+P",
                                 "ID_FILE_PRINT_PREVIEW Print Pre&view",
                                 "ID_FILE_PRINT_SETUP P&rint Setup...", "-",
                                 "ID_FILE_MRU_FILE1 Recent File", "-", "ID_APP_EXIT E&xit",
                                 // The review's, after the items as they first were.
                                 "-", "ID_FILE_OPEN_REVIEW Open re&view..."};
    // Undo stands here with Ctrl+Z, while the review's own undo sits in the Dataset popup with
    // Ctrl+Alt+Z; they are two commands with two names.
    QTest::newRow("Edit") << 1 << "&Edit"
                          << QStringList{"ID_EDIT_UNDO &Undo\tCtrl+Z", "-",
                                         "ID_EDIT_CUT Cu&t\tCtrl+X", "ID_EDIT_COPY &Copy\tCtrl+C",
                                         "ID_EDIT_PASTE &Paste\tCtrl+V"};
    QTest::newRow("View") << 2 << "&View"
                          << QStringList{"ID_VIEW_TOOLBAR &Toolbar",
                                         "ID_VIEW_STATUS_BAR &Status Bar",
                                         "-",
                                         "ID_VIEW_SHOW_LINES Show lines",
                                         "ID_VIEW_REPLAY_STROKES Replay strokes\tR",
                                         "ID_VIEW_STROKE_ORDER Colour strokes by order",
                                         "-",

                                         "ID_VIEW_FIT_PAGE &Fit page\tF",
                                         "ID_VIEW_FIT_WIDTH Fit &width\tW",
                                         "ID_VIEW_GO_TO_PAGE &Go to page...\tCtrl+G",
                                         "ID_VIEW_RELOAD &Reload\tF5"};
    QTest::newRow("Help") << 3 << "&Help"
                          << QStringList{"ID_APP_ABOUT &About QINSView...", "-",
                                         "ID_HELP_SHORTCUTS &Keyboard shortcuts"};
    // The two Chinese titles go through fromUtf8, so the bytes of the source are decoded as UTF-8.
    // In the items, "=" and "-" after the tab are the key texts.
    QTest::newRow("zoom") << 4 << QString::fromUtf8("缩放")
                          << QStringList{"ID_ZOOM_IN + zoom\t=", "ID_ZOOM_OUT - zoom\t-"};
    QTest::newRow("spacing") << 5 << QString::fromUtf8("行距")
                             << QStringList{"ID_SPACING_LARGER Larger", "ID_SPACING_NORMAL Normal"};
    // The window's own popup, after the last of the menu as it first was. The longer items are
    // written in two literals each.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    QTest::newRow("Dataset") << 6 << "&Dataset"
                             << QStringList{"ID_DATASET_FIND &Find...\tCtrl+F",
                                            "ID_DATASET_FIND_NEXT Find &next\tF3",
                                            "ID_DATASET_FIND_PREVIOUS Find &previous\tShift+F3",
                                            "-",
                                            "ID_DATASET_GALLERY &Gallery of this code\tCtrl+E",
                                            "ID_DATASET_SUSPECTS &Suspects of this folder",
                                            "-",
                                            "ID_REVIEW_RELABEL &Relabel...\tF2",
                                            "ID_REVIEW_FLAG F&lag...\tCtrl+B",
                                            "ID_REVIEW_MERGE &Merge with next\tCtrl+M",
                                            "ID_REVIEW_UNDO &Undo decision\tCtrl+Alt+Z",
                                            "ID_REVIEW_REDO Re&do decision\tCtrl+Y",
                                            "ID_REVIEW_DOCK Re&view decisions",
                                            "-",
                                            "ID_REVIEW_GIVE_TO_SELECTED &Give strokes to the "
                                            "selected character\tCtrl+Shift+G",
                                            "ID_REVIEW_GIVE_TO_NEXT Give strokes to the ne&xt "
                                            "character\tCtrl+Shift+Right",
                                            "ID_REVIEW_GIVE_TO_PREVIOUS Give strokes to the "
                                            "pre&vious character\tCtrl+Shift+Left",
                                            "ID_REVIEW_NEW_CHARACTER Make a &new character of the "
                                            "strokes...\tCtrl+Shift+N",
                                            "ID_REVIEW_DELETE_CHARACTER &Delete "
                                            "character...\tCtrl+Del"};
    // NOLINTEND(bugprone-suspicious-missing-comma)
}

void ResourcesTest::menuHoldsEveryItemAsWritten() {
    QFETCH(int, popup);
    QFETCH(QString, title);
    QFETCH(QStringList, items);
    const QList<QAction*> popups = Window->Frame().menuBar()->actions();
    // Checked before any indexing: QCOMPARE leaves the function when it fails, so the row with
    // popup 6 cannot read past the end of a shorter list.
    QCOMPARE(popups.size(), 7);
    // The title is compared before the items, so a popup in the wrong place is reported by its
    // title and not as a long difference between two item lists.
    QCOMPARE(popups[popup]->text(), title);
    QCOMPARE(Describe(popups[popup]->menu()->actions(), true), items);
    // The menu shows only the shortcut text written after "\t", never one of its own.
    for (const QAction* action : popups[popup]->menu()->actions()) {
        // The keys belong to QShortcut objects of the frame. If an action carried the same key as
        // well, Qt would find the key ambiguous and neither of the two would fire normally.
        QVERIFY(action->shortcut().isEmpty());
    }
}

// Collects the QShortcut objects under the frame and compares them as an ordered list of key and
// command. No key is pressed; what counts is that each shortcut carries the name of its command.
void ResourcesTest::acceleratorsSendTheirCommands() {
    // Key entries, in the table's order; the two typed characters are matched by their text.
    QStringList table;
    // The search goes through the children at all depths, so a shortcut added to a widget inside
    // the frame also shows up in the list and must be entered in the table below.
    for (const QShortcut* shortcut : Window->Frame().findChildren<QShortcut*>()) {
        // PortableText writes a key the same way on each platform and in each language, so the
        // table can hold fixed strings such as "Ctrl+Ins".
        table << shortcut->key().toString(QKeySequence::PortableText) + QLatin1Char(' ') +
                     shortcut->objectName();
    }
    // A key stands once in this table, but a command may stand twice: Ctrl+Y and Ctrl+Shift+Z both
    // carry ID_REVIEW_REDO. Some keys written in the View menu, such as F, W and Ctrl+G, have no
    // entry, so a key text in a menu does not imply a QShortcut.
    QCOMPARE(table, (QStringList{"Ctrl+C ID_EDIT_COPY",
                                 "Ctrl+Ins ID_EDIT_COPY",
                                 "Shift+Del ID_EDIT_CUT",
                                 "Ctrl+X ID_EDIT_CUT",
                                 "Ctrl+V ID_EDIT_PASTE",
                                 "Shift+Ins ID_EDIT_PASTE",
                                 "Alt+Backspace ID_EDIT_UNDO",
                                 "Ctrl+Z ID_EDIT_UNDO",
                                 "Ctrl+N ID_FILE_NEW",
                                 "Ctrl+O ID_FILE_OPEN",
                                 "Ctrl+P ID_FILE_PRINT",
                                 "Ctrl+S ID_FILE_SAVE",
                                 "F6 ID_NEXT_PANE",
                                 "Shift+F6 ID_PREV_PANE",
                                 "Ctrl+F ID_DATASET_FIND",
                                 "F3 ID_DATASET_FIND_NEXT",
                                 "Shift+F3 ID_DATASET_FIND_PREVIOUS",
                                 "Ctrl+E ID_DATASET_GALLERY",
                                 "F2 ID_REVIEW_RELABEL",
                                 "Ctrl+B ID_REVIEW_FLAG",
                                 "Ctrl+M ID_REVIEW_MERGE",
                                 "Ctrl+Alt+Z ID_REVIEW_UNDO",
                                 "Ctrl+Y ID_REVIEW_REDO",
                                 "Ctrl+Shift+Z ID_REVIEW_REDO",
                                 "Ctrl+Shift+G ID_REVIEW_GIVE_TO_SELECTED",
                                 "Ctrl+Shift+Right ID_REVIEW_GIVE_TO_NEXT",
                                 "Ctrl+Shift+Left ID_REVIEW_GIVE_TO_PREVIOUS",
                                 "Ctrl+Shift+N ID_REVIEW_NEW_CHARACTER",
                                 "Ctrl+Del ID_REVIEW_DELETE_CHARACTER"}));
    // No accelerator for the spacing commands or the browsing keys.
    for (const QShortcut* shortcut : Window->Frame().findChildren<QShortcut*>()) {
        QVERIFY(!shortcut->objectName().startsWith(QLatin1String("ID_SPACING")));
    }
}

// The ten slots are eight commands and two separators. The test covers the order, where the bar
// may dock and where it starts, and then the two help texts of each command.
void ResourcesTest::toolbarHasTenSlotsWithPromptsAndTooltips() {
    auto* toolbar = Window->Frame().findChild<QToolBar*>(ToolBarName);
    // findChild gives null when no toolbar has this name, and the lines after it use the pointer,
    // so this check has to stand first.
    QVERIFY(toolbar != nullptr);
    QCOMPARE(Describe(toolbar->actions(), false),
             (QStringList{"ID_FILE_NEW", "ID_FILE_OPEN", "ID_FILE_SAVE", "-", "ID_EDIT_CUT",
                          "ID_EDIT_COPY", "ID_EDIT_PASTE", "-", "ID_FILE_PRINT", "ID_APP_ABOUT"}));
    QVERIFY(toolbar->isMovable());
    QVERIFY(toolbar->isFloatable());
    QCOMPARE(toolbar->allowedAreas(), Qt::AllToolBarAreas);
    QCOMPARE(Window->Frame().toolBarArea(toolbar), Qt::TopToolBarArea);
    for (QAction* action : toolbar->actions()) {
        // Separators carry no icon and are let through; each command must have one.
        QVERIFY(action->isSeparator() || !action->icon().isNull());
    }
    // Joins status tip and tooltip with "|", so one comparison covers both texts and a failure
    // shows both, as in "Create a new document|New".
    const auto prompt = [this](const char* name) {
        QAction& action = Window->Command(name);
        return action.statusTip() + QLatin1Char('|') + action.toolTip();
    };
    QCOMPARE(prompt("ID_FILE_NEW"), QStringLiteral("Create a new document|New"));
    QCOMPARE(prompt("ID_FILE_OPEN"), QStringLiteral("Open an existing document|Open"));
    QCOMPARE(prompt("ID_FILE_SAVE"), QStringLiteral("Save the active document|Save"));
    QCOMPARE(prompt("ID_EDIT_CUT"),
             QStringLiteral("Cut the selection and put it on the Clipboard|Cut"));
    QCOMPARE(prompt("ID_EDIT_COPY"),
             QStringLiteral("Copy the selection and put it on the Clipboard|Copy"));
    QCOMPARE(prompt("ID_EDIT_PASTE"), QStringLiteral("Insert Clipboard contents|Paste"));
    QCOMPARE(prompt("ID_FILE_PRINT"), QStringLiteral("Print the active document|Print"));
    // Only the tooltip half is compared here; the status tip before the "|" may be any text.
    QVERIFY(prompt("ID_APP_ABOUT").endsWith(QLatin1String("|About")));
    // The zoom and spacing commands have no prompt.
    for (const char* name :
         {"ID_ZOOM_IN", "ID_ZOOM_OUT", "ID_SPACING_LARGER", "ID_SPACING_NORMAL"}) {
        QVERIFY(Window->Command(name).statusTip().isEmpty());
    }
}

// The four panes are the message label and three key indicators, all found by object name. The
// message is compared in a window fresh from init, before any command could put another text in
// it.
void ResourcesTest::statusBarHasFourPanes() {
    QStatusBar* bar = Window->Frame().statusBar();
    auto* message = bar->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"));
    QVERIFY(message != nullptr);
    QCOMPARE(message->text(), QStringLiteral("Ready"));
    // Without a window system that reports the locks, the indicators stay empty.
    for (const char* name : {"ID_INDICATOR_CAPS", "ID_INDICATOR_NUM", "ID_INDICATOR_SCRL"}) {
        auto* pane = bar->findChild<QLabel*>(QString::fromLatin1(name));
        // The pane's name is passed as the message because the loop has no data row to tell which
        // of the three was missing.
        QVERIFY2(pane != nullptr, name);
        QVERIFY(pane->text().isEmpty());
        // An empty label would shrink to nothing; the minimum width keeps its place in the bar.
        QVERIFY(pane->minimumWidth() > 0);
        QVERIFY(pane->x() > message->x());
    }
}

void ResourcesTest::aboutBoxFollowsItsTemplate() {
    // The dialog lives on the stack with the frame as its parent. It is destroyed at the end of
    // the test, before cleanup deletes the window, and so leaves the parent's child list in time
    // not to be deleted a second time.
    CAboutDlg about(&Window->Frame());
    QCOMPARE(about.windowTitle(), QStringLiteral("About QINSView"));
    QVERIFY(about.isModal());
    QStringList texts;
    const QLabel* icon = nullptr;
    const QLabel* version = nullptr;
    for (const QLabel* label : about.findChildren<QLabel*>()) {
        // A label without a picture returns a null pixmap, which is how the texts are told from
        // the icon. The texts are gathered in child order, so adding a label to the dialog changes
        // the count and perhaps the indexes used below.
        if (label->pixmap().isNull()) {
            texts << label->text();
            // Keeps the first text label found, the same one that becomes texts[0]; the geometry
            // checks use it as the place of the texts.
            version = version ? version : label;
        } else {
            icon = label;
        }
    }
    // Stands before texts[0] to texts[2] are read, since a failed comparison ends the test here.
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[0], QStringLiteral("QINSView Version 1.0"));
    QVERIFY(!texts[1].isEmpty());
    // Then how to browse, with the four keys.
    for (const char* key : {"Down", "Up", "Page Down", "Page Up"}) {
        QVERIFY2(texts[2].contains(QLatin1String(key)), key);
    }
    QVERIFY(icon != nullptr);
    QCOMPARE(icon->pixmap().size(), QSize(32, 32));
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("IDOK"));
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    // Laid out as the template: the icon left of the texts, OK at the top right, all inside.
    QVERIFY(icon->geometry().right() < version->x());
    QVERIFY(version->geometry().right() < ok->x());
    QVERIFY(ok->geometry().right() < about.width());
    QVERIFY(about.width() > 2 * about.height());
    // show() is used and not exec(), which would block here until the dialog closed. The click is
    // sent once the window is exposed.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about, EventWaitMs));
    QTest::mouseClick(ok, Qt::LeftButton);
    // A QDialog's result starts as 0, which is Rejected, so this value can come only from the
    // click having accepted the dialog.
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void ResourcesTest::iconComesInEightSizes() {
    QList<int> sides;
    for (const QSize& size : AppIcon().availableSizes()) {
        sides << size.width();
    }
    // Sorted so that the order in which the icon's pictures were added does not matter. A size
    // offered twice would stay in the list twice and fail the comparison.
    std::sort(sides.begin(), sides.end());
    QCOMPARE(sides, (QList<int>{16, 24, 32, 48, 64, 72, 96, 128}));
    QVERIFY(!Window->Frame().windowIcon().isNull());
}

QINS_APP_TEST_MAIN(ResourcesTest)
#include "ResourcesTest.moc"
