#include "app/dataset/GalleryWindow.h"

#include "app/dataset/CodeName.h"
#include "display/qt/CharacterCell.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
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

QIcon CellIcon(const qins::CharacterInk& ink, qreal ratio) {
    QImage image(QSize(CellSide, CellSide) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawCharacterInk(painter, ink, QRectF(0, 0, CellSide, CellSide), qins::PageInkColour());
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

GalleryWindow::GalleryWindow(std::uint16_t code, std::string folder, QWidget* parent)
    : QWidget(parent, Qt::Window), CodeShown(code), FolderShown(std::move(folder)),
      Grid(new QListWidget(this)),
      SubFolders(new QCheckBox(QStringLiteral("Include sub-folders"), this)),
      Status(new QLabel(this)) {
    setObjectName(QStringLiteral("GalleryWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(
        QStringLiteral("Gallery of %1 - %2").arg(CodeName(code), DecodedPath(FolderShown)));
    Grid->setObjectName(QStringLiteral("GalleryCells"));
    Grid->setViewMode(QListView::IconMode);
    Grid->setIconSize(QSize(CellSide, CellSide));
    Grid->setGridSize(QSize(CellSide + 24, CellSide + 40));
    Grid->setUniformItemSizes(true);
    Grid->setMovement(QListView::Static);
    Grid->setResizeMode(QListView::Adjust);
    Grid->setMouseTracking(true);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    SubFolders->setObjectName(QStringLiteral("GallerySubFolders"));
    Status->setObjectName(QStringLiteral("GalleryStatus"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SubFolders);
    layout->addWidget(Grid, 1);
    layout->addWidget(Status);
    connect(SubFolders, &QCheckBox::toggled, this, &GalleryWindow::Scan);
    connect(Grid, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* cell) { emit sampleChosen(PlaceOf(*cell)); });
    connect(Grid, &QListWidget::itemEntered, this, [this](QListWidgetItem* cell) {
        Status->setText(PlaceText(PlaceOf(*cell)).replace(QLatin1Char('\n'), QStringLiteral(", ")));
    });
    resize(760, 560);
}

GalleryWindow::~GalleryWindow() {
    CancelScan();
}

const qins::dataset::SampleRef& GalleryWindow::PlaceOf(const QListWidgetItem& cell) const {
    return Samples[cell.data(Qt::UserRole).toULongLong()].Where;
}

void GalleryWindow::CancelScan() {
    Background.Cancel();
    if (!Finished) {
        Finished = true;
        Status->setText(QStringLiteral("%1 samples of %2 (the scan stopped)")
                            .arg(Samples.size())
                            .arg(CodeName(CodeShown)));
    }
}

void GalleryWindow::Scan(bool subFolders) {
    CancelScan();
    Grid->clear();
    Samples.clear();
    CellsOfSamples.clear();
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
    Background.Start(
        [this, files = std::move(files), code](std::atomic<bool>& stop, std::uint64_t generation) {
            // One worker fewer than the cores, so that the window stays quick.
            const int jobs = std::max<int>(1, static_cast<int>(qins::dataset::JobCount(0)) - 1);
            qins::dataset::ScanCodeSamples(
                files, code, {jobs, false}, &stop,
                [&](const qins::dataset::FoundFile&, qins::dataset::FileSamples& found) {
                    auto samples = std::make_shared<std::vector<qins::dataset::CodeSample>>(
                        std::move(found.Samples));
                    QMetaObject::invokeMethod(
                        this,
                        [this, generation, samples] {
                            if (Background.Current(generation))
                                Add(*samples);
                        },
                        Qt::QueuedConnection);
                });
            if (stop)
                return;
            // The models of every code of the folder, for the order of suspicion.
            qins::dataset::SuspectOptions options;
            options.Run.Jobs = jobs;
            options.Cancel = &stop;
            auto models = std::make_shared<qins::dataset::CodeModels>(
                qins::dataset::BuildCodeModels(files, options));
            QMetaObject::invokeMethod(
                this,
                [this, generation, models] {
                    if (Background.Current(generation))
                        ScanEnded(*models);
                },
                Qt::QueuedConnection);
        });
}

void GalleryWindow::Add(std::vector<qins::dataset::CodeSample>& samples) {
    ++FilesDone;
    const qreal ratio = devicePixelRatioF();
    for (qins::dataset::CodeSample& sample : samples) {
        auto* cell = new QListWidgetItem(
            CellIcon(sample.Ink, ratio),
            QStringLiteral("%1\np%2 l%3 c%4")
                .arg(QFileInfo(DecodedPath(sample.Where.Path)).completeBaseName())
                .arg(sample.Where.PagePosition)
                .arg(sample.Where.Line)
                .arg(sample.Where.Char));
        cell->setToolTip(PlaceText(sample.Where));
        cell->setData(Qt::UserRole, static_cast<qulonglong>(Samples.size()));
        Samples.push_back(std::move(sample));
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
    while (Grid->count() > 0)
        Grid->takeItem(0);
    for (const std::size_t k : qins::dataset::SuspicionOrder(models, Samples))
        Grid->addItem(CellsOfSamples[k]);
    if (current != nullptr)
        Grid->setCurrentItem(current);
    ShowCount();
    emit scanFinished();
}

void GalleryWindow::ShowCount() {
    const QString count =
        QStringLiteral("%1 samples of %2").arg(Samples.size()).arg(CodeName(CodeShown));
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
