#include "app/CQINSViewApp.h"

#include "app/CAboutDlg.h"
#include "app/CommandLineInfo.h"
#include "app/FileDrop.h"
#include "app/ShortcutsDialog.h"
#include "app/SuspectsReview.h"
#include "app/dataset/CodeFind.h"
#include "app/dataset/DatasetCommands.h"
#include "app/review/ReviewCommands.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewDoc.h"
#include "app/window/CQINSViewView.h"
#include "app/window/ResourceText.h"
#include "app/window/ViewCommands.h"
#include "app/window/WindowNames.h"
#include "res/ResourceIds.h"
#include "version/Version.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStatusBar>
#include <cstdio>

using namespace qins::res;

namespace {

// How long a note about the settings stays in the status bar.
constexpr int SettingsNoteMilliseconds = 15000;

void PrintError(const QString& text) {
    std::fprintf(stderr, "qinsview: %s\n", qPrintable(text));
}

// Why a print from the command line cannot start on the printer asked for; empty when it can.
QString PrinterProblem(const CommandLineInfo& info) {
    if (info.Shell == CommandLineInfo::Command::FilePrintTo) {
        if (!QPrinterInfo::availablePrinterNames().contains(info.PrinterName)) {
            return QStringLiteral("cannot print on \"%1\": there is no such printer")
                .arg(info.PrinterName);
        }
        return {};
    }
    if (QPrinterInfo::defaultPrinterName().isEmpty()) {
        return QStringLiteral("cannot print: no default printer is set up");
    }
    return {};
}

// The first window's size: 1000 x 800 where the screen's free area has room for it and its
// frame, less where it has not (a small screen, or a large scale factor).
QSize DefaultFrameSize(const QScreen* screen) {
    const QSize wanted(1000, 800);
    if (screen == nullptr) {
        return wanted;
    }
    return wanted.boundedTo(screen->availableGeometry().size() * 0.9);
}

} // namespace

CQINSViewApp::CQINSViewApp()
    : Settings(OpenSettingsFile(SettingsOrganisation, ResourceString(IDS_APP_TITLE))) {}

CQINSViewApp::~CQINSViewApp() = default;

void CQINSViewApp::NameProgram() {
    QCoreApplication::setApplicationName(ResourceString(IDS_APP_TITLE));
    QCoreApplication::setOrganizationName(SettingsOrganisation);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(qins::ProgramVersion));
}

std::optional<int> CQINSViewApp::AnswerWithoutWindow(const CommandLineInfo& info) {
    using Command = CommandLineInfo::Command;
    if (!info.Error.isEmpty()) {
        PrintError(info.Error);
        std::fprintf(stderr, "%s", qPrintable(info.Usage));
        return 2;
    }
    if (info.Shell == Command::ShowHelp) {
        std::printf("%s", qPrintable(info.Usage));
        return 0;
    }
    if (info.Shell == Command::ShowVersion) {
        std::printf("%s\n", qPrintable(VersionText()));
        return 0;
    }
    return std::nullopt;
}

bool CQINSViewApp::InitInstance(const QStringList& arguments) {
    QByteArrayList bytes;
    for (const QString& argument : arguments) {
        bytes << QFile::encodeName(argument);
    }
    return InitInstance(ParseCommandLine(bytes));
}

bool CQINSViewApp::InitInstance(const CommandLineInfo& info) {
    NameProgram();
    if (const std::optional<int> exit = AnswerWithoutWindow(info)) {
        Exit = *exit;
        return false;
    }

    if (Settings.Settings) {
        Recent.Load(*Settings.Settings);
    }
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
    connect(ViewWidget, &CQINSViewView::viewStateChanged, Frame.get(), &CMainFrame::ShowViewState);
    BindCommands();
    Frame->ShowViewState(ViewWidget->State());
    new FileDrop(*Frame, [this](const QByteArray& path) { ViewWidget->OpenLocalPath(path); });
    if (!Settings.Settings) {
        Frame->statusBar()->showMessage(
            QStringLiteral("The settings file %1 is not a regular file: started with defaults.")
                .arg(Settings.Path),
            SettingsNoteMilliseconds);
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
        SaveRecentFiles();
        Frame->ShowRecentFiles(Recent.Paths());
    }
}

void CQINSViewApp::BindCommands() {
    CommandActions& commands = Frame->Commands();
    commands.Bind(ID_FILE_NEW, [this] { OnFileNew(); });
    commands.Bind(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    commands.Bind(ID_APP_ABOUT, [this] { OnAppAbout(); });
    // The shortcuts list the features' keys too, so the application shows them, not the frame.
    commands.Bind(ID_HELP_SHORTCUTS, [this] {
        ShortcutsDialog shortcuts(Frame.get());
        shortcuts.exec();
    });
    for (int index = 0; index < RecentFileCount; ++index) {
        commands.Bind(ID_FILE_MRU_FILE1 + index, [this, index] { OnOpenRecentFile(index); });
    }
    BindViewCommands(commands, *ViewWidget, [this]() -> QPrinter& { return Printer(); });
    // Find lives as long as the view it searches, its parent.
    BindDatasetCommands(*Frame, commands, *ViewWidget, *new CodeFind(*ViewWidget));
    BindReviewCommands(*Frame, commands, *ViewWidget);
    BindSuspectsToReview(*Frame, *ViewWidget);
}

void CQINSViewApp::AddRecentFile(const QString& path) {
    Recent.Add(path);
    SaveRecentFiles();
    Frame->ShowRecentFiles(Recent.Paths());
}

void CQINSViewApp::SaveRecentFiles() {
    if (!Settings.Settings || Recent.Save(*Settings.Settings) || SaveFailureShown) {
        return;
    }
    // Said once: the list still works for this run.
    SaveFailureShown = true;
    Frame->statusBar()->showMessage(
        QStringLiteral("The recent file list cannot be saved in %1.").arg(Settings.Path),
        SettingsNoteMilliseconds);
}

bool CQINSViewApp::ProcessShellCommand(const CommandLineInfo& info) {
    using Command = CommandLineInfo::Command;
    if (info.Shell == Command::FilePrint || info.Shell == Command::FilePrintTo) {
        Exit = PrintFromCommandLine(info) ? 0 : 1;
        return false;
    }
    Frame->resize(DefaultFrameSize(Frame->screen()));
    Frame->show();
    if (!info.ReviewFile.isEmpty()) {
        // A review that cannot be opened has said why; the window works without one.
        Frame->findChild<ReviewCommands*>()->OpenReview(QFile::decodeName(info.ReviewFile));
    }
    if (info.Shell == Command::FileOpen) {
        // A file that cannot be opened has shown its message; the window stays up, empty.
        ViewWidget->OpenLocalPath(info.FileName);
    }
    return true;
}

bool CQINSViewApp::PrintFromCommandLine(const CommandLineInfo& info) {
    // No window is shown and nobody may be there to close a message box: every failure goes to
    // standard error. Open, print the page shown, end.
    const QString file = QFile::decodeName(info.FileName);
    ViewWidget->SendMessagesTo(
        [file](const QString& message) { PrintError(file + QStringLiteral(": ") + message); });
    if (!ViewWidget->OpenLocalPath(info.FileName)) {
        return false;
    }
    if (const QString problem = PrinterProblem(info); !problem.isEmpty()) {
        PrintError(file + QStringLiteral(": ") + problem);
        return false;
    }
    QPrinter& printer = Printer();
    if (info.Shell == CommandLineInfo::Command::FilePrintTo) {
        printer.setPrinterName(info.PrinterName);
    }
    return ViewWidget->PrintPage(printer);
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
