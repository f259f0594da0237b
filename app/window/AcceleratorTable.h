#pragma once

#include <QObject>
#include <QStringList>

class CommandActions;
class QWidget;

// The accelerator table on the frame. Key entries become window-wide shortcuts; typed-character
// entries match the text a key press types into any widget of the frame, so "-" comes from
// either minus key and "=" from whichever key types it on the layout in use; "+" and Ctrl with
// "+", "=" or "-" zoom too, as in other viewers. An accelerator
// of a disabled command takes the key and does nothing.
class AcceleratorTable : public QObject {
public:
    AcceleratorTable(QWidget& frame, const CommandActions& commands);

    // The keys that send a command, as Help > Keyboard shortcuts writes them.
    static QStringList KeysOf(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Send(int id) const;

    QWidget& Frame;
    const CommandActions& Commands;
};
