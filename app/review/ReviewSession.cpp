/*
 * Holds the open review log and makes decisions on it, tying each one to the exact sample file
 * that was shown. NoteShown must be called when a page is shown: it records the file's state,
 * against which a later decision is checked. Decide then has Describe check the file and hash it,
 * checks that the decision fits the reviewed page, and appends the entry. Undo and Redo delete
 * nothing; they append entries that undo others, and Redoable holds the undo entries that Redo can
 * still cancel. The changed signal tells listeners to read the log again.
 */
#include "app/review/ReviewSession.h"

#include "dataset/review/CorrectionPlan.h"
#include "dataset/review/FileDigest.h"
#include "dataset/review/ReviewRoot.h"
#include "dataset/review/ReviewState.h"
#include "dataset/review/ReviewedPage.h"
#include "sample/PageStore.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

using qins::dataset::ReviewAction;
using qins::dataset::ReviewEntry;

namespace {

QString Text(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Works on the text of the path only: with /d as the current folder "a/../b" becomes "/d/b", and
// symbolic links are not resolved. On an error the result is empty.
std::string NormalPath(const std::string& path) {
    std::error_code error;
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

ReviewSession::ReviewSession(QObject* parent) : QObject(parent) {}

ReviewSession::~ReviewSession() = default;

// The new log is opened apart from the current one, so a failure leaves the review that was open
// in place. The note is filled on success too, with what the user should know, and is empty when
// there is nothing to tell.
bool ReviewSession::Open(const std::string& path, QString& note) {
    auto log = std::make_unique<qins::dataset::ReviewLog>();
    std::string error;
    if (!log->Open(path, true, error)) {
        note = Text(error);
        return false;
    }
    QStringList said;
    if (!log->Writable())
        said << (log->Holder().empty()
                     ? QStringLiteral("%1 is open read-only: it cannot be written.").arg(Text(path))
                     : QStringLiteral("%1 is open read-only: %2 is writing it.")
                           .arg(Text(path), Text(log->Holder())));
    // A few name the trouble; a message of thousands of lines would hide it.
    constexpr std::size_t Named = 20;
    const std::vector<qins::dataset::BadLine>& bad = log->BadLines();
    for (std::size_t i = 0; i < std::min(Named, bad.size()); ++i)
        said << QStringLiteral("Line %1: %2").arg(bad[i].Line).arg(Text(bad[i].Problem));
    if (log->BadLineCount() > static_cast<std::int64_t>(std::min(Named, bad.size())))
        said << QStringLiteral("and %1 more bad lines")
                    .arg(log->BadLineCount() - static_cast<std::int64_t>(Named));
    if (!log->TornLine().empty())
        said << Text(log->TornLine());
    note = said.join(QLatin1Char('\n'));
    Log = std::move(log);
    FilePath = path;
    // These are sequence numbers of the log just replaced and would point at unrelated entries in
    // the new one.
    Redoable.clear();
    // Emitted only once the log and its path are both set, as listeners such as ReviewDock::Fill
    // read them at once.
    emit changed();
    return true;
}

// None for a missing file or anything but a regular one. Device and inode tell a file replaced by
// another of the same size; the time is in nanoseconds, so 5 s and 7 ns give 5000000007.
std::optional<ReviewSession::FileState> ReviewSession::StateOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileState{static_cast<std::uint64_t>(status.st_dev),
                     static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::uint64_t>(status.st_size),
                     status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec};
}

void ReviewSession::NoteShown(const std::string& samplePath, const qins::PageStore& store) {
    ShownPath = samplePath.empty() ? std::string() : NormalPath(samplePath);
    ShownState = ShownPath.empty() ? std::nullopt : StateOf(ShownPath);
    // The length read at the open tells a file that changed while it was being opened.
    if (ShownState && ShownState->Size != store.FileLength)
        ShownState.reset();
    QString ignored;
    // Hashed now so that the first decision need not wait. A failure can be ignored: nothing is
    // cached then, and Describe tries again and reports it.
    if (ShownState && IsOpen())
        Digest(ShownPath, ignored);
}

bool ReviewSession::SampleUnchanged(const std::string& samplePath, QString& error) const {
    const std::string absolute = NormalPath(samplePath);
    // The test that ShownState is set matters: for a file that is gone StateOf also gives none,
    // and two empty states compare equal.
    if (absolute == ShownPath && ShownState && StateOf(absolute) == ShownState)
        return true;
    error = QStringLiteral("%1 changed on disk since its page was read: it is read again; decide "
                           "on what it holds now.")
                .arg(Text(samplePath));
    return false;
}

// ShownState must be set, as it is dereferenced here; Describe makes sure of it by calling
// SampleUnchanged first. A file whose state is the one cached is not hashed again.
bool ReviewSession::Digest(const std::string& absolute, QString& error) {
    Known& known = Samples[absolute];
    if (!known.Sha256.empty() && known.State == *ShownState)
        return true;
    std::string digest;
    std::string why;
    if (!qins::dataset::Sha256OfFile(absolute, digest, why)) {
        // The lookup above has already inserted an empty record, so it is taken out again; known
        // must not be used after this.
        Samples.erase(absolute);
        error = Text(why);
        return false;
    }
    // The bytes hashed are those read for the page only when the file stayed as it was.
    if (StateOf(absolute) != ShownState) {
        Samples.erase(absolute);
        error = QStringLiteral("%1 changed on disk while it was read.").arg(Text(absolute));
        return false;
    }
    known = {*ShownState, digest};
    return true;
}

bool ReviewSession::Describe(const std::string& samplePath, qins::dataset::ReviewedSample& sample,
                             QString& error) {
    // A sample outside the review's root has no place in the corrected dataset: refused now,
    // not only when the review is applied.
    const std::optional<std::string> recorded =
        qins::dataset::PathInReviewRoot(FilePath, samplePath);
    if (!recorded) {
        error =
            QStringLiteral("%1 is outside the folder of the review %2, so apply could not place "
                           "its corrected copy: open or start a review in the dataset's own "
                           "folder (File > Open review...), or work on a copy of the dataset "
                           "that can be written.")
                .arg(Text(samplePath), Text(FilePath));
        return false;
    }
    if (!SampleUnchanged(samplePath, error))
        return false;
    const std::string absolute = NormalPath(samplePath);
    if (!Digest(absolute, error))
        return false;
    // The path written is the one PathInReviewRoot gave, while the digest is looked up by the
    // absolute path. The sample is only set once every check has passed.
    sample = {*recorded, ShownState->Size, Samples[absolute].Sha256};
    return true;
}

bool ReviewSession::Decide(ReviewEntry decision, const std::string& samplePath,
                           const qins::PageStore& page, qins::dataset::ReviewedPage& reviewed,
                           QString& error) {
    if (!Writable()) {
        error = IsOpen() ? QStringLiteral("The review is open read-only: %1 is writing it.")
                               .arg(Text(Log->Holder()))
                         : QStringLiteral("No review is open.");
        return false;
    }
    if (!Describe(samplePath, decision.Sample, error))
        return false;
    // The place is taken from the page shown, whatever the caller put there, and is filled in
    // before Fits looks at the entry.
    decision.Page = page.PageCounter;
    decision.PageNumber = page.PageNumber;
    if (std::string problem; !reviewed.Fits(decision, problem)) {
        error = QStringLiteral("The decision does not fit the page: %1.").arg(Text(problem));
        return false;
    }
    if (!Append(std::move(decision), error))
        return false;
    // A new decision ends the chain of redos. One refused before Append leaves the chain as it
    // was.
    Redoable.clear();
    return true;
}

bool ReviewSession::Append(ReviewEntry entry, QString& error) {
    std::string why;
    // Compared after a failure to learn whether the log read its file again during the append.
    const int readings = Log->Readings();
    if (!Log->Append(std::move(entry), why)) {
        error = QStringLiteral("The decision was not made: %1.").arg(Text(why));
        // The undo entries this window wrote are not in a file read again.
        if (Log->Readings() != readings)
            Redoable.clear();
        // The review may have been read again: what is shown is what the file holds.
        emit changed();
        return false;
    }
    emit changed();
    return true;
}

// Undoes the latest decision still in force, not the last entry, so repeated undos walk back. With
// decisions 1 and 2, the first undo appends entry 3 undoing 2 and the second appends 4 undoing 1;
// Redoable is then 3, 4.
bool ReviewSession::Undo(QString& error) {
    if (!Writable()) {
        error = QStringLiteral("No writable review is open.");
        return false;
    }
    const std::vector<const ReviewEntry*> inForce = qins::dataset::DecisionsInForce(Log->Entries());
    if (inForce.empty()) {
        error = QStringLiteral("No decision to undo.");
        return false;
    }
    ReviewEntry undo;
    undo.Action = ReviewAction::Undo;
    // Copied out before Append, since inForce points into the entries that Append adds to.
    undo.Sample = inForce.back()->Sample;
    undo.Undoes = inForce.back()->Seq;
    if (!Append(std::move(undo), error))
        return false;
    // The number is read back from the log, as the entry made here was never given one.
    Redoable.push_back(Log->Entries().back().Seq);
    return true;
}

// Redo undoes an undo. After the two undos above it appends entry 5 undoing 4, which brings
// decision 1 back, and the next one appends 6 undoing 3.
bool ReviewSession::Redo(QString& error) {
    if (!Writable() || Redoable.empty()) {
        error = QStringLiteral("No decision to redo.");
        return false;
    }
    ReviewEntry redo;
    redo.Action = ReviewAction::Undo;
    redo.Undoes = Redoable.back();
    const auto undone = std::find_if(Log->Entries().begin(), Log->Entries().end(),
                                     [&](const ReviewEntry& e) { return e.Seq == redo.Undoes; });
    if (undone != Log->Entries().end())
        redo.Sample = undone->Sample;
    if (!Append(std::move(redo), error))
        return false;
    // Dropped only after the append succeeded, so that a failed redo can be tried again, unless
    // Append cleared the list.
    Redoable.pop_back();
    return true;
}

// A recorded path is resolved from the review's folder and then normalized like the others, so
// that the two can be compared as text.
std::string ReviewSession::SamplePathOf(const ReviewEntry& entry) const {
    return NormalPath(qins::dataset::SamplePath(Log->Folder(), entry.Sample.Path));
}

// The page is the page counter that Decide stores, not the page number. The pointers lead into the
// log's own entries, so they must not be kept across an Open, which replaces the log.
std::vector<const ReviewEntry*> ReviewSession::DecisionsOn(const std::string& samplePath,
                                                           std::int64_t page) const {
    if (!Log)
        return {};
    const std::string wanted = NormalPath(samplePath);
    std::vector<const ReviewEntry*> onPage;
    for (const ReviewEntry* entry : qins::dataset::DecisionsInForce(Log->Entries()))
        if (entry->Page == page && SamplePathOf(*entry) == wanted)
            onPage.push_back(entry);
    return onPage;
}
