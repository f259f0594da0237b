#pragma once

#include <QString>
#include <QStringList>

class QDockWidget;
class QLabel;
class QTreeWidget;

// Lays out a dock that lists rows: the list, one row a line with these columns, above a line
// of status. The dock, the list and the status are named name + "Dock", "List" and "Status",
// for the window's saved layout and for tests.
void SetListDockContent(QDockWidget& dock, const QString& name, QTreeWidget& rows,
                        const QStringList& columns, QLabel& status);
