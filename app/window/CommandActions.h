#pragma once

#include <QObject>
#include <functional>
#include <map>

class QAction;

// One QAction per command id, made from the menu and string tables: its text, its status-bar
// prompt, its tooltip and its objectName (the command's name). An action starts disabled and
// is enabled when a handler is bound to it, so a command that nothing answers shows greyed. A
// recent-file slot is enabled only while it shows a file, whether bound before or after.
class CommandActions {
public:
    explicit CommandActions(QObject& owner);

    // The command's action; null for an id that is no command.
    QAction* Find(int id) const;
    void Bind(int id, std::function<void()> handler);

private:
    QAction* Make(int id, const QString& text);

    QObject& Owner;
    std::map<int, QAction*> Actions;
};
