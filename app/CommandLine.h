#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: a new, empty window; the window opened on a file; or a file
// printed (to the default printer, or to a named one) without showing the window.
struct CommandLineInfo {
    enum class Command { FileNew, FileOpen, FilePrint, FilePrintTo };
    Command Shell = Command::FileNew;
    QString FileName;
    QString PrinterName;
    // Why the command line cannot be carried out; empty when it can.
    QString Error;
};

// Reads "qinsview [PATH]", "qinsview --print PATH" and "qinsview --print-to PRINTER PATH"
// (arguments as QCoreApplication gives them, the program first).
CommandLineInfo ParseCommandLine(const QStringList& arguments);
