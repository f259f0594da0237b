#pragma once

#include "app/window/BackgroundTask.h"
#include "dataset/review/ReviewEntry.h"
#include "dataset/suspects/Suspects.h"

#include <QDockWidget>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QTreeView;
class SuspectsModel;

// The Suspects dock's own keys, for Help > Keyboard shortcuts: they act while the focus is in
// the dock.
struct SuspectsDockKey {
    const char* Keys;
    const char* Does;
};
std::span<const SuspectsDockKey> SuspectsDockKeys();

// Dataset > Suspects of this folder: beside the page, every character of the folder's files
// over the threshold of the ranking, most suspect first (code, text, the code it looks like,
// the fix, the score, the place, the reasons, and the open review's decision on it), ranked in
// the background and sortable by each column; End goes to the last. Down and Up walk the list and
// Enter shows the current one again, each on the page with the focus kept in the list
// (sampleShown); a double-click takes the focus to the page (sampleChosen). A accepts the current
// suspect's fix as a decision and K keeps the character as it is (not a fault); both step to the
// next undecided row. The ranking is cancelled when the dock scans anew or goes.
class SuspectsDock : public QDockWidget {
    Q_OBJECT

public:
    // Makes a decision on the character at the place, shown first; false when it is not made
    // (and the user told why).
    using Decider =
        std::function<bool(const qins::dataset::SampleRef&, qins::dataset::ReviewEntry)>;

    explicit SuspectsDock(QWidget* parent);
    ~SuspectsDock() override;

    // Ranks the characters of the folder's sample files anew.
    void Scan(const std::string& folder);
    void CancelScan();
    bool Scanning() const { return !Finished; }
    const std::string& Folder() const { return FolderShown; }

    // What the accept and keep keys decide with; set by the window's review.
    void SetDecider(Decider decide) { Decide = std::move(decide); }
    // The review's decisions in force, each with the absolute path of its sample, marked on the
    // rows they are about: given anew by the window's review as they change.
    void ShowDecisions(const std::vector<const qins::dataset::ReviewEntry*>& decisions,
                       const std::vector<std::string>& samplePaths);
    // A line under the list, for what the keys could not do.
    void Tell(const QString& text);

    QTreeView& Rows() { return *Table; }
    SuspectsModel& Model() { return *Suspects; }
    // The current row's place, if any.
    std::optional<qins::dataset::SampleRef> CurrentPlace() const;
    void AcceptFix();
    void Keep();

signals:
    void sampleChosen(const qins::dataset::SampleRef& place);
    void sampleShown(const qins::dataset::SampleRef& place);
    void scanFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show(qins::dataset::SuspectRun run);
    // Decides on the current row, then makes the next undecided row current.
    void DecideAndStep(std::optional<qins::dataset::ReviewEntry> decision, const QString& none);
    void MakeCurrent(int row);

    SuspectsModel* Suspects;
    QTreeView* Table;
    QCheckBox* HideDecided;
    QLabel* Status;
    QString Summary;
    Decider Decide;
    std::string FolderShown;
    bool Finished = true;
    // Last, so that the scans end before what they post to goes.
    BackgroundTask Background;
};
