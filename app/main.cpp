#include "app/CQINSViewApp.h"
#include "app/CommandLineInfo.h"
#include "platform/RuntimeFolder.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler QtMessages = nullptr;
bool Printing = false;

// Qt ends the program with a fatal message (and a core dump) when it reaches no display. Say
// what is needed instead, and end as for a command line that cannot be carried out, or, for
// --print, as printing that fails ends.
void EndWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "qinsview: a display is needed to %s (none could be reached: check DISPLAY "
                     "or WAYLAND_DISPLAY)\n",
                     Printing ? "print" : "show the window");
        std::_Exit(Printing ? 1 : 2);
    }
    // Its note that the platform plugin would not load only hides the reason given before it.
    if (QLatin1String(context.category) != QLatin1String("qt.qpa.plugin")) {
        QtMessages(type, context, message);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    qins::UsePrivateRuntimeFolder();
    CQINSViewApp::NameProgram();
    // The arguments as bytes: Qt's own list decodes them, and a file name need not be UTF-8.
    QByteArrayList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments << QByteArray(argv[index]);
    }
    const CommandLineInfo info = ParseCommandLine(arguments);
    if (info.NeedsNoWindow()) {
        // Help, version and errors need no display; the help text needs an application object.
        const QCoreApplication core(argc, argv);
        return *CQINSViewApp::AnswerWithoutWindow(ParseCommandLine(arguments));
    }

    // Qt sees the program's name only: the arguments are ours, "--" and file names included.
    int qtArgc = 1;
    Printing = info.Prints();
    QtMessages = qInstallMessageHandler(EndWithoutDisplay);
    QApplication qt(qtArgc, argv);
    qInstallMessageHandler(QtMessages);
    CQINSViewApp app;
    if (!app.InitInstance(info)) {
        return app.ExitCode();
    }
    return QApplication::exec();
}
