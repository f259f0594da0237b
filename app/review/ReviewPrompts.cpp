#include "app/review/ReviewPrompts.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

std::optional<FlagAnswer> AskFlag(QWidget& parent) {
    QDialog dialog(&parent);
    dialog.setWindowTitle(QStringLiteral("Flag"));
    auto* layout = new QFormLayout(&dialog);
    auto* category = new QComboBox(&dialog);
    category->addItem(QStringLiteral("Wrong code"), QStringLiteral("wrong-code"));
    category->addItem(QStringLiteral("Wrong cut"), QStringLiteral("wrong-cut"));
    category->addItem(QStringLiteral("Bad writing"), QStringLiteral("bad-writing"));
    category->addItem(QStringLiteral("Other"), QStringLiteral("other"));
    auto* note = new QLineEdit(&dialog);
    layout->addRow(QStringLiteral("&Category:"), category);
    layout->addRow(QStringLiteral("&Note:"), note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FlagAnswer{category->currentData().toString(), note->text()};
}

} // namespace

ReviewPrompts DialogPrompts(QWidget& parent) {
    ReviewPrompts prompts;
    prompts.ReviewPath = [&parent](const QString& offered) -> std::optional<QString> {
        const QString path = QFileDialog::getSaveFileName(
            &parent, QStringLiteral("Start a review file"), offered,
            QStringLiteral("Review files (*.jsonl)"), nullptr, QFileDialog::DontConfirmOverwrite);
        return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    prompts.Code = [&parent](const QString& current) -> std::optional<QString> {
        bool accepted = false;
        const QString typed = QInputDialog::getText(
            &parent, QStringLiteral("Relabel"),
            QStringLiteral("The character's code is %1. Type its character, or four hex digits:")
                .arg(current),
            QLineEdit::Normal, QString(), &accepted);
        return accepted ? std::optional(typed) : std::nullopt;
    };
    prompts.Flag = [&parent] { return AskFlag(parent); };
    prompts.DeleteEmpty = [&parent](const QString& question) {
        return QMessageBox::question(&parent, QStringLiteral("Re-cut"), question,
                                     QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
    };
    prompts.Tell = [&parent](const QString& why) {
        QMessageBox::warning(&parent, QStringLiteral("Review"), why);
    };
    return prompts;
}
