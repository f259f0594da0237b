// The recent-file list: the view's opens enter it, it is kept in the settings and read back,
// it holds at most four entries, and an entry opens its file as the Open command does.

#include "app/RecentFileList.h"
#include "app/window/WindowNames.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <memory>
#include <sys/stat.h>

using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;
using qins::apptest::SmallSample;

namespace {

// The File menu's entries between the placeholder's separators, as shown.
QStringList RecentEntries(AppWindow& window) {
    QStringList entries;
    for (const int number : {1, 2, 3, 4}) {
        // The temporary string behind qPrintable lives until the end of the full statement, long
        // enough for the lookup.
        QAction& entry =
            window.Command(qPrintable(QStringLiteral("ID_FILE_MRU_FILE%1").arg(number)));
        // Hidden entries are left out, and a greyed one is marked, so the placeholder cannot pass
        // for a file of the same name.
        if (entry.isVisible()) {
            entries << (entry.isEnabled() ? entry.text()
                                          : QStringLiteral("(greyed) ") + entry.text());
        }
    }
    return entries;
}

// Where QSettings keeps an organisation's files on Unix. The folder's name has to agree with
// SettingsOrganisation, or the tests would look at a file the program does not use.
QString SettingsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Local AppWizard-Generated Applications");
}

// Gives an empty text when the file cannot be opened.
QString SettingsFileText() {
    QFile file(SettingsFolder() + QStringLiteral("/QINSView.conf"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The list outlives a window through the settings file, which all tests share. Several tests
// therefore close one window, by ending its block, before opening another that reads the list
// back.
class RecentFilesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void placeholderIsGreyedWhileTheListIsEmpty();
    void opensEnterTheListWhichIsKeptAndReadBack();
    void openDialogChoiceEntersTheList();
    void entryOpensItsFileAsTheOpenCommandDoes();
    void goneEntryShowsTheMessageAndLeavesTheListUsable();
    void settingsThatCannotBeUsedAreSaidOnce();

private:
    std::unique_ptr<qins::apptest::SampleFolder> Folder;
};

// QtTest runs this before each test function. The temporary QSettings writes the cleared state out
// when it is destroyed, so the next window starts with an empty list.
void RecentFilesTest::init() {
    QSettings(SettingsOrganisation, QStringLiteral("QINSView")).clear();
    Folder = std::make_unique<qins::apptest::SampleFolder>();
    // Five files, one more than the list holds; the captions below count them too, as in "File:
    // 3/5".
    for (const char* name : {"a.qins", "b.qins", "c.qins", "d.qins", "e.qins"}) {
        Folder->Write(QString::fromLatin1(name), SmallSample(qins::QINS, 1));
    }
}

void RecentFilesTest::placeholderIsGreyedWhileTheListIsEmpty() {
    AppWindow window;
    // One entry shows, disabled and with the placeholder's text; the other three are hidden.
    QCOMPARE(RecentEntries(window), QStringList{QStringLiteral("(greyed) Recent File")});
}

void RecentFilesTest::opensEnterTheListWhichIsKeptAndReadBack() {
    const auto path = [this](const char* name) { return Folder->Path(QString::fromLatin1(name)); };
    // The ampersand makes the entry's number its keyboard mnemonic in the menu.
    const auto entry = [&](int number, const char* name) {
        return QStringLiteral("&%1 %2").arg(number).arg(path(name));
    };
    {
        AppWindow window({path("a.qins")});
        // Newest first, the list grows to d c b a. Opening b again moves it to the front, b d c a,
        // and e then pushes a out: e b d c.
        for (const char* name : {"b.qins", "c.qins", "d.qins", "b.qins", "e.qins"}) {
            QVERIFY(window.View().OpenPath(path(name)));
        }
        // The latest first, b once, a dropped as the fifth.
        QCOMPARE(RecentEntries(window), (QStringList{entry(1, "e.qins"), entry(2, "b.qins"),
                                                     entry(3, "d.qins"), entry(4, "c.qins")}));
    }
    // Read only after the window is gone, so this is what the program left behind.
    const QString kept = SettingsFileText();
    // QSettings writes the spaces in a group's name as %20.
    QVERIFY2(kept.contains(QStringLiteral("[Recent%20File%20List]")), qPrintable(kept));
    QVERIFY(kept.contains(QStringLiteral("File1=") + path("e.qins")));
    QVERIFY(kept.contains(QStringLiteral("File4=") + path("c.qins")));
    QVERIFY(!kept.contains(QStringLiteral("File5")));

    // Opens no file, so its entries can only come from the settings.
    AppWindow again;
    QCOMPARE(RecentEntries(again), (QStringList{entry(1, "e.qins"), entry(2, "b.qins"),
                                                entry(3, "d.qins"), entry(4, "c.qins")}));
}

void RecentFilesTest::openDialogChoiceEntersTheList() {
    AppWindow window;
    const QString chosen = Folder->Path(QStringLiteral("c.qins"));
    // The watcher has to exist before the command is triggered, as the dialog holds up trigger()
    // until it closes. accept() is protected in QFileDialog and is therefore called by name.
    ModalWatcher watcher([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        dialog.selectFile(chosen);
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    window.Command("ID_FILE_OPEN").trigger();
    QCOMPARE(window.Caption(), QStringLiteral("c.qins - P1-Page1 - File: 3/5  - QINSView"));
    QCOMPARE(RecentEntries(window), QStringList{QStringLiteral("&1 ") + chosen});
}

void RecentFilesTest::entryOpensItsFileAsTheOpenCommandDoes() {
    {
        AppWindow first({Folder->Path(QStringLiteral("d.qins"))});
        // After this the list is a, d, which makes d the second entry.
        first.View().OpenPath(Folder->Path(QStringLiteral("a.qins")));
    }
    AppWindow window;
    QCOMPARE(window.Caption(), QStringLiteral("Untitled - QINSView"));
    window.Command("ID_FILE_MRU_FILE2").trigger();
    // Folder listed, first page shown, the entry now at the top.
    QCOMPARE(window.Caption(), QStringLiteral("d.qins - P1-Page1 - File: 4/5  - QINSView"));
    QCOMPARE(RecentEntries(window).first(),
             QStringLiteral("&1 ") + Folder->Path(QStringLiteral("d.qins")));
    // Stepping to the next file works only if the entry's folder was listed, as an open by the
    // command does.
    QTest::keyClick(&window.View(), Qt::Key_PageDown);
    QCOMPARE(window.Caption(), QStringLiteral("e.qins - P1-Page1 - File: 5/5  - QINSView"));
}

void RecentFilesTest::goneEntryShowsTheMessageAndLeavesTheListUsable() {
    {
        AppWindow first({Folder->Path(QStringLiteral("a.qins"))});
        first.View().OpenPath(Folder->Path(QStringLiteral("b.qins")));
    }
    // The list is b, a at this point, so entry 1 names a file that no longer exists.
    QVERIFY(QFile::remove(Folder->Path(QStringLiteral("b.qins"))));
    AppWindow window;
    ModalWatcher watcher;
    window.Command("ID_FILE_MRU_FILE1").trigger();
    QCOMPARE(watcher.Text, QStringLiteral("Cannot open the QINS file"));
    // The failed open takes b off the list and a moves up, so the same command now opens a.
    QCOMPARE(RecentEntries(window), QStringList{QStringLiteral("&1 ") + Folder->Path("a.qins")});
    window.Command("ID_FILE_MRU_FILE1").trigger();
    // One of the five files was removed, hence four.
    QCOMPARE(window.Caption(), QStringLiteral("a.qins - P1-Page1 - File: 1/4  - QINSView"));
}

void RecentFilesTest::settingsThatCannotBeUsedAreSaidOnce() {
    const QString folder = SettingsFolder();
    const QString file = folder + QStringLiteral("/QINSView.conf");
    const QString a = Folder->Path(QStringLiteral("a.qins"));
    const QString b = Folder->Path(QStringLiteral("b.qins"));
    {
        // A FIFO in the settings' place would block the start: defaults, said at the start.
        QDir().mkpath(folder);
        // mkfifo fails when the name is already taken, and the settings file may be there from the
        // clearing in init.
        QFile::remove(file);
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        AppWindow window({a});
        const QString said = window.Frame().statusBar()->currentMessage();
        QVERIFY2(said.contains(file) && said.contains(QStringLiteral("not a regular file")),
                 qPrintable(said));
        // The unusable settings do not hinder the list in memory: the file opened at the start is
        // in it.
        QCOMPARE(RecentEntries(window), QStringList{QStringLiteral("&1 ") + a});
        QVERIFY(QFile::remove(file));
    }
    {
        // Settings that cannot be written (their folder's place taken by a file, as good as a
        // read-only home): the list works for the run, and the failure is said once.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppWindow window;
        // Attached once the window is built, so only messages from the opens below are counted.
        QSignalSpy messages(window.Frame().statusBar(), &QStatusBar::messageChanged);
        // Each open changes the list and so gives it a reason to be saved, three in all, yet one
        // message is expected. The second open of a moves it back above b.
        for (const QString& path : {a, b, a}) {
            QVERIFY(window.View().OpenPath(path));
        }
        int failures = 0;
        for (const QList<QVariant>& message : messages) {
            failures += message.value(0).toString().contains(QStringLiteral("cannot be saved"));
        }
        QCOMPARE(failures, 1);
        QCOMPARE(RecentEntries(window),
                 (QStringList{QStringLiteral("&1 ") + a, QStringLiteral("&2 ") + b}));
        // Frees the folder's name again; left in place, the file would keep later runs from saving
        // their settings.
        QVERIFY(blocker.remove());
    }
}

QINS_APP_TEST_MAIN(RecentFilesTest)
#include "RecentFilesTest.moc"
