#include "app/window/OpenDialog.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>

namespace {

// Qt's own provider guesses each listed file's type from its content, which opens every file
// of the folder as it is listed: in a folder of 100,000 samples the dialog stops answering for
// seconds; even guessing from the name alone tries every known pattern on every file. The
// listing holds sample files and folders only, so the plain file and folder icons tell all,
// and the type column names the extension. The two icons are looked up in the theme once:
// each lookup searches the theme's folders.
class PlainIconProvider : public QFileIconProvider {
public:
    PlainIconProvider()
        : FileIcon(QFileIconProvider::icon(File)), FolderIcon(QFileIconProvider::icon(Folder)) {}

    QIcon icon(const QFileInfo& info) const override {
        return info.isDir() ? FolderIcon : FileIcon;
    }
    using QFileIconProvider::icon;

    QString type(const QFileInfo& info) const override {
        if (!info.isFile()) {
            return QFileIconProvider::type(info);
        }
        return info.suffix().isEmpty() ? QStringLiteral("File")
                                       : QStringLiteral("%1 File").arg(info.suffix());
    }

private:
    QIcon FileIcon;
    QIcon FolderIcon;
};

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
    PlainIconProvider icons;
    dialog.setIconProvider(&icons);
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
