// Printing: one page, the page held, drawn by the same pass as the window; the preview; and
// printing from the command line.

#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;
using qins::apptest::SmallSample;

namespace {

QByteArray PrintToPdf(CQINSViewView& view, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (!view.PrintPage(printer)) {
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The document's own time stamp is all that differs between two prints of the same page.
QByteArray WithoutCreationDate(const QByteArray& pdf) {
    static const QRegularExpression stamp(QStringLiteral("/CreationDate \\(D:[^)]*\\)"));
    return QString::fromLatin1(pdf).remove(stamp).toLatin1();
}

} // namespace

class PrintTest : public QObject {
    Q_OBJECT

private slots:
    void printToPdfDrawsThePageHeld();
    void previewShowsOnePage();
    void commandLinePrintEndsWithoutAWindow();
    void printToFileThatCannotBeWrittenLeavesNoFile();

private:
    qins::apptest::SampleFolder Folder;
    QTemporaryDir Output;
};

void PrintTest::printToPdfDrawsThePageHeld() {
    AppWindow empty;
    const QByteArray blank = PrintToPdf(empty.View(), Output.filePath(QStringLiteral("blank.pdf")));
    AppWindow window({Folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 1))});
    const QByteArray page = PrintToPdf(window.View(), Output.filePath(QStringLiteral("page.pdf")));
    QVERIFY(blank.startsWith("%PDF"));
    QVERIFY(page.startsWith("%PDF"));
    QCOMPARE(page.count("/Type /Page\n"), 1);
    // Ink, boxes and codes make the page's content longer than the blank one's.
    QVERIFY2(page.size() > blank.size() + 200,
             qPrintable(QStringLiteral("%1 against %2").arg(page.size()).arg(blank.size())));
    // Scrolled away, the printed page is the same: printing takes no scroll offset.
    window.View().verticalScrollBar()->setValue(300);
    window.View().horizontalScrollBar()->setValue(200);
    const QByteArray scrolled =
        PrintToPdf(window.View(), Output.filePath(QStringLiteral("scrolled.pdf")));
    QCOMPARE(WithoutCreationDate(scrolled), WithoutCreationDate(page));
}

void PrintTest::previewShowsOnePage() {
    AppWindow window({Folder.Write(QStringLiteral("b.qins"), SmallSample(qins::QINS, 3))});
    int pages = 0;
    ModalWatcher watcher([&](QWidget& modal) {
        auto* preview = modal.findChild<QPrintPreviewWidget*>();
        preview->updatePreview();
        pages = preview->pageCount();
    });
    window.Command("ID_FILE_PRINT_PREVIEW").trigger();
    QCOMPARE(watcher.ClassName, QStringLiteral("QPrintPreviewDialog"));
    QCOMPARE(pages, 1);
}

void PrintTest::commandLinePrintEndsWithoutAWindow() {
    const QString path = Folder.Write(QStringLiteral("c.qins"), SmallSample(qins::QINS, 1));
    // A printer that does not exist, a file that cannot be opened: nothing printed, a failing
    // end, and no message box that nobody would close (the reasons go to standard error).
    const QStringList failing[] = {
        {QStringLiteral("--print-to"), QStringLiteral("no-such-printer"), path},
        {QStringLiteral("--print"), Folder.Path(QStringLiteral("gone.qinl"))},
    };
    for (const QStringList& arguments : failing) {
        CQINSViewApp app;
        ModalWatcher watcher;
        QVERIFY(!app.InitInstance(QStringList{QStringLiteral("qinsview")} + arguments));
        QCOMPARE(app.ExitCode(), 1);
        QVERIFY(!app.MainFrame().isVisible());
        QVERIFY2(!watcher.Seen(), qPrintable(watcher.Text));
    }
    {
        CQINSViewApp app;
        QVERIFY(!app.InitInstance({QStringLiteral("qinsview"), QStringLiteral("--print")}));
        QCOMPARE(app.ExitCode(), 2);
    }
}

void PrintTest::printToFileThatCannotBeWrittenLeavesNoFile() {
    AppWindow window({Folder.Write(QStringLiteral("d.qins"), SmallSample(qins::QINS, 1))});
    const QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("full.pdf"));
    QString said;
    QString detail;
    bool printed = true;
    {
        // Files may grow to a few hundred bytes only, as on a file system that is full; the
        // write fails instead of the process ending.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit small{300, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        ModalWatcher watcher;
        printed = PrintToPdf(window.View(), target).size() > 0;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        said = watcher.Text;
        detail = watcher.DetailText;
    }
    QVERIFY(!printed);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(said, QStringLiteral("Cannot print to the file."));
    QVERIFY2(detail.startsWith(target + QStringLiteral(": ")) && detail.size() > target.size() + 4,
             qPrintable(detail));
    // Nothing may replace a device: the box says so and the device stays.
    {
        ModalWatcher watcher;
        QVERIFY(PrintToPdf(window.View(), QStringLiteral("/dev/full")).isEmpty());
        QCOMPARE(watcher.DetailText, QStringLiteral("/dev/full: It is not a regular file."));
    }
    QVERIFY(QFileInfo(QStringLiteral("/dev/full")).isWritable());
}

QINS_APP_TEST_MAIN(PrintTest)
#include "PrintTest.moc"
