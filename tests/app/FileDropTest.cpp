// Files dropped onto the window: the first local file URL opens as a file named on the
// command line does; drops without one are refused; a folder or another extension fares as
// with the Open command.

#include "app/FileDrop.h"

#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QUrl>

using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;
using qins::apptest::SmallSample;

namespace {

// Drops urls at the middle of the window, as a file manager would, and lets the open run.
bool Drop(QWidget& window, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF middle(window.width() / 2.0, window.height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

} // namespace

class FileDropTest : public QObject {
    Q_OBJECT

private slots:
    void picksTheFirstLocalFile();
    void droppedFileOpensAsFromTheCommandLine();
    void droppedFolderOrOtherExtensionFaresAsTheOpenCommand();

private:
    qins::apptest::SampleFolder Folder;
};

void FileDropTest::picksTheFirstLocalFile() {
    struct Case {
        QList<QUrl> urls;
        std::optional<QByteArray> path;
    };
    const QUrl local = QUrl::fromLocalFile(QStringLiteral("/data/a b.qins"));
    const QUrl web(QStringLiteral("https://example.org/c.qins"));
    const Case cases[] = {
        {{local}, "/data/a b.qins"},
        {{web, local, QUrl::fromLocalFile(QStringLiteral("/data/z.qins"))}, "/data/a b.qins"},
        {{QUrl(QStringLiteral("file:///data/a%FF%FE.qins"))}, QByteArray("/data/a\xff\xfe.qins")},
        {{web}, std::nullopt},
        {{QUrl(QStringLiteral("file://elsewhere/data/a.qins"))}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        QCOMPARE(FileDrop::DroppedPath(data), c.path);
    }
}

void FileDropTest::droppedFileOpensAsFromTheCommandLine() {
    const QString first = Folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1));
    const QString second = Folder.Write(QStringLiteral("b.qins"), SmallSample(qins::QINS, 2));
    AppWindow window({first});
    QVERIFY(Drop(window.Frame(), {QUrl(QStringLiteral("https://example.org/x.qins")),
                                  QUrl::fromLocalFile(second)}));
    QCOMPARE(window.Caption(), QStringLiteral("b.qins - P1-Page1 - File: 2/2  - QINSView"));
    // Entered in the recent-file list like every open.
    QCOMPARE(window.Command("ID_FILE_MRU_FILE1").text(), QStringLiteral("&1 ") + second);
    // Nothing local: refused, the page stays.
    QVERIFY(!Drop(window.Frame(), {QUrl(QStringLiteral("https://example.org/x.qins"))}));
    QCOMPARE(window.Caption(), QStringLiteral("b.qins - P1-Page1 - File: 2/2  - QINSView"));
}

void FileDropTest::droppedFolderOrOtherExtensionFaresAsTheOpenCommand() {
    const QString other = Folder.Write(QStringLiteral("c.txt"), SmallSample(qins::QINS, 1));
    QVERIFY(QDir(Folder.Path(QString())).mkdir(QStringLiteral("d.qinl")));
    AppWindow window;
    {
        ModalWatcher watcher;
        QVERIFY(Drop(window.Frame(), {QUrl::fromLocalFile(Folder.Path(QStringLiteral("d.qinl")))}));
        QCOMPARE(watcher.Text, QStringLiteral("Cannot open the QINL file"));
    }
    // Read as the current kind, QINL since the folder's try: its own name heads the title, the
    // QINL list of its folder (the folder d.qinl) does not hold it.
    QVERIFY(Drop(window.Frame(), {QUrl::fromLocalFile(other)}));
    QCOMPARE(window.Caption(), QStringLiteral("c.txt - P1-Page1 - File: 0/1  - QINSView"));
}

QINS_APP_TEST_MAIN(FileDropTest)
#include "FileDropTest.moc"
