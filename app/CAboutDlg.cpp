#include "app/CAboutDlg.h"

#include "app/window/AppIcon.h"
#include "res/AboutBoxResource.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRect>

using namespace qins::res;

namespace {

// Dialog units of the dialog's font: a quarter of its average character width across and an
// eighth of its height down, the average taken over the Latin letters.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        BaseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
        BaseY = metrics.height();
    }
    QRect ToPixels(int x, int y, int width, int height) const {
        return {x * BaseX / 4, y * BaseY / 8, width * BaseX / 4, height * BaseY / 8};
    }

private:
    int BaseX;
    int BaseY;
};

constexpr int IconSize = 32;

const QString BrowsingKeysText =
    QStringLiteral("Down and Up: next and previous page. Page Down and Page Up: next and "
                   "previous file of the folder.");
constexpr int BrowsingKeysHeight = 18; // two lines, in dialog units

QWidget* MakeControl(const DialogControl& control, QDialog& dialog) {
    const QString text = QString::fromUtf8(control.Text);
    switch (control.Kind) {
    case ControlKind::Icon: {
        auto* icon = new QLabel(&dialog);
        icon->setPixmap(AppIcon().pixmap(IconSize, IconSize));
        return icon;
    }
    case ControlKind::Text: {
        auto* label = new QLabel(text, &dialog);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::DefaultButton:
        break;
    }
    auto* button = new QPushButton(text, &dialog);
    button->setObjectName(QStringLiteral("IDOK"));
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    return button;
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    const DialogTemplate& layout = AboutBox();
    setObjectName(QStringLiteral("IDD_ABOUTBOX"));
    setWindowTitle(QString::fromUtf8(layout.Caption));
    setModal(true);
    QFont dialogFont = font();
    dialogFont.setPointSize(layout.FontPoints);
    setFont(dialogFont);
    const DialogUnits units(dialogFont);

    for (const DialogControl& control : layout.Controls) {
        QRect place = units.ToPixels(control.X, control.Y, control.Width, control.Height);
        QWidget* widget = MakeControl(control, *this);
        if (control.Kind == ControlKind::Icon) {
            // An icon control takes the size of its icon, as on the system the layout comes from.
            place.setSize(QSize(IconSize, IconSize));
        }
        widget->setGeometry(place);
    }
    // Beside the box's own lines, under them: how to browse.
    auto* keys = new QLabel(BrowsingKeysText, this);
    keys->setObjectName(QStringLiteral("BrowsingKeys"));
    keys->setTextFormat(Qt::PlainText);
    keys->setWordWrap(true);
    keys->setGeometry(units.ToPixels(40, 40, 188, BrowsingKeysHeight));
    const QRect box = units.ToPixels(0, 0, layout.Width, layout.Height + BrowsingKeysHeight + 4);
    setFixedSize(box.size());
}
