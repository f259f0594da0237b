#include "app/dataset/SuspectsDock.h"

#include "app/ListDockContent.h"
#include "app/dataset/CodeName.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTreeWidget>
#include <memory>

namespace {

QString FileNameOf(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

QString Reasons(const qins::dataset::SuspectScore& score) {
    QStringList reasons;
    for (const std::string& reason : score.Reasons)
        reasons << QString::fromStdString(reason);
    return reasons.join(QStringLiteral("; "));
}

} // namespace

SuspectsDock::SuspectsDock(QWidget* parent)
    : QDockWidget(QStringLiteral("Suspects"), parent), Rows(new QTreeWidget(this)),
      Status(new QLabel(this)) {
    SetListDockContent(*this, QStringLiteral("Suspects"), *Rows,
                       {QStringLiteral("Code"), QStringLiteral("Text"),
                        QStringLiteral("Looks like"), QStringLiteral("Fix"),
                        QStringLiteral("Score"), QStringLiteral("Where"),
                        QStringLiteral("Reasons")},
                       *Status);
    connect(Rows, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* row) { emit sampleChosen(PlaceOf(*row)); });
    connect(Rows, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (row != nullptr)
            emit sampleShown(PlaceOf(*row));
    });
}

SuspectsDock::~SuspectsDock() {
    CancelScan();
}

const qins::dataset::SampleRef& SuspectsDock::PlaceOf(const QTreeWidgetItem& row) const {
    return Shown[row.data(0, Qt::UserRole).toULongLong()].Where;
}

void SuspectsDock::CancelScan() {
    Background.Cancel();
    if (!Finished) {
        Finished = true;
        Status->setText(QStringLiteral("Stopped: another folder is shown"));
    }
}

void SuspectsDock::Scan(const std::string& folder) {
    CancelScan();
    FolderShown = folder;
    Rows->clear();
    Shown.clear();
    Finished = false;
    Status->setText(QStringLiteral("Ranking the characters of %1...")
                        .arg(QFile::decodeName(QByteArray::fromStdString(folder))));
    Background.Start([this, folder](std::atomic<bool>& stop, std::uint64_t generation) {
        qins::dataset::FileSearch search;
        search.Paths = {folder};
        std::vector<qins::dataset::FoundFile> files;
        std::string problem;
        qins::dataset::FindSampleFiles(search, files, problem);
        qins::dataset::SuspectOptions options;
        // One worker fewer than the cores, so that the window stays quick.
        options.Run.Jobs = std::max<int>(1, static_cast<int>(qins::dataset::JobCount(0)) - 1);
        options.Cancel = &stop;
        options.Top = 0; // every suspect over the threshold: the list ends
        auto run = std::make_shared<qins::dataset::SuspectRun>(
            qins::dataset::FindSuspects(files, options));
        if (run->Cancelled)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, run] {
                if (Background.Current(generation))
                    Show(std::move(*run));
            },
            Qt::QueuedConnection);
    });
}

void SuspectsDock::Show(qins::dataset::SuspectRun run) {
    Finished = true;
    Shown = std::move(run.Suspects);
    for (std::size_t k = 0; k < Shown.size(); ++k) {
        const qins::dataset::Suspect& suspect = Shown[k];
        const qins::dataset::SampleRef& where = suspect.Where;
        auto* row = new QTreeWidgetItem(
            {CodeHex(suspect.Code), CodeCellText(suspect.Code),
             suspect.Score.LooksLike ? CodeName(*suspect.Score.LooksLike) : QString(),
             QString::fromStdString(qins::dataset::DescribeFix(suspect.Score.Fix)),
             QString::number(suspect.Score.Score, 'f', 2),
             QStringLiteral("%1 p%2 l%3 c%4")
                 .arg(FileNameOf(where.Path))
                 .arg(where.PagePosition)
                 .arg(where.Line)
                 .arg(where.Char),
             Reasons(suspect.Score)});
        row->setData(0, Qt::UserRole, static_cast<qulonglong>(k));
        row->setToolTip(6, Reasons(suspect.Score));
        Rows->addTopLevelItem(row);
    }
    for (int column = 0; column < 6; ++column)
        Rows->resizeColumnToContents(column);
    Status->setText(run.Characters == 0 ? QStringLiteral("No characters to score in this folder")
                                        : QStringLiteral("%1 suspects over the threshold of %2 "
                                                         "characters in %3 codes")
                                              .arg(Shown.size())
                                              .arg(run.Characters)
                                              .arg(run.Codes));
    emit scanFinished();
}
