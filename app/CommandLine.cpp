/*
 * Parses the arguments as text into a CommandLineInfo, leaving early with Error set when they make
 * no sense. Shell may already be set when Error is, so Error has to be tested first.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

CommandLineInfo ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Print the file's first page and end."));
    const QCommandLineOption printTo(
        QStringLiteral("print-to"),
        QStringLiteral("Print the file's first page on PRINTER and end."),
        QStringLiteral("PRINTER"));
    parser.addOption(print);
    parser.addOption(printTo);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A sample file to show."));

    CommandLineInfo info;
    if (!parser.parse(arguments)) {
        info.Error = parser.errorText();
        return info;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        info.Error = QStringLiteral("Name one file at most.");
        return info;
    }
    // Without a file, value(0) gives an empty string, and Shell keeps its FileNew default.
    info.FileName = files.value(0);
    // Tested first, so --print-to wins when --print is given as well.
    if (parser.isSet(printTo)) {
        info.Shell = CommandLineInfo::Command::FilePrintTo;
        info.PrinterName = parser.value(printTo);
    } else if (parser.isSet(print)) {
        info.Shell = CommandLineInfo::Command::FilePrint;
    } else if (!info.FileName.isEmpty()) {
        info.Shell = CommandLineInfo::Command::FileOpen;
    }
    // Reached with "--print" alone: Shell is FilePrint but there is no file.
    if (info.Shell != CommandLineInfo::Command::FileOpen &&
        info.Shell != CommandLineInfo::Command::FileNew && info.FileName.isEmpty()) {
        info.Error = QStringLiteral("Name the file to print.");
    }
    return info;
}
