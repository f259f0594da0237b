#pragma once

#include "app/dataset/BackgroundScan.h"
#include "dataset/Suspects.h"

#include <QDockWidget>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// Dataset > Suspects of this folder: beside the page, the characters of the folder's files most
// likely labelled wrongly, most suspect first (code, text, the code it looks like, the score,
// the reasons), ranked in the background. Enter or a double-click on one asks for its page
// with the focus there (sampleChosen); Down and Up walk the list, showing each (sampleShown).
// The ranking is cancelled when the dock scans anew or goes.
class SuspectsDock : public QDockWidget {
    Q_OBJECT

public:
    explicit SuspectsDock(QWidget* parent);
    ~SuspectsDock() override;

    // Ranks the characters of the folder's sample files anew.
    void Scan(const std::string& folder);
    void CancelScan();
    bool Scanning() const { return !Finished; }
    const std::string& Folder() const { return FolderShown; }
    QTreeWidget& List() { return *Rows; }
    const qins::dataset::SampleRef& PlaceOf(const QTreeWidgetItem& row) const;

signals:
    void sampleChosen(const qins::dataset::SampleRef& place);
    void sampleShown(const qins::dataset::SampleRef& place);
    void scanFinished();

private:
    void Show(qins::dataset::SuspectRun run);

    QTreeWidget* Rows;
    QLabel* Status;
    std::string FolderShown;
    std::vector<qins::dataset::Suspect> Shown;
    bool Finished = true;
    // Last, so that the scans end before what they post to goes.
    BackgroundScan Background;
};
