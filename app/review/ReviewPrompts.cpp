/*
 * Answers the review's questions with modal Qt dialogs. DialogPrompts fills a ReviewPrompts with
 * functions that look up the active window when they are called, ask there and turn the outcome
 * into a plain value; AskFlag and AskChoice build the two dialogs that Qt has no ready function
 * for. Cancelling gives none, or false for Confirm, so callers can tell it from an answer. Nothing
 * is kept between questions and no file is written here.
 */
#include "app/review/ReviewPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace {

std::optional<FlagAnswer> AskFlag(QWidget& parent) {
    QDialog dialog(&parent);
    dialog.setWindowTitle(QStringLiteral("Flag"));
    auto* layout = new QFormLayout(&dialog);
    auto* category = new QComboBox(&dialog);
    // The second text is the item's data, which is what the answer carries; the first is only
    // shown and can be reworded without changing what is recorded.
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
    // Escape and closing the window end here too, as a cancel.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FlagAnswer{category->currentData().toString(), note->text()};
}

std::optional<int> AskChoice(QWidget& parent, const QString& question, const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Review"), question, QMessageBox::Cancel,
                    &parent);
    std::vector<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::AcceptRole));
    // addButton with a text makes a QPushButton, so the cast holds. The first choice answers to
    // Enter; with no choices only Cancel is left.
    if (!buttons.empty())
        box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    box.exec();
    // The clicked button is compared by pointer, since exec's return value does not identify added
    // buttons. The index found is the choice's place in choices, even when two have the same text;
    // Cancel and Escape match none.
    for (std::size_t k = 0; k < buttons.size(); ++k)
        if (box.clickedButton() == buttons[k])
            return static_cast<int>(k);
    return std::nullopt;
}

} // namespace

ReviewPrompts DialogPrompts(QWidget& frame) {
    // Asked over the window the user works in: a gallery keeps the focus and stays in front.
    const auto over = [&frame]() -> QWidget& {
        // Null when no window of the application is active; the frame then serves as parent.
        QWidget* active = QApplication::activeWindow();
        return active != nullptr ? *active : frame;
    };
    // Each function holds a copy of over, which refers to the frame: the frame must outlive the
    // prompts.
    ReviewPrompts prompts;
    prompts.ReviewPath = [over](const QString& offered) -> std::optional<QString> {
        // A save dialog, so that a file not there yet can be named. An existing one may be picked
        // too, without a question about replacing it, as only the path is returned.
        const QString path = QFileDialog::getSaveFileName(
            &over(), QStringLiteral("Start a review file"), offered,
            QStringLiteral("Review files (*.jsonl)"), nullptr, QFileDialog::DontConfirmOverwrite);
        return path.isEmpty() ? std::nullopt : std::optional(path);
    };
    prompts.Code = [over](const QString& current) -> std::optional<QString> {
        bool accepted = false;
        const QString typed = QInputDialog::getText(
            &over(), QStringLiteral("Relabel"),
            QStringLiteral("The character's code is %1. Type its character, or four hex digits:")
                .arg(current),
            QLineEdit::Normal, QString(), &accepted);
        // An empty text that was accepted is returned as an empty string, not as none; the caller
        // has to deal with it.
        return accepted ? std::optional(typed) : std::nullopt;
    };
    prompts.Flag = [over] { return AskFlag(over()); };
    prompts.Confirm = [over](const QString& question) {
        // Only Yes goes on; closing the dialog counts as Cancel.
        return QMessageBox::question(&over(), QStringLiteral("Re-cut"), question,
                                     QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Yes;
    };
    prompts.Choose = [over](const QString& question, const QStringList& choices) {
        return AskChoice(over(), question, choices);
    };
    prompts.Tell = [over](const QString& why) {
        QMessageBox::warning(&over(), QStringLiteral("Review"), why);
    };
    return prompts;
}
