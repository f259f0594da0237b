// The command line: what it asks for, help, version and errors without a window, printing
// that reports on standard error and never waits, no display, and file names as bytes.

#include "app/CommandLineInfo.h"

#include "app/CQINSViewApp.h"
#include "app/window/CMainFrame.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/EventWait.h"
#include "tests/app/support/SampleFolder.h"
#include "version/Version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using qins::apptest::EventWaitMs;
using qins::apptest::SmallSample;
using Command = CommandLineInfo::Command;

namespace {

struct Run {
    int Exit = -1;
    QString Out;
    QString Err;
};

// The program itself, as a script would run it, ended after ten seconds if it waits.
Run RunProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QINSVIEW_PROGRAM), arguments);
    // Also false when the program could not be started, so that case ends as 124 too.
    if (!program.waitForFinished(EventWaitMs)) {
        program.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        program.waitForFinished();
        return {124, {}, {}};
    }
    // After a crash exitCode() means nothing, so a fixed value takes its place. Both streams are
    // read as text in the local encoding.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : 128,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

// Adds to the environment of the test instead of starting from an empty one, so search paths and
// the like still reach the program. The offscreen platform lets it run without a display.
QProcessEnvironment Offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace

// Works at three levels: the parser called directly, the built program run as a child process for
// its exit code and streams, and the application object started inside the test.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void readsWhatTheCommandLineAsks();
    void helpVersionAndErrorsNeedNoWindow();
    void commandLinePrintFailsOnStandardErrorWithoutWaiting();
    void noDisplayIsSaidAndEndsWithTwoOrOneForPrinting();
    void fileNameThatIsNotUtf8Opens();

private:
    qins::apptest::SampleFolder Folder;
};

void CommandLineTest::readsWhatTheCommandLineAsks() {
    struct Case {
        QByteArrayList arguments;
        Command shell;
        QByteArray file;
        QString printer;
        bool error;
        // Has a default so that the rows without --review can leave it out.
        QByteArray review = {};
    };
    // The bytes 0xFF and 0xFE do not occur in valid UTF-8. Such a name would not survive a trip
    // through QString, which is why file names are compared as bytes.
    const QByteArray odd("a\xff\xfe.qins");
    // A lone -x.qins is taken for an unknown option and is an error, while after -- it is a file
    // name. Of the rows with an error, --print without a file is the one that keeps its own
    // command; the rest stay at FileNew. Help wins even when a file follows it.
    const Case cases[] = {
        {{}, Command::FileNew, {}, {}, false},
        {{"x.qins"}, Command::FileOpen, "x.qins", {}, false},
        {{odd}, Command::FileOpen, odd, {}, false},
        {{"--", "-x.qins"}, Command::FileOpen, "-x.qins", {}, false},
        {{"--", odd}, Command::FileOpen, odd, {}, false},
        {{"--print", "x.qins"}, Command::FilePrint, "x.qins", {}, false},
        {{"--print-to", "P 1", odd}, Command::FilePrintTo, odd, QStringLiteral("P 1"), false},
        {{"--help"}, Command::ShowHelp, {}, {}, false},
        {{"-h", "x.qins"}, Command::ShowHelp, {}, {}, false},
        {{"--version"}, Command::ShowVersion, {}, {}, false},
        {{"--bogus"}, Command::FileNew, {}, {}, true},
        {{"-x.qins"}, Command::FileNew, {}, {}, true},
        {{"--print"}, Command::FilePrint, {}, {}, true},
        {{"a.qins", "b.qins"}, Command::FileNew, {}, {}, true},
        {{"--review", odd, "x.qins"}, Command::FileOpen, "x.qins", {}, false, odd},
        {{"--review", "r.jsonl"}, Command::FileNew, {}, {}, false, "r.jsonl"},
        {{"--review"}, Command::FileNew, {}, {}, true},
    };
    for (const Case& c : cases) {
        // The program's name goes first, as in argv, because the parser expects the arguments
        // after it.
        const CommandLineInfo info = ParseCommandLine(QByteArrayList{"qinsview"} + c.arguments);
        const QByteArray shown = c.arguments.join(' ');
        QVERIFY2(info.Shell == c.shell, shown.constData());
        QCOMPARE(info.FileName, c.file);
        QCOMPARE(info.PrinterName, c.printer);
        QCOMPARE(info.ReviewFile, c.review);
        // Passes when exactly one side is true: a message must be there if an error is expected,
        // and must be empty otherwise.
        QVERIFY2(info.Error.isEmpty() != c.error, shown.constData());
        // An error is enough by itself: --print without a file needs no window although its
        // command is FilePrint.
        QCOMPARE(info.NeedsNoWindow(),
                 c.error || c.shell == Command::ShowHelp || c.shell == Command::ShowVersion);
    }
}

void CommandLineTest::helpVersionAndErrorsNeedNoWindow() {
    // No display at all: these must answer all the same.
    QProcessEnvironment none = QProcessEnvironment::systemEnvironment();
    none.remove(QStringLiteral("DISPLAY"));
    none.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Asks for the X11 platform after both display variables are gone, so creating the GUI
    // application would fail. An answer therefore shows that it was given before that point.
    none.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    const Run help = RunProgram({QStringLiteral("--help")}, none);
    QCOMPARE(help.Exit, 0);
    for (const char* part : {"Usage: ", "[options] [file]", "--print ", "--print-to <PRINTER>",
                             "--review <FILE>", "-h, --help", "-v, --version", "file "}) {
        QVERIFY2(help.Out.contains(QLatin1String(part)), qPrintable(part + help.Out));
    }
    // Help that was asked for belongs on standard output; the usage after an error goes to
    // standard error, as checked below.
    QVERIFY(help.Err.isEmpty());

    const Run version = RunProgram({QStringLiteral("--version")}, none);
    QCOMPARE(version.Exit, 0);
    // Compares the whole output, so nothing may be printed beside this one line.
    QCOMPARE(version.Out, QStringLiteral("QINSView %1\n").arg(QLatin1String(qins::ProgramVersion)));

    // Qt itself would take -platform out of the arguments when the application object is built.
    // Its refusal here shows that the program's own parser sees the arguments first.
    for (const QStringList& wrong :
         {QStringList{QStringLiteral("--bogus")},
          QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")},
          QStringList{QStringLiteral("a.qins"), QStringLiteral("b.qins")}}) {
        const Run refused = RunProgram(wrong, none);
        QCOMPARE(refused.Exit, 2);
        QVERIFY(refused.Out.isEmpty());
        QVERIFY2(refused.Err.startsWith(QStringLiteral("qinsview: ")), qPrintable(refused.Err));
        // The line break in front means that the usage starts on its own line, after the message.
        QVERIFY2(refused.Err.contains(QStringLiteral("\nUsage: ")), qPrintable(refused.Err));
    }
}

void CommandLineTest::commandLinePrintFailsOnStandardErrorWithoutWaiting() {
    const QString sample = Folder.Write(QStringLiteral("p.qins"), SmallSample(qins::QINS, 1));
    const QString missing = Folder.Path(QStringLiteral("missing.qins"));
    struct Case {
        QStringList arguments;
        // Every part has to occur somewhere in the error text; their order and the words between
        // them are left open.
        QStringList said;
    };
    // The last row has neither the printer nor the file, and the message about the file is the one
    // required.
    const Case cases[] = {
        {{QStringLiteral("--print-to"), QStringLiteral("NOPRINTER"), sample},
         {sample, QStringLiteral("\"NOPRINTER\""), QStringLiteral("no such printer")}},
        {{QStringLiteral("--print"), missing},
         {missing, QStringLiteral("Cannot open the QINS file"), QStringLiteral("No such file")}},
        {{QStringLiteral("--print-to"), QStringLiteral("NOPRINTER"), missing},
         {missing, QStringLiteral("Cannot open the QINS file")}},
    };
    for (const Case& c : cases) {
        // Runs with a working platform, so the failure comes from the printer or the file and not
        // from a missing display.
        const Run run = RunProgram(c.arguments, Offscreen());
        // 1 means that printing failed; a command line that cannot be understood ends with 2.
        QCOMPARE(run.Exit, 1);
        QVERIFY(run.Out.isEmpty());
        for (const QString& part : c.said) {
            QVERIFY2(run.Err.contains(part), qPrintable(part + QStringLiteral(" in ") + run.Err));
        }
    }
}

void CommandLineTest::noDisplayIsSaidAndEndsWithTwoOrOneForPrinting() {
    QProcessEnvironment none = QProcessEnvironment::systemEnvironment();
    none.remove(QStringLiteral("DISPLAY"));
    none.remove(QStringLiteral("WAYLAND_DISPLAY"));
    none.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const Run run = RunProgram({}, none);
    // With no arguments the program wants to show its window, so the missing display is an error
    // of starting, with 2.
    QCOMPARE(run.Exit, 2);
    QVERIFY2(run.Err.contains(QStringLiteral("qinsview: a display is needed to show")),
             qPrintable(run.Err));
    // Printing that cannot be done ends as printing that fails, with 1.
    const Run print = RunProgram({QStringLiteral("--print"), QStringLiteral("any.qins")}, none);
    QCOMPARE(print.Exit, 1);
    QVERIFY2(print.Err.contains(QStringLiteral("qinsview: a display is needed to print")),
             qPrintable(print.Err));
}

void CommandLineTest::fileNameThatIsNotUtf8Opens() {
    const QTemporaryDir folder;
    // Only the folder's path goes through encodeName; the odd bytes are added afterwards, because
    // a QString could not hold them unchanged.
    const QByteArray name = QFile::encodeName(folder.path()) + "/a\xff\xfe.qins";
    qins::fixture::WriteFile(name.toStdString(), qins::fixture::Encode(SmallSample(qins::QINS, 2)));
    CQINSViewApp app;
    QVERIFY(app.InitInstance(ParseCommandLine({"qinsview", name})));
    // Checks the part of the title after the file's name, since how the undecodable bytes are
    // displayed is not settled here. Page 1 being shown proves that the file was found under its
    // exact bytes.
    QVERIFY2(app.MainFrame().windowTitle().contains(QStringLiteral("P1-Page1 - File: 1/1")),
             qPrintable(app.MainFrame().windowTitle()));
}

QINS_APP_TEST_MAIN(CommandLineTest)
#include "CommandLineInfoTest.moc"
