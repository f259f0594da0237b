#pragma once

#include <QStringList>

class QSettings;

// The recent-file list: at most four absolute paths, the latest first, each once. Kept in the
// settings under "Recent File List" as File1 to File4.
class RecentFileList {
public:
    void Load(QSettings& settings);
    // False when the settings could not be written (a read-only home, a full disk).
    bool Save(QSettings& settings) const;

    // Puts the path at the top, removing an earlier entry of it and the oldest beyond four.
    void Add(const QString& path);
    void Remove(int index);

    const QStringList& Paths() const { return Entries; }

private:
    QStringList Entries;
};
