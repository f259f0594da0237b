#pragma once

#include "app/window/BackgroundTask.h"
#include "dataset/suspects/CodeSamples.h"
#include "dataset/suspects/GallerySamples.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

// Dataset > Gallery of this code: every sample of one code in a folder (and its sub-folders
// when chosen), each a cell drawn from its strokes when it comes into sight (no picture is
// kept), filled in file by file as a scan in the background finds them, then ordered by
// suspicion, the most suspect first, once the scan has the models of the folder's codes.
// Hovering a cell says where it is from; a double-click or Enter on it asks for its page
// (sampleChosen). Cells are chosen by click, Ctrl+click, Shift+click or a band dragged over
// them; a decided cell shows its decision, a relabelled one leaves (it is no longer of this
// code), and "Only undecided" hides every decided cell. Escape and Ctrl+W close it. The scan
// stops when the window goes or scans anew.
class GalleryWindow : public QWidget {
    Q_OBJECT

public:
    GalleryWindow(std::uint16_t code, std::string folder, QWidget* parent);
    ~GalleryWindow() override;

    std::uint16_t Code() const { return CodeShown; }
    const std::string& Folder() const { return FolderShown; }
    // Scans the folder anew, with or without its sub-folders.
    void Scan(bool subFolders);
    void CancelScan();
    bool Scanning() const { return !Finished; }
    QListWidget& Cells() { return *Grid; }
    // Where the sample of a cell is from.
    qins::dataset::SampleRef PlaceOf(const QListWidgetItem& cell) const;
    // The samples drawn, by the number a cell holds.
    const qins::dataset::GallerySamples& Samples() const { return Kept; }
    // The cells chosen, in the order shown: those selected, else the current one.
    std::vector<QListWidgetItem*> ChosenCells() const;
    // The cell's sample was decided on: it shows the decision, and leaves the gallery when the
    // decision takes it out of this code.
    void ShowDecided(QListWidgetItem& cell, const QString& decision, bool leaves);
    // How many cells show.
    int CellsShown() const;

signals:
    void sampleChosen(const qins::dataset::SampleRef& place);
    // Cells were added for the samples of a file the scan reached.
    void cellsAdded(int count);
    void scanFinished();

private:
    void Add(std::vector<qins::dataset::CodeSample>& samples);
    void ScanEnded(const qins::dataset::CodeModels& models);
    // "N samples of CODE", with one sample said as one.
    QString SamplesOf() const;
    void ShowCount();
    void ShowDecidedOnly(bool undecidedOnly);

    std::uint16_t CodeShown;
    std::string FolderShown;
    QListWidget* Grid;
    QCheckBox* SubFolders;
    QCheckBox* UndecidedOnly;
    QLabel* Status;
    qins::dataset::GallerySamples Kept;
    std::vector<QListWidgetItem*> CellsOfSamples;
    bool Finished = true;
    std::size_t FilesDone = 0;
    std::size_t FilesToScan = 0;
    // Last, so that the scans end before what they post to goes.
    BackgroundTask Background;
};
