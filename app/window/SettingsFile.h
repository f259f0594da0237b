#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The per-user settings, in ~/.config/ORGANISATION/APPLICATION.conf (or under XDG_CONFIG_HOME).
struct SettingsFile {
    QString Path;
    // Null when the file is there but is not a regular file (a FIFO would block the start, a
    // folder or a device cannot hold settings): the program then runs on its defaults.
    std::unique_ptr<QSettings> Settings;
};

SettingsFile OpenSettingsFile(const QString& organisation, const QString& application);
