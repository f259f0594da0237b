#pragma once

#include "app/window/PageView.h"
#include "app/window/ViewKeys.h"
#include "app/window/ViewState.h"
#include "browse/KeyNavigation.h"
#include "display/CharacterIndex.h"
#include "display/DrawingBounds.h"
#include "display/PageGeometryCache.h"
#include "display/ViewFit.h"
#include "platform/ViewHost.h"

#include <QAbstractScrollArea>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class CQINSViewDoc;
class FileWatch;
class PageCountWorker;
class PageInspector;
class QPrinter;

namespace qins {
struct PageStore;
}

// The view: holds the PageStore, serves the core as its host, and turns the window's events
// and the view's commands into the core's steps. Everything it shows comes from the store.
// The features reach it as a PageView.
class CQINSViewView : public QAbstractScrollArea, public qins::ViewHost, public PageView {
    Q_OBJECT

public:
    explicit CQINSViewView(CQINSViewDoc& document, QWidget* parent = nullptr);
    ~CQINSViewView() override;

    qins::PageStore& Store() { return *PageStore; }
    QSize ScrollSize() const { return TotalSize; }
    // The page count of the file shown, once the count in the background has it.
    std::optional<std::int32_t> PageCount() const;
    // What the frame shows of the view, as viewStateChanged tells it.
    ViewState State() const;
    ::PageInspector& Inspector() override { return *PageInspector; }

    // The file shown, as its path's bytes; empty while none is.
    const std::string& ShownFile() const override { return ShownPath; }
    std::vector<std::string> ListedFiles() const override;
    const qins::PageStore& Page() const override { return *PageStore; }
    // Shows page `page` (its position in the file) of the file at path, opening it as the
    // Open command does when it is not the one shown, with the character selected and scrolled
    // into view. The view takes the focus only when it opens the file, as every open does.
    // False when the file cannot be opened or has no such character now.
    bool ShowCharacter(const std::string& path, std::int32_t page,
                       qins::CharRef character) override;
    QAbstractScrollArea& Widget() override { return *this; }
    void OnFileShown(QObject& context, std::function<void()> call) override;
    void OnViewStateChanged(QObject& context, std::function<void()> call) override;

    void OnInitialUpdate();
    // Opens a path as the Open command does after its dialog (the command line, the
    // recent-file list). True when the file is shown.
    bool OpenPath(const QString& path);
    // The same for a path as its bytes, which need not be valid UTF-8.
    bool OpenLocalPath(const QByteArray& path);
    // Messages go to sink, as one line of text, instead of a message box (printing with no
    // window, where nobody may be there to close a box).
    void SendMessagesTo(std::function<void(const QString&)> sink) { MessageSink = std::move(sink); }

    void OnFileOpen();
    void OnZoomIn();
    void OnZoomOut();
    void OnSpacingLarger();
    void OnSpacingNormal();
    void OnFitPage();
    void OnFitWidth();
    void OnGoToPage();
    // Reads the file shown again, at the same page (the last, when it has fewer pages now).
    void OnReload() override;
    void OnCopyPage();
    // Whether a page is shown (Copy is offered only then).
    bool ShowsPage() const;
    void OnFilePrint(QPrinter& printer);
    void OnFilePrintPreview(QPrinter& printer);
    // Prints the page held on the printer as set up, without a dialog. False when the print
    // job could not start (the reason has been shown).
    bool PrintPage(QPrinter& printer);

    // The core's requests.
    void SetTitle(const std::string& title) override;
    void Repaint() override;
    void ShowMessage(std::string_view text, const std::string& detail) override;
    void SetScrollSizes(std::int32_t width, std::int32_t height) override;
    std::optional<std::string> RunOpenDialog() override;
    void ShowPageStatus(const std::string& text) override;

signals:
    // A file was opened and its first page shown, by whatever route.
    void fileOpened(const QString& path);
    // Another file is shown (an open, a file switch, a reload), or none (empty).
    void fileShown(const QString& path);
    void pageStatusChanged(const QString& status);
    // The scale, the page shown or the page count changed.
    void viewStateChanged(const ViewState& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // While one lives, a first page shown (an open or a file switch) is seen from the top-left.
    class FirstPageShown {
    public:
        explicit FirstPageShown(CQINSViewView& view) : View(view) { View.ShowsFirstPage = true; }
        ~FirstPageShown() { View.ShowsFirstPage = false; }
        FirstPageShown(const FirstPageShown&) = delete;
        FirstPageShown& operator=(const FirstPageShown&) = delete;

    private:
        CQINSViewView& View;
    };

    void TellViewState();
    void UpdateScrollBars();
    QPoint ScrollPlace() const;
    // Repaints, and takes the bounds of what the pass drew.
    void RepaintAndBound();
    void ShownFileOpened(const QString& path);
    // A file was opened and its first page shown (an open or a file switch), from its path.
    void NewFileShown(const std::string& path);
    void ForgetClosedFile();
    bool OnViewKey(ViewKey key);
    void Fit(qins::FitMode mode);
    // What the view shows of the page at the scale: the drawing, the overlays' additions, and
    // room above for the damage banner.
    std::optional<qins::DeviceRect> ShownBounds();
    void ZoomAbout(QPoint cursor, bool in);
    void OnFileGone();

    CQINSViewDoc& Document;
    std::unique_ptr<qins::PageStore> PageStore;
    std::unique_ptr<::PageInspector> PageInspector;
    // The page's boxes for printing and its preview, kept from one page to the next; every
    // core step that changes the page ends with Repaint, which forgets them.
    qins::PageGeometryCache Geometry;
    std::function<void(const QString&)> MessageSink;
    qins::KeyBrowsing KeyState;
    QSize TotalSize;
    // What the page shown covers at the scale, for the scroll range.
    std::optional<qins::DeviceRect> Drawing;
    bool ShowsFirstPage = false;
    // A fit set the scale, and nothing changed it since.
    bool FitShown = false;
    bool FirstPageWasShown = false;
    std::uint64_t Paints = 0;
    PageCountWorker* PageCounter;
    FileWatch* Watch;
    std::string ShownPath;
    // The furthest page reached in the file shown, for Go to page while the count runs.
    std::int32_t FurthestPage = 0;
    bool Dragging = false;
    QPoint DragStart;
    QPoint DragScroll;
};
