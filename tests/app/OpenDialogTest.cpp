// The Open dialog guesses no file's type from its content: in a huge folder that opens every
// file as it is listed.

#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"

#include <QAbstractFileIconProvider>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;

class OpenDialogTest : public QObject {
    Q_OBJECT

private slots:
    void typesComeFromNamesNotContent();
};

void OpenDialogTest::typesComeFromNamesNotContent() {
    const QTemporaryDir folder;
    QFile pdf(folder.filePath(QStringLiteral("report")));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    AppWindow window;
    QString type;
    ModalWatcher watcher([&](QWidget& modal) {
        auto& dialog = static_cast<QFileDialog&>(modal);
        type = dialog.iconProvider()->type(QFileInfo(pdf.fileName()));
    });
    window.Command("ID_FILE_OPEN").trigger();
    QCOMPARE(watcher.ClassName, QStringLiteral("QFileDialog"));
    QCOMPARE(type, QStringLiteral("File"));
}

QINS_APP_TEST_MAIN(OpenDialogTest)
#include "OpenDialogTest.moc"
