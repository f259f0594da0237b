/*
 * Turns the menu and key tables into a map from command id to QAction, which the rest of the
 * window reaches by id. The constructor makes the actions through Make, disabled. Bind then looks
 * one up, attaches a handler and enables it, so construction has to be complete before any
 * binding.
 */
#include "app/window/CommandActions.h"

#include "app/window/ResourceText.h"
#include "res/AcceleratorResource.h"
#include "res/MenuResource.h"
#include "res/ResourceIds.h"

#include <QAction>

using namespace qins::res;

CommandActions::CommandActions(QObject& owner) : Owner(owner) {
    for (const MenuPopup& popup : MainMenu()) {
        for (const MenuItem& item : popup.Items) {
            if (item.Id != ID_SEPARATOR) {
                Make(item.Id, QString::fromUtf8(item.Text));
            }
        }
    }
    // Slot ids are consecutive; entry 1 gives ID_FILE_MRU_FILE1 + 1, so the first slot is not made
    // here.
    for (int entry = 1; entry < RecentFileCount; ++entry) {
        Make(ID_FILE_MRU_FILE1 + entry, QString());
    }
    // Commands that only a key sends (F6, Shift+F6).
    for (const Accelerator& accelerator : MainAccelerators()) {
        // A command with both a menu item and a key must keep its one action: emplace would not
        // replace the entry, leaving the second QAction unreachable.
        if (Find(accelerator.Id) == nullptr) {
            Make(accelerator.Id, QString());
        }
    }
}

QAction* CommandActions::Find(int id) const {
    const auto found = Actions.find(id);
    return found == Actions.end() ? nullptr : found->second;
}

void CommandActions::Bind(int id, std::function<void()> handler) {
    QAction* action = Find(id);
    // A recent-file slot is enabled by what it shows (CMainFrame::ShowRecentFiles), not here.
    if (id < ID_FILE_MRU_FILE1 || id >= ID_FILE_MRU_FILE1 + RecentFileCount) {
        action->setEnabled(true);
    }
    // Owner as context ends the connection with it. Binding an id twice adds a handler, and both
    // run.
    QObject::connect(action, &QAction::triggered, &Owner, std::move(handler));
}

QAction* CommandActions::Make(int id, const QString& text) {
    auto* action = new QAction(text, &Owner);
    action->setObjectName(QString::fromLatin1(CommandName(id)));
    action->setStatusTip(CommandPrompt(id));
    const QString toolTip = CommandToolTip(id);
    if (!toolTip.isEmpty()) {
        action->setToolTip(toolTip);
    }
    action->setEnabled(false);
    Actions.emplace(id, action);
    return action;
}
