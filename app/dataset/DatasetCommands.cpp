#include "app/dataset/DatasetCommands.h"

#include "app/dataset/CodeFind.h"
#include "app/dataset/CodeName.h"
#include "app/dataset/GalleryWindow.h"
#include "app/dataset/SuspectsDock.h"
#include "app/inspect/PageInspector.h"
#include "app/window/CommandActions.h"
#include "app/window/PageView.h"
#include "browse/PathParts.h"
#include "dataset/engine/WorkerHeaps.h"
#include "res/ResourceIds.h"
#include "sample/PageStore.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QStatusTipEvent>
#include <malloc.h>

using namespace qins::res;

namespace {

void Say(QMainWindow& frame, const QString& text) {
    QStatusTipEvent tip(text);
    QApplication::sendEvent(&frame, &tip);
}

// The folder of the file shown, or empty.
std::string FolderShown(const PageView& view) {
    return view.ShownFile().empty() ? std::string() : qins::FolderOfPath(view.ShownFile());
}

void OpenGallery(QMainWindow& frame, PageView& view) {
    const std::optional<qins::CharRef> selected = view.Inspector().Selected();
    if (!selected || view.ShownFile().empty()) {
        Say(frame, QStringLiteral("Select a character (click it) to see every sample of its code"));
        return;
    }
    const std::uint16_t code = CodeOfCharacter(view.Page(), selected->Line, selected->Char);
    auto* gallery = new GalleryWindow(code, FolderShown(view), &frame);
    QObject::connect(gallery, &GalleryWindow::sampleChosen, &view.Widget(),
                     [&frame, &view](const qins::dataset::SampleRef& place) {
                         view.ShowCharacter(place.Path,
                                            static_cast<std::int32_t>(place.PagePosition),
                                            {place.Line, place.Char});
                         frame.activateWindow();
                         frame.raise();
                         view.Widget().setFocus(Qt::OtherFocusReason);
                     });
    // Its scan is of no use once the view shows the files of another folder.
    view.OnFileShown(*gallery, [gallery, &view] {
        if (FolderShown(view) != gallery->Folder())
            gallery->CancelScan();
    });
    // Its samples are freed when it goes; the heap gives the pages they took back at once.
    QObject::connect(gallery, &QObject::destroyed, [] { malloc_trim(0); });
    gallery->show();
    gallery->Scan(false);
}

void ShowSuspects(QMainWindow& frame, PageView& view) {
    if (view.ShownFile().empty()) {
        Say(frame, QStringLiteral("Open a file to rank the characters of its folder"));
        return;
    }
    auto* dock = frame.findChild<SuspectsDock*>();
    if (dock == nullptr) {
        dock = new SuspectsDock(&frame);
        frame.addDockWidget(Qt::RightDockWidgetArea, dock);
        frame.resizeDocks({dock}, {frame.width() * 2 / 5}, Qt::Horizontal);
        const auto show = [&view](const qins::dataset::SampleRef& place) {
            view.ShowCharacter(place.Path, static_cast<std::int32_t>(place.PagePosition),
                               {place.Line, place.Char});
        };
        // Walking the list keeps the focus there, though a file opened takes it to the view.
        QObject::connect(dock, &SuspectsDock::sampleShown, &view.Widget(),
                         [show](const qins::dataset::SampleRef& place) {
                             QWidget* focused = QApplication::focusWidget();
                             show(place);
                             if (focused != nullptr)
                                 focused->setFocus(Qt::OtherFocusReason);
                         });
        QObject::connect(dock, &SuspectsDock::sampleChosen, &view.Widget(),
                         [&view, show](const qins::dataset::SampleRef& place) {
                             show(place);
                             view.Widget().setFocus(Qt::OtherFocusReason);
                         });
        // Its ranking is of no use once the view shows the files of another folder.
        view.OnFileShown(*dock, [dock, &view] {
            if (FolderShown(view) != dock->Folder())
                dock->CancelScan();
        });
    }
    dock->show();
    dock->raise();
    dock->Scan(FolderShown(view));
}

} // namespace

void BindDatasetCommands(QMainWindow& frame, CommandActions& commands, PageView& view,
                         CodeFind& find) {
    // The scans' workers are new threads each time: what a closed gallery or a finished scan
    // freed is given back instead of held for good.
    qins::dataset::ShareHeapsAmongWorkers();
    commands.Bind(ID_DATASET_FIND, [&find] { find.OnFind(); });
    commands.Bind(ID_DATASET_FIND_NEXT, [&find] { find.OnFindNext(); });
    commands.Bind(ID_DATASET_FIND_PREVIOUS, [&find] { find.OnFindPrevious(); });
    commands.Bind(ID_DATASET_GALLERY, [&frame, &view] { OpenGallery(frame, view); });
    commands.Bind(ID_DATASET_SUSPECTS, [&frame, &view] { ShowSuspects(frame, view); });
}
