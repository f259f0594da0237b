#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

class QLabel;
class QStatusBar;

// The status bar's four panes: the message pane, stretching, with the idle text or the prompt
// of the item under the pointer; then "CAP", "NUM" and "SCRL", each showing its text only
// while its lock is on. After them, two panes of the view: the scale as a percentage and the
// page's place in its file.
class StatusBarPanes : public QObject {
public:
    explicit StatusBarPanes(QStatusBar& bar);

    // A prompt from a menu item or a toolbar button; an empty one means nothing is pointed at,
    // unless a menu is open (its item has no prompt).
    void ShowPrompt(const QString& prompt);
    void ShowIdle();
    // The idle text: "Ready", or what is wrong with the page shown.
    void SetPageStatus(const QString& status);
    void RefreshLocks();
    // "150 %", and "Page 3 of 12" (or "Page 3" while the count is not known; nothing while no
    // page is shown).
    void ShowViewState(double scale, std::int32_t page, std::optional<std::int32_t> pages);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString IdleText() const;

    QLabel* MessagePane;
    QLabel* CapsPane;
    QLabel* NumPane;
    QLabel* ScrollPane;
    QLabel* ScalePane;
    QLabel* PagePane;
    QString PageStatus;
    bool Idle = true;
};
