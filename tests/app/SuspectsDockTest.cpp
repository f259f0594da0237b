// The Suspects dock driven by its keys: the whole ranking fetched as it scrolls and sorted by its
// columns, Down, Up and Enter showing each suspect with the focus kept in the list, A accepting a
// fix as a decision and stepping to the next undecided row, decided rows marked and hidden.

#include "app/dataset/SuspectsDock.h"

#include "app/ShortcutsDialog.h"
#include "app/dataset/SuspectsModel.h"
#include "app/inspect/PageInspector.h"
#include "app/review/ReviewCommands.h"
#include "dataset/SuspectDecision.h"
#include "dataset/review/ReviewLog.h"
#include "dataset/review/ReviewState.h"
#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/EventWait.h"
#include "tests/app/support/ToolProcess.h"
#include "tests/support/HandwritingCorpus.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>
#include <set>

using qins::apptest::AppWindow;
using qins::apptest::JsonLines;
using qins::apptest::RunTool;
using qins::apptest::ToolProcess;
using qins::dataset::ReviewAction;
using qins::dataset::ReviewEntry;
using qins::dataset::Suspect;
using qins::dataset::SuspectFix;

namespace {

// Reads the review file anew from disk on each call, so the checks see what the dock has written
// and not what it holds in memory. A file that can't be opened gives an empty list, which shows up
// in the callers as a wrong entry count.
std::vector<ReviewEntry> EntriesOf(const QString& path) {
    qins::dataset::ReviewLog log;
    std::string error;
    if (!log.Open(QFile::encodeName(path).toStdString(), false, error))
        return {};
    return log.Entries();
}

// Made-up suspects, each of its own character: the score falls with k, the code, the file and
// the page go round.
std::vector<Suspect> MadeUp(int count) {
    std::vector<Suspect> made;
    for (int k = 0; k < count; ++k) {
        Suspect suspect;
        suspect.Where = {"/data/f" + std::to_string(k % 7) + ".qins", 1 + k % 3, 1, 0, k};
        // 37 and 50 share no factor, so 50 suspects in a row get 50 different codes: k = 0, 1, 2
        // give 0xb0a1, 0xb0c6, 0xb0b9. With 450 suspects each code comes nine times, which gives
        // the sort by code its ties.
        suspect.Code = static_cast<std::uint16_t>(0xb0a1 + (k * 37) % 50);
        // Strictly falling, from 100.0 at k = 0 to 55.1 at k = 449, so a suspect's index in the
        // ranking is its k.
        suspect.Score.Score = 100.0 - 0.1 * k;
        made.push_back(suspect);
    }
    return made;
}

} // namespace

// QTest runs each private slot as a test, and the slot ending in _data supplies the rows for its
// namesake. The class has no fields: a test builds its own model, window and corpus, so none
// depends on what another left behind.
class SuspectsDockTest : public QObject {
    Q_OBJECT

private slots:
    void modelFetchesSortsAndHidesTheDecided();
    void fixesMakeTheirEntries_data();
    void fixesMakeTheirEntries();
    void keysWalkAcceptAndHide();
    void keepIsRecordedAndLeavesTheList();
    void keysAreListedAndBindNothingElse();
};

// Drives the model directly first, without a view, then repeats the fetching through a dock's
// list. The middle part relies on rows and ranking indexes being the same, so the sort order has
// to be put back before decisions are set.
void SuspectsDockTest::modelFetchesSortsAndHidesTheDecided() {
    SuspectsModel model(nullptr);
    model.SetSuspects(MadeUp(450));
    QCOMPARE(model.rowCount(), SuspectsModel::FetchStep);
    QVERIFY(model.canFetchMore({}));
    // Two more fetches must bring in the rest. If a fetch adds FetchStep rows, this holds for a
    // step of at least 150, while the checks above need it below 450.
    model.fetchMore({});
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 450);
    QVERIFY(!model.canFetchMore({}));
    // The ranking's order, then the codes rising with ties in the ranking's order.
    QCOMPARE(model.SuspectIndexAt(449), std::size_t{449});
    model.sort(SuspectsModel::Code, Qt::AscendingOrder);
    QCOMPARE(model.rowCount(), 450); // what was fetched stays fetched
    // Compares neighbouring rows: the code rises, or it is equal and the ranking index rises.
    // Checking the index as well is what proves that ties keep their order.
    for (int row = 1; row < model.rowCount(); ++row) {
        const Suspect& before = model.SuspectAt(row - 1);
        const Suspect& now = model.SuspectAt(row);
        QVERIFY(
            before.Code < now.Code ||
            (before.Code == now.Code && model.SuspectIndexAt(row - 1) < model.SuspectIndexAt(row)));
    }
    // The lowest score, 55.1, belongs to the last suspect, so index 449 comes to the top.
    model.sort(SuspectsModel::Score, Qt::AscendingOrder);
    QCOMPARE(model.SuspectIndexAt(0), std::size_t{449});
    // Back to the ranking's order: row 0 is suspect 0 and row 2 is suspect 2 again, as the checks
    // on decisions below assume.
    model.sort(SuspectsModel::Score, Qt::DescendingOrder);

    // Suspects 0 and 2 decided: marked in words, then hidden, the next undecided found past them.
    ReviewEntry flagFirst;
    flagFirst.Action = ReviewAction::Flag;
    flagFirst.Category = "wrong-code";
    flagFirst.Page = 1;
    flagFirst.Line = 0;
    flagFirst.Char = 0;
    ReviewEntry relabel;
    relabel.Action = ReviewAction::Relabel;
    // The code as bytes, high byte first, where a SuspectFix holds it as one number such as
    // 0xb9e3.
    relabel.New = {0xb9, 0xe3};
    relabel.Page = 3;
    relabel.Line = 0;
    relabel.Char = 2;
    // Entries and paths pair up by position. The entries leave their own sample empty, so the file
    // comes from the second list: the flag falls on suspect 0 in f0, page 1, the relabel on
    // suspect 2 in f2, page 3.
    model.SetDecisions({&flagFirst, &relabel}, {"/data/f0.qins", "/data/f2.qins"});
    QCOMPARE(model.data(model.index(0, SuspectsModel::Decision), Qt::DisplayRole).toString(),
             QStringLiteral("flag: wrong-code"));
    QVERIFY(model.data(model.index(2, SuspectsModel::Decision), Qt::DisplayRole)
                .toString()
                .startsWith(QStringLiteral("relabel to ")));
    QVERIFY(model.DecisionAt(1) == nullptr);
    QCOMPARE(model.NextUndecided(0), std::optional<int>(1));
    QCOMPARE(model.NextUndecided(2), std::optional<int>(3));
    model.SetHideDecided(true);
    // 450 less the two decided. Suspects 1 and 3 move up to rows 0 and 1, and a hidden suspect has
    // no row at all.
    QCOMPARE(model.ShownCount(), std::size_t{448});
    QCOMPARE(model.SuspectIndexAt(0), std::size_t{1});
    QCOMPARE(model.SuspectIndexAt(1), std::size_t{3});
    QCOMPARE(model.RowOfSuspect(0), std::nullopt);
    // A new ranking starts fetching anew, the review's decisions still marked and hidden; a row
    // past what is fetched is fetched to be found.
    model.SetSuspects(MadeUp(450));
    QCOMPARE(model.rowCount(), SuspectsModel::FetchStep);
    // Suspects 0 and 2 are hidden ahead of it, so suspect 440 is at row 440 - 2 = 438.
    QCOMPARE(model.RowOfSuspect(440), std::optional<int>(438));
    QVERIFY(model.rowCount() > 438);

    // In the dock, Down past the rows fetched fetches more; End goes to the last suspect.
    SuspectsDock dock(nullptr);
    // This dock has its own model with no decisions set, so its 450 rows match the ranking one to
    // one.
    dock.Model().SetSuspects(MadeUp(450));
    dock.show();
    // The list must be on screen before it is given the focus and sent keys.
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    QTreeView& list = dock.Rows();
    list.setFocus();
    // Starts on the last row fetched. Down has to land on row FetchStep, which the model doesn't
    // have until it fetches again.
    list.setCurrentIndex(dock.Model().index(SuspectsModel::FetchStep - 1, 0));
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(list.currentIndex().row(), SuspectsModel::FetchStep);
    QTest::keyClick(&list, Qt::Key_End);
    QCOMPARE(list.currentIndex().row(), 449);
}

// Each row holds a kind of fix, passed as an int and cast back in the test, and the piece of JSON
// its entry must contain. An empty string stands for a kind that makes no entry.
void SuspectsDockTest::fixesMakeTheirEntries_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("entry");
    QTest::newRow("relabel") << static_cast<int>(SuspectFix::Kind::Relabel)
                             << R"("action":"relabel",)"
                                R"("line":2,"char":5,"old":"b0a1","new":"b9e3")";
    QTest::newRow("move-strokes") << static_cast<int>(SuspectFix::Kind::MoveStrokes)
                                  << R"("action":"move-strokes",)"
                                     R"("line":2,"char":5,"strokes":[40,41],"to":6)";
    QTest::newRow("split") << static_cast<int>(SuspectFix::Kind::Split)
                           << R"("action":"split",)"
                              R"("line":2,"char":5,"strokes":[40,41],"new":"b9e3")";
    QTest::newRow("merge") << static_cast<int>(SuspectFix::Kind::Merge)
                           << R"("action":"merge",)"
                              R"("line":2,"char":5)";
    QTest::newRow("none") << static_cast<int>(SuspectFix::Kind::None) << QString();
}

// Gives one suspect the same old code, new code, strokes and target for each kind, so the kind
// alone decides which of them the entry has to carry. A split, for one, is expected to have the
// strokes and the new code.
void SuspectsDockTest::fixesMakeTheirEntries() {
    QFETCH(int, kind);
    QFETCH(QString, entry);
    Suspect suspect;
    suspect.Where = {"a.qins", 4, 4, 2, 5};
    suspect.Code = 0xb0a1;
    // A reference, so that what is set below lands in the suspect handed to DecisionOfFix.
    SuspectFix& fix = suspect.Score.Fix;
    fix.Action = static_cast<SuspectFix::Kind>(kind);
    fix.Old = 0xb0a1;
    fix.New = 0xb9e3;
    fix.Strokes = {40, 41};
    fix.To = 6;
    const std::optional<ReviewEntry> made = qins::dataset::DecisionOfFix(suspect);
    // An entry must be made exactly when the row expects one; for the kind None the test ends
    // here.
    QCOMPARE(made.has_value(), !entry.isEmpty());
    if (!made)
        return;
    // As the review file writes it, after the sample and the page the review fills in.
    const QString line = QString::fromStdString(qins::dataset::EntryLine(*made));
    // The expected text is cut at its first comma because other fields may stand between the
    // action and the line. For relabel the two pieces are "action":"relabel" and everything from
    // "line":2 on.
    QVERIFY2(line.contains(entry.section(QLatin1Char(','), 0, 0)), qPrintable(line));
    QVERIFY2(line.contains(entry.section(QLatin1Char(','), 1)), qPrintable(line));
    // The decision reads as the fix it makes.
    QCOMPARE(qins::dataset::DescribeDecision(*made), qins::dataset::DescribeFix(fix));
}

// Runs the dock in a whole window over a corpus written to disk, then checks the resulting review
// with the command-line tool. The steps build on each other: four fixes accepted with decided rows
// visible, a fifth with them hidden, and the counts of entries and rows below follow from that
// order.
void SuspectsDockTest::keysWalkAcceptAndHide() {
    QTemporaryDir corpus;
    // The planted errors have to yield at least four suspects with a fix, or the accepting loop
    // ends short of its count.
    const qins::fixture::Corpus made = qins::fixture::MakeCorpus(
        {}, {.CodesChanged = 4, .StrokesMoved = 2, .Splits = 1, .EmptyLines = 1});
    qins::fixture::WriteCorpus(made, corpus.path().toStdString());
    // The review lies beside the samples, so its entries name them by file name alone.
    const QString review = corpus.filePath(QStringLiteral("review.jsonl"));
    AppWindow window(QStringList{QStringLiteral("--review"), review,
                                 corpus.filePath(QString::fromStdString(made.FileName(0)))});
    window.Command("ID_DATASET_SUSPECTS").trigger();
    auto* dock = window.Frame().findChild<SuspectsDock*>();
    QVERIFY(dock != nullptr);
    QSignalSpy ranked(dock, &SuspectsDock::scanFinished);
    // The scan may be over before the spy exists, and waiting for a signal already emitted would
    // run into the timeout. So the wait happens just while a scan is going on.
    if (dock->Scanning())
        QVERIFY(ranked.wait(qins::apptest::EventWaitMs));
    SuspectsModel& model = dock->Model();
    QTreeView& list = dock->Rows();
    QVERIFY(model.rowCount() >= 6);
    // What the window shows, as file name, page, line and character. With nothing selected, line
    // and character become -1, which can't equal a suspect's place. The page is widened to 64 bits
    // so that the tuple has the same type as the one from placeOf.
    const auto shown = [&window] {
        const std::optional<qins::CharRef> selected = window.View().Inspector().Selected();
        const qins::CharRef at = selected.value_or(qins::CharRef{-1, -1});
        return std::make_tuple(
            QFileInfo(QString::fromStdString(window.View().ShownFile())).fileName(),
            std::int64_t{window.View().Store().PageCounter}, at.Line, at.Char);
    };
    const auto placeOf = [&model](int row) {
        const qins::dataset::SampleRef& where = model.SuspectAt(row).Where;
        return std::make_tuple(QFileInfo(QString::fromStdString(where.Path)).fileName(),
                               where.PagePosition, where.Line, where.Char);
    };

    // Down walks and shows; Enter shows again, the focus kept in the list so that Down goes on.
    list.setFocus();
    // Making a row current is enough to show its suspect; no key is needed for the first one.
    list.setCurrentIndex(model.index(0, 0));
    QCOMPARE(shown(), placeOf(0));
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(shown(), placeOf(1));
    // Clears the selection while the list stays on row 1. Without this the next check would hold
    // even if Enter did nothing, as Down had already selected the character.
    window.View().Inspector().SelectCharacter(std::nullopt);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(shown(), placeOf(1));
    QVERIFY(list.hasFocus());
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(shown(), placeOf(2));
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(shown(), placeOf(0 + 1));

    // A on each suspect with a fix: its fix written as a decision, the next undecided current.
    std::vector<std::optional<ReviewEntry>> expected;
    int accepted = 0;
    // Decided rows are still visible here, so accepting one doesn't shift the others and the row
    // number can simply count on.
    for (int row = 0; row < model.rowCount() && accepted < 4; ++row) {
        std::optional<ReviewEntry> fix = qins::dataset::DecisionOfFix(model.SuspectAt(row));
        if (!fix)
            continue;
        // Set by hand, since the row the dock stepped to may be a suspect without a fix, which
        // this loop skips.
        list.setCurrentIndex(model.index(row, 0));
        QTest::keyClick(&list, Qt::Key_A);
        QCOMPARE(dock->findChild<QLabel*>(QStringLiteral("SuspectsStatus"))
                     ->text()
                     .contains(QStringLiteral("suspects over the threshold")),
                 true);
        const std::vector<ReviewEntry> entries = EntriesOf(review);
        // One entry per key press, the newest last.
        QCOMPARE(entries.size(), static_cast<std::size_t>(accepted + 1));
        const ReviewEntry& written = entries.back();
        QCOMPARE(written.Action, fix->Action);
        QCOMPARE(written.Sample.Path,
                 QFileInfo(QString::fromStdString(model.SuspectAt(row).Where.Path))
                     .fileName()
                     .toStdString());
        QCOMPARE(written.Page, model.SuspectAt(row).Where.PagePosition);
        QCOMPARE(written.Strokes, fix->Strokes);
        QCOMPARE(written.New, fix->New);
        QCOMPARE(model.data(model.index(row, SuspectsModel::Decision), Qt::DisplayRole).toString(),
                 QString::fromStdString(qins::dataset::DescribeDecision(written)));
        // The next undecided row is current and shown.
        const int next = list.currentIndex().row();
        // The dock must stop at the nearest undecided row further down: the row it picks has no
        // decision, and each row skipped on the way has one.
        QVERIFY(next > row);
        QVERIFY(model.DecisionAt(next) == nullptr);
        for (int between = row + 1; between < next; ++between)
            QVERIFY(model.DecisionAt(between) != nullptr);
        QCOMPARE(shown(), placeOf(next));
        QVERIFY(list.hasFocus());
        ++accepted;
    }
    QCOMPARE(accepted, 4);

    // A suspect without a fix is told so; nothing is written.
    for (int row = 0; row < model.rowCount(); ++row) {
        // Looks for a row with neither a fix nor a decision; the first one found is enough, hence
        // the break at the end.
        if (qins::dataset::DecisionOfFix(model.SuspectAt(row)) || model.DecisionAt(row) != nullptr)
            continue;
        list.setCurrentIndex(model.index(row, 0));
        QTest::keyClick(&list, Qt::Key_A);
        QVERIFY(dock->findChild<QLabel*>(QStringLiteral("SuspectsStatus"))
                    ->text()
                    .contains(QStringLiteral("no fix")));
        QCOMPARE(EntriesOf(review).size(), std::size_t{4});
        break;
    }

    // Hide decided: only the undecided rows stay, the current one kept.
    const std::size_t before = model.ShownCount();
    // There are at least six rows and four accepted fixes, so an undecided row exists and the
    // optional can be dereferenced.
    list.setCurrentIndex(model.index(*model.NextUndecided(0), 0));
    // Remembered by ranking index, since the row number changes once decided rows above it vanish.
    const std::size_t current = model.SuspectIndexAt(list.currentIndex().row());
    dock->findChild<QCheckBox*>(QStringLiteral("SuspectsHideDecided"))->setChecked(true);
    QCOMPARE(model.ShownCount(), before - 4);
    for (int row = 0; row < model.rowCount(); ++row)
        QVERIFY(model.DecisionAt(row) == nullptr);
    QCOMPARE(model.SuspectIndexAt(list.currentIndex().row()), current);
    // With the decided hidden, A makes the row go and the next one current.
    for (int row = list.currentIndex().row(); row < model.rowCount(); ++row) {
        if (!qins::dataset::DecisionOfFix(model.SuspectAt(row)))
            continue;
        list.setCurrentIndex(model.index(row, 0));
        // Read before the key is pressed, because A removes this row and the one below takes its
        // number. On the last row there is no follower, and the check on the current row is left
        // out.
        const auto following = row + 1 < model.rowCount()
                                   ? std::optional(model.SuspectIndexAt(row + 1))
                                   : std::nullopt;
        QTest::keyClick(&list, Qt::Key_A);
        QCOMPARE(EntriesOf(review).size(), std::size_t{5});
        QCOMPARE(model.ShownCount(), before - 5);
        if (following)
            QCOMPARE(model.SuspectIndexAt(list.currentIndex().row()), *following);
        break;
    }
    // Sorting by a column keeps every row.
    list.header()->setSortIndicator(SuspectsModel::Where, Qt::AscendingOrder);
    QCOMPARE(model.ShownCount(), before - 5);
    QCOMPARE(model.headerData(SuspectsModel::Where, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Where"));

    // apply and diff of the review made so: a difference on each decided page and no other, a
    // code changed for each relabel.
    const std::vector<ReviewEntry> entries = EntriesOf(review);
    // A set, so several decisions on one page count as one place, just as several differences on a
    // page do below.
    std::set<std::pair<std::string, std::int64_t>> decided;
    std::set<std::string> files;
    std::size_t relabels = 0;
    for (const ReviewEntry& entry : entries) {
        decided.insert({entry.Sample.Path, entry.Page});
        files.insert(entry.Sample.Path);
        relabels += entry.Action == ReviewAction::Relabel ? 1U : 0U;
    }
    // Outside the review's root, where apply refuses to put a copy of the dataset.
    const QTemporaryDir elsewhere;
    const QString out = QDir(elsewhere.path()).filePath(QStringLiteral("fixed"));
    const ToolProcess apply = RunTool(QStringLiteral(QINSTOOL_PROGRAM),
                                      {QStringLiteral("apply"), review, QStringLiteral("-o"), out});
    QVERIFY(apply.Finished);
    QVERIFY2(apply.ExitCode == 0, apply.Err.constData());
    std::set<std::pair<std::string, std::int64_t>> differing;
    std::size_t codes = 0;
    // Compares each file that has a decision with its corrected copy of the same name.
    for (const std::string& file : files) {
        const ToolProcess diff =
            RunTool(QStringLiteral(QINSTOOL_PROGRAM),
                    {QStringLiteral("diff"), corpus.filePath(QString::fromStdString(file)),
                     QDir(out).filePath(QString::fromStdString(file)), QStringLiteral("--format"),
                     QStringLiteral("jsonl")});
        QVERIFY(diff.Finished);
        // Exit code 1 is the expected result, not a failure: each of these files has an accepted
        // fix, so the two copies differ.
        QCOMPARE(diff.ExitCode, 1);
        for (const QJsonObject& d : JsonLines(diff.Out)) {
            differing.insert({file, d[QStringLiteral("page")].toInteger()});
            codes += d[QStringLiteral("what")].toString() == QLatin1String("code") ? 1U : 0U;
        }
    }
    // Equality checks both ways: no decided page was left unchanged, and no other page of these
    // files was touched.
    QCOMPARE(differing, decided);
    // A split carries a new code too, yet it must not be reported as a "code" difference; relabels
    // alone account for those.
    QCOMPARE(codes, relabels);
}

// K on the first suspect writes a Keep entry and takes the row away even though hiding decided
// rows was not switched on. The tool must then find nothing to correct.
void SuspectsDockTest::keepIsRecordedAndLeavesTheList() {
    QTemporaryDir corpus;
    const qins::fixture::Corpus made =
        qins::fixture::MakeCorpus({}, {.CodesChanged = 3, .StrokesMoved = 1});
    qins::fixture::WriteCorpus(made, corpus.path().toStdString());
    const QString review = corpus.filePath(QStringLiteral("review.jsonl"));
    AppWindow window(QStringList{QStringLiteral("--review"), review,
                                 corpus.filePath(QString::fromStdString(made.FileName(0)))});
    window.Command("ID_DATASET_SUSPECTS").trigger();
    auto* dock = window.Frame().findChild<SuspectsDock*>();
    QSignalSpy ranked(dock, &SuspectsDock::scanFinished);
    if (dock->Scanning())
        QVERIFY(ranked.wait(qins::apptest::EventWaitMs));
    SuspectsModel& model = dock->Model();
    QTreeView& list = dock->Rows();
    QVERIFY(model.rowCount() >= 2);
    const std::size_t shown = model.ShownCount();
    list.setFocus();
    list.setCurrentIndex(model.index(0, 0));
    // Copied, not referenced: after K, row 0 is another suspect, and the entry has to be compared
    // with the one that was there.
    const qins::dataset::SampleRef kept = model.SuspectAt(0).Where;
    const std::size_t second = model.SuspectIndexAt(1);
    QTest::keyClick(&list, Qt::Key_K);
    const std::vector<ReviewEntry> entries = EntriesOf(review);
    QCOMPARE(entries.size(), std::size_t{1});
    QCOMPARE(entries[0].Action, ReviewAction::Keep);
    QCOMPARE(entries[0].Page, kept.PagePosition);
    QCOMPARE(entries[0].Line, kept.Line);
    QCOMPARE(entries[0].Char, kept.Char);
    // A kept suspect leaves the list, decided rows shown or not; the next one is current.
    QCOMPARE(model.ShownCount(), shown - 1);
    // The row below has moved up into the place of the kept one, so it is recognised by its
    // ranking index and not by its row.
    QCOMPARE(model.SuspectIndexAt(list.currentIndex().row()), second);
    // A keep changes no byte: apply makes no corrected copy.
    const QTemporaryDir elsewhere;
    const QString out = QDir(elsewhere.path()).filePath(QStringLiteral("fixed"));
    const ToolProcess apply =
        RunTool(QStringLiteral(QINSTOOL_PROGRAM),
                {QStringLiteral("apply"), review, QStringLiteral("--changed-only"),
                 QStringLiteral("-o"), out});
    QVERIFY(apply.Finished);
    QVERIFY2(apply.ExitCode == 0, apply.Err.constData());
    // A folder that doesn't exist lists as empty too, so the check holds whether or not apply
    // creates the output folder.
    QVERIFY(QDir(out).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// Checks the dock's two decision keys from three sides: they clash with no action of the window,
// they work just inside the dock, and the key list, the help dialog and the dock's own label name
// them.
void SuspectsDockTest::keysAreListedAndBindNothingElse() {
    AppWindow window;
    // Gathered before the dock below is created. findChildren searches the whole tree under the
    // frame, so later it would return the dock's own actions and each key would seem to be taken
    // by itself.
    QList<QKeySequence> taken;
    for (const QAction* action : window.Frame().findChildren<QAction*>())
        taken << action->shortcuts();
    // Declared after the window and so destroyed before it, which detaches it from the frame. In
    // the opposite order the frame would delete an object that lives on the stack.
    SuspectsDock dock(&window.Frame());
    for (const char* name : {"SuspectsAcceptFix", "SuspectsKeep"}) {
        const auto* action = dock.findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY(action != nullptr);
        QVERIFY2(!taken.contains(action->shortcut()), name);
        // With this context a shortcut fires when the focus is in the dock or one of its children,
        // so a plain letter stays free for typing elsewhere in the window.
        QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
        bool listed = false;
        // Compared as key sequences, so the spelling of the listed text doesn't matter, just the
        // key it means.
        for (const SuspectsDockKey& key : SuspectsDockKeys())
            listed = listed || action->shortcut() == QKeySequence(QString::fromLatin1(key.Keys));
        QVERIFY2(listed, name);
    }
    // Help > Keyboard shortcuts lists them with the rest.
    ShortcutsDialog help;
    const auto* table = help.findChild<QTableWidget*>(QStringLiteral("Shortcuts"));
    QStringList listedKeys;
    // Column 0 holds the keys as text.
    for (int row = 0; row < table->rowCount(); ++row)
        listedKeys << table->item(row, 0)->text();
    // The other direction: each key of the dock's list, not just the two actions above, must be in
    // the dialog, spelled the same.
    for (const SuspectsDockKey& key : SuspectsDockKeys())
        QVERIFY2(listedKeys.contains(QString::fromLatin1(key.Keys)), key.Keys);
    // The dock says its keys above the list.
    QVERIFY(dock.findChild<QLabel*>(QStringLiteral("SuspectsKeys"))
                ->text()
                .contains(QStringLiteral("accept the fix")));
}

// Supplies the program's main for this test class. The moc output is included after it because a
// Q_OBJECT class defined in a .cpp file needs its meta-object code compiled in the same file,
// after the class.
QINS_APP_TEST_MAIN(SuspectsDockTest)
#include "SuspectsDockTest.moc"
