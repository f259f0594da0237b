#pragma once

#include "dataset/review/ReviewEntry.h"
#include "dataset/review/ReviewLog.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qins {
struct PageStore;
}
namespace qins::dataset {
class ReviewedPage;
}

// The path made absolute and plain, as the review compares samples' paths.
std::string NormalPath(const std::string& path);

// The review file the window's decisions go to: opened once, appended to by each decision
// (a decision that cannot be written is not made), and read back for what the page shows.
// Undo appends an undo of the window's last decision in force; Redo undoes the last such undo,
// which makes the decision again. Another decision ends what Redo can bring back.
class ReviewSession : public QObject {
    Q_OBJECT

public:
    explicit ReviewSession(QObject* parent);
    ~ReviewSession() override;

    // Opens the review file at path (made by the first decision when missing). When another
    // program holds its lock the review opens read-only and note says who holds it; bad lines
    // are named in note too. False, with why in note, when it cannot be read at all.
    bool Open(const std::string& path, QString& note);
    // The file at samplePath was opened and its first page read into the store: what it was
    // then (its identity, size and time, and once a review is open its SHA-256) is what the
    // decisions on it record.
    void NoteShown(const std::string& samplePath, const qins::PageStore& store);
    // False, with why in error, when the file at samplePath is no longer the file read for
    // the page shown (replaced, changed or gone since): a decision on it would record content
    // the reviewer never saw.
    bool SampleUnchanged(const std::string& samplePath, QString& error) const;
    bool IsOpen() const { return Log != nullptr; }
    bool Writable() const { return Log && Log->Writable(); }
    const std::string& Path() const { return FilePath; }
    const qins::dataset::ReviewLog* File() const { return Log.get(); }

    // Makes the decision on the character of the page the store shows (the file at path): its
    // sample named relative to the review's folder, checked against the page as the earlier
    // decisions left it (reviewed), and appended. False, with why in error and nothing
    // written, when there is no writable review, the decision does not fit the page or cannot
    // be written.
    bool Decide(qins::dataset::ReviewEntry decision, const std::string& samplePath,
                const qins::PageStore& page, qins::dataset::ReviewedPage& reviewed, QString& error);
    // Undo and Redo, as above; false with why in error when there is nothing to undo or redo,
    // or the undo cannot be written.
    bool Undo(QString& error);
    bool Redo(QString& error);

    // The decisions in force on page (its 1-based position) of the file at samplePath, in the
    // order they were made.
    std::vector<const qins::dataset::ReviewEntry*> DecisionsOn(const std::string& samplePath,
                                                               std::int64_t page) const;
    // The absolute path of a decision's sample.
    std::string SamplePathOf(const qins::dataset::ReviewEntry& entry) const;

signals:
    // The review was opened or a decision appended.
    void changed();

private:
    bool Append(qins::dataset::ReviewEntry entry, QString& error);
    bool Describe(const std::string& samplePath, qins::dataset::ReviewedSample& sample,
                  QString& error);

    std::unique_ptr<qins::dataset::ReviewLog> Log;
    std::string FilePath;
    // The undo entries this window wrote, newest last, that Redo may take back.
    std::vector<std::int64_t> Redoable;
    // A file as stat finds it: the same values twice, the same bytes.
    struct FileState {
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        std::uint64_t Size = 0;
        std::int64_t Modified = 0;
        friend bool operator==(const FileState&, const FileState&) = default;
    };
    static std::optional<FileState> StateOf(const std::string& path);
    bool Digest(const std::string& absolute, QString& error);

    // The file shown, by its absolute path, as it was when it was read; none when it changed
    // while it was read.
    std::string ShownPath;
    std::optional<FileState> ShownState;
    // Each sample's digest, by its absolute path, while it stays as it was.
    struct Known {
        FileState State;
        std::string Sha256;
    };
    std::map<std::string, Known> Samples;
};
