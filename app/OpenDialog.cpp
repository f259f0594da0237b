#include "app/OpenDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>

namespace {

const QString FilterText = QStringLiteral(" files (*.qins;*.qinl)");

// Qt reads the patterns of a filter as separated by blanks, so the ';' list of the shown text
// alone would match no file: the listing gets the two patterns one by one.
void ListBothKinds(QFileDialog& dialog) {
    if (auto* listing = dialog.findChild<QFileSystemModel*>()) {
        listing->setNameFilters({QStringLiteral("*.qins"), QStringLiteral("*.qinl")});
    }
}

} // namespace

std::optional<QString> RunSampleOpenDialog(QWidget* parent, const QString& folder) {
    // Qt's own dialog on every desktop, so that the filter below holds.
    QFileDialog dialog(parent, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilter(FilterText);
    ListBothKinds(dialog);
    // Picking the filter in the type box gives the listing the ';' list again, just before this.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog] { ListBothKinds(dialog); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}
