/*
 * Shows one page in a scroll area and joins Qt to the qins command functions. Commands, paths and
 * keys go to a qins function together with PageStore, the page's data, and the view itself, whose
 * methods set the title, scroll sizes, status and messages and run the open dialog. Drawing reads
 * the same PageStore, through PageInspector on screen and qins::DrawPage in print. Texts and paths
 * are std::string on the qins side, so they are converted here in both directions.
 */
#include "app/CQINSViewView.h"

#include "app/BusyCursor.h"
#include "app/CQINSViewDoc.h"
#include "app/KeyMapping.h"
#include "app/OpenDialog.h"
#include "app/PrintToFile.h"
#include "app/ResourceText.h"
#include "app/inspect/PageInspector.h"
#include "browse/KeyNavigation.h"
#include "browse/OpenCommand.h"
#include "display/SpacingCommands.h"
#include "display/Zoom.h"
#include "display/qt/PageDrawing.h"
#include "res/ResourceIds.h"
#include "sample/PageStore.h"

#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>

namespace {

// The line step of the scroll bars; the page step is the view's own size.
constexpr int ScrollLineStep = 20;

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// PageInspector is built from *PageStore, so the class must declare PageStore first: members are
// initialised in declaration order, whatever order is written here. OnInitialUpdate hands out the
// view and the store, so it comes last.
CQINSViewView::CQINSViewView(CQINSViewDoc& document, QWidget* parent)
    : QAbstractScrollArea(parent), Document(document),
      PageStore(std::make_unique<qins::PageStore>()),
      PageInspector(std::make_unique<::PageInspector>(*this, *PageStore)) {
    setObjectName(QStringLiteral("CQINSViewView"));
    setFocusPolicy(Qt::StrongFocus);
    QPalette blank = viewport()->palette();
    blank.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(blank);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    OnInitialUpdate();
}

// Defaulted here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
CQINSViewView::~CQINSViewView() = default;

void CQINSViewView::OnInitialUpdate() {
    qins::OnInitialUpdate(*PageStore, *this);
}

bool CQINSViewView::OpenPath(const QString& path) {
    return OpenLocalPath(QFile::encodeName(path));
}

// Takes the name as bytes, so a name that does not decode to text still opens. The signal goes out
// only on success, and its decoded path may then differ from the bytes.
bool CQINSViewView::OpenLocalPath(const QByteArray& path) {
    const BusyCursor busy;
    if (!qins::OpenChosenPath(*PageStore, *this, path.toStdString())) {
        return false;
    }
    emit fileOpened(QFile::decodeName(path));
    return true;
}

void CQINSViewView::OnFileOpen() {
    const BusyCursor busy;
    // No path comes back when nothing was opened, and then no signal is sent.
    if (const std::optional<std::string> path = qins::OnFileOpen(*PageStore, *this)) {
        emit fileOpened(QFile::decodeName(QByteArray::fromStdString(*path)));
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
    // The preview asks for the page again whenever its settings change, so this can run many times
    // before exec() returns.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintPage(*target); });
    preview.exec();
}

bool CQINSViewView::PrintPage(QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // The empty string means success; a problem is shown here, so callers only need the
        // result.
        const QString problem = PrintToPdfFile(
            printer, [this](QPainter& painter) { qins::DrawPage(painter, *PageStore); });
        if (!problem.isEmpty()) {
            ShowMessage("Cannot print to the file.",
                        LocalPath(printer.outputFileName() + QStringLiteral(": ") + problem));
        }
        return problem.isEmpty();
    }
    QPainter painter;
    // Fails when the printer or its output file cannot be opened. The message names the file if
    // one is set, otherwise the printer.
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
    // Must come before repaint(), which runs paintEvent before it returns rather than queueing it.
    Geometry.Forget();
    viewport()->repaint();
}

void CQINSViewView::ShowMessage(std::string_view text, const std::string& detail) {
    // With a sink set, no box opens and nothing waits for a user. The detail follows in brackets:
    // "Cannot print to the file." with "a.pdf: disk full" gives "Cannot print to the file. (a.pdf:
    // disk full)".
    if (MessageSink) {
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        MessageSink(detail.empty() ? line
                                   : line + QStringLiteral(" (") +
                                         QString::fromLocal8Bit(
                                             detail.data(), static_cast<qsizetype>(detail.size())) +
                                         QLatin1Char(')'));
        return;
    }
    QMessageBox box(QMessageBox::Warning, ResourceString(qins::res::AFX_IDS_APP_TITLE),
                    QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    QMessageBox::Ok, window());
    // Callers such as OpenLocalPath hold a BusyCursor while the message is up; this one lasts
    // until the box is closed.
    const NormalCursor waitingForTheUser;
    if (!detail.empty()) {
        box.setInformativeText(
            QString::fromLocal8Bit(detail.data(), static_cast<qsizetype>(detail.size())));
    }
    box.exec();
}

void CQINSViewView::SetScrollSizes(std::int32_t width, std::int32_t height) {
    // Kept because the scroll ranges must be worked out again at each resize.
    TotalSize = QSize(width, height);
    UpdateScrollBars();
}

std::optional<std::string> CQINSViewView::RunOpenDialog() {
    const NormalCursor waitingForTheUser;
    const std::optional<QString> choice = RunSampleOpenDialog(
        window(), QFile::decodeName(QByteArray::fromStdString(PageStore->FileFolder)));
    // A cancelled dialog gives no path, which is different from an empty one.
    if (!choice) {
        return std::nullopt;
    }
    return LocalPath(*choice);
}

void CQINSViewView::ShowPageStatus(const std::string& text) {
    PageInspector->PageChanged();
    emit pageStatusChanged(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CQINSViewView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // Moves the page against the scroll bars: at a vertical value of 120, the page's row 120 lands
    // on the viewport's top row.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    PageInspector->Paint(painter);
}

void CQINSViewView::keyPressEvent(QKeyEvent* event) {
    // Every key goes to the key step, which never scrolls; what it passes on gets the plain
    // widget's handling, not the scroll area's, which would scroll with the arrow keys.
    const BusyCursor busy;
    if (qins::OnKeyDown(*PageStore, *this, VirtualKeyFromQtKey(event->key()), 1, 0)) {
        // The plain widget ignores the event, so Qt offers the key to the parent next.
        QWidget::keyPressEvent(event);
    }
}

void CQINSViewView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CQINSViewView::UpdateScrollBars() {
    const QSize page = viewport()->size();
    // The range is what does not fit: a page 2250 wide in a viewport of 1000 scrolls from 0 to
    // 1250. In a viewport of 2400 the difference is negative, and qMax makes the range 0 to 0.
    horizontalScrollBar()->setRange(0, qMax(0, TotalSize.width() - page.width()));
    verticalScrollBar()->setRange(0, qMax(0, TotalSize.height() - page.height()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setPageStep(page.height());
    horizontalScrollBar()->setSingleStep(ScrollLineStep);
    verticalScrollBar()->setSingleStep(ScrollLineStep);
}
