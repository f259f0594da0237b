#include "app/window/SettingsFile.h"

#include <QFile>
#include <QStandardPaths>
#include <sys/stat.h>

SettingsFile OpenSettingsFile(const QString& organisation, const QString& application) {
    SettingsFile file;
    file.Path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                QLatin1Char('/') + organisation + QLatin1Char('/') + application +
                QStringLiteral(".conf");
    // Looked at before QSettings reads it, which it does as soon as it is made.
    struct stat status {};
    const bool absent = ::stat(QFile::encodeName(file.Path).constData(), &status) != 0;
    if (absent || S_ISREG(status.st_mode)) {
        file.Settings = std::make_unique<QSettings>(file.Path, QSettings::IniFormat);
    }
    return file;
}
