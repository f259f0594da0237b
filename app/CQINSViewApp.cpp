#include "app/CQINSViewApp.h"

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CQINSViewDoc.h"
#include "app/CQINSViewView.h"
#include "app/CommandLine.h"
#include "app/ResourceText.h"
#include "app/inspect/InspectCommands.h"
#include "res/ResourceIds.h"
#include "version/Version.h"

#include <QAction>
#include <QApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <cstdio>

using namespace qins::res;

namespace {

// Where the per-user settings live, as the program has always kept them.
const QString SettingsOrganisation = QStringLiteral("Local AppWizard-Generated Applications");

} // namespace

CQINSViewApp::CQINSViewApp() : Settings(SettingsOrganisation, ResourceString(AFX_IDS_APP_TITLE)) {}

CQINSViewApp::~CQINSViewApp() = default;

bool CQINSViewApp::InitInstance(const QStringList& arguments) {
    // Windows registers its common controls and starts OLE and the control container here;
    // Qt needs none of them on Linux, so these steps have no counterpart and cannot fail.
    QApplication::setApplicationName(ResourceString(AFX_IDS_APP_TITLE));
    QApplication::setOrganizationName(SettingsOrganisation);
    QApplication::setApplicationVersion(QString::fromLatin1(qins::ProgramVersion));

    Recent.Load(Settings);
    Doc = std::make_unique<CQINSViewDoc>();
    Frame = std::make_unique<CMainFrame>();
    ViewWidget = new CQINSViewView(*Doc, Frame.get());
    Frame->SetView(ViewWidget);
    Frame->ShowDocumentTitle(Doc->GetTitle());
    Frame->ShowRecentFiles(Recent.Paths());
    connect(Doc.get(), &CQINSViewDoc::titleChanged, Frame.get(), &CMainFrame::ShowDocumentTitle);
    connect(ViewWidget, &CQINSViewView::pageStatusChanged, Frame.get(),
            &CMainFrame::ShowPageStatus);
    connect(ViewWidget, &CQINSViewView::fileOpened, this, &CQINSViewApp::AddRecentFile);
    BindCommands();

    const CommandLineInfo info = ParseCommandLine(arguments);
    if (!info.Error.isEmpty()) {
        std::fprintf(stderr, "qinsview: %s\n", qPrintable(info.Error));
        Exit = 2;
        return false;
    }
    return ProcessShellCommand(info);
}

void CQINSViewApp::OnAppAbout() {
    CAboutDlg about(Frame.get());
    about.exec();
}

void CQINSViewApp::OnFileNew() {
    Doc->OnNewDocument();
    ViewWidget->OnInitialUpdate();
}

void CQINSViewApp::OnFilePrintSetup() {
    QPageSetupDialog setup(&Printer(), Frame.get());
    setup.exec();
}

void CQINSViewApp::OnOpenRecentFile(int index) {
    const QString path = Recent.Paths().value(index);
    if (!ViewWidget->OpenPath(path)) {
        // The file is gone or unreadable (its message has been shown): drop it from the list.
        Recent.Remove(index);
        Recent.Save(Settings);
        Frame->ShowRecentFiles(Recent.Paths());
    }
}

void CQINSViewApp::BindCommands() {
    CMainFrame& frame = *Frame;
    CQINSViewView& view = *ViewWidget;
    frame.Bind(ID_FILE_NEW, [this] { OnFileNew(); });
    frame.Bind(ID_FILE_OPEN, [&view] { view.OnFileOpen(); });
    frame.Bind(ID_FILE_PRINT, [this, &view] { view.OnFilePrint(Printer()); });
    frame.Bind(ID_FILE_PRINT_PREVIEW, [this, &view] { view.OnFilePrintPreview(Printer()); });
    frame.Bind(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    frame.Bind(ID_APP_ABOUT, [this] { OnAppAbout(); });
    frame.Bind(ID_ZOOM_IN, [&view] { view.OnZoomIn(); });
    frame.Bind(ID_ZOOM_OUT, [&view] { view.OnZoomOut(); });
    frame.Bind(ID_SPACING_LARGER, [&view] { view.OnSpacingLarger(); });
    frame.Bind(ID_SPACING_NORMAL, [&view] { view.OnSpacingNormal(); });
    for (int index = 0; index < RecentFileCount; ++index) {
        frame.Bind(ID_FILE_MRU_FILE1 + index, [this, index] { OnOpenRecentFile(index); });
    }
    BindInspectCommands(frame, view.Inspector());
}

void CQINSViewApp::AddRecentFile(const QString& path) {
    Recent.Add(path);
    Recent.Save(Settings);
    Frame->ShowRecentFiles(Recent.Paths());
}

bool CQINSViewApp::ProcessShellCommand(const CommandLineInfo& info) {
    using Command = CommandLineInfo::Command;
    if (info.Shell == Command::FilePrint || info.Shell == Command::FilePrintTo) {
        // Printing from the command line shows no window: open, print the page shown, end.
        QPrinter& printer = Printer();
        if (info.Shell == Command::FilePrintTo) {
            printer.setPrinterName(info.PrinterName);
        }
        Exit = ViewWidget->OpenPath(info.FileName) && ViewWidget->PrintPage(printer) ? 0 : 1;
        return false;
    }
    Frame->resize(1000, 800);
    Frame->show();
    if (info.Shell == Command::FileOpen) {
        // A file that cannot be opened has shown its message; the window stays up, empty.
        ViewWidget->OpenPath(info.FileName);
    }
    return true;
}

QPrinter& CQINSViewApp::Printer() {
    if (!SharedPrinter) {
        // The page is drawn in the printer's own dots. At 300 dots per inch the page's extents
        // at the opening scale (2250 x 3000) about fill a Letter or A4 sheet; at Qt's high
        // resolution (1200) the drawing would shrink to a corner of it.
        SharedPrinter = std::make_unique<QPrinter>();
        SharedPrinter->setResolution(300);
    }
    return *SharedPrinter;
}
