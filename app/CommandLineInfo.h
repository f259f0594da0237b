#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// What the command line asks for: a new, empty window; the window opened on a file; a file
// printed (to the default printer, or to a named one) without showing the window; or the
// program's help or version.
struct CommandLineInfo {
    enum class Command { FileNew, FileOpen, FilePrint, FilePrintTo, ShowHelp, ShowVersion };
    Command Shell = Command::FileNew;
    // The file's path as the command line gave its bytes: names need not be valid UTF-8.
    QByteArray FileName;
    QString PrinterName;
    // The review file the window's decisions go to (--review FILE), as its bytes; empty: none.
    QByteArray ReviewFile;
    // Why the command line cannot be carried out; empty when it can.
    QString Error;
    // The options and arguments, for --help and after an error.
    QString Usage;

    bool Prints() const { return Shell == Command::FilePrint || Shell == Command::FilePrintTo; }

    // Help, version and a command line that cannot be carried out are answered without a window.
    bool NeedsNoWindow() const {
        return !Error.isEmpty() || Shell == Command::ShowHelp || Shell == Command::ShowVersion;
    }
};

// Reads "qinsview [--review FILE] [PATH]", "qinsview --print PATH", "qinsview --print-to PRINTER
// PATH",
// "--help" and "--version" (the arguments as the program got their bytes, the program first;
// "--" ends the options). The help text needs a QCoreApplication.
CommandLineInfo ParseCommandLine(const QByteArrayList& arguments);

// The version line: the program's name and its version.
QString VersionText();
