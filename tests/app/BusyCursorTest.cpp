// The busy cursor: shown while a step reads a sample file (the page's repaint runs inside the
// step), lifted after it, and never over a message box that waits for the user.

#include "tests/app/support/AppTestMain.h"
#include "tests/app/support/AppWindow.h"
#include "tests/app/support/ModalWatcher.h"
#include "tests/app/support/SampleFolder.h"

#include <QCursor>
#include <QFile>
#include <functional>

using qins::apptest::AppWindow;
using qins::apptest::ModalWatcher;
using qins::apptest::SmallSample;

namespace {

// The override cursor's shape, or -1 when there is none.
int CursorShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor == nullptr ? -1 : cursor->shape();
}

// Notes the override cursor at every paint of the view.
class PaintCursor : public QObject {
public:
    explicit PaintCursor(QWidget& viewport) { viewport.installEventFilter(this); }
    QList<int> Shapes;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Shapes << CursorShape();
        }
        return false;
    }
};

} // namespace

class BusyCursorTest : public QObject {
    Q_OBJECT

private slots:
    void shownWhileAPageIsReadAndLiftedAfter();
    void messageBoxOfAFailedOpenHasTheNormalCursor();

private:
    qins::apptest::SampleFolder Folder;
};

void BusyCursorTest::shownWhileAPageIsReadAndLiftedAfter() {
    const QString first = Folder.Write(QStringLiteral("a.qins"), SmallSample(qins::QINS, 2));
    const QString second = Folder.Write(QStringLiteral("b.qins"), SmallSample(qins::QINS, 1));
    AppWindow window({first});
    PaintCursor seen(*window.View().viewport());
    const std::function<void()> steps[] = {
        [&] { QTest::keyClick(&window.View(), Qt::Key_Down); },
        [&] { QVERIFY(window.View().OpenPath(second)); },
    };
    for (const std::function<void()>& step : steps) {
        seen.Shapes.clear();
        step();
        QVERIFY(seen.Shapes.contains(Qt::WaitCursor));
        QCOMPARE(CursorShape(), -1);
    }
}

void BusyCursorTest::messageBoxOfAFailedOpenHasTheNormalCursor() {
    AppWindow window;
    int shape = -1;
    ModalWatcher watcher([&](QWidget&) { shape = CursorShape(); });
    QVERIFY(!window.View().OpenPath(Folder.Path(QStringLiteral("gone.qins"))));
    QCOMPARE(watcher.Text, QStringLiteral("Cannot open the QINS file"));
    QCOMPARE(shape, int(Qt::ArrowCursor));
    QCOMPARE(CursorShape(), -1);
}

QINS_APP_TEST_MAIN(BusyCursorTest)
#include "BusyCursorTest.moc"
