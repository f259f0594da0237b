/*
 * Keeps an ordered list of paths in memory and copies it to and from one settings group. Load and
 * Save move the whole list, while Add and Remove change memory only, so a change outlives the
 * program only when Save follows.
 */
#include "app/RecentFileList.h"

#include "res/ResourceIds.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString Group = QStringLiteral("Recent File List");

QString EntryKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

void RecentFileList::Load(QSettings& settings) {
    Entries.clear();
    settings.beginGroup(Group);
    for (int index = 0; index < qins::res::RecentFileCount; ++index) {
        const QString path = settings.value(EntryKey(index)).toString();
        if (!path.isEmpty() && !Entries.contains(path)) {
            Entries.append(path);
        }
    }
    settings.endGroup();
}

bool RecentFileList::Save(QSettings& settings) const {
    // The old group goes first: a list that has become shorter would otherwise leave its former
    // last entries to be loaded again.
    settings.remove(Group);
    settings.beginGroup(Group);
    for (int index = 0; index < Entries.size(); ++index) {
        settings.setValue(EntryKey(index), Entries[index]);
    }
    settings.endGroup();
    // Writes at once, so that the status read next includes the result of the write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void RecentFileList::Add(const QString& path) {
    // One spelling per file, so that "a/../b.qins" and "b.qins" count as the same entry.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    Entries.removeAll(absolute);
    Entries.prepend(absolute);
    while (Entries.size() > qins::res::RecentFileCount) {
        Entries.removeLast();
    }
}

void RecentFileList::Remove(int index) {
    if (index >= 0 && index < Entries.size()) {
        Entries.removeAt(index);
    }
}
