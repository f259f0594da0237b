// The Open dialog in a huge folder: how long until it answers, beside listing the same folder's
// names with the same patterns. Usage: qins_open_dialog_bench [FILES] (default 100000); run it
// on a real display (xvfb-run), where the dialog asks the desktop for icons.
#include "app/window/OpenDialog.h"
#include "bench/BenchArguments.h"
#include "bench/BenchFolder.h"
#include "tests/support/SampleFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTimer>
#include <cstdio>

namespace {

struct DialogFigures {
    qint64 FirstAnswerMs = -1; // the dialog's event loop first runs
    qint64 ListedMs = -1;      // every file is in the dialog's list
    qint64 LongestPauseMs = 0; // the longest the dialog did not answer, until then and 1 s on
};

// Runs the dialog on folder, looks at it every 10 ms, and closes it once every file has been
// listed for a second (or after a minute).
DialogFigures TimeDialog(const QString& folder, int files) {
    DialogFigures figures;
    QElapsedTimer clock;
    qint64 last = 0;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (figures.FirstAnswerMs < 0) {
            figures.FirstAnswerMs = now;
        } else {
            figures.LongestPauseMs = std::max(figures.LongestPauseMs, now - last);
        }
        last = now;
        QWidget* dialog = QApplication::activeModalWidget();
        auto* model = dialog != nullptr ? dialog->findChild<QFileSystemModel*>() : nullptr;
        if (model == nullptr) {
            return;
        }
        if (figures.ListedMs < 0 && model->rowCount(model->index(folder)) >= files) {
            figures.ListedMs = now;
        }
        if ((figures.ListedMs >= 0 && now > figures.ListedMs + 1000) || now > 60000) {
            dialog->close();
        }
    });
    clock.start();
    look.start();
    RunSampleOpenDialog(nullptr, folder);
    return figures;
}

qint64 ListNamesMs(const QString& folder, qsizetype* count) {
    QElapsedTimer clock;
    clock.start();
    *count = QDir(folder, QString(), QDir::Name | QDir::IgnoreCase, QDir::Files)
                 .entryList({QStringLiteral("*.qins"), QStringLiteral("*.qinl")})
                 .size();
    return clock.elapsed();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int files = qins::bench::CountArgument(argc, argv, 100000);
    const QString folder = QString::fromStdString(qins::bench::BenchSubfolder("listed").string());
    const std::vector<unsigned char> bytes =
        qins::fixture::Encode({qins::QINS, 54, {qins::fixture::MakePage({1, 2, 2, 10}, 1)}});
    for (int index = 0; index < files; ++index) {
        qins::fixture::WriteFile(
            QDir(folder)
                .filePath(QStringLiteral("sample-%1.qins").arg(index, 6, 10, QLatin1Char('0')))
                .toStdString(),
            bytes);
    }
    qsizetype listed = 0;
    const qint64 baseline = ListNamesMs(folder, &listed);
    const DialogFigures dialog = TimeDialog(folder, files);
    std::printf("files: %d\n", files);
    std::printf("baseline, names listed with both patterns: %lld ms (%lld names)\n",
                static_cast<long long>(baseline), static_cast<long long>(listed));
    std::printf("dialog first answers: %lld ms\n", static_cast<long long>(dialog.FirstAnswerMs));
    std::printf("dialog lists every file: %lld ms\n", static_cast<long long>(dialog.ListedMs));
    std::printf("dialog's longest pause: %lld ms\n", static_cast<long long>(dialog.LongestPauseMs));
    return dialog.ListedMs >= 0 ? 0 : 1;
}
