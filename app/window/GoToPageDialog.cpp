/*
 * Asks for a page number in a modal integer box and returns it only on acceptance.
 */
#include "app/window/GoToPageDialog.h"

#include <QInputDialog>

std::optional<int> AskPageNumber(QWidget* parent, int current, int last) {
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("GoToPageDialog"));
    dialog.setWindowTitle(QStringLiteral("Go to page"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setLabelText(QStringLiteral("Page (1 to %1):").arg(last));
    // The range goes in before the value, which is clamped to whatever range is in force.
    dialog.setIntRange(1, last);
    dialog.setIntValue(current);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.intValue();
}
