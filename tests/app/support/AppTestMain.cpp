/*
 * Prepares the process for a window test: it moves the user's folders to a private one and filters
 * Qt's log.
 */
#include "tests/app/support/AppTestMain.h"

#include <QByteArray>
#include <QFile>
#include <cstdlib>
#include <string>

namespace qins::apptest {

void UsePrivateHome(const QString& home) {
    const std::string folder = QFile::encodeName(home).toStdString();
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

void DropPlatformNoise() {
    // Being static, the handler is installed only once; a second install would return this filter
    // as its own predecessor and recurse without end.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            // The offscreen platform warns about window features it has no use for.
            if (!message.startsWith(QLatin1String("This plugin does not support"))) {
                previous(type, context, message);
            }
        });
}

} // namespace qins::apptest
