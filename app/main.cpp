#include "app/CQINSViewApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qt(argc, argv);
    CQINSViewApp app;
    if (!app.InitInstance(QApplication::arguments())) {
        return app.ExitCode();
    }
    return QApplication::exec();
}
