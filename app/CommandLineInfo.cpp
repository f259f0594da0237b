/*
 * Parses the raw argument bytes into a CommandLineInfo. Arguments are decoded for Qt's parser,
 * with markers in place of those that would lose bytes; after parsing, bytesOf turns the chosen
 * values back into bytes. Help and version are answered before the files are checked, and errors
 * return early.
 */
#include "app/CommandLineInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>

namespace {

// The parser works on text. An argument whose bytes do not decode (a file name that is not
// UTF-8) stands in it as a marker of its place, so that its own bytes can be taken back.
QString Marker(qsizetype index) {
    // U+FDD0 is a Unicode noncharacter, not expected in real text. Argument 3 becomes that
    // character followed by "3".
    return QChar(0xFDD0) + QString::number(index);
}

} // namespace

CommandLineInfo ParseCommandLine(const QByteArrayList& arguments) {
    QCommandLineParser parser;
    // Qt's own help option would also offer --help-all with Qt's options, which the window
    // does not take.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays help on commandline options."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Print the file's first page and end."));
    const QCommandLineOption printTo(
        QStringLiteral("print-to"),
        QStringLiteral("Print the file's first page on PRINTER and end."),
        QStringLiteral("PRINTER"));
    const QCommandLineOption review(
        QStringLiteral("review"),
        QStringLiteral("Keep the decisions made in the window in the review file FILE (JSON "
                       "Lines; made by the first decision when missing)."),
        QStringLiteral("FILE"));
    parser.addOption(print);
    parser.addOption(printTo);
    parser.addOption(review);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A sample file (.qins or .qinl) to show."),
                                 QStringLiteral("[file]"));

    QStringList texts;
    QSet<QString> markers;
    bool optionsEnded = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QByteArray& bytes = arguments[index];
        QString text = QFile::decodeName(bytes);
        // An option that does not decode is unknown whatever its bytes: it keeps its text for
        // the error.
        if (index > 0 && QFile::encodeName(text) != bytes &&
            (optionsEnded || !bytes.startsWith('-'))) {
            text = Marker(index);
            markers.insert(text);
        }
        // After "--" even a name starting with "-" is a file, so from then on it may get a marker
        // too.
        optionsEnded = optionsEnded || (index > 0 && bytes == "--");
        texts << text;
    }
    const auto bytesOf = [&](const QString& text) {
        // mid(1) drops the leading character and leaves the index: the marker for argument 3 gives
        // back arguments[3]. Other texts are simply encoded again.
        return markers.contains(text) ? arguments[text.mid(1).toInt()] : QFile::encodeName(text);
    };

    CommandLineInfo info;
    // helpText() takes the program's name from the application object, so without one Usage stays
    // empty. It is filled before parsing so that error results carry it too.
    if (QCoreApplication::instance() != nullptr) {
        info.Usage = parser.helpText();
    }
    if (!parser.parse(texts)) {
        info.Error = parser.errorText();
        return info;
    }
    // Comes before the file checks, so "--help a b" shows help instead of complaining about two
    // files.
    if (parser.isSet(help)) {
        info.Shell = CommandLineInfo::Command::ShowHelp;
        return info;
    }
    if (parser.isSet(version)) {
        info.Shell = CommandLineInfo::Command::ShowVersion;
        return info;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        info.Error = QStringLiteral("Name one file at most.");
        return info;
    }
    if (!files.isEmpty()) {
        info.FileName = bytesOf(files.constFirst());
    }
    // Independent of Shell: with --review alone the window still starts empty, as FileNew.
    if (parser.isSet(review)) {
        info.ReviewFile = bytesOf(parser.value(review));
    }
    if (parser.isSet(printTo)) {
        info.Shell = CommandLineInfo::Command::FilePrintTo;
        // The printer's name is needed as text, so a marker goes back to its bytes first and is
        // then decoded.
        info.PrinterName = QFile::decodeName(bytesOf(parser.value(printTo)));
    } else if (parser.isSet(print)) {
        info.Shell = CommandLineInfo::Command::FilePrint;
    } else if (!info.FileName.isEmpty()) {
        info.Shell = CommandLineInfo::Command::FileOpen;
    }
    // "--print" without a file ends here with Shell already FilePrint, so callers must test Error
    // before Shell.
    if (info.Shell != CommandLineInfo::Command::FileOpen &&
        info.Shell != CommandLineInfo::Command::FileNew && info.FileName.isEmpty()) {
        info.Error = QStringLiteral("Name the file to print.");
    }
    return info;
}

// Both values are static in Qt and are set by CQINSViewApp::NameProgram, which must run first; no
// application object is needed.
QString VersionText() {
    return QCoreApplication::applicationName() + QLatin1Char(' ') +
           QCoreApplication::applicationVersion();
}
