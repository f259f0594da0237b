/*
 * Builds the content of a dock around a list and a status label that the caller made, naming the
 * widgets from one common stem.
 */
#include "app/window/ListDockContent.h"

#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

void SetListDockContent(QDockWidget& dock, const QString& name, QTreeWidget& rows,
                        const QStringList& columns, QLabel& status) {
    dock.setObjectName(name + QStringLiteral("Dock"));
    rows.setObjectName(name + QStringLiteral("List"));
    rows.setRootIsDecorated(false);
    rows.setUniformRowHeights(true);
    rows.setAllColumnsShowFocus(true);
    rows.setHeaderLabels(columns);
    rows.header()->setStretchLastSection(true);
    status.setObjectName(name + QStringLiteral("Status"));
    status.setWordWrap(true);
    auto* content = new QWidget(&dock);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    // Adding them makes both widgets children of content, which the dock owns. Stretch 1 gives the
    // list the spare height.
    layout->addWidget(&rows, 1);
    layout->addWidget(&status);
    dock.setWidget(content);
}
