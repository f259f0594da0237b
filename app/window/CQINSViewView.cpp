#include "app/window/CQINSViewView.h"

#include "app/inspect/PageInspector.h"
#include "app/window/BusyCursor.h"
#include "app/window/CQINSViewDoc.h"
#include "app/window/FileWatch.h"
#include "app/window/GoToPageDialog.h"
#include "app/window/KeyMapping.h"
#include "app/window/OpenDialog.h"
#include "app/window/PageCountWorker.h"
#include "app/window/PageImage.h"
#include "app/window/PrintToFile.h"
#include "app/window/ResourceText.h"
#include "browse/KeyNavigation.h"
#include "browse/OpenCommand.h"
#include "browse/PageJumps.h"
#include "browse/PathParts.h"
#include "display/SpacingCommands.h"
#include "display/ViewFit.h"
#include "display/Zoom.h"
#include "display/qt/PageDrawing.h"
#include "display/qt/PageOverlays.h"
#include "platform/VirtualKeys.h"
#include "res/ResourceIds.h"
#include "sample/PageStore.h"
#include "sample/SampleReader.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

namespace {

// The line step of the scroll bars; the page step is the view's own size.
constexpr int ScrollLineStep = 20;
// Between a fitted drawing and the view's edge, as the fit scale leaves it.
constexpr int FitMargin = 10;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

CQINSViewView::CQINSViewView(CQINSViewDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), Document(document),
      PageStore(std::make_unique<qins::PageStore>()),
      PageInspector(std::make_unique<::PageInspector>(*this, *PageStore)),
      PageCounter(new PageCountWorker(this)), Watch(new FileWatch(this)) {
    connect(PageCounter, &PageCountWorker::counted, this, &CQINSViewView::TellViewState);
    connect(Watch, &FileWatch::changed, this, &CQINSViewView::OnReload);
    connect(Watch, &FileWatch::removed, this, &CQINSViewView::OnFileGone);
    viewport()->setCursor(Qt::OpenHandCursor);
    setObjectName(QStringLiteral("CQINSViewView"));
    setFocusPolicy(Qt::StrongFocus);
    QPalette blank = viewport()->palette();
    blank.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(blank);
    viewport()->setBackgroundRole(QPalette::Window);
    // The paint covers every pixel: filling the background first would only be painted over.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    OnInitialUpdate();
}

CQINSViewView::~CQINSViewView() = default;

void CQINSViewView::OnInitialUpdate() {
    qins::OnInitialUpdate(*PageStore, *this);
}

bool CQINSViewView::OpenPath(const QString& path) {
    return OpenLocalPath(QFile::encodeName(path));
}

bool CQINSViewView::OpenLocalPath(const QByteArray& path) {
    const BusyCursor busy;
    KeyState = {};
    const FirstPageShown shown(*this);
    if (!qins::OpenChosenPath(*PageStore, *this, path.toStdString())) {
        ForgetClosedFile();
        return false;
    }
    ShownFileOpened(QFile::decodeName(path));
    return true;
}

std::optional<std::int32_t> CQINSViewView::PageCount() const {
    return PageCounter->Count();
}

ViewState CQINSViewView::State() const {
    return {PageStore->ViewScale, PageStore->FileOpen == 1 ? PageStore->PageCounter : 0,
            PageCount(), ShowsPage()};
}

void CQINSViewView::TellViewState() {
    emit viewStateChanged(State());
}

void CQINSViewView::ForgetClosedFile() {
    // After a failed open no page is shown, and no count of the file closed is wanted.
    if (PageStore->FileOpen == 0) {
        PageCounter->Cancel();
        Watch->Stop();
        ShownPath.clear();
        TellViewState();
        emit fileShown(QString());
    }
}

void CQINSViewView::NewFileShown(const std::string& path) {
    ShownPath = path;
    FurthestPage = PageStore->PageCounter;
    PageCounter->Start(path, PageStore->FileKind);
    Watch->Watch(QFile::decodeName(QByteArray::fromStdString(path)));
    TellViewState();
    emit fileShown(QFile::decodeName(QByteArray::fromStdString(path)));
}

std::vector<std::string> CQINSViewView::ListedFiles() const {
    std::vector<std::string> listed;
    if (PageStore->FileOpen == 0)
        return listed;
    listed.reserve(static_cast<std::size_t>(std::max(PageStore->FileCount, 0)));
    for (std::int32_t k = 0; k < PageStore->FileCount; ++k)
        listed.push_back(qins::PathInFolder(PageStore->FileFolder,
                                            PageStore->FileList[static_cast<std::size_t>(k)]));
    return listed;
}

void CQINSViewView::OnFileShown(QObject& context, std::function<void()> call) {
    connect(this, &CQINSViewView::fileShown, &context, [call = std::move(call)] { call(); });
}

void CQINSViewView::OnViewStateChanged(QObject& context, std::function<void()> call) {
    connect(this, &CQINSViewView::viewStateChanged, &context, [call = std::move(call)] { call(); });
}

bool CQINSViewView::ShowCharacter(const std::string& path, std::int32_t page,
                                  qins::CharRef character) {
    if (path != ShownPath || PageStore->FileOpen == 0) {
        if (!OpenLocalPath(QByteArray::fromStdString(path)))
            return false;
    }
    if (PageStore->PageCounter != page)
        qins::GoToPage(*PageStore, *this, page);
    const qins::PageStore& store = *PageStore;
    if (store.PageCounter != page || character.Line >= store.LineCount ||
        character.Char >= store.TextLines[static_cast<std::size_t>(character.Line)].CharCount)
        return false;
    PageInspector->SelectCharacter(character);
    const QRect box =
        qins::DeviceRectOfBox(store, store.TextLines[static_cast<std::size_t>(character.Line)]
                                         .Chars[static_cast<std::size_t>(character.Char)]
                                         .Box);
    const QRect seen(ScrollPlace(), viewport()->size());
    if (!box.isEmpty() && !seen.contains(box)) {
        // The character in the middle of the view.
        horizontalScrollBar()->setValue(box.center().x() - seen.width() / 2);
        verticalScrollBar()->setValue(box.center().y() - seen.height() / 2);
    }
    return true;
}

void CQINSViewView::ShownFileOpened(const QString& path) {
    NewFileShown(LocalPath(path));
    // The keys browse the file at once, wherever the focus was before the open.
    setFocus(Qt::OtherFocusReason);
    emit fileOpened(path);
}

void CQINSViewView::OnFileOpen() {
    const BusyCursor busy;
    const FirstPageShown shown(*this);
    if (const std::optional<std::string> path = qins::OnFileOpen(*PageStore, *this)) {
        ShownFileOpened(QFile::decodeName(QByteArray::fromStdString(*path)));
    } else {
        ForgetClosedFile();
    }
}

void CQINSViewView::OnZoomIn() {
    qins::OnZoomIn(*PageStore, *this);
}

void CQINSViewView::OnZoomOut() {
    qins::OnZoomOut(*PageStore, *this);
}

void CQINSViewView::OnSpacingLarger() {
    qins::OnSpacingLarger(*PageStore, *this);
}

void CQINSViewView::OnSpacingNormal() {
    qins::OnSpacingNormal(*PageStore, *this);
}

void CQINSViewView::OnFilePrint(QPrinter& printer) {
    QPrintDialog dialog(&printer, window());
    if (dialog.exec() == QDialog::Accepted) {
        PrintPage(printer);
    }
}

void CQINSViewView::OnFilePrintPreview(QPrinter& printer) {
    QPrintPreviewDialog preview(&printer, window());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintPage(*target); });
    preview.exec();
}

bool CQINSViewView::PrintPage(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const QString problem = PrintToPdfFile(
            printer, [this](QPainter& painter) { qins::DrawPage(painter, *PageStore); });
        if (!problem.isEmpty()) {
            ShowMessage("Cannot print to the file.",
                        LocalPath(printer.outputFileName() + QStringLiteral(": ") + problem));
        }
        return problem.isEmpty();
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowMessage("Failed to start the print job.",
                    LocalPath(printer.outputFileName().isEmpty() ? printer.printerName()
                                                                 : printer.outputFileName()));
        return false;
    }
    // One page, the page held, in the printer's device units and without the scroll offset.
    qins::DrawPage(painter, *PageStore, &Geometry);
    return painter.end();
}

void CQINSViewView::SetTitle(const std::string& title) {
    Document.SetTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void CQINSViewView::Repaint() {
    Geometry.Forget();
    RepaintAndBound();
    const QPoint before = ScrollPlace();
    UpdateScrollBars();
    if (ShowsFirstPage) {
        FirstPageWasShown = true;
        // A new file is seen from its top-left corner; a page step keeps the place.
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
    }
    if (ScrollPlace() != before) {
        viewport()->repaint();
    }
    FurthestPage = std::max(FurthestPage, PageStore->PageCounter);
    TellViewState();
}

void CQINSViewView::RepaintAndBound() {
    // Drawn first, so that only what changed goes to the screen: at a device pixel ratio of 2
    // copying all of the viewport cost a third of a page step.
    const std::optional<QRect> changed = PageInspector->DrawPicture();
    const std::uint64_t paints = Paints;
    if (changed) {
        viewport()->repaint(*changed);
    } else {
        viewport()->repaint();
    }
    if (!changed && Paints == paints) {
        // Not shown yet: the pass runs all the same, for the bounds.
        RunDrawingPass(*PageStore);
    }
    // The range follows the drawing just drawn (the pass leaves its origin and cells).
    Drawing = ShownBounds();
}

QPoint CQINSViewView::ScrollPlace() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CQINSViewView::ShowMessage(std::string_view text, const std::string& detail) {
    if (MessageSink) {
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        MessageSink(detail.empty() ? line
                                   : line + QStringLiteral(" (") +
                                         QString::fromLocal8Bit(
                                             detail.data(), static_cast<qsizetype>(detail.size())) +
                                         QLatin1Char(')'));
        return;
    }
    QMessageBox box(QMessageBox::Warning, ResourceString(qins::res::IDS_APP_TITLE),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, window());
    const NormalCursor waitingForTheUser;
    if (!detail.empty()) {
        box.setInformativeText(
            QString::fromLocal8Bit(detail.data(), static_cast<qsizetype>(detail.size())));
    }
    box.exec();
}

void CQINSViewView::SetScrollSizes(std::int32_t width, std::int32_t height) {
    TotalSize = QSize(width, height);
    FitShown = false;
    UpdateScrollBars();
}

std::optional<std::string> CQINSViewView::RunOpenDialog() {
    const NormalCursor waitingForTheUser;
    const std::optional<QString> choice = RunSampleOpenDialog(
        window(), QFile::decodeName(QByteArray::fromStdString(PageStore->FileFolder)));
    if (!choice) {
        return std::nullopt;
    }
    // An Open past its dialog lists the folder anew, whatever the keys kept.
    KeyState = {};
    return LocalPath(*choice);
}

void CQINSViewView::ShowPageStatus(const std::string& text) {
    PageInspector->PageChanged();
    QString status = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The core's text runs on after a file name or a byte offset; alone in the pane it is a
    // sentence, as the banner and the pane's other texts are.
    if (!status.isEmpty()) {
        status[0] = status[0].toUpper();
    }
    emit pageStatusChanged(status);
}

void CQINSViewView::paintEvent(QPaintEvent* event) {
    ++Paints;
    QPainter painter(viewport());
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    PageInspector->Paint(painter, event->region());
}

void CQINSViewView::keyPressEvent(QKeyEvent* event) {
    // Every key goes to the key step, which never scrolls; what it passes on gets the plain
    // widget's handling, not the scroll area's, which would scroll with the arrow keys.
    const BusyCursor busy;
    const std::uint32_t virtualKey = VirtualKeyFromQtKey(event->key());
    const std::optional<FirstPageShown> shown =
        virtualKey == qins::VK_NEXT || virtualKey == qins::VK_PRIOR
            ? std::optional<FirstPageShown>(std::in_place, *this)
            : std::nullopt;
    FirstPageWasShown = false;
    const bool passOn = qins::OnKeyDown(*PageStore, *this, KeyState, virtualKey, 1, 0);
    if (FirstPageWasShown) {
        NewFileShown(qins::PathInFolder(PageStore->FileFolder, PageStore->TitleName));
    } else if (shown) {
        ForgetClosedFile();
    }
    if (passOn && !OnViewKey(ViewKeyOf(*event))) {
        QWidget::keyPressEvent(event); // NOLINT(bugprone-parent-virtual-call): past the scroll area
    }
}

bool CQINSViewView::OnViewKey(ViewKey key) {
    switch (key) {
    case ViewKey::None:
        return false;
    case ViewKey::FirstPage:
        qins::GoToFirstPage(*PageStore, *this);
        break;
    case ViewKey::LastPage:
        qins::GoToLastPage(*PageStore, *this);
        break;
    case ViewKey::GoToPage:
        OnGoToPage();
        break;
    case ViewKey::ScrollLeft:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case ViewKey::ScrollRight:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case ViewKey::ScreenDown:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case ViewKey::ScreenUp:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case ViewKey::FitPage:
        OnFitPage();
        break;
    case ViewKey::FitWidth:
        OnFitWidth();
        break;
    case ViewKey::Reload:
        OnReload();
        break;
    }
    return true;
}

void CQINSViewView::OnFitPage() {
    Fit(qins::FitMode::Page);
}

void CQINSViewView::OnFitWidth() {
    Fit(qins::FitMode::Width);
}

void CQINSViewView::Fit(qins::FitMode mode) {
    if (!ShownBounds()) {
        return;
    }
    const QSize view = viewport()->size();
    // The line indices and the banner keep their size at any scale, so the fit is taken again
    // on what it drew until it holds.
    for (int pass = 0; pass < 3; ++pass) {
        const std::optional<qins::DeviceRect> shown = ShownBounds();
        if (!shown) {
            break;
        }
        const double from = PageStore->ViewScale;
        const double scale = qins::FitScale(from, *shown, view.width(), view.height(), mode);
        // Held once what it drew fits: no smaller scale is asked for, nor a larger one by
        // more than a trifle.
        if (pass > 0 && scale >= from && scale <= from * 1.001) {
            break;
        }
        PageStore->ViewScale = scale;
        const qins::ScrollSizes extents = qins::ScrollExtents(scale);
        SetScrollSizes(extents.Width, extents.Height);
        RepaintAndBound();
    }
    // Until the scale changes otherwise, the scroll bars cover the fitted drawing, not the
    // whole sheet: a page that fits shows no scroll bar.
    FitShown = true;
    UpdateScrollBars();
    // The fitted drawing from its top-left corner, with the fit's margin.
    horizontalScrollBar()->setValue(Drawing->Left - FitMargin);
    verticalScrollBar()->setValue(Drawing->Top - FitMargin);
    viewport()->repaint();
    TellViewState();
}

std::optional<qins::DeviceRect> CQINSViewView::ShownBounds() {
    std::optional<qins::DeviceRect> shown = qins::DrawingBounds(*PageStore);
    if (!shown) {
        return shown;
    }
    // Show lines writes each line's index left of its ink.
    if (const QRect over = PageInspector->OverlayBounds(); !over.isEmpty()) {
        shown->Left = std::min(shown->Left, over.left());
        shown->Top = std::min(shown->Top, over.top());
        shown->Right = std::max(shown->Right, over.right() + 1);
        shown->Bottom = std::max(shown->Bottom, over.bottom() + 1);
    }
    // What the damage banner covers can be scrolled out from under it.
    shown->Top = static_cast<std::int32_t>(
        std::max<std::int64_t>(std::numeric_limits<std::int32_t>::min(),
                               std::int64_t{shown->Top} - PageInspector->BannerHeight()));
    return shown;
}

void CQINSViewView::OnGoToPage() {
    if (PageStore->FileOpen == 0 || PageStore->PageCounter == 0) {
        return;
    }
    const int last = PageCounter->Count().value_or(FurthestPage);
    if (const std::optional<int> page =
            AskPageNumber(window(), PageStore->PageCounter, std::max(last, 1))) {
        qins::GoToPage(*PageStore, *this, *page);
    }
}

void CQINSViewView::OnReload() {
    if (PageStore->FileOpen == 0 || ShownPath.empty()) {
        return;
    }
    const std::string path = ShownPath;
    if (!QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(path)))) {
        OnFileGone(); // the page held stays shown
        return;
    }
    // Tried on a store of its own first: a file caught being written, or swapped for a moment
    // for something that is no sample file, leaves the page held shown and the file watched,
    // and is read again when it changes next (or at F5).
    std::string failure;
    if (!qins::OpenSampleFile(*std::make_unique<qins::PageStore>(), path, &failure)) {
        emit pageStatusChanged(QStringLiteral("The file cannot be read now (being written?): ") +
                               QString::fromStdString(failure));
        return;
    }
    const std::int32_t page = PageStore->PageCounter;
    const double scale = PageStore->ViewScale;
    if (!qins::OpenChosenPath(*PageStore, *this, path)) {
        ForgetClosedFile();
        return;
    }
    // The same place: the page (or the last there is now), the scale and the scroll position.
    PageStore->ViewScale = scale;
    const qins::ScrollSizes extents = qins::ScrollExtents(scale);
    SetScrollSizes(extents.Width, extents.Height);
    if (!qins::GoToPage(*PageStore, *this, page)) {
        Repaint();
    }
    NewFileShown(path);
    if (PageStore->Damage.Fault == qins::ReadFault::None) {
        emit pageStatusChanged(QStringLiteral("The file changed on disk and was read again"));
    }
}

void CQINSViewView::OnFileGone() {
    emit pageStatusChanged(QStringLiteral("The file shown is gone from the disk"));
}

bool CQINSViewView::ShowsPage() const {
    return PageStore->FileOpen == 1 && PageStore->PageCounter > 0;
}

void CQINSViewView::OnCopyPage() {
    if (!ShowsPage()) {
        return;
    }
    if (const std::optional<QImage> image = PageImage(*PageStore)) {
        QGuiApplication::clipboard()->setImage(*image);
    }
}

void CQINSViewView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    const QPoint cursor = event->position().toPoint();
    for (int step = 0; step < std::abs(notches); ++step) {
        ZoomAbout(cursor, notches > 0);
    }
}

void CQINSViewView::ZoomAbout(QPoint cursor, bool in) {
    const double from = PageStore->ViewScale;
    const double x = horizontalScrollBar()->value() + cursor.x();
    const double y = verticalScrollBar()->value() + cursor.y();
    in ? OnZoomIn() : OnZoomOut();
    const double to = PageStore->ViewScale;
    // The page point under the cursor stays under it.
    const qins::DevicePoint origin = PageStore->DrawOrigin;
    horizontalScrollBar()->setValue(
        qRound(qins::ZoomedCoordinate(x, origin.x, from, to) - cursor.x()));
    verticalScrollBar()->setValue(
        qRound(qins::ZoomedCoordinate(y, origin.y, from, to) - cursor.y()));
}

void CQINSViewView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    DragStart = event->position().toPoint();
    DragScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    Dragging = true;
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void CQINSViewView::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint moved = event->position().toPoint() - DragStart;
    horizontalScrollBar()->setValue(DragScroll.x() - moved.x());
    verticalScrollBar()->setValue(DragScroll.y() - moved.y());
}

void CQINSViewView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    Dragging = false;
    viewport()->setCursor(Qt::OpenHandCursor);
}

void CQINSViewView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CQINSViewView::UpdateScrollBars() {
    const QSize page = viewport()->size();
    // Mended: the range reaches every part of the drawing, also left of or above the origin.
    // After a fit it is the drawing and the fit's margin alone.
    const qins::ScrollRange range =
        FitShown && Drawing ? qins::FittedRangeOf(*Drawing, page.width(), page.height())
                            : qins::ScrollRangeOf({TotalSize.width(), TotalSize.height()}, Drawing,
                                                  page.width(), page.height());
    horizontalScrollBar()->setRange(range.MinX, range.MaxX);
    verticalScrollBar()->setRange(range.MinY, range.MaxY);
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(ScrollLineStep);
    verticalScrollBar()->setSingleStep(ScrollLineStep);
}
