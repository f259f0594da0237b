#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace qins::apptest {

// A command-line tool run to its end (or for as long as a test waits for an event), for a test
// that checks what the window's decisions made of the files.
struct ToolProcess {
    bool Finished = false;
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

ToolProcess RunTool(const QString& program, const QStringList& arguments);

// The objects of JSON Lines output, empty lines left out.
QList<QJsonObject> JsonLines(const QByteArray& output);

} // namespace qins::apptest
