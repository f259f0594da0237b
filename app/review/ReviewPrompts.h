#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

// A flag's category and note, as the reviewer gives them.
struct FlagAnswer {
    QString Category; // wrong-code, wrong-cut, bad-writing or other
    QString Note;
};

// What the review asks its user, in dialogs over the window; tests put their own answers in.
struct ReviewPrompts {
    // Where to start the review file, offered the default; none when cancelled.
    std::function<std::optional<QString>(const QString& offered)> ReviewPath;
    // The new code of a character as typed (the character, or four hex digits), offered the
    // code it has; none when cancelled.
    std::function<std::optional<QString>(const QString& current)> Code;
    std::function<std::optional<FlagAnswer>()> Flag;
    // Whether to go on with a decision that asks first (a split, deleting a character a re-cut
    // leaves with no stroke); else it is cancelled.
    std::function<bool(const QString& question)> Confirm;
    // One of the choices (its index), or none when cancelled.
    std::function<std::optional<int>(const QString& question, const QStringList& choices)> Choose;
    // What the user must know: why a decision was refused, what is wrong with a review file.
    std::function<void(const QString& why)> Tell;
};

// The prompts as dialogs over the window that is active (a gallery that asks keeps the focus),
// else over parent.
ReviewPrompts DialogPrompts(QWidget& frame);
