// The Dataset menu driven through its actions: Find across the page, the file and the folder,
// and the gallery of a code, each waiting for its scan to say it has finished.

#include "app/dataset/CodeFind.h"
#include "app/dataset/GalleryWindow.h"
#include "app/dataset/SuspectsDock.h"
#include "app/dataset/SuspectsModel.h"
#include "app/inspect/PageInspector.h"
#include "display/qt/PageOverlays.h"
#include "sample/PageStore.h"
#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"
#include "tests/support/HandwritingCorpus.h"

#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeView>
#include <memory>

using qins::CharRef;
using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;
using qins::apptest::SampleFolder;

namespace {

constexpr unsigned char Wanted[2] = {0xB0, 0xA1}; // 啊
constexpr unsigned char Other[2] = {0xB0, 0xA2};

// A page of one line whose characters are the wanted code where the pattern has a 'w', another
// code elsewhere; each of one zigzag stroke, well down the sheet.
qins::fixture::Page PatternPage(std::int32_t number, const char* pattern) {
    qins::fixture::Page page;
    page.number = number;
    qins::fixture::Line line;
    for (std::int16_t c = 0; pattern[c] != '\0'; ++c) {
        const auto x = static_cast<std::int16_t>(100 + 400 * c);
        page.strokes.push_back({{{x, 2100},
                                 {static_cast<std::int16_t>(x + 150), 2400},
                                 {static_cast<std::int16_t>(x + 300),
                                  static_cast<std::int16_t>(2100 + 10 * number)}}});
        qins::fixture::Char character;
        const unsigned char* code = pattern[c] == 'w' ? Wanted : Other;
        character.code[0] = code[0];
        character.code[1] = code[1];
        character.strokes = {c};
        line.strokes.push_back(c);
        line.chars.push_back(character);
    }
    page.lines = {line};
    return page;
}

qins::fixture::Sample Pages(std::initializer_list<const char*> patterns) {
    qins::fixture::Sample sample;
    std::int32_t number = 1;
    for (const char* pattern : patterns)
        sample.pages.push_back(PatternPage(number++, pattern));
    return sample;
}

struct Place {
    QString File;
    std::int32_t Page;
    CharRef Selected;
    friend bool operator==(const Place&, const Place&) = default;
};

Place Shown(AppWindow& window) {
    const std::optional<CharRef> selected = window.View().Inspector().Selected();
    return {QFileInfo(QFile::decodeName(QByteArray::fromStdString(window.View().ShownFile())))
                .fileName(),
            window.View().Store().PageCounter, selected.value_or(CharRef{-1, -1})};
}

char* Describe(const Place& place) {
    return qstrdup(QStringLiteral("%1 page %2 line %3 char %4")
                       .arg(place.File)
                       .arg(place.Page)
                       .arg(place.Selected.Line)
                       .arg(place.Selected.Char)
                       .toUtf8()
                       .constData());
}

} // namespace

namespace QTest {
template <> char* toString(const Place& place) {
    return Describe(place);
}
} // namespace QTest

class DatasetMenuTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { Window.reset(); }

    void findWalksThePageTheFileAndTheFolder();
    void findOfNoCodeOrNowhereElseKeepsThePlace();
    void galleryHoldsEverySampleAndOpensItsPage();
    void suspectsDockRanksTheFolderAndWalksIt();
    void showLinesMarksAndNamesTheFaultsOfThePage();

private:
    // Ctrl+F with typed in its dialog; waits for the search to end. True when found.
    bool Find(const QString& typed);
    // F3 or Shift+F3; waits for the search to end.
    bool Again(const char* command);
    bool Waited(QSignalSpy& spy);

    SampleFolder Folder;
    std::unique_ptr<AppWindow> Window;
};

void DatasetMenuTest::init() {
    // In the folder's order: a.qins, b.qins (which has no wanted code), c.qins, and a QINL file
    // that the list of the kind leaves out.
    Folder.Write(QStringLiteral("a.qins"), Pages({"owow", "oo"}));
    Folder.Write(QStringLiteral("b.qins"), Pages({"oo", "ooo"}));
    Folder.Write(QStringLiteral("c.qins"), Pages({"oo", "oow", "wo"}));
    qins::fixture::Sample lines = Pages({"ww"});
    lines.kind = qins::QINL;
    Folder.Write(QStringLiteral("d.qinl"), lines);
    Window = std::make_unique<AppWindow>(QStringList{Folder.Path(QStringLiteral("a.qins"))});
}

bool DatasetMenuTest::Waited(QSignalSpy& spy) {
    if (spy.isEmpty() && !spy.wait(10000))
        return false;
    return spy.takeFirst().at(0).toBool();
}

bool DatasetMenuTest::Find(const QString& typed) {
    auto* find = Window->View().findChild<CodeFind*>();
    QSignalSpy finished(find, &CodeFind::finished);
    const ModalWatcher watcher([&typed](QWidget& dialog) {
        auto* input = qobject_cast<QInputDialog*>(&dialog);
        QVERIFY(input != nullptr);
        input->setTextValue(typed);
        input->accept();
    });
    Window->Command("ID_DATASET_FIND").trigger();
    return Waited(finished);
}

bool DatasetMenuTest::Again(const char* command) {
    auto* find = Window->View().findChild<CodeFind*>();
    QSignalSpy finished(find, &CodeFind::finished);
    Window->Command(command).trigger();
    return Waited(finished);
}

void DatasetMenuTest::findWalksThePageTheFileAndTheFolder() {
    // On the page shown at once, then past the file without one and round to the start.
    QVERIFY(Find(QStringLiteral("b0a1")));
    QCOMPARE(Shown(*Window), (Place{"a.qins", 1, {0, 1}}));
    QVERIFY(Again("ID_DATASET_FIND_NEXT"));
    QCOMPARE(Shown(*Window), (Place{"a.qins", 1, {0, 3}}));
    QVERIFY(Again("ID_DATASET_FIND_NEXT"));
    QCOMPARE(Shown(*Window), (Place{"c.qins", 2, {0, 2}}));
    QVERIFY(Again("ID_DATASET_FIND_NEXT"));
    QCOMPARE(Shown(*Window), (Place{"c.qins", 3, {0, 0}}));
    QVERIFY(Again("ID_DATASET_FIND_NEXT"));
    QCOMPARE(Shown(*Window), (Place{"a.qins", 1, {0, 1}}));
    // Back the other way, round through the end of the folder; the character typed finds the
    // same code.
    QVERIFY(Again("ID_DATASET_FIND_PREVIOUS"));
    QCOMPARE(Shown(*Window), (Place{"c.qins", 3, {0, 0}}));
    QVERIFY(Again("ID_DATASET_FIND_PREVIOUS"));
    QCOMPARE(Shown(*Window), (Place{"c.qins", 2, {0, 2}}));
    QVERIFY(Find(QString::fromUtf8("啊")));
    QCOMPARE(Shown(*Window), (Place{"c.qins", 3, {0, 0}}));
}

void DatasetMenuTest::findOfNoCodeOrNowhereElseKeepsThePlace() {
    Window->View().Inspector().SelectCharacter(CharRef{0, 2});
    const Place before = Shown(*Window);
    // Neither a character nor four hex digits: nothing is searched.
    auto* find = Window->View().findChild<CodeFind*>();
    QSignalSpy finished(find, &CodeFind::finished);
    const ModalWatcher watcher([](QWidget& dialog) {
        auto* input = qobject_cast<QInputDialog*>(&dialog);
        input->setTextValue(QStringLiteral("b0a"));
        input->accept();
    });
    Window->Command("ID_DATASET_FIND").trigger();
    QVERIFY(finished.isEmpty());
    QCOMPARE(Shown(*Window), before);
    // A code that no file holds.
    QVERIFY(!Find(QStringLiteral("c4a9")));
    QCOMPARE(Shown(*Window), before);
}

void DatasetMenuTest::galleryHoldsEverySampleAndOpensItsPage() {
    Window->View().Inspector().SelectCharacter(CharRef{0, 1});
    Window->Command("ID_DATASET_GALLERY").trigger();
    auto* gallery = Window->Frame().findChild<GalleryWindow*>();
    QVERIFY(gallery != nullptr);
    QSignalSpy finished(gallery, &GalleryWindow::scanFinished);
    if (gallery->Scanning())
        QVERIFY(finished.wait(10000));
    // Two in a.qins, two in c.qins; the QINL file's lines have no characters.
    QListWidget& cells = gallery->Cells();
    QCOMPARE(cells.count(), 4);
    QCOMPARE(gallery->PlaceOf(*cells.item(2)).PagePosition, 2);
    QVERIFY(cells.item(2)->toolTip().contains(QStringLiteral("c.qins")));
    // Enter on a cell shows its page with the character selected.
    cells.setCurrentItem(cells.item(2));
    cells.setFocus();
    QTest::keyClick(&cells, Qt::Key_Return);
    QCOMPARE(Shown(*Window), (Place{"c.qins", 2, {0, 2}}));
    // A file of another folder shown stops a scan at once.
    SampleFolder elsewhere;
    gallery->Scan(true);
    QVERIFY(Window->View().OpenPath(elsewhere.Write(QStringLiteral("e.qins"), Pages({"w"}))));
    QVERIFY(!gallery->Scanning());
}

void DatasetMenuTest::suspectsDockRanksTheFolderAndWalksIt() {
    // A folder of its own: the made-up corpus with wrong labels planted.
    QTemporaryDir corpus;
    const qins::fixture::Corpus made =
        qins::fixture::MakeCorpus({}, {.CodesChanged = 3, .LabelSwaps = 1});
    qins::fixture::WriteCorpus(made, corpus.path().toStdString());
    Window = std::make_unique<AppWindow>(
        QStringList{corpus.filePath(QString::fromStdString(made.FileName(0)))});
    Window->Command("ID_DATASET_SUSPECTS").trigger();
    auto* dock = Window->Frame().findChild<SuspectsDock*>();
    QVERIFY(dock != nullptr);
    QSignalSpy finished(dock, &SuspectsDock::scanFinished);
    if (dock->Scanning())
        QVERIFY(finished.wait(20000));
    SuspectsModel& rows = dock->Model();
    QTreeView& list = dock->Rows();
    QVERIFY(rows.rowCount() >= 4);
    // The planted faults lead the ranking, each with its reasons.
    QVERIFY(
        !rows.data(rows.index(0, SuspectsModel::Reasons), Qt::DisplayRole).toString().isEmpty());
    // Enter on the first shows its page with the character selected, the focus kept in the list.
    list.setFocus();
    list.setCurrentIndex(rows.index(0, 0));
    Window->View().Inspector().SelectCharacter(std::nullopt);
    QTest::keyClick(&list, Qt::Key_Return);
    const qins::dataset::SampleRef first = rows.SuspectAt(0).Where;
    QCOMPARE(Shown(*Window), (Place{QFileInfo(QString::fromStdString(first.Path)).fileName(),
                                    static_cast<std::int32_t>(first.PagePosition),
                                    {first.Line, first.Char}}));
    QVERIFY(list.hasFocus());
    // Down in the list walks to the next, shown at once, the focus kept in the list.
    QTest::keyClick(&list, Qt::Key_Down);
    const qins::dataset::SampleRef second = rows.SuspectAt(1).Where;
    QCOMPARE(Shown(*Window), (Place{QFileInfo(QString::fromStdString(second.Path)).fileName(),
                                    static_cast<std::int32_t>(second.PagePosition),
                                    {second.Line, second.Char}}));
    QVERIFY(list.hasFocus());
}

void DatasetMenuTest::showLinesMarksAndNamesTheFaultsOfThePage() {
    // Line 1 lists its strokes and no character.
    qins::fixture::Sample sample = Pages({"wo"});
    qins::fixture::Page& page = sample.pages[0];
    page.strokes.push_back({{{100, 2700}, {300, 2900}, {500, 2700}}});
    page.lines.push_back({{2}, {}});
    Window = std::make_unique<AppWindow>(
        QStringList{Folder.Write(QStringLiteral("faulty.qins"), sample)});
    CQINSViewView& view = Window->View();
    const auto redPixels = [&view] {
        const QImage shown =
            view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                red += shown.pixel(x, y) == qins::FaultColour.rgb() ? 1 : 0;
        return red;
    };
    QCOMPARE(redPixels(), 0);
    Window->Command("ID_VIEW_SHOW_LINES").trigger();
    QVERIFY(redPixels() > 0);
    // Hovering the line, away from its ink, names the rule in the status bar.
    qins::StrokeListings listings;
    listings.Build(view.Store());
    const QRect line = qins::DeviceRectOfFault(view.Store(), listings, {1, -1, -1});
    QVERIFY(!line.isEmpty());
    const QPoint scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    QTest::mouseMove(view.viewport(), line.bottomLeft() + QPoint(4, -4) - scroll);
    const QString status =
        Window->Frame().statusBar()->findChild<QLabel*>(QStringLiteral("ID_SEPARATOR"))->text();
    QVERIFY2(status.startsWith(QStringLiteral("line-without-characters: ")), qPrintable(status));
    // Without Show lines the page is as before.
    Window->Command("ID_VIEW_SHOW_LINES").trigger();
    QCOMPARE(redPixels(), 0);
}

QINS_APP_TEST_MAIN(DatasetMenuTest)
#include "DatasetMenuTest.moc"
