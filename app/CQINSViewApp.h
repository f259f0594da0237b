#pragma once

#include "app/RecentFileList.h"
#include "app/window/SettingsFile.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class CMainFrame;
class CQINSViewDoc;
class CQINSViewView;
class QPrinter;
struct CommandLineInfo;

// The application: builds the document, the frame and the view, carries out the command line,
// and answers About, New, Print Setup and the recent-file entries. Runs on a QApplication that
// exists before it.
class CQINSViewApp : public QObject {
public:
    CQINSViewApp();
    ~CQINSViewApp() override;

    // The program's name, version and settings organisation; callable before any Qt
    // application object exists.
    static void NameProgram();
    // Answers help, version and a command line that cannot be carried out, which need no
    // window: the exit code, or nothing when the window is to start.
    static std::optional<int> AnswerWithoutWindow(const CommandLineInfo& info);

    // Start-up. True when the window is up and the event loop is to run; false when the program
    // is to end at once (after printing from the command line, or a command line it cannot
    // carry out), with ExitCode() to end with.
    bool InitInstance(const CommandLineInfo& info);
    // The same from the arguments as text, the program first.
    bool InitInstance(const QStringList& arguments);
    int ExitCode() const { return Exit; }

    CMainFrame& MainFrame() { return *Frame; }
    CQINSViewView& View() { return *ViewWidget; }
    CQINSViewDoc& Document() { return *Doc; }

    void OnAppAbout();
    void OnFileNew();
    void OnFilePrintSetup();
    void OnOpenRecentFile(int index);

private:
    void BindCommands();
    void AddRecentFile(const QString& path);
    void SaveRecentFiles();
    bool ProcessShellCommand(const CommandLineInfo& info);
    bool PrintFromCommandLine(const CommandLineInfo& info);
    // The printer set up by Print Setup and used by Print and Print Preview, made on first use.
    QPrinter& Printer();

    SettingsFile Settings;
    bool SaveFailureShown = false;
    RecentFileList Recent;
    std::unique_ptr<CQINSViewDoc> Doc;
    std::unique_ptr<CMainFrame> Frame;
    CQINSViewView* ViewWidget = nullptr;
    std::unique_ptr<QPrinter> SharedPrinter;
    int Exit = 0;
};
