/*
 * Runs a command-line tool for a test, gathering its exit code and both output streams, and splits
 * JSON Lines output into objects.
 */
#include "tests/app/support/ToolProcess.h"

#include "tests/app/support/EventWait.h"

#include <QJsonDocument>
#include <QProcess>

namespace qins::apptest {

ToolProcess RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    ToolProcess run;
    // False on a timeout and also when the program could not be started.
    run.Finished = process.waitForFinished(EventWaitMs);
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// A line that is not a JSON object still yields an entry, an empty one.
QList<QJsonObject> JsonLines(const QByteArray& output) {
    QList<QJsonObject> objects;
    for (const QByteArray& line : output.split('\n'))
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

} // namespace qins::apptest
