/*
 * Ranks the suspect characters of a folder in the background and lists them for a decision by key.
 * Scan empties the list and starts a worker, whose result Show puts into the model. A row made
 * current emits sampleShown, so stepping through the list also moves the page. Accepting or
 * keeping goes through DecideAndStep, which hands the decision to Decide and goes on to the next
 * undecided suspect. Since a decision or the filter can shift or hide rows, a suspect is
 * remembered by its index in the model and its row looked up again afterwards.
 */
#include "app/dataset/SuspectsDock.h"

#include "app/dataset/SuspectsModel.h"
#include "dataset/SuspectDecision.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace {

// These are for telling the keys only: A and K are bound in the constructor and Enter is handled
// in eventFilter, so a changed key must be changed there too.
constexpr SuspectsDockKey Keys[] = {
    {"A", "Suspects: accept the fix of the current suspect and go to the next undecided"},
    {"K", "Suspects: keep the current suspect as it is (not a fault) and go to the next"},
    {"Enter", "Suspects: show the current suspect on the page, the focus kept in the list"},
};

} // namespace

std::span<const SuspectsDockKey> SuspectsDockKeys() {
    return Keys;
}

SuspectsDock::SuspectsDock(QWidget* parent)
    : QDockWidget(QStringLiteral("Suspects"), parent), Suspects(new SuspectsModel(this)),
      Table(new QTreeView(this)), HideDecided(new QCheckBox(QStringLiteral("Hide decided"), this)),
      Status(new QLabel(this)) {
    setObjectName(QStringLiteral("SuspectsDock"));
    Table->setObjectName(QStringLiteral("SuspectsList"));
    Status->setObjectName(QStringLiteral("SuspectsStatus"));
    HideDecided->setObjectName(QStringLiteral("SuspectsHideDecided"));
    Table->setModel(Suspects);
    Table->setRootIsDecorated(false);
    Table->setUniformRowHeights(true);
    Table->setAllColumnsShowFocus(true);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setSortingEnabled(true);
    Table->header()->setSortIndicator(SuspectsModel::Score, Qt::DescendingOrder);
    Table->header()->setStretchLastSection(true);
    Table->installEventFilter(this);
    Status->setWordWrap(true);

    // The keys say themselves above the list.
    auto* keys = new QLabel(QStringLiteral("<b>A</b> accept the fix &nbsp; <b>K</b> keep (not a "
                                           "fault) &nbsp; <b>Enter</b> show"),
                            this);
    keys->setObjectName(QStringLiteral("SuspectsKeys"));
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    top->addWidget(keys, 1);
    top->addWidget(HideDecided);
    layout->addLayout(top);
    layout->addWidget(Table, 1);
    layout->addWidget(Status);
    setWidget(content);

    // The shortcuts are plain letters, so they are held to the dock and its children; with a wider
    // context, typing an A elsewhere in the window would decide a suspect.
    const auto bind = [this](const char* name, const char* key, void (SuspectsDock::*act)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, act);
    };
    bind("SuspectsAcceptFix", "A", &SuspectsDock::AcceptFix);
    bind("SuspectsKeep", "K", &SuspectsDock::Keep);

    // Hiding rows renumbers those left, hence the way over the suspect's index. When the suspect
    // has no row any more, none is made current here.
    connect(HideDecided, &QCheckBox::toggled, this, [this](bool hide) {
        const std::optional<std::size_t> current =
            Table->currentIndex().isValid()
                ? std::optional(Suspects->SuspectIndexAt(Table->currentIndex().row()))
                : std::nullopt;
        Suspects->SetHideDecided(hide);
        if (current)
            if (const std::optional<int> row = Suspects->RowOfSuspect(*current))
                MakeCurrent(*row);
    });
    connect(Table, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        emit sampleChosen(Suspects->SuspectAt(index.row()).Where);
    });
    // The selection model for Suspects exists only from setModel on, so this comes after it. The
    // index is invalid when the list is emptied, and then no sample is asked for.
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    emit sampleShown(Suspects->SuspectAt(current.row()).Where);
            });
}

SuspectsDock::~SuspectsDock() {
    CancelScan();
}

// Enter is consumed, so the table does not act on it as well; it is needed because choosing the
// row already current signals no change. End only fetches rows here and then goes on to the table,
// which does the moving.
bool SuspectsDock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Table && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Shown again where the page has gone since, the focus left in the list.
            if (const std::optional<qins::dataset::SampleRef> place = CurrentPlace())
                emit sampleShown(*place);
            return true;
        }
        // End goes to the last suspect, not the last of the rows fetched so far.
        if (key == Qt::Key_End)
            while (Suspects->canFetchMore({}))
                Suspects->fetchMore({});
    }
    return QDockWidget::eventFilter(watched, event);
}

std::optional<qins::dataset::SampleRef> SuspectsDock::CurrentPlace() const {
    const QModelIndex current = Table->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return Suspects->SuspectAt(current.row()).Where;
}

void SuspectsDock::ShowDecisions(const std::vector<const qins::dataset::ReviewEntry*>& decisions,
                                 const std::vector<std::string>& samplePaths) {
    // Read before SetDecisions, after which the same row may stand for another suspect. The
    // current row is put back without the scrolling that MakeCurrent does.
    const QModelIndex current = Table->currentIndex();
    const std::optional<std::size_t> suspect =
        current.isValid() ? std::optional(Suspects->SuspectIndexAt(current.row())) : std::nullopt;
    Suspects->SetDecisions(decisions, samplePaths);
    // A row hidden or moved keeps nothing current; a row still there stays current.
    if (suspect && !Table->currentIndex().isValid())
        if (const std::optional<int> row = Suspects->RowOfSuspect(*suspect))
            Table->setCurrentIndex(Suspects->index(*row, 0));
}

// An empty text brings back the summary of the last ranking, or nothing while one is running, as
// Scan clears it.
void SuspectsDock::Tell(const QString& text) {
    Status->setText(text.isEmpty() ? Summary : text);
}

void SuspectsDock::MakeCurrent(int row) {
    const QModelIndex index = Suspects->index(row, 0);
    Table->setCurrentIndex(index);
    Table->scrollTo(index);
}

// The checks run in order: no current row, no decision to make, no Decide to take it. The text in
// none is for the second case, and an empty one shows the summary. When Decide returns false, the
// list stays on its row and the status is left alone.
void SuspectsDock::DecideAndStep(std::optional<qins::dataset::ReviewEntry> decision,
                                 const QString& none) {
    const QModelIndex current = Table->currentIndex();
    if (!current.isValid()) {
        Tell(QStringLiteral("Choose a suspect (Down or a click) to decide on it."));
        return;
    }
    if (!decision) {
        Tell(none);
        return;
    }
    if (!Decide) {
        Tell(QStringLiteral("Decisions are made with a review open."));
        return;
    }
    const int row = current.row();
    // Looked up before Decide, since the rows may have changed when it returns.
    const std::size_t suspect = Suspects->SuspectIndexAt(row);
    if (!Decide(Suspects->SuspectAt(row).Where, std::move(*decision)))
        return;
    Tell(QString());
    // Decided, the row stays (or is hidden): the next one to decide comes after it.
    const std::optional<int> still = Suspects->RowOfSuspect(suspect);
    // If row 4 was decided and still shows, the search starts at 5. If it was hidden, the suspect
    // after it has moved up into row 4, so the search starts there.
    if (const std::optional<int> next = Suspects->NextUndecided(still ? *still + 1 : row))
        MakeCurrent(*next);
    else
        Tell(QStringLiteral("Every suspect of the list is decided."));
}

// Without a current row the empty decision does not matter, since DecideAndStep asks for a suspect
// before it looks at the decision. The text is thus told only for a suspect whose fix gives no
// decision.
void SuspectsDock::AcceptFix() {
    const QModelIndex current = Table->currentIndex();
    DecideAndStep(current.isValid()
                      ? qins::dataset::DecisionOfFix(Suspects->SuspectAt(current.row()))
                      : std::nullopt,
                  QStringLiteral("This suspect has no fix to accept: decide with F2 or Ctrl+B, "
                                 "or keep it with K."));
}

void SuspectsDock::Keep() {
    const QModelIndex current = Table->currentIndex();
    DecideAndStep(current.isValid()
                      ? qins::dataset::KeepDecision(Suspects->SuspectAt(current.row()))
                      : std::nullopt,
                  QString());
}

void SuspectsDock::CancelScan() {
    Background.Cancel();
    if (!Finished) {
        Finished = true;
        Status->setText(QStringLiteral("Stopped: another folder is shown"));
    }
}

// Summary is cleared along with the list, or Tell would bring back the count of the folder ranked
// before.
void SuspectsDock::Scan(const std::string& folder) {
    CancelScan();
    FolderShown = folder;
    Suspects->SetSuspects({});
    Summary.clear();
    Finished = false;
    Status->setText(QStringLiteral("Ranking the characters of %1...")
                        .arg(QFile::decodeName(QByteArray::fromStdString(folder))));
    // The folder is copied and its files are searched for in the task, so the worker reads no
    // member of the dock and the window does not wait for the search.
    Background.Start([this, folder](const BackgroundTask::Run& task) {
        qins::dataset::FileSearch search;
        search.Paths = {folder};
        std::vector<qins::dataset::FoundFile> files;
        std::string problem;
        qins::dataset::FindSampleFiles(search, files, problem);
        qins::dataset::SuspectOptions options;
        // One worker fewer than the cores, so that the window stays quick.
        options.Run.Jobs = std::max<int>(1, static_cast<int>(qins::dataset::JobCount(0)) - 1);
        options.Cancel = &task.Stop();
        options.Top = 0; // every suspect over the threshold: the list ends
        auto run = std::make_shared<qins::dataset::SuspectRun>(
            qins::dataset::FindSuspects(files, options));
        if (run->Cancelled)
            return;
        task.Post([this, run] { Show(std::move(*run)); });
    });
}

void SuspectsDock::Show(qins::dataset::SuspectRun run) {
    Finished = true;
    // Counted before the move, which leaves run.Suspects without its contents.
    const std::size_t count = run.Suspects.size();
    // Marked with the decisions last shown.
    Suspects->SetSuspects(std::move(run.Suspects));
    // Done once the rows are in, as the widths come from their contents.
    for (int column = 0; column < SuspectsModel::Reasons; ++column)
        Table->resizeColumnToContents(column);
    Summary = run.Characters == 0 ? QStringLiteral("No characters to score in this folder")
                                  : QStringLiteral("%1 suspects over the threshold of %2 "
                                                   "characters in %3 codes")
                                        .arg(count)
                                        .arg(run.Characters)
                                        .arg(run.Codes);
    Status->setText(Summary);
    emit scanFinished();
}
