#pragma once

#include <QDialog>

// The About box, laid out from its dialog template: the icon, the version line, a second line
// and OK. OK and closing the box end it.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
