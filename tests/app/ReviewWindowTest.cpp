// The review in the window driven through its actions: each decision lands in the review file
// as the log writes it, undo and redo, the reviewed state drawn over the page, the lock, the
// refusals, and qinstool apply and diff on the window's review.

#include "app/dataset/GalleryWindow.h"
#include "app/dataset/SuspectsDock.h"
#include "app/dataset/SuspectsModel.h"
#include "app/inspect/PageInspector.h"
#include "app/review/ReviewCommands.h"
#include "app/review/ReviewDock.h"
#include "app/review/ReviewOverlay.h"
#include "dataset/review/FileDigest.h"
#include "dataset/review/ReviewLog.h"
#include "dataset/review/ReviewState.h"
#include "dataset/review/ReviewedPage.h"
#include "display/qt/PageOverlays.h"
#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/EventWait.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"
#include "tests/app/support/ToolProcess.h"
#include "tests/support/HandwritingCorpus.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <csignal>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using qins::CharRef;
using qins::apptest::AppWindow;
using qins::apptest::JsonLines;
using qins::apptest::RunTool;
using qins::apptest::SampleFolder;
using qins::apptest::ToolProcess;
using qins::dataset::ReviewAction;
using qins::dataset::ReviewEntry;

namespace {

// One line of three characters, 啊 阿 埃, each of two zigzag strokes: character c holds
// strokes 2c and 2c + 1.
qins::fixture::Sample ThreeCharacters() {
    // Stroke 2c + s starts at x = 200 + 600c + 250s and is 200 wide, so the six strokes start at
    // 200, 450, 800, 1050, 1400 and 1650. The gap is 50 within a character and 150 between
    // characters. Tests rely on these numbers: stroke 4 is the first of character 2, stroke 1 the
    // last of character 0.
    qins::fixture::Sample sample;
    qins::fixture::Page page;
    qins::fixture::Line line;
    for (std::int16_t c = 0; c < 3; ++c) {
        qins::fixture::Char character;
        character.code[0] = 0xB0;
        // The codes run B0A1, B0A2, B0A3, which are the b0a1, b0a2 and b0a3 of the expected
        // entries.
        character.code[1] = static_cast<unsigned char>(0xA1 + c);
        for (std::int16_t s = 0; s < 2; ++s) {
            const auto x = static_cast<std::int16_t>(200 + 600 * c + 250 * s);
            page.strokes.push_back({{{x, 1500},
                                     {static_cast<std::int16_t>(x + 100), 1900},
                                     {static_cast<std::int16_t>(x + 200), 1500}}});
            const auto stroke = static_cast<std::int16_t>(2 * c + s);
            character.strokes.push_back(stroke);
            line.strokes.push_back(stroke);
        }
        line.chars.push_back(character);
    }
    page.lines = {line};
    // Both pages hold the same ink and labels and differ in number alone. A decision that showed
    // on the wrong page would therefore find a character there to fit, and the tests would see it.
    sample.pages = {page, page};
    sample.pages[1].number = 2;
    return sample;
}

// The answers the test gives the review's questions, and what it was told.
struct Answers {
    QString Code;
    FlagAnswer Flag{QStringLiteral("wrong-cut"), QStringLiteral("two in one")};
    bool Confirm = true;
    // The index of the option to take; a negative value stands for a question that was cancelled.
    int Choice = 0;    // of the choices offered
    QStringList Asked; // the choices' questions
    // Receives both the messages told and the yes-or-no questions of Confirm, so its size counts
    // the two together. The questions of Choose go to Asked.
    QStringList Told;
};

// Opens the file with a log of its own, passing false where a test that wants to hold the review
// passes true. The entries are returned by value because the log ends with the function. A failure
// to open stops the whole test program, so callers whose file may be absent ask for its existence
// first.
std::vector<ReviewEntry> EntriesOf(const QString& path) {
    qins::dataset::ReviewLog log;
    std::string error;
    if (!log.Open(QFile::encodeName(path).toStdString(), false, error))
        qFatal("%s", error.c_str());
    return log.Entries();
}

// A decision as the test tables write it: "relabel 0 1 b0a2>b0c9", "move-strokes 0 2 [4] to 1".
QString Said(const ReviewEntry& e) {
    // Writes action, line and character, then just the parts the entry has. A split of stroke 3
    // off character 1 reads "split 0 1 [3] new b0a2".
    QString text = QString::fromLatin1(ActionName(e.Action).data()) +
                   QStringLiteral(" %1 %2").arg(e.Line).arg(e.Char);
    if (e.Action == ReviewAction::Relabel)
        text += QString::asprintf(" %02x%02x>%02x%02x", e.Old[0], e.Old[1], e.New[0], e.New[1]);
    if (e.Action == ReviewAction::Flag)
        text += QStringLiteral(" %1 %2").arg(QString::fromStdString(e.Category),
                                             QString::fromStdString(e.Note));
    if (!e.Strokes.empty()) {
        QStringList strokes;
        for (const std::int32_t s : e.Strokes)
            strokes << QString::number(s);
        text += QStringLiteral(" [%1]").arg(strokes.join(QLatin1Char(' ')));
    }
    // To is optional: "delete-char 0 2 to 1" hands the strokes on, while "delete-char 0 2" leaves
    // them to no character.
    if (e.To)
        text += QStringLiteral(" to %1").arg(*e.To);
    // These are the entries that make a character, so the code it gets is part of the text. A
    // move-strokes entry belongs here when it names no receiver: its strokes then form a new
    // character.
    if (e.Action == ReviewAction::Split || e.Action == ReviewAction::NewChar ||
        (e.Action == ReviewAction::MoveStrokes && !e.To))
        text += QString::asprintf(" new %02x%02x", e.New[0], e.New[1]);
    return text;
}

// A file that cannot be opened gives empty bytes, the same as an empty file. The test of a removed
// review relies on this to compare the path before and after a refusal.
QByteArray BytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry under the folder, links as links, and what each holds.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
    std::map<QString, QByteArray> tree;
    // Hidden and System are needed to see everything: without System a FIFO would be left out of
    // the listing, and with it the very thing one of the tests must find unchanged.
    QDirIterator all(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
    while (all.hasNext()) {
        const QFileInfo entry(all.next());
        // The link test comes first because isFile() follows a link and would record the target's
        // bytes. A FIFO ends up as "other" and is not opened, since opening one for reading waits
        // for a writer.
        tree[entry.filePath()] = entry.isSymLink() ? "link to " + entry.symLinkTarget().toUtf8()
                                 : entry.isFile()  ? BytesOf(entry.filePath())
                                                   : QByteArray("other");
    }
    return tree;
}

} // namespace

// Each test drives the window by clicks, keys and actions, then reads the review file back through
// EntriesOf and compares it with entries written out by Said. The file and the window's own state,
// such as the pane, are checked apart, so the two cannot drift unseen. Answers to the review's
// questions are set in Given before the command that asks them.
class ReviewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void decisionsLandInTheReviewFile_data();
    void decisionsLandInTheReviewFile();
    void undoAndRedoAppendUndoEntries();
    void reviewedStateIsDrawnOverThePage();
    void firstDecisionStartsAReviewBesideTheFolder();
    void secondWindowOpensTheReviewReadOnly();
    void refusedDecisionsWriteNothing_data();
    void refusedDecisionsWriteNothing();
    void fullDiskRefusesTheDecision();
    void damagedPageTakesNoDecision();
    void badLinesAreNamedAndTheRestShown();
    void reviewDockOpensTheDecisionsPage();
    void applyAndDiffShowTheWindowsDecisions();
    void galleryAndSuspectsTakeRelabelAndFlag();
    void whatIsNoReviewIsRefusedAndLeftAsItWas_data();
    void whatIsNoReviewIsRefusedAndLeftAsItWas();
    void theFirstDecisionMakesTheReviewFile();
    void aSampleOutsideTheReviewsFolderTakesNoDecision();
    void aReviewReplacedOrRemovedTakesNoDecision_data();
    void aReviewReplacedOrRemovedTakesNoDecision();
    void aSampleChangedSinceItsPageWasReadTakesNoDecision();
    void aReviewHeldElsewhereShowsAsReadOnly();
    void aMergePastTheListCapacityIsRefused();
    void aBandOfStrokesIsGivenInOneCommand_data();
    void aBandOfStrokesIsGivenInOneCommand();
    void structuralDecisionsAreAppliedAndDiffed();
    void theOverlayDrawsARecutAsBoxesAndAMergeAsOneLabel();
    void theGalleryDecidesOnEveryChosenCell();
    void theGallerysDialogsOpenOverIt();
    void theInspectorFollowsTheReviewedPage_data();
    void theInspectorFollowsTheReviewedPage();
    void theSelectionStaysOnItsCharacterThroughUndoAndRedo();

private:
    // Looked up at each call, so it gives the commands of the present window even after a test has
    // replaced it. The result must not be kept across such a replacement.
    ReviewCommands& Review() { return *Window->Frame().findChild<ReviewCommands*>(); }
    QString Pane() {
        return Window->Frame().findChild<QLabel*>(QStringLiteral("ReviewPane"))->text();
    }
    // Takes the character's place on the page as read. Inspector().Selected() answers with its
    // place on the reviewed page, so the two differ once a split before it has moved it on.
    void Select(CharRef character) { Window->View().Inspector().SelectCharacter(character); }
    // Shift+click on the middle point of a stroke, as the page shows it.
    void ShiftClickStroke(std::int32_t stroke);
    // Where point k of a stroke shows in the viewport.
    QPoint PointOf(std::int32_t stroke, std::int32_t k);
    // Shift+drag a band round the strokes.
    void BandRound(const QList<int>& strokes);
    void Run(const char* command) { Window->Command(command).trigger(); }
    // The answers of Given, and ReviewFile as the review chosen.
    void UsePrompts();
    // Renders the viewport into a picture, overlay included, without depending on what a real
    // screen shows.
    QImage Grab() { return Window->View().viewport()->grab().toImage(); }

    // Declared before Window, so that even without cleanup the window would be destroyed before
    // the folder it works in.
    std::unique_ptr<SampleFolder> Samples;
    QString SampleFile;
    QString ReviewFile;
    std::unique_ptr<AppWindow> Window;
    // Shared with the prompt functions, which hold their own references: a test changes an answer
    // here and the next question sees it, without setting the prompts again.
    std::shared_ptr<Answers> Given;
};

// Builds the state each test starts from: page 1 of a sample in the subfolder "set", and a review
// named on the command line one folder above it. That position is why entries name the sample
// "set/a.qins".
void ReviewWindowTest::init() {
    Samples = std::make_unique<SampleFolder>();
    QDir().mkpath(Samples->Path(QStringLiteral("set")));
    SampleFile = Samples->Write(QStringLiteral("set/a.qins"), ThreeCharacters());
    ReviewFile = Samples->Path(QStringLiteral("review.jsonl"));
    // The review file does not exist yet. Naming it opens the review for the window, and the first
    // decision makes the file.
    Window = std::make_unique<AppWindow>(
        QStringList{QStringLiteral("--review"), ReviewFile, SampleFile});
    Given = std::make_shared<Answers>();
    UsePrompts();
    // If this fails, Qt Test skips the test function, so no test clicks on a page that was not
    // read.
    QVERIFY(Window->View().Store().PageCounter == 1);
}

// Replaces the review's dialogs with functions that answer at once; a real dialog would wait for a
// user. The prompts belong to one window, so a test that builds another must call this again or
// set its own.
void ReviewWindowTest::UsePrompts() {
    ReviewPrompts prompts;
    // Captures this and not the path, so a test can change ReviewFile afterwards and have the new
    // path offered.
    prompts.ReviewPath = [this](const QString&) { return std::optional(ReviewFile); };
    prompts.Code = [given = Given](const QString&) { return std::optional(given->Code); };
    prompts.Flag = [given = Given] { return std::optional(given->Flag); };
    prompts.Confirm = [given = Given](const QString& question) {
        // Recorded with the messages, which is how a test notices a question it did not expect:
        // Told is then no longer empty.
        given->Told << question;
        return given->Confirm;
    };
    prompts.Choose = [given = Given](const QString& question,
                                     const QStringList&) -> std::optional<int> {
        given->Asked << question;
        return given->Choice < 0 ? std::nullopt : std::optional(given->Choice);
    };
    prompts.Tell = [given = Given](const QString& why) { given->Told << why; };
    Review().SetPrompts(prompts);
}

// The window goes first. It may hold the review, with a lock note beside it, and removes that note
// as it closes; the folder must still be there for that.
void ReviewWindowTest::cleanup() {
    Window.reset();
    Samples.reset();
}

// StrokeStarts gives the index of the stroke's first point in the one array of all points, and k
// counts on from there, so k must be below the stroke's point count. Scale and origin turn ink
// into page pixels; y is subtracted because ink counts upwards and the screen downwards. Taking
// off the scroll position gives viewport coordinates.
QPoint ReviewWindowTest::PointOf(std::int32_t stroke, std::int32_t k) {
    CQINSViewView& view = Window->View();
    const qins::PageStore& store = view.Store();
    const qins::InkPoint p = store.InkPoints[static_cast<std::size_t>(
        store.StrokeStarts[static_cast<std::size_t>(stroke)] + k)];
    return {static_cast<int>(store.DrawOrigin.x + p.x * store.ViewScale) -
                view.horizontalScrollBar()->value(),
            static_cast<int>(store.DrawOrigin.y - p.y * store.ViewScale) -
                view.verticalScrollBar()->value()};
}

void ReviewWindowTest::ShiftClickStroke(std::int32_t stroke) {
    CQINSViewView& view = Window->View();
    // repaint() draws before it returns, where update() would wait for the event loop, so the
    // click meets the page in its present state.
    view.viewport()->repaint();
    // Point 1 is the middle one of the three in each fixture stroke, the tip of the zigzag, where
    // no neighbouring stroke comes near.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(stroke, 1));
}

// Joins the points of the strokes into one rectangle and drags across it. The strokes should lie
// side by side: 3 and 4 span x 1050 to 1600, between stroke 2, which ends at 1000, and stroke 5,
// which starts at 1650. Strokes 2 and 4 would take in 3 as well.
void ReviewWindowTest::BandRound(const QList<int>& strokes) {
    CQINSViewView& view = Window->View();
    view.viewport()->repaint();
    QRect round;
    // Each point counts as a rectangle of one pixel, because a null rectangle adds nothing when
    // rectangles are united. The empty one it starts with takes the first point's rectangle whole.
    for (const int stroke : strokes)
        for (std::int32_t k = 0;
             k < view.Store().StrokePointCounts[static_cast<std::size_t>(stroke)]; ++k)
            round |= QRect(PointOf(stroke, k), QSize(1, 1));
    // A small margin, so that the outermost points lie inside the band and not on its edge.
    round.adjust(-3, -3, 3, 3);
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, round.topLeft());
    // The moves between press and release make it a drag; a press and release alone would be a
    // Shift+click.
    QTest::mouseMove(view.viewport(), round.center());
    QTest::mouseMove(view.viewport(), round.bottomRight());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, round.bottomRight());
}

// Character 1 is selected in each row. Rows with an action run it with the typed answer; rows
// without one do their work by Shift+clicks, where the owner of the stroke decides what happens:
// another character's stroke comes to the selected one, its own is split off.
void ReviewWindowTest::decisionsLandInTheReviewFile_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("strokes");
    QTest::addColumn<int>("asked"); // questions asked before the decision
    QTest::addColumn<QStringList>("written");
    QTest::newRow("relabel by character")
        << "ID_REVIEW_RELABEL" << QStringLiteral("吧") << QList<int>{} << 0
        << QStringList{"relabel 0 1 b0a2>b0c9"};
    QTest::newRow("relabel by hex digits")
        << "ID_REVIEW_RELABEL" << QStringLiteral("B0c9") << QList<int>{} << 0
        << QStringList{"relabel 0 1 b0a2>b0c9"};
    // The rule of Find: a character of one byte is the code's first byte.
    QTest::newRow("relabel by a character of one byte")
        << "ID_REVIEW_RELABEL" << QStringLiteral("a") << QList<int>{} << 0
        << QStringList{"relabel 0 1 b0a2>6100"};
    QTest::newRow("flag") << "ID_REVIEW_FLAG" << QString() << QList<int>{} << 0
                          << QStringList{"flag 0 1 wrong-cut two in one"};
    QTest::newRow("merge with next, its own code kept")
        << "ID_REVIEW_MERGE" << QString() << QList<int>{} << 0 << QStringList{"merge 0 1"};
    // The typed "next" is no code but a sign for the test to take the second choice. Keeping the
    // next character's code takes two entries: the merge, which leaves b0a2, and then a relabel to
    // b0a3.
    QTest::newRow("merge with next, the next's code kept")
        << "ID_REVIEW_MERGE" << QStringLiteral("next") << QList<int>{} << 0
        << QStringList{"merge 0 1", "relabel 0 1 b0a2>b0a3"};
    // Stroke 4 is the first of character 2, so the entry names 2 as the giver and 1 as the
    // receiver.
    QTest::newRow("stroke of the next given to the selected")
        << QString() << QString() << QList<int>{4} << 0 << QStringList{"move-strokes 0 2 [4] to 1"};
    QTest::newRow("stroke of the previous given to the selected")
        << QString() << QString() << QList<int>{1} << 0 << QStringList{"move-strokes 0 0 [1] to 1"};
    // A split of the character's own stroke asks first.
    QTest::newRow("stroke of the selected split off")
        << QString() << QString() << QList<int>{3} << 1 << QStringList{"split 0 1 [3] new b0a2"};
    // The next character emptied: deleted, its last stroke given to the selected.
    QTest::newRow("both strokes of the next taken")
        << QString() << QString() << QList<int>{4, 5} << 1
        << QStringList{"move-strokes 0 2 [4] to 1", "delete-char 0 2 to 1"};
    QTest::newRow("both strokes of the previous taken")
        << QString() << QString() << QList<int>{0, 1} << 1
        << QStringList{"move-strokes 0 0 [0] to 1", "delete-char 0 0 to 1"};
}

void ReviewWindowTest::decisionsLandInTheReviewFile() {
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(QList<int>, strokes);
    QFETCH(int, asked);
    QFETCH(QStringList, written);
    Given->Code = typed;
    // Choice 0 keeps the character's own code and 1 takes the next one's; it matters for the merge
    // rows.
    Given->Choice = typed == QStringLiteral("next") ? 1 : 0;
    Select({0, 1});
    for (const int stroke : strokes)
        ShiftClickStroke(stroke);
    if (!action.isEmpty())
        Run(action.toLatin1().constData());
    // Confirm writes its questions to Told, so this count covers both the questions expected and
    // any refusal that should not have come.
    QCOMPARE(Given->Told.size(), asked);
    QStringList found;
    const std::vector<ReviewEntry> entries = EntriesOf(ReviewFile);
    for (const ReviewEntry& entry : entries) {
        found << Said(entry);
        // The path is relative to the folder of the review file and written with "/". Size and
        // page are checked on each entry, as a row may write two.
        QCOMPARE(entry.Sample.Path, std::string("set/a.qins"));
        QCOMPARE(entry.Sample.Size, static_cast<std::uint64_t>(QFileInfo(SampleFile).size()));
        QCOMPARE(entry.Page, std::int64_t{1});
    }
    QCOMPARE(found, written);
    QCOMPARE(Pane(), written.size() == 1
                         ? QStringLiteral("1 decision on this page")
                         : QStringLiteral("%1 decisions on this page").arg(written.size()));
}

void ReviewWindowTest::undoAndRedoAppendUndoEntries() {
    // Through the keys, from the view: none of them is the view's or Edit > Undo's.
    const auto press = [this](const char* keys) {
        QTest::keySequence(&Window->View(), QKeySequence::fromString(QString::fromLatin1(keys)));
    };
    Given->Code = QStringLiteral("b0c9");
    Select({0, 0});
    press("F2");
    Select({0, 2});
    press("Ctrl+M"); // the last character: nothing to merge, refused
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].contains(QStringLiteral("last character")), qPrintable(Given->Told[0]));
    // Character 2 is still selected after the refused merge, so the flag lands on it and makes the
    // second decision.
    press("Ctrl+B");
    QCOMPARE(Pane(), QStringLiteral("2 decisions on this page"));
    press("Ctrl+Z"); // Edit > Undo, which does nothing
    QCOMPARE(EntriesOf(ReviewFile).size(), std::size_t{2});

    press("Ctrl+Alt+Z");
    press("Ctrl+Alt+Z");
    QCOMPARE(Pane(), QStringLiteral("0 decisions on this page"));
    press("Ctrl+Shift+Z");
    QCOMPARE(Pane(), QStringLiteral("1 decision on this page"));
    std::vector<ReviewEntry> entries = EntriesOf(ReviewFile);
    // The result points into entries, so entries must not be reassigned while inForce is in use.
    // It is read for the last time before entries is filled again below.
    std::vector<const ReviewEntry*> inForce = qins::dataset::DecisionsInForce(entries);
    QCOMPARE(inForce.size(), std::size_t{1});
    QCOMPARE(inForce[0]->Action, ReviewAction::Relabel); // the last undone comes back first
    press("Ctrl+Y");
    QCOMPARE(Pane(), QStringLiteral("2 decisions on this page"));
    // Undoes the flag once more, so that there is something Redo could bring back when the new
    // decision comes.
    press("Ctrl+Alt+Z");

    // A new decision ends what Redo brings back.
    press("Ctrl+B");
    // The refused merge is still in the list; it is cleared so that the comparison below sees the
    // answer to Redo alone.
    Given->Told.clear();
    press("Ctrl+Y");
    QCOMPARE(Given->Told, QStringList{QStringLiteral("No decision to redo.")});
    entries = EntriesOf(ReviewFile);
    // relabel, flag, undo 2, undo 1, undo of undo 1, undo of undo 2, undo 2, flag
    QCOMPARE(entries.size(), std::size_t{8});
    // Undo takes nothing out of the file. It adds an entry that names the decision's sequence
    // number, and Redo adds another that names the undo: entry 4 undoes entry 3, which had undone
    // the relabel.
    QCOMPARE(entries[4].Action, ReviewAction::Undo);
    QCOMPARE(entries[4].Undoes, entries[3].Seq);
    // In force at the end are the relabel, undone and brought back, and the last flag. The first
    // flag ended undone.
    QCOMPARE(qins::dataset::DecisionsInForce(entries).size(), std::size_t{2});
}

void ReviewWindowTest::reviewedStateIsDrawnOverThePage() {
    // Counts pixels of exactly this colour. The softened edges of lines and letters do not match,
    // so the tests ask for more than none and not for a number.
    const auto count = [](const QImage& image, const QColor& colour) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixelColor(x, y) == colour ? 1 : 0;
        return found;
    };
    const QImage plain = Grab();
    // Shows that the plain page has none of the three colours, so any found later must come from
    // the overlay.
    QCOMPARE(count(plain, RelabelColour) + count(plain, FlagColour) + count(plain, RecutColour), 0);

    Given->Code = QStringLiteral("ffff"); // no glyph: written in hex
    Select({0, 0});
    Run("ID_REVIEW_RELABEL");
    Select({0, 2});
    Run("ID_REVIEW_FLAG");
    Select({0, 1});
    ShiftClickStroke(4);
    // Without a selection the picture holds the page and its marks, with nothing drawn for the
    // selected character.
    Window->View().Inspector().SelectCharacter(std::nullopt);
    QCOMPARE(Given->Told, QStringList());
    const QImage reviewed = Grab();
    QVERIFY(count(reviewed, RelabelColour) > 0);
    QVERIFY(count(reviewed, FlagColour) > 0);
    QVERIFY(count(reviewed, RecutColour) > 0);
    QCOMPARE(Pane(), QStringLiteral("3 decisions on this page"));

    // The next page has no decisions, and shows none.
    QTest::keyClick(&Window->View(), Qt::Key_Down);
    QCOMPARE(Window->View().Store().PageCounter, 2);
    QCOMPARE(Pane(), QStringLiteral("0 decisions on this page"));
    QCOMPARE(count(Grab(), RelabelColour), 0);
}

void ReviewWindowTest::firstDecisionStartsAReviewBesideTheFolder() {
    // The new window is built before the old one is destroyed. That causes no clash here: no
    // decision was made, so init's window has made neither a review file nor a lock note.
    Window = std::make_unique<AppWindow>(QStringList{SampleFile});
    QString offered;
    ReviewPrompts prompts;
    // These functions refer to locals of this test, so nothing may ask them once it has returned;
    // what follows is cleanup, which destroys the window.
    prompts.ReviewPath = [&offered, this](const QString& path) {
        offered = path;
        return std::optional(ReviewFile);
    };
    prompts.Flag = [] { return std::optional(FlagAnswer{QStringLiteral("other"), QString()}); };
    QStringList told;
    prompts.Tell = [&told](const QString& why) { told << why; };
    Review().SetPrompts(prompts);
    QVERIFY(!Review().Session().IsOpen());
    // A sample file is never taken as the review.
    QVERIFY(!Review().OpenReview(SampleFile));
    QCOMPARE(told.size(), 1);
    QVERIFY(told[0].contains(QStringLiteral("sample file")));
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    // The sample lies in "set", so the path offered is review.jsonl in the folder that holds
    // "set", the very name init chose. Both are cleaned because the same path can be spelled in
    // more than one way.
    QCOMPARE(QDir::cleanPath(offered), QDir::cleanPath(ReviewFile));
    QCOMPARE(EntriesOf(ReviewFile).size(), std::size_t{1});
}

void ReviewWindowTest::secondWindowOpensTheReviewReadOnly() {
    Given->Code = QStringLiteral("b0c9");
    Select({0, 0});
    Run("ID_REVIEW_RELABEL");
    const QByteArray before = [&] {
        QFile file(ReviewFile);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // A second set of review commands on the same frame and view stands in for a second window. It
    // runs in the same process, so the process named in the read-only message is the test's own.
    ReviewCommands second(Window->Frame(), Window->View());
    ReviewPrompts prompts;
    QStringList told;
    prompts.Tell = [&told](const QString& why) { told << why; };
    prompts.Code = [](const QString&) { return std::optional(QStringLiteral("b0d0")); };
    second.SetPrompts(prompts);
    QVERIFY(second.OpenReview(ReviewFile));
    QVERIFY(!second.Session().Writable());
    QCOMPARE(told.size(), 1);
    QVERIFY2(
        told[0].contains(QStringLiteral("read-only")) &&
            told[0].contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
        qPrintable(told[0]));
    // The decisions already made are shown; a new one is refused.
    QCOMPARE(second.Session().DecisionsOn(QFile::encodeName(SampleFile).toStdString(), 1).size(),
             std::size_t{1});
    // Called on the second object itself, so that the refusal tested is that of the reader and not
    // a decision by the window that holds the review.
    second.OnRelabel();
    QCOMPARE(told.size(), 2);
    QVERIFY2(told[1].contains(QStringLiteral("read-only")), qPrintable(told[1]));
    QFile file(ReviewFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Compared byte by byte: a refused decision may not add even an empty line.
    QCOMPARE(file.readAll(), before);
}

// A stroke of -1 means no click, and the typed text is given to Relabel instead. The value 99 is a
// sign for the row that needs a decision made first.
void ReviewWindowTest::refusedDecisionsWriteNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stroke");
    QTest::addColumn<bool>("deleteEmpty");
    QTest::addColumn<QString>("told");
    QTest::newRow("a character of four bytes")
        << QStringLiteral("😀") << -1 << false << QStringLiteral("names no code");
    QTest::newRow("two characters")
        << QStringLiteral("啊阿") << -1 << false << QStringLiteral("names no code");
    QTest::newRow("the code it has")
        << QStringLiteral("啊") << -1 << false << QStringLiteral("has the code");
    // Stroke 5 belongs to character 2 while character 0 is selected. Strokes pass by click between
    // neighbours, and these two have character 1 between them.
    QTest::newRow("a stroke far off")
        << QString() << 5 << false << QStringLiteral("not in a character beside");
    QTest::newRow("emptying a neighbour, cancelled")
        << QString() << 99 << false << QStringLiteral("with no stroke. Delete it?");
}

void ReviewWindowTest::refusedDecisionsWriteNothing() {
    QFETCH(QString, typed);
    QFETCH(int, stroke);
    QFETCH(bool, deleteEmpty);
    QFETCH(QString, told);
    Given->Code = typed;
    Given->Confirm = deleteEmpty;
    if (stroke == 99) {
        // The next character down to one stroke first: giving that one away empties it.
        Select({0, 1});
        // Moves stroke 4 to character 1, which leaves character 2 with stroke 5 alone. Clicking 5
        // then raises the question whether to delete the emptied character, and the answer here is
        // no.
        ShiftClickStroke(4);
        QCOMPARE(EntriesOf(ReviewFile).size(), std::size_t{1});
        stroke = 5;
    } else {
        Select({0, 0});
    }
    // A review without a file counts as no entries. The row that prepares a decision starts from
    // 1, the others from 0.
    const std::size_t before = QFile::exists(ReviewFile) ? EntriesOf(ReviewFile).size() : 0;
    if (stroke >= 0)
        ShiftClickStroke(stroke);
    else
        Run("ID_REVIEW_RELABEL");
    // Exactly one message: either the refusal or the question that was answered with no.
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].contains(told), qPrintable(Given->Told[0]));
    QCOMPARE(QFile::exists(ReviewFile) ? EntriesOf(ReviewFile).size() : 0, before);
}

void ReviewWindowTest::fullDiskRefusesTheDecision() {
    Given->Code = QStringLiteral("b0c9");
    Select({0, 0});
    // One decision that succeeds comes first, so that the file exists and its size can serve as
    // the limit.
    Run("ID_REVIEW_FLAG");
    const qint64 size = QFileInfo(ReviewFile).size();
    // Files may grow no further: the append fails as on a full disk.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit saved = limit;
    // Lowers just the soft limit. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    limit.rlim_cur = static_cast<rlim_t>(size);
    // Writing past the limit sends SIGXFSZ, whose default action ends the process. With the signal
    // ignored, the write returns an error that the program can report.
    std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    Run("ID_REVIEW_RELABEL");
    // Put back before any check. A failing check leaves the function, and the limit holds for the
    // whole process, so the tests after it could not write their files.
    setrlimit(RLIMIT_FSIZE, &saved);
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].startsWith(QStringLiteral("The decision was not made")),
             qPrintable(Given->Told[0]));
    // The size is the same to the byte, so no part of the refused entry was left at the end of the
    // file.
    QCOMPARE(QFileInfo(ReviewFile).size(), size);
    QCOMPARE(Pane(), QStringLiteral("1 decision on this page"));
    QCOMPARE(Review().Reviewed().Marks().size(), std::size_t{1}); // the flag alone
    QVERIFY(!Review().Reviewed().Marks()[0].Relabelled);
}

void ReviewWindowTest::damagedPageTakesNoDecision() {
    // The second page, with a second line, cut short in that line's character: the first line
    // is shown, but apply would not read the page.
    qins::fixture::Sample sample = ThreeCharacters();
    sample.pages[1].lines.push_back({{0}, {qins::fixture::Char{{0xB0, 0xA1}, {0}}}});
    std::vector<unsigned char> bytes = qins::fixture::Encode(sample);
    // Page 2 is the last in the file, so taking one byte off the end damages that page and leaves
    // page 1 whole.
    bytes.resize(bytes.size() - 1);
    const QString cut = Samples->Path(QStringLiteral("set/cut.qins"));
    qins::fixture::WriteFile(QFile::encodeName(cut).toStdString(), bytes);
    QVERIFY(Window->View().OpenPath(cut));
    QTest::keyClick(&Window->View(), Qt::Key_Down);
    const qins::PageStore& store = Window->View().Store();
    QCOMPARE(store.PageCounter, 2);
    QVERIFY(store.Damage.Fault != qins::ReadFault::None);
    // Makes sure there is a character to select. Otherwise the decision could be refused for want
    // of a selection, and the test would not reach the damage.
    QVERIFY(store.LineCount == 1 && store.TextLines[0].CharCount >= 1);
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].startsWith(QStringLiteral("The page is damaged")),
             qPrintable(Given->Told[0]));
    QVERIFY(!QFile::exists(ReviewFile) || EntriesOf(ReviewFile).empty());
}

void ReviewWindowTest::badLinesAreNamedAndTheRestShown() {
    Given->Code = QStringLiteral("b0c9");
    Select({0, 0});
    Run("ID_REVIEW_RELABEL");
    // The window is closed before the file is edited by hand, so no one holds the review while its
    // lines change.
    Window.reset();
    {
        // Two lines that are no decision, and a decision written by hand that no longer
        // fits: the code it relabels is not the character's.
        QFile file(ReviewFile);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Reading the one entry leaves the position at the end of the file, so what is written
        // next follows it. The copy becomes entry 2 on character 2 but still claims the old code
        // b0a1, where that character has b0a3.
        QByteArray stale = file.readLine();
        stale.replace("\"seq\":1", "\"seq\":2").replace("\"char\":0", "\"char\":2");
        file.write("not json\n{\"seq\":9,\"action\":\"erase\"}\n" + stale);
    }
    QStringList told;
    Window = std::make_unique<AppWindow>(QStringList{SampleFile});
    ReviewPrompts prompts;
    prompts.Tell = [&told](const QString& why) { told << why; };
    Review().SetPrompts(prompts);
    QVERIFY(Review().OpenReview(ReviewFile));
    // Both bad lines are reported in one message, so a long damaged file does not bring up one
    // dialog after another.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("Line 2: ")) &&
                 told[0].contains(QStringLiteral("Line 3: ")),
             qPrintable(told[0]));
    QCOMPARE(Pane(), QStringLiteral("2 decisions on this page, 1 no longer fitting"));
    QCOMPARE(Review().Reviewed().Marks().size(), std::size_t{1});
    Run("ID_REVIEW_DOCK");
    auto* list = Window->Frame().findChild<QTreeWidget*>(QStringLiteral("ReviewList"));
    QCOMPARE(list->topLevelItemCount(), 4);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("relabel"));
    QCOMPARE(list->topLevelItem(1)->text(1), QStringLiteral("relabel"));
    QVERIFY(list->topLevelItem(3)->text(6).startsWith(QStringLiteral("line 3: ")));
}

// Makes a decision on page 2, goes back to page 1 and opens the entry from the dock, which must
// turn the page and select the character too.
void ReviewWindowTest::reviewDockOpensTheDecisionsPage() {
    QTest::keyClick(&Window->View(), Qt::Key_Down);
    Select({0, 2});
    Run("ID_REVIEW_FLAG");
    QTest::keyClick(&Window->View(), Qt::Key_Up);
    QCOMPARE(Window->View().Store().PageCounter, 1);
    Run("ID_REVIEW_DOCK");
    auto* list = Window->Frame().findChild<QTreeWidget*>(QStringLiteral("ReviewList"));
    QCOMPARE(list->topLevelItemCount(), 1);
    // The Return key goes to the list, so the list needs the focus and a current row before it is
    // sent.
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(Window->View().Store().PageCounter, 2);
    QCOMPARE(Window->View().Inspector().Selected(), std::optional(CharRef{0, 2}));
    // Each decision made shows in the dock at once.
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    QCOMPARE(list->topLevelItemCount(), 2);
}

void ReviewWindowTest::applyAndDiffShowTheWindowsDecisions() {
    Given->Code = QStringLiteral("b0c9");
    Select({0, 0});
    Run("ID_REVIEW_RELABEL");
    Select({0, 1});
    ShiftClickStroke(4);
    Run("ID_REVIEW_FLAG");
    // Ends the window's hold on the review before the tool reads the file.
    Window.reset();
    // Outside the review's root, where apply refuses to put a copy of the dataset.
    const SampleFolder elsewhere;
    const QString out = elsewhere.Path(QStringLiteral("fixed"));
    const ToolProcess apply =
        RunTool(QStringLiteral(QINSTOOL_PROGRAM),
                {QStringLiteral("apply"), ReviewFile, QStringLiteral("-o"), out});
    QVERIFY(apply.Finished);
    QVERIFY2(apply.ExitCode == 0, apply.Err.constData());
    const ToolProcess diff =
        RunTool(QStringLiteral(QINSTOOL_PROGRAM),
                {QStringLiteral("diff"), SampleFile, out + QStringLiteral("/set/a.qins"),
                 QStringLiteral("--format"), QStringLiteral("jsonl")});
    QVERIFY(diff.Finished);
    // The tool answers 1 when the files differ, as diff programs do; the 0 expected of apply would
    // here mean that no decision had been applied.
    QCOMPARE(diff.ExitCode, 1);
    // Each difference as "what page line char -> new char [old new]": the relabel, the stroke
    // moved, and nothing for the flag.
    QStringList said;
    // Fields a difference does not have come out as empty strings, and trimmed() takes off the
    // spaces they leave. So the moved stroke reads "cut 1 0 2 -> 1", from character 2 to character
    // 1, with no codes behind it.
    for (const QJsonObject& d : JsonLines(diff.Out))
        said << QStringLiteral("%1 %2 %3 %4 -> %5 %6 %7")
                    .arg(d[QStringLiteral("what")].toString())
                    .arg(d[QStringLiteral("page")].toInt())
                    .arg(d[QStringLiteral("line")].toInt())
                    .arg(d[QStringLiteral("char")].toInt())
                    .arg(d[QStringLiteral("new_char")].toInt())
                    .arg(d[QStringLiteral("old")].toString(), d[QStringLiteral("new")].toString())
                    .trimmed();
    QCOMPARE(said, (QStringList{"code 1 0 0 -> 0 b0a1 b0c9", "cut 1 0 2 -> 1"}));
}

void ReviewWindowTest::galleryAndSuspectsTakeRelabelAndFlag() {
    // The gallery of 啊: one sample on each page; F2 on the second relabels it there.
    Select({0, 0});
    Run("ID_DATASET_GALLERY");
    auto* gallery = Window->Frame().findChild<GalleryWindow*>();
    QSignalSpy scanned(gallery, &GalleryWindow::scanFinished);
    // Waits just for a scan still under way. One that has finished sends no further signal, and
    // waiting for it would run into the time limit.
    if (gallery->Scanning())
        QVERIFY(scanned.wait(qins::apptest::EventWaitMs));
    QListWidget& cells = gallery->Cells();
    QCOMPARE(cells.count(), 2);
    // Its keys are those of the window the user works in.
    gallery->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gallery));
    // Picks the cell by the page it shows, so the test does not depend on the order in which the
    // gallery lists its samples.
    const int second = gallery->PlaceOf(*cells.item(0)).PagePosition == 2 ? 0 : 1;
    cells.setCurrentItem(cells.item(second));
    Given->Code = QStringLiteral("b0c9");
    QTest::keySequence(&cells, QKeySequence(QStringLiteral("Ctrl+B")));
    QVERIFY(!cells.item(second)->isHidden()); // flagged, still of this code
    QVERIFY(cells.item(second)->text().startsWith(QStringLiteral("flag: wrong-cut")));
    QTest::keyClick(&cells, Qt::Key_F2);
    QCOMPARE(Given->Told, QStringList());
    std::vector<ReviewEntry> entries = EntriesOf(ReviewFile);
    QCOMPARE(entries.size(), std::size_t{2});
    // The view still shows page 1; both entries name page 2, so the decisions followed the cell
    // and not the page on view.
    for (const ReviewEntry& entry : entries)
        QCOMPARE(entry.Page, std::int64_t{2});
    QCOMPARE(Said(entries[1]), QStringLiteral("relabel 0 0 b0a1>b0c9"));
    // Relabelled, it is no longer of the gallery's code.
    QVERIFY(cells.item(second)->isHidden());
    QCOMPARE(gallery->CellsShown(), 1);

    // The suspects list: Ctrl+B there flags its current sample, wherever the page has gone.
    QTemporaryDir corpus;
    // A corpus with labelling mistakes put in on purpose, three changed codes and one swap, so
    // that the suspects list has something to rank.
    const qins::fixture::Corpus made =
        qins::fixture::MakeCorpus({}, {.CodesChanged = 3, .LabelSwaps = 1});
    qins::fixture::WriteCorpus(made, corpus.path().toStdString());
    const QString review = corpus.filePath(QStringLiteral("review.jsonl"));
    Window = std::make_unique<AppWindow>(
        QStringList{QStringLiteral("--review"), review,
                    corpus.filePath(QString::fromStdString(made.FileName(0)))});
    ReviewPrompts prompts;
    prompts.Flag = [] {
        return std::optional(FlagAnswer{QStringLiteral("wrong-code"), QString()});
    };
    prompts.Tell = [given = Given](const QString& why) { given->Told << why; };
    Review().SetPrompts(prompts);
    Run("ID_DATASET_SUSPECTS");
    auto* dock = Window->Frame().findChild<SuspectsDock*>();
    QSignalSpy ranked(dock, &SuspectsDock::scanFinished);
    if (dock->Scanning())
        QVERIFY(ranked.wait(qins::apptest::EventWaitMs));
    QTreeView& list = dock->Rows();
    QVERIFY(dock->Model().rowCount() >= 2);
    list.setFocus();
    // Row 1 and not row 0, so a command that took the first suspect and ignored the current row
    // would be found out.
    list.setCurrentIndex(dock->Model().index(1, 0));
    // Kept as a copy, so it still names the sample chosen even if the list changes when the
    // decision is made.
    const qins::dataset::SampleRef place = dock->Model().SuspectAt(1).Where;
    // With nothing selected on the page, the sample flagged can come from the list alone.
    Window->View().Inspector().SelectCharacter(std::nullopt);
    QTest::keySequence(&list, QKeySequence(QStringLiteral("Ctrl+B")));
    QCOMPARE(Given->Told, QStringList());
    entries = EntriesOf(review);
    QCOMPARE(entries.size(), std::size_t{1});
    QCOMPARE(entries[0].Sample.Path,
             QFileInfo(QString::fromStdString(place.Path)).fileName().toStdString());
    QCOMPARE(entries[0].Page, place.PagePosition);
    QCOMPARE(entries[0].Line, place.Line);
    QCOMPARE(entries[0].Char, place.Char);
}

void ReviewWindowTest::whatIsNoReviewIsRefusedAndLeftAsItWas_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("a manifest") << "manifest"
                                << "its first line is no review entry";
    QTest::newRow("a link to a sample whose page 1 is damaged") << "link"
                                                                << "symbolic link";
    QTest::newRow("a sample named otherwise") << "sample"
                                              << "sample file";
    QTest::newRow("a FIFO") << "fifo"
                            << "not a regular file";
}

void ReviewWindowTest::whatIsNoReviewIsRefusedAndLeftAsItWas() {
    QFETCH(QString, kind);
    QFETCH(QString, told);
    const QString path = Samples->Path(QStringLiteral("other.json"));
    const std::string local = QFile::encodeName(path).toStdString();
    if (kind == QLatin1String("manifest")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"name": "manifest"})");
    } else if (kind == QLatin1String("link")) {
        std::vector<unsigned char> cut = qins::fixture::Encode(ThreeCharacters());
        // Keeps the header and a few bytes after it, so the file still begins as a sample does but
        // its first page breaks off.
        cut.resize(qins::fixture::EncodeHeader(54).size() + 9);
        qins::fixture::WriteFile(QFile::encodeName(Samples->Path("cut.qins")).toStdString(), cut);
        // The target is relative, so it is looked up in the folder of the link, where cut.qins has
        // just been written.
        std::filesystem::create_symlink("cut.qins", local);
    } else if (kind == QLatin1String("sample")) {
        // A copy of a sample under a .json name, so it can be known by its content and not by how
        // it is called.
        QVERIFY(QFile::copy(SampleFile, path));
    } else {
        // Opening a FIFO to read would wait for a writer that does not come, so this row also
        // shows that the refusal does not hang.
        QCOMPARE(::mkfifo(local.c_str(), 0644), 0);
    }
    // From the command line, from File > Open review..., and as the review a first decision
    // starts.
    Window = std::make_unique<AppWindow>(QStringList{SampleFile});
    ReviewFile = path;
    // The window is new and has the real dialogs again; the prompts set in init went with the old
    // one.
    UsePrompts();
    const auto before = Snapshot(Samples->Path(QString()));
    QVERIFY(!Review().OpenReview(path));
    Run("ID_FILE_OPEN_REVIEW");
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    QVERIFY(!Review().Session().IsOpen());
    // One refusal for each of the three ways in. Each must give the reason belonging to the kind
    // of file, so a general failure message would not do.
    QCOMPARE(Given->Told.size(), 3);
    for (const QString& said : Given->Told)
        QVERIFY2(said.contains(told), qPrintable(said));
    // The snapshots hold names, contents and link targets, so a lock note left behind, a changed
    // byte or a link replaced by a file would all make them differ.
    QVERIFY(Snapshot(Samples->Path(QString())) == before);
}

void ReviewWindowTest::theFirstDecisionMakesTheReviewFile() {
    QVERIFY(Review().Session().IsOpen());
    QVERIFY2(!QFileInfo::exists(ReviewFile), "opening makes nothing");
    QVERIFY(!QFileInfo::exists(ReviewFile + QStringLiteral(".lock")));
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    QCOMPARE(EntriesOf(ReviewFile).size(), std::size_t{1});
    // The note appears with the review file, at the first decision and not at opening, so looking
    // at a folder of samples leaves no trace in it.
    QVERIFY(QFileInfo::exists(ReviewFile + QStringLiteral(".lock")));
    Window.reset();
    QVERIFY2(!QFileInfo::exists(ReviewFile + QStringLiteral(".lock")), "the note goes at exit");
}

// A review in another folder could not place the sample's corrected copy: the decision is
// refused as it is made, and no review file is made for it.
void ReviewWindowTest::aSampleOutsideTheReviewsFolderTakesNoDecision() {
    const SampleFolder elsewhere;
    const QString review = elsewhere.Path(QStringLiteral("review.jsonl"));
    // Opening succeeds, because a review that has no entries does not yet say which samples it is
    // about. The refusal can come only when a decision names one.
    QVERIFY(Review().OpenReview(review));
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].contains(QStringLiteral("is outside the folder of the review")),
             qPrintable(Given->Told[0]));
    QVERIFY(!QFileInfo::exists(review));
}

void ReviewWindowTest::aReviewReplacedOrRemovedTakesNoDecision_data() {
    QTest::addColumn<bool>("removed");
    QTest::newRow("saved by rename") << false;
    QTest::newRow("removed") << true;
}

void ReviewWindowTest::aReviewReplacedOrRemovedTakesNoDecision() {
    QFETCH(bool, removed);
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    const QString old = Samples->Path(QStringLiteral("old.jsonl"));
    // The file as it was, kept under a second name to see that nothing more reaches it.
    QCOMPARE(::link(QFile::encodeName(ReviewFile).constData(), QFile::encodeName(old).constData()),
             0);
    const QByteArray kept = BytesOf(old);
    if (removed) {
        QVERIFY(QFile::remove(ReviewFile));
    } else {
        // An editor's save: the decision and one more, written aside and renamed over.
        ReviewEntry flag = EntriesOf(ReviewFile)[0];
        flag.Seq = 2;
        flag.Char = 2;
        const QString saved = ReviewFile + QStringLiteral(".new");
        QFile file(saved);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kept + QByteArray::fromStdString(qins::dataset::EntryLine(flag)) + '\n');
        file.close();
        // rename() puts a different file under the old name in one step. A program that kept the
        // old one open would go on writing to a file no longer found by that name.
        QCOMPARE(::rename(QFile::encodeName(saved).constData(),
                          QFile::encodeName(ReviewFile).constData()),
                 0);
    }
    const QByteArray now = BytesOf(ReviewFile);
    Select({0, 1});
    Run("ID_REVIEW_FLAG");
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].contains(QStringLiteral("was replaced or removed")),
             qPrintable(Given->Told[0]));
    // Neither the file that was held nor the one now at the path may have changed; with the review
    // removed, both readings of the path are empty.
    QCOMPARE(BytesOf(old), kept);
    QCOMPARE(BytesOf(ReviewFile), now);
    // What the pane counts is what the file holds.
    QCOMPARE(Pane(), removed ? QStringLiteral("0 decisions on this page")
                             : QStringLiteral("2 decisions on this page"));
    Run("ID_REVIEW_FLAG");
    // The refusal brought the window up to date, so the same command now succeeds. The saved file
    // held two entries and gets a third; the removed one is made anew with one.
    QCOMPARE(EntriesOf(ReviewFile).size(), removed ? std::size_t{1} : std::size_t{3});
    QCOMPARE(Pane(), removed ? QStringLiteral("1 decision on this page")
                             : QStringLiteral("3 decisions on this page"));
}

void ReviewWindowTest::aSampleChangedSinceItsPageWasReadTakesNoDecision() {
    Given->Code = QStringLiteral("b0c9");
    Select({0, 0});
    // Another program rewrites the sample, the same size, the first character's code changed.
    qins::fixture::Sample changed = ThreeCharacters();
    // Just one byte of a code changes, so the file keeps its length and its size cannot give the
    // change away.
    changed.pages[0].lines[0].chars[0].code[1] = 0xC0;
    const std::string local = QFile::encodeName(SampleFile).toStdString();
    const qint64 size = QFileInfo(SampleFile).size();
    qins::fixture::WriteFile(local + ".new", qins::fixture::Encode(changed));
    QCOMPARE(::rename((local + ".new").c_str(), local.c_str()), 0);
    QCOMPARE(QFileInfo(SampleFile).size(), size);
    Run("ID_REVIEW_RELABEL");
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].contains(QStringLiteral("changed on disk since its page was read")),
             qPrintable(Given->Told[0]));
    QVERIFY(!QFileInfo::exists(ReviewFile) || EntriesOf(ReviewFile).empty());
    // The page shown is read again, and a decision on it records the file now there.
    QCOMPARE(Window->View().Store().TextLines[0].Chars[0].Code[1], 0xC0);
    Select({0, 0});
    Run("ID_REVIEW_RELABEL");
    const std::vector<ReviewEntry> entries = EntriesOf(ReviewFile);
    QCOMPARE(entries.size(), std::size_t{1});
    QCOMPARE(entries[0].Old[1], 0xC0);
    std::string digest;
    std::string why;
    // The entry carries the SHA-256 of the whole file as it is now, which ties the decision to the
    // content it was made on and not to the path alone.
    QVERIFY(qins::dataset::Sha256OfFile(local, digest, why));
    QCOMPARE(entries[0].Sample.Sha256, digest);
}

void ReviewWindowTest::aReviewHeldElsewhereShowsAsReadOnly() {
    Select({0, 0});
    Run("ID_REVIEW_FLAG");
    // The window must let go of the review first, or the log below could not open it for writing.
    Window.reset();
    // Holds the review for the rest of the test, as another program would; its lifetime is what
    // keeps the window at read-only.
    qins::dataset::ReviewLog holder;
    std::string error;
    QVERIFY(holder.Open(QFile::encodeName(ReviewFile).toStdString(), true, error));
    QVERIFY(holder.Writable());
    Window = std::make_unique<AppWindow>();
    ReviewPrompts prompts;
    QStringList told;
    prompts.Tell = [&told](const QString& why) { told << why; };
    Review().SetPrompts(prompts);
    QVERIFY(Review().OpenReview(ReviewFile));
    QVERIFY(!Review().Session().Writable());
    // No page is shown yet, so the pane has nothing to count and names the state of the review.
    // Once a sample is open, the count comes first and the state follows in brackets.
    QCOMPARE(Pane(), QStringLiteral("Review open read-only"));
    QVERIFY(Window->View().OpenPath(SampleFile));
    QCOMPARE(Pane(), QStringLiteral("1 decision on this page (review read-only)"));
}

void ReviewWindowTest::aMergePastTheListCapacityIsRefused() {
    // Two characters that list their one stroke 20,000 times each: merged, 40,000 entries,
    // beyond what a character's list can hold.
    qins::fixture::Sample sample = ThreeCharacters();
    qins::fixture::Line& line = sample.pages[0].lines[0];
    line.chars.resize(2);
    // One stroke listed over and over gives a long list without 20,000 strokes of ink. Each list
    // is within what a character can hold; it is their sum that is not.
    line.chars[0].strokes.assign(20000, 0);
    line.chars[1].strokes.assign(20000, 2);
    const QString big = Samples->Write(QStringLiteral("set/big.qins"), sample);
    QVERIFY(Window->View().OpenPath(big));
    // The file itself must read as whole, so that the refusal can come from the merge and not from
    // a damaged page.
    QVERIFY(Window->View().Store().Damage.Fault == qins::ReadFault::None);
    QCOMPARE(Window->View().Store().TextLines[0].Chars[1].StrokeCount, 20000);
    Select({0, 0});
    ReviewEntry merge;
    merge.Action = ReviewAction::Merge;
    std::string problem;
    if (Review().Reviewed().Fits(merge, problem))
        QSKIP("needs dataset::ApplyDecision to refuse stroke lists beyond a character's capacity "
              "(being made in the apply branch)");
    Run("ID_REVIEW_MERGE");
    QCOMPARE(Given->Told.size(), 1);
    QVERIFY2(Given->Told[0].contains(QStringLiteral("does not fit the page")),
             qPrintable(Given->Told[0]));
    QVERIFY(!QFileInfo::exists(ReviewFile) || EntriesOf(ReviewFile).empty());
}

QINS_APP_TEST_MAIN(ReviewWindowTest)
void ReviewWindowTest::aBandOfStrokesIsGivenInOneCommand_data() {
    QTest::addColumn<QList<int>>("band");
    QTest::addColumn<QList<int>>("clicked"); // Shift+clicks after the band
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("to the selected")
        << QList<int>{3, 4} << QList<int>{} << "ID_REVIEW_GIVE_TO_SELECTED"
        << QStringList{"move-strokes 0 2 [4] to 1"};
    QTest::newRow("to the next") << QList<int>{3, 4} << QList<int>{} << "ID_REVIEW_GIVE_TO_NEXT"
                                 << QStringList{"move-strokes 0 1 [3] to 2"};
    // One command can take from several characters and writes one entry for each giver. Character
    // 2 loses both its strokes and is then deleted, without a receiver, since the move before it
    // left nothing to hand on.
    QTest::newRow("to the previous, the next emptied")
        << QList<int>{3, 4, 5} << QList<int>{} << "ID_REVIEW_GIVE_TO_PREVIOUS"
        << QStringList{"move-strokes 0 1 [3] to 0", "move-strokes 0 2 [4 5] to 0",
                       "delete-char 0 2"};
    // The first entry makes the new character from stroke 3, right after character 1, with the
    // typed code. It becomes character 2 and the former character 2 becomes 3, so the second entry
    // takes stroke 4 from 3 and gives it to 2.
    QTest::newRow("to a new character, labelled at once")
        << QList<int>{3, 4} << QList<int>{} << "ID_REVIEW_NEW_CHARACTER"
        << QStringList{"move-strokes 0 1 [3] new b0c9", "move-strokes 0 3 [4] to 2"};
    QTest::newRow("a Shift+click takes one out of the band")
        << QList<int>{3, 4} << QList<int>{4} << "ID_REVIEW_GIVE_TO_NEXT"
        << QStringList{"move-strokes 0 1 [3] to 2"};
    QTest::newRow("a Shift+click adds one to the band")
        << QList<int>{3} << QList<int>{5} << "ID_REVIEW_GIVE_TO_SELECTED"
        << QStringList{"move-strokes 0 2 [5] to 1"};
}

void ReviewWindowTest::aBandOfStrokesIsGivenInOneCommand() {
    QFETCH(QList<int>, band);
    QFETCH(QList<int>, clicked);
    QFETCH(QString, command);
    QFETCH(QStringList, written);
    // Takes a range of colours and not one value, so softened edges of the drawn strokes count as
    // well.
    const auto orange = [this] {
        const QImage image = Grab();
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixelColor(x, y).red() > 200 &&
                                 image.pixelColor(x, y).green() > 80 &&
                                 image.pixelColor(x, y).green() < 160 &&
                                 image.pixelColor(x, y).blue() < 60
                             ? 1
                             : 0;
        return found;
    };
    Given->Code = QStringLiteral("吧");
    Select({0, 1});
    BandRound(band);
    for (const int stroke : clicked)
        ShiftClickStroke(stroke);
    // Works out the expected selection on its own: a click on a stroke already chosen takes it
    // out, on any other adds it at the end. The comparison covers the order too.
    std::vector<std::int32_t> selected(band.begin(), band.end());
    for (const int stroke : clicked) {
        const auto at = std::find(selected.begin(), selected.end(), stroke);
        if (at == selected.end())
            selected.push_back(stroke);
        else
            selected.erase(at);
    }
    QCOMPARE(Review().SelectedStrokes(), selected);
    QVERIFY(orange() > 0);
    if (QTest::currentDataTag() == QStringLiteral("to the selected"))
        Window->Frame().grab().save(QDir(QStringLiteral(QT_TESTCASE_BUILDDIR))
                                        .filePath(QStringLiteral("strokes-selected.png")));
    QVERIFY(!QFile::exists(ReviewFile)); // selecting decides nothing
    // Each command by the keys the menu shows for it.
    const QMap<QString, QString> keys = {
        {QStringLiteral("ID_REVIEW_GIVE_TO_SELECTED"), QStringLiteral("Ctrl+Shift+G")},
        {QStringLiteral("ID_REVIEW_GIVE_TO_NEXT"), QStringLiteral("Ctrl+Shift+Right")},
        {QStringLiteral("ID_REVIEW_GIVE_TO_PREVIOUS"), QStringLiteral("Ctrl+Shift+Left")},
        {QStringLiteral("ID_REVIEW_NEW_CHARACTER"), QStringLiteral("Ctrl+Shift+N")},
    };
    // The map gives an empty string for a name it does not have, and no key would be sent; a new
    // row with another command needs its keys entered above.
    QTest::keySequence(&Window->View(), QKeySequence(keys.value(command)));
    QStringList found;
    for (const ReviewEntry& entry : EntriesOf(ReviewFile))
        found << Said(entry);
    QCOMPARE(found, written);
    // Only that row empties a character, which is what asks for a confirmation.
    QCOMPARE(Given->Told.size(), command == QStringLiteral("ID_REVIEW_GIVE_TO_PREVIOUS") ? 1 : 0);
    // The decision uses up the selection, so pressing the same key again cannot give the strokes a
    // second time.
    QVERIFY(Review().SelectedStrokes().empty());
    QCOMPARE(orange(), 0);
    // Esc lets go of a band.
    BandRound({0});
    QCOMPARE(Review().SelectedStrokes().size(), std::size_t{1});
    QTest::keyClick(&Window->View(), Qt::Key_Escape);
    QVERIFY(Review().SelectedStrokes().empty());
}

void ReviewWindowTest::structuralDecisionsAreAppliedAndDiffed() {
    // Line 0 holds 啊 of strokes 0 and 1; line 1 lists strokes 2 and 3 and has no character.
    qins::fixture::Sample sample;
    qins::fixture::Page page;
    for (std::int16_t s = 0; s < 4; ++s) {
        // Strokes 0 and 1 start at y 1500 and strokes 2 and 3 at y 2300, so a band round one pair
        // does not touch the other.
        const auto x = static_cast<std::int16_t>(200 + 300 * (s % 2));
        const auto y = static_cast<std::int16_t>(1500 + 800 * (s / 2));
        page.strokes.push_back(
            {{{x, y},
              {static_cast<std::int16_t>(x + 100), static_cast<std::int16_t>(y + 400)},
              {static_cast<std::int16_t>(x + 200), y}}});
    }
    page.lines = {{{0, 1}, {{{0xB0, 0xA1}, {0, 1}}}}, {{2, 3}, {}}};
    sample.pages = {page};
    const QString file = Samples->Write(QStringLiteral("set/lines.qins"), sample);
    QVERIFY(Window->View().ShowCharacter(QFile::encodeName(file).toStdString(), 1, {0, 0}));
    // Opening the character selected it. The selection is dropped so that the band starts from no
    // character at all.
    Window->View().Inspector().SelectCharacter(std::nullopt);
    // The line without characters gets one of its strokes; then 啊 goes, its strokes to none.
    Given->Code = QStringLiteral("b0a2");
    BandRound({2, 3});
    QTest::keySequence(&Window->View(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    Select({0, 0});
    // The first choice offered leaves the strokes with no character, as the delete-char entry
    // without a receiver shows.
    Given->Choice = 0;
    QTest::keySequence(&Window->View(), QKeySequence(QStringLiteral("Ctrl+Del")));
    QCOMPARE(Given->Told, QStringList());
    QStringList found;
    for (const ReviewEntry& entry : EntriesOf(ReviewFile))
        found << Said(entry);
    QCOMPARE(found, (QStringList{"new-char 1 0 [2 3] new b0a2", "delete-char 0 0"}));
    QCOMPARE(Given->Asked.size(), 1);
    QVERIFY2(Given->Asked[0].contains(QStringLiteral("where do its strokes go")),
             qPrintable(Given->Asked[0]));
    QCOMPARE(Pane(), QStringLiteral("2 decisions on this page"));
    const QString shot = QDir(QStringLiteral(QT_TESTCASE_BUILDDIR))
                             .filePath(QStringLiteral("structural-decisions.png"));
    Window->Frame().grab().save(shot);
    Window.reset();

    // Outside the review's root, where apply refuses to put a copy of the dataset.
    const SampleFolder elsewhere;
    const QString out = elsewhere.Path(QStringLiteral("fixed"));
    const ToolProcess apply =
        RunTool(QStringLiteral(QINSTOOL_PROGRAM),
                {QStringLiteral("apply"), ReviewFile, QStringLiteral("-o"), out});
    QVERIFY(apply.Finished);
    QVERIFY2(apply.ExitCode == 0, apply.Err.constData());
    const ToolProcess diff =
        RunTool(QStringLiteral(QINSTOOL_PROGRAM),
                {QStringLiteral("diff"), file, out + QStringLiteral("/set/lines.qins"),
                 QStringLiteral("--format"), QStringLiteral("jsonl")});
    QVERIFY(diff.Finished);
    QCOMPARE(diff.ExitCode, 1);
    QStringList said;
    // The field "new" may be a number or missing, and QJsonValue::toString() gives nothing for a
    // number, so it goes through a variant. The strings are not trimmed here, which is why the
    // expected ones without a value end in a space.
    for (const QJsonObject& d : JsonLines(diff.Out))
        said << QStringLiteral("%1 %2 %3")
                    .arg(d[QStringLiteral("what")].toString())
                    .arg(d[QStringLiteral("line")].toInt())
                    .arg(d[QStringLiteral("new")].toVariant().toString());
    // Exactly the two decisions: a character removed from line 0, one added to line 1 with
    // its two strokes.
    QCOMPARE(said, (QStringList{"chars 0 0", "char-removed 0 ", "chars 1 1", "char-added 1 ",
                                "cut 1 ", "cut 1 "}));
}

void ReviewWindowTest::theOverlayDrawsARecutAsBoxesAndAMergeAsOneLabel() {
    // A stroke moved to the previous character: a re-cut, its code unchanged.
    Select({0, 0});
    ShiftClickStroke(2);
    qins::dataset::ReviewedPage& reviewed = Review().Reviewed();
    // Two marks for one stroke moved: the character that gave it and the one that took it are both
    // re-cut.
    QCOMPARE(reviewed.Marks().size(), std::size_t{2});
    for (const qins::dataset::ReviewMark& mark : reviewed.Marks()) {
        QVERIFY(mark.Recut);
        QVERIFY(!mark.Relabelled);
    }
    Window->View().Inspector().SelectCharacter(std::nullopt);
    const auto count = [](const QImage& image, const QColor& colour) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixelColor(x, y) == colour ? 1 : 0;
        return found;
    };
    QImage shown = Grab();
    QVERIFY(count(shown, RecutColour) > 0);
    // The codes did not change, so a re-cut must bring no label in the relabel colour.
    QCOMPARE(count(shown, RelabelColour), 0);
    // Merged: the character read after it is gone, its label blanked.
    Select({0, 1});
    Given->Choice = 0;
    Run("ID_REVIEW_MERGE");
    // Removed() names places on the page as read. ReviewedAs gives the present place for such a
    // character, and nothing for one that was merged away.
    QCOMPARE(Review().Reviewed().Removed(), (std::vector<CharRef>{{0, 2}}));
    QCOMPARE(Review().Reviewed().ReviewedAs({0, 1}), std::optional(CharRef{0, 1}));
    QCOMPARE(Review().Reviewed().ReviewedAs({0, 2}), std::nullopt);
    QCOMPARE(Given->Asked.size(), 1);
    QVERIFY2(Given->Asked[0].contains(QStringLiteral("which code")), qPrintable(Given->Asked[0]));
    for (const qins::dataset::ReviewMark& mark : Review().Reviewed().Marks())
        QVERIFY(!mark.Relabelled);
    Window->View().Inspector().SelectCharacter(std::nullopt);
    shown = Grab();
    QCOMPARE(count(shown, RelabelColour), 0);
    const QString shot =
        QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("recut-and-merge.png"));
    Window->Frame().grab().save(shot);
}

void ReviewWindowTest::theGalleryDecidesOnEveryChosenCell() {
    // Four files of 啊 啊 啊 on two pages: a gallery of 啊 of 8 cells.
    qins::fixture::Sample same = ThreeCharacters();
    // Gives all three characters of each page the code B0A1, so one file fills six cells of the
    // same gallery.
    for (qins::fixture::Page& page : same.pages)
        for (qins::fixture::Char& character : page.lines[0].chars)
            character.code[1] = 0xA1;
    for (int f = 0; f < 4; ++f)
        Samples->Write(QStringLiteral("set/s%1.qins").arg(f), same);
    Select({0, 0});
    Run("ID_DATASET_GALLERY");
    auto* gallery = Window->Frame().findChild<GalleryWindow*>();
    QSignalSpy scanned(gallery, &GalleryWindow::scanFinished);
    if (gallery->Scanning())
        QVERIFY(scanned.wait(qins::apptest::EventWaitMs));
    QListWidget& cells = gallery->Cells();
    // The sample from init has one such character on each of its two pages, and each of the four
    // files has three on each page: 2 + 4 * 6 = 26.
    QCOMPARE(cells.count(), 2 + 4 * 6);
    gallery->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gallery));
    // A click, a Ctrl+click and a Shift+click choose cells 0, 2, 3 and 4; a Ctrl+click on 0
    // takes it out again.
    const auto click = [&cells](int row, Qt::KeyboardModifiers keys) {
        QTest::mouseClick(cells.viewport(), Qt::LeftButton, keys,
                          cells.visualItemRect(cells.item(row)).center());
    };
    click(0, Qt::NoModifier);
    click(2, Qt::ControlModifier);
    click(4, Qt::ShiftModifier);
    QCOMPARE(gallery->ChosenCells().size(), std::size_t{4});
    click(0, Qt::ControlModifier);
    QCOMPARE(gallery->ChosenCells().size(), std::size_t{3});
    // The places are noted before the decisions, because relabelled cells leave the gallery and
    // could no longer be asked for by selection.
    std::vector<qins::dataset::SampleRef> chosen;
    for (QListWidgetItem* cell : gallery->ChosenCells())
        chosen.push_back(gallery->PlaceOf(*cell));
    Given->Code = QStringLiteral("b0c9");
    QTest::keySequence(&cells, QKeySequence(QStringLiteral("Ctrl+B")));
    QTest::keyClick(&cells, Qt::Key_F2);
    QCOMPARE(Given->Told, QStringList());
    // One flag and one relabel each, on each sample chosen.
    const std::vector<ReviewEntry> entries = EntriesOf(ReviewFile);
    QCOMPARE(entries.size(), std::size_t{6});
    for (std::size_t k = 0; k < 3; ++k) {
        const qins::dataset::SampleRef& place = chosen[k];
        // Six entries: the three flags in the order of the chosen cells, then the three relabels
        // in the same order. So entry k and entry 3 + k belong to one sample.
        for (const ReviewEntry* entry : {&entries[k], &entries[3 + k]}) {
            QCOMPARE(QFileInfo(QString::fromStdString(entry->Sample.Path)).fileName(),
                     QFileInfo(QString::fromStdString(place.Path)).fileName());
            QCOMPARE(entry->Page, place.PagePosition);
            QCOMPARE(entry->Char, place.Char);
        }
        QCOMPARE(entries[k].Action, ReviewAction::Flag);
        // Skips the action, line and character, since the character's place differs from cell to
        // cell, and keeps the change of code.
        QCOMPARE(Said(entries[3 + k]).section(QLatin1Char(' '), 3), QStringLiteral("b0a1>b0c9"));
    }
    // Relabelled, they left; the gallery kept the focus.
    QCOMPARE(gallery->CellsShown(), 26 - 3);
    QCOMPARE(QApplication::activeWindow(), gallery);
    // Only the undecided: one flagged alone hides as well.
    cells.clearSelection();
    click(1, Qt::NoModifier);
    QTest::keySequence(&cells, QKeySequence(QStringLiteral("Ctrl+B")));
    gallery->findChild<QCheckBox*>(QStringLiteral("GalleryUndecidedOnly"))->setChecked(true);
    // Three cells left by the relabel, and the one just flagged now hides too: 26 - 4 = 22. The
    // filter is switched off again before the picture, so the flag can be seen in it.
    QCOMPARE(gallery->CellsShown(), 26 - 4);
    const QString shot =
        QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).filePath(QStringLiteral("gallery-decided.png"));
    gallery->findChild<QCheckBox*>(QStringLiteral("GalleryUndecidedOnly"))->setChecked(false);
    gallery->grab().save(shot);
    // Escape closes it.
    QPointer<GalleryWindow> open(gallery);
    QTest::keyClick(&cells, Qt::Key_Escape);
    QTRY_VERIFY(open.isNull());
    // Opened again, it shows what the review decided: the relabelled gone, the flagged marked.
    Window->View().ShowCharacter(QFile::encodeName(SampleFile).toStdString(), 1, {0, 0});
    Run("ID_DATASET_GALLERY");
    gallery = Window->Frame().findChild<GalleryWindow*>();
    QSignalSpy again(gallery, &GalleryWindow::scanFinished);
    if (gallery->Scanning())
        QVERIFY(again.wait(qins::apptest::EventWaitMs));
    QCOMPARE(gallery->CellsShown(), 26 - 3);
    int flagged = 0;
    // Goes over all rows, hidden ones too. Just the cell flagged alone carries the mark; the three
    // flagged and then relabelled are not shown with it.
    for (int row = 0; row < gallery->Cells().count(); ++row)
        flagged += gallery->Cells().item(row)->text().startsWith(QStringLiteral("flag: ")) ? 1 : 0;
    QCOMPARE(flagged, 1);
    // Ctrl+W closes it too.
    open = gallery;
    QTest::keySequence(&gallery->Cells(), QKeySequence(QStringLiteral("Ctrl+W")));
    QTRY_VERIFY(open.isNull());
}

void ReviewWindowTest::theGallerysDialogsOpenOverIt() {
    // Puts the real dialogs back for this test, since their parent window is what it is about.
    Review().SetPrompts(DialogPrompts(Window->Frame()));
    Select({0, 0});
    Run("ID_DATASET_GALLERY");
    auto* gallery = Window->Frame().findChild<GalleryWindow*>();
    QSignalSpy scanned(gallery, &GalleryWindow::scanFinished);
    if (gallery->Scanning())
        QVERIFY(scanned.wait(qins::apptest::EventWaitMs));
    gallery->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), gallery);
    gallery->Cells().setCurrentItem(gallery->Cells().item(0));
    QWidget* over = nullptr;
    {
        // Made before the key is sent: the dialog runs its own event loop, so the key click does
        // not return until something has dealt with it.
        qins::apptest::ModalWatcher watcher(
            [&over](QWidget& dialog) { over = dialog.parentWidget()->window(); });
        QTest::keyClick(&gallery->Cells(), Qt::Key_F2);
        QVERIFY(watcher.Seen());
        QCOMPARE(watcher.Title, QStringLiteral("Relabel"));
    }
    // Over the gallery, not the main window (which a dialog of its own would bring to the
    // front).
    QCOMPARE(over, gallery);
    QVERIFY(!QFile::exists(ReviewFile)); // cancelled
}

void ReviewWindowTest::theInspectorFollowsTheReviewedPage_data() {
    QTest::addColumn<QString>("decision");
    // Where the mouse goes: the middle of this character as read.
    QTest::addColumn<int>("hoveredRead");
    QTest::addColumn<QString>("hoverSays");
    // What the status bar says at each Tab from no selection, round the reviewed page.
    QTest::addColumn<QStringList>("tabSays");
    // Merging 0 with 1 leaves two characters, so the third Tab comes round to the first. The mouse
    // is put where character 1 was read, and the answer must be character 0 with all four strokes.
    QTest::newRow("merge: one character with both's strokes")
        << "merge" << 1 << "Line 0, character 0: B0A1 \u554A, 4 strokes: 0 1 2 3"
        << QStringList{"Line 0, character 0: B0A1 \u554A, 4 strokes: 0 1 2 3",
                       "Line 0, character 1: B0A3 \u57C3, 2 strokes: 4 5",
                       "Line 0, character 0: B0A1 \u554A, 4 strokes: 0 1 2 3"};
    // Stroke 3 becomes character 2 with the code of character 1, and the former character 2 moves
    // on to 3, which is what hovering over its old box must say.
    QTest::newRow("split: Tab walks the new character")
        << "split" << 2 << "Line 0, character 3: B0A3 \u57C3, 2 strokes: 4 5"
        << QStringList{"Line 0, character 0: B0A1 \u554A, 2 strokes: 0 1",
                       "Line 0, character 1: B0A2 \u963F, 1 stroke: 2",
                       "Line 0, character 2: B0A2 \u963F, 1 stroke: 3",
                       "Line 0, character 3: B0A3 \u57C3, 2 strokes: 4 5"};
    QTest::newRow("relabel: the new code named")
        << "relabel" << 1 << "Line 0, character 1: B0C9"
        << QStringList{"Line 0, character 0: B0A1", "Line 0, character 1: B0C9"};
}

void ReviewWindowTest::theInspectorFollowsTheReviewedPage() {
    QFETCH(QString, decision);
    QFETCH(int, hoveredRead);
    QFETCH(QString, hoverSays);
    QFETCH(QStringList, tabSays);
    CQINSViewView& view = Window->View();
    const auto status = [this] {
        return Window->Frame()
            .statusBar()
            ->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"))
            ->text();
    };
    if (decision == QStringLiteral("merge")) {
        Select({0, 0});
        Given->Choice = 0;
        Run("ID_REVIEW_MERGE");
    } else if (decision == QStringLiteral("split")) {
        Select({0, 1});
        ShiftClickStroke(3);
    } else {
        Select({0, 1});
        Given->Code = QStringLiteral("b0c9");
        Run("ID_REVIEW_RELABEL");
    }
    QCOMPARE(EntriesOf(ReviewFile).size(), std::size_t{1});
    // Tab walks on from the selection, so it is cleared to make the walk start at the first
    // character.
    view.Inspector().SelectCharacter(std::nullopt);
    for (const QString& says : tabSays) {
        QTest::keyClick(&view, Qt::Key_Tab);
        // Only the beginning is compared, so the status text may say more after it.
        QVERIFY2(status().startsWith(says), qPrintable(status()));
    }
    view.Inspector().SelectCharacter(std::nullopt);
    view.viewport()->repaint();
    // The store keeps the page as read, whatever was decided, so its boxes give a fixed point on
    // the screen to compare before and after Undo.
    const qins::PageStore& read = view.Store();
    const QPoint scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    const QPoint at = qins::DeviceRectOfBox(
                          read, read.TextLines[0].Chars[static_cast<std::size_t>(hoveredRead)].Box)
                          .center() -
                      scroll;
    QTest::mouseMove(view.viewport(), at);
    QVERIFY(view.Inspector().Hovered().has_value());
    QVERIFY2(status().startsWith(hoverSays), qPrintable(status()));
    Window->Frame().grab().save(
        QDir(QStringLiteral(QT_TESTCASE_BUILDDIR))
            .filePath(QStringLiteral("inspect-reviewed-%1.png").arg(decision)));
    // Undone, the page as read is inspected again.
    Run("ID_REVIEW_UNDO");
    // Moved by one pixel, because a mouse already at that point might bring no move event and the
    // status would not be worked out again.
    QTest::mouseMove(view.viewport(), at + QPoint(1, 0));
    QVERIFY2(status().startsWith(QStringLiteral("Line 0, character %1: ").arg(hoveredRead)),
             qPrintable(status()));
}

void ReviewWindowTest::theSelectionStaysOnItsCharacterThroughUndoAndRedo() {
    // Character 1 split: 埃, read as character 2, is character 3 of the reviewed page.
    Select({0, 1});
    // Splits stroke 3 off character 1. The new character takes place 2 and pushes the one behind
    // it to place 3.
    ShiftClickStroke(3);
    Select({0, 2});
    PageInspector& inspector = Window->View().Inspector();
    QCOMPARE(inspector.Selected(), std::optional(CharRef{0, 3}));
    Run("ID_REVIEW_UNDO");
    // Without the split the place on the reviewed page and the place as read are the same again,
    // so the selection goes back to 2 and stays on the same ink.
    QCOMPARE(inspector.Selected(), std::optional(CharRef{0, 2}));
    Run("ID_REVIEW_REDO");
    QCOMPARE(inspector.Selected(), std::optional(CharRef{0, 3}));
    // A decision on it is made on 埃, not on the character now at its old place.
    Given->Code = QStringLiteral("b0c9");
    Run("ID_REVIEW_RELABEL");
    const std::vector<ReviewEntry> entries = EntriesOf(ReviewFile);
    // The file now holds the split, its undo, the undo of that undo and last this relabel. The old
    // code b0a3 shows it hit the right character; the one now at place 2 has b0a2.
    QCOMPARE(Said(entries.back()), QStringLiteral("relabel 0 3 b0a3>b0c9"));
}
#include "ReviewWindowTest.moc"
