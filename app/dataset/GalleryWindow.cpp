/*
 * Shows the samples of one code as a grid of cells, filled from a background scan. Scan empties
 * the window, lists the folder's files and starts a worker, which posts Add with the samples of a
 * file, then ScanEnded with the models that give the order of suspicion. A cell holds its sample's
 * number in Kept, and its text and ink are looked up there when asked for. So the cells must go
 * before Kept is emptied or destroyed, while reordering them changes no number. Decisions are
 * roles on the cells, from which hiding is worked out.
 */
#include "app/dataset/GalleryWindow.h"

#include "app/dataset/CodeName.h"
#include "display/qt/CharacterCell.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int CellSide = 80;

QString DecodedPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString PlaceText(const qins::dataset::SampleRef& place) {
    return QStringLiteral("%1\npage %2 (numbered %3), line %4, character %5")
        .arg(DecodedPath(place.Path))
        .arg(place.PagePosition)
        .arg(place.PageNumber)
        .arg(place.Line)
        .arg(place.Char);
}

// The role under which a cell's decision is kept, and whether it left the gallery.
constexpr int DecisionRole = Qt::UserRole + 1;
// Kept apart from the decision because ShowDecidedOnly works out hiding anew: a cell that left
// must stay hidden even with the box unticked.
constexpr int LeftRole = Qt::UserRole + 2;

// Draws each cell's ink from its sample when the cell is painted: a gallery of tens of
// thousands of samples keeps no picture of them.
class InkCellDelegate : public QStyledItemDelegate {
public:
    InkCellDelegate(const qins::dataset::GallerySamples& samples, QObject* parent)
        : QStyledItemDelegate(parent), Samples(samples) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const std::size_t k = index.data(Qt::UserRole).toULongLong();
        if (k >= Samples.Size())
            return;
        // Centred across and two pixels down: in a rectangle 124 wide from x = 0 the centre is 61,
        // so the square covers 21 to 100.
        const QRect cell(option.rect.center().x() - CellSide / 2, option.rect.top() + 2, CellSide,
                         CellSide);
        painter->save();
        painter->fillRect(cell, Qt::white);
        DrawCharacterInk(*painter, Samples.Ink(k), QRectF(cell), qins::PageInkColour());
        if (index.data(DecisionRole).isValid()) {
            painter->setPen(QPen(QColor(140, 0, 200), 3));
            painter->drawRect(cell.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(text.width(), CellSide + 4), text.height() + CellSide + 4};
    }

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The text goes under the ink, which paint draws in the top of the cell.
        option->displayAlignment = Qt::AlignHCenter | Qt::AlignBottom;
        option->decorationSize = QSize(0, 0);
    }

private:
    const qins::dataset::GallerySamples& Samples;
};

// A cell that keeps only its sample's number: its text and tooltip are made when asked for.
class GalleryCell : public QListWidgetItem {
public:
    GalleryCell(const qins::dataset::GallerySamples& samples, std::size_t sample)
        : Samples(samples), Sample(sample) {}

    QVariant data(int role) const override {
        if (role == Qt::UserRole)
            return static_cast<qulonglong>(Sample);
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            return QListWidgetItem::data(role);
        const qins::dataset::SampleRef place = Samples.Place(Sample);
        if (role == Qt::ToolTipRole)
            return PlaceText(place);
        const QVariant decision = QListWidgetItem::data(DecisionRole);
        return QStringLiteral("%1\np%2 l%3 c%4")
            .arg(decision.isValid() ? decision.toString()
                                    : QFileInfo(DecodedPath(place.Path)).completeBaseName())
            .arg(place.PagePosition)
            .arg(place.Line)
            .arg(place.Char);
    }

private:
    const qins::dataset::GallerySamples& Samples;
    std::size_t Sample;
};

} // namespace

// Starts no scan, which leaves the caller time to connect to the signals before it calls Scan. The
// folder has been moved into FolderShown when the body runs, so the title must read the member.
GalleryWindow::GalleryWindow(std::uint16_t code, std::string folder, QWidget* parent)
    : QWidget(parent, Qt::Window), CodeShown(code), FolderShown(std::move(folder)),
      Grid(new QListWidget(this)),
      SubFolders(new QCheckBox(QStringLiteral("Include sub-folders"), this)),
      UndecidedOnly(new QCheckBox(QStringLiteral("Only undecided"), this)),
      Status(new QLabel(this)) {
    setObjectName(QStringLiteral("GalleryWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(
        QStringLiteral("Gallery of %1 - %2").arg(CodeName(code), DecodedPath(FolderShown)));
    Grid->setObjectName(QStringLiteral("GalleryCells"));
    Grid->setViewMode(QListView::IconMode);
    Grid->setItemDelegate(new InkCellDelegate(Kept, Grid));
    Grid->setGridSize(QSize(CellSide + 44, CellSide + 40));
    Grid->setUniformItemSizes(true);
    Grid->setMovement(QListView::Static);
    Grid->setResizeMode(QListView::Adjust);
    // Without tracking, itemEntered would come only while a mouse button is held, and hovering
    // would tell nothing.
    Grid->setMouseTracking(true);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setSelectionRectVisible(true);
    SubFolders->setObjectName(QStringLiteral("GallerySubFolders"));
    UndecidedOnly->setObjectName(QStringLiteral("GalleryUndecidedOnly"));
    Status->setObjectName(QStringLiteral("GalleryStatus"));
    auto* layout = new QVBoxLayout(this);
    auto* options = new QHBoxLayout;
    options->addWidget(SubFolders);
    options->addWidget(UndecidedOnly);
    options->addStretch(1);
    layout->addLayout(options);
    layout->addWidget(Grid, 1);
    layout->addWidget(Status);
    connect(SubFolders, &QCheckBox::toggled, this, &GalleryWindow::Scan);
    connect(UndecidedOnly, &QCheckBox::toggled, this, &GalleryWindow::ShowDecidedOnly);
    auto* close = new QAction(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("GalleryClose"));
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))});
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    connect(Grid, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* cell) { emit sampleChosen(PlaceOf(*cell)); });
    connect(Grid, &QListWidget::itemEntered, this, [this](QListWidgetItem* cell) {
        Status->setText(PlaceText(PlaceOf(*cell)).replace(QLatin1Char('\n'), QStringLiteral(", ")));
    });
    resize(760, 560);
}

// Grid is a child widget, which QWidget's destructor would delete only after the members, Kept
// among them, are gone. The cells and the delegate refer to Kept, hence the delete by hand.
GalleryWindow::~GalleryWindow() {
    CancelScan();
    // The cells go before the samples they draw from.
    delete Grid;
}

// Goes by row, so the result follows the order on screen. Hiding does not clear a selection, so
// hidden cells are passed over, and a hidden current cell does not count either; the result may be
// empty.
std::vector<QListWidgetItem*> GalleryWindow::ChosenCells() const {
    std::vector<QListWidgetItem*> chosen;
    for (int row = 0; row < Grid->count(); ++row)
        if (QListWidgetItem* cell = Grid->item(row); cell->isSelected() && !cell->isHidden())
            chosen.push_back(cell);
    if (chosen.empty() && Grid->currentItem() != nullptr && !Grid->currentItem()->isHidden())
        chosen.push_back(Grid->currentItem());
    return chosen;
}

void GalleryWindow::ShowDecided(QListWidgetItem& cell, const QString& decision, bool leaves) {
    const qins::dataset::SampleRef& place = PlaceOf(cell);
    cell.setData(DecisionRole, decision);
    cell.setData(LeftRole, leaves);
    cell.setText(
        decision + QLatin1Char('\n') +
        QStringLiteral("p%1 l%2 c%3").arg(place.PagePosition).arg(place.Line).arg(place.Char));
    if (leaves)
        cell.setSelected(false);
    cell.setHidden(leaves || UndecidedOnly->isChecked());
    ShowCount();
}

// Sets the hiding from the two roles alone, not from the present state, so ScanEnded can use it
// too. A decided cell that stayed is hidden with the box ticked and shown without it.
void GalleryWindow::ShowDecidedOnly(bool undecidedOnly) {
    for (int row = 0; row < Grid->count(); ++row) {
        QListWidgetItem* cell = Grid->item(row);
        cell->setHidden(cell->data(LeftRole).toBool() ||
                        (undecidedOnly && cell->data(DecisionRole).isValid()));
    }
    ShowCount();
}

int GalleryWindow::CellsShown() const {
    int shown = 0;
    for (int row = 0; row < Grid->count(); ++row)
        shown += Grid->item(row)->isHidden() ? 0 : 1;
    return shown;
}

qins::dataset::SampleRef GalleryWindow::PlaceOf(const QListWidgetItem& cell) const {
    return Kept.Place(cell.data(Qt::UserRole).toULongLong());
}

void GalleryWindow::CancelScan() {
    Background.Cancel();
    if (!Finished) {
        Finished = true;
        Status->setText(SamplesOf() + QStringLiteral(" (the scan stopped)"));
    }
}

// The order matters: the old run is cancelled first because its posts add to what is emptied here,
// then the cells go before the samples they refer to. The files are listed before the worker
// starts, so the first status can give their total.
void GalleryWindow::Scan(bool subFolders) {
    CancelScan();
    Grid->clear();
    Kept.Clear();
    // Grid->clear deleted these cells, so the pointers must go too; the swap also frees the
    // buffer, which clear would keep.
    std::vector<QListWidgetItem*>().swap(CellsOfSamples);
    qins::dataset::FileSearch search;
    search.Paths = {FolderShown};
    search.Recursive = subFolders;
    std::vector<qins::dataset::FoundFile> files;
    std::string problem;
    qins::dataset::FindSampleFiles(search, files, problem);
    FilesToScan = files.size();
    FilesDone = 0;
    Finished = false;
    ShowCount();
    const std::uint16_t code = CodeShown;
    // The worker has its own files and code and reaches the window only through what it posts.
    // With a JobCount of 8 it uses 7 jobs, and with 1 it still uses 1.
    Background.Start([this, files = std::move(files), code](const BackgroundTask::Run& run) {
        // One worker fewer than the cores, so that the window stays quick.
        const int jobs = std::max<int>(1, static_cast<int>(qins::dataset::JobCount(0)) - 1);
        qins::dataset::ScanCodeSamples(
            files, code, {jobs, false}, &run.Stop(),
            [&](const qins::dataset::FoundFile&, qins::dataset::FileSamples& found) {
                auto samples = std::make_shared<std::vector<qins::dataset::CodeSample>>(
                    std::move(found.Samples));
                run.Post([this, samples] { Add(*samples); });
            });
        if (run.Stop())
            return;
        // The models of every code of the folder, for the order of suspicion.
        qins::dataset::SuspectOptions options;
        options.Run.Jobs = jobs;
        options.Cancel = &run.Stop();
        auto models = std::make_shared<qins::dataset::CodeModels>(
            qins::dataset::BuildCodeModels(files, options));
        run.Post([this, models] { ScanEnded(*models); });
    });
}

void GalleryWindow::Add(std::vector<qins::dataset::CodeSample>& samples) {
    ++FilesDone;
    for (const qins::dataset::CodeSample& sample : samples) {
        // Kept.Size() before the sample is added is the number it will get: 0 for the first.
        // CellsOfSamples grows in step, so its entry k is the cell of sample k, as ScanEnded
        // needs.
        auto* cell = new GalleryCell(Kept, Kept.Size());
        Kept.Add(sample);
        CellsOfSamples.push_back(cell);
        Grid->addItem(cell);
    }
    ShowCount();
    if (!samples.empty())
        emit cellsAdded(static_cast<int>(samples.size()));
}

void GalleryWindow::ScanEnded(const qins::dataset::CodeModels& models) {
    Finished = true;
    QListWidgetItem* current = Grid->currentItem();
    // takeItem hands the cells over without deleting them. Until they are added again no list owns
    // them, so SuspicionOrder must name each sample exactly once: a cell left out would neither
    // show nor be freed.
    while (Grid->count() > 0)
        Grid->takeItem(0);
    for (const std::size_t k : Kept.SuspicionOrder(models))
        Grid->addItem(CellsOfSamples[k]);
    if (current != nullptr)
        Grid->setCurrentItem(current);
    // The view forgets which rows were hidden when they are taken out, so hiding is set again.
    ShowDecidedOnly(UndecidedOnly->isChecked());
    emit scanFinished();
}

QString GalleryWindow::SamplesOf() const {
    return QStringLiteral("%1 %2 of %3")
        .arg(Kept.Size())
        .arg(Kept.Size() == 1 ? QStringLiteral("sample") : QStringLiteral("samples"))
        .arg(CodeName(CodeShown));
}

// While scanning, the file named is the one after those done: with 2 of 10 done it says file 3 of
// 10. With all done and ScanEnded still to come, the status tells of the ordering; a folder
// without files gets there at once.
void GalleryWindow::ShowCount() {
    QString count = SamplesOf();
    if (const int shown = CellsShown(); shown != static_cast<int>(Kept.Size()))
        count += QStringLiteral(" (%1 shown)").arg(shown);
    if (Finished)
        Status->setText(count + QStringLiteral(", the most suspect first"));
    else if (FilesDone < FilesToScan)
        Status->setText(QStringLiteral("%1, scanning file %2 of %3...")
                            .arg(count)
                            .arg(FilesDone + 1)
                            .arg(FilesToScan));
    else
        Status->setText(count + QStringLiteral(", ordering them by suspicion..."));
}
