/*
 * Finds the next character of a code from the selection on, and shows it. A typed query sets Code,
 * which stays for the repeat commands. Search cancels what runs, looks through the page in memory
 * and, failing that, hands the ordered list from PartsAfterPage to a worker thread, which posts
 * its outcome back. Found or FinishOnPageShown then ends the search with a status text and the
 * finished signal. Done is false only while a background search is pending, and it is set again
 * before a hit is shown.
 */
#include "app/dataset/CodeFind.h"

#include "app/dataset/CodeName.h"
#include "app/inspect/PageInspector.h"
#include "app/window/PageView.h"
#include "dataset/codes/CodeQuery.h"
#include "sample/PageStore.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QStatusTipEvent>
#include <algorithm>
#include <chrono>
#include <memory>

using qins::CharRef;
using qins::dataset::FindDirection;

namespace {

// For display only: the searches keep using the path's own bytes.
QString FileNameOf(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
}

} // namespace

CodeFind::CodeFind(PageView& view) : QObject(&view.Widget()), View(view) {
    // Showing a hit in another file can bring this call too; Done is already true by then, so the
    // finished search is not cancelled.
    view.OnFileShown(*this, [this] {
        if (Searching())
            Cancel();
    });
}

CodeFind::~CodeFind() {
    Cancel();
}

// The status text is cleared only if a search was pending, so that other messages survive. Cancel
// itself emits no finished.
void CodeFind::Cancel() {
    Task.Cancel();
    if (!Done) {
        Done = true;
        Say(QString());
    }
}

void CodeFind::OnFind() {
    bool accepted = false;
    const QString typed =
        QInputDialog::getText(View.Widget().window(), QStringLiteral("Find"),
                              QStringLiteral("A character, or its code as four hex digits:"),
                              QLineEdit::Normal, Code ? CodeCellText(*Code) : QString(), &accepted);
    if (accepted && !Find(typed.trimmed(), FindDirection::Forward))
        Say(QStringLiteral("\"%1\" is neither one character nor four hex digits").arg(typed));
}

void CodeFind::OnFindNext() {
    // With no code yet this asks for one; the search after the prompt runs forward, for
    // OnFindPrevious as well.
    Code ? Search(FindDirection::Forward) : OnFind();
}

void CodeFind::OnFindPrevious() {
    Code ? Search(FindDirection::Backward) : OnFind();
}

bool CodeFind::Find(const QString& typed, FindDirection direction) {
    const std::optional<std::uint16_t> code = qins::dataset::CodeOfQuery(typed.toStdString());
    // A query that names no code leaves the earlier Code in place for the repeat commands.
    if (!code)
        return false;
    Code = code;
    Search(direction);
    return true;
}

// Needs Code to be set. When the search ends at once, finished is emitted before this returns.
void CodeFind::Search(FindDirection direction) {
    Cancel();
    const qins::PageStore& store = View.Page();
    if (store.FileOpen == 0 || View.ShownFile().empty()) {
        Say(QStringLiteral("Open a file to find %1 in its folder").arg(CodeName(*Code)));
        emit finished(false);
        return;
    }
    if (store.FileKind != qins::QINS) {
        Say(QStringLiteral("The files of this kind hold lines only, no characters"));
        emit finished(false);
        return;
    }
    // The page shown first, at once.
    const std::optional<CharRef> from = View.Inspector().Selected();
    // A page position of 0 means that no page is shown; the whole file is then left to the
    // background search.
    if (store.PageCounter > 0) {
        if (const std::optional<CharRef> here =
                qins::dataset::FindCodeOnPage(store, *Code, direction, from)) {
            Found(View.ShownFile(), {store.PageCounter, *here});
            return;
        }
    }
    SearchInBackground(PartsAfterPage(direction), direction, from);
}

// Lists what is left to search, in order. With files A, B, C and page 3 of B shown, forward gives
// B from page 4, C, A, then B pages 1 to 2; backward gives B pages 1 to 2, A, C, then B from page
// 4.
std::vector<CodeFind::Part> CodeFind::PartsAfterPage(FindDirection direction) const {
    const std::string& shown = View.ShownFile();
    const std::int32_t page = View.Page().PageCounter;
    const std::vector<std::string> listed = View.ListedFiles();
    const auto shownAt = std::find(listed.begin(), listed.end(), shown);
    const bool inList = shownAt != listed.end();
    const auto at = static_cast<std::size_t>(shownAt - listed.begin());
    std::vector<Part> parts;
    const bool forward = direction == FindDirection::Forward;
    // A last page of 0 stands for the end of the file.
    const Part afterShown{shown, {page + 1, 0}};
    const Part beforeShown{shown, {1, page - 1}};
    if (forward)
        parts.push_back(afterShown);
    else if (page > 1)
        parts.push_back(beforeShown);
    // The other files of the list, on from the one shown and round.
    const std::size_t count = listed.size();
    // When the file shown is not in the list, the start is chosen so that step 1 lands on the
    // first file going forward and on the last going backward. For an empty list count - 1 wraps,
    // but the loop then never runs.
    const std::size_t start = inList ? at : (forward ? count - 1 : 0);
    for (std::size_t step = 1; step <= count; ++step) {
        // Adding count before subtracting step keeps the unsigned value from going below zero.
        const std::size_t k = forward ? (start + step) % count : (start + count - step) % count;
        if (!inList || k != at)
            parts.push_back({listed[k], {1, 0}});
    }
    if (!forward)
        parts.push_back(afterShown);
    else if (page > 1)
        parts.push_back(beforeShown);
    return parts;
}

void CodeFind::SearchInBackground(std::vector<Part> parts, FindDirection direction,
                                  std::optional<CharRef> from) {
    Done = false;
    // Code, page and name are copied here so that the worker reads no members; it uses this only
    // inside what it posts.
    const std::uint16_t code = *Code;
    const std::int32_t page = View.Page().PageCounter;
    const QString name = CodeName(code);
    Say(QStringLiteral("Finding %1 in the folder...").arg(name));
    Task.Start([this, parts = std::move(parts), direction, from, code, page,
                name](const BackgroundTask::Run& run) {
        // One store serves all the parts, apart from the one behind the page shown.
        auto store = std::make_unique<qins::PageStore>();
        auto said = std::chrono::steady_clock::now();
        for (std::size_t k = 0; k < parts.size() && !run.Stop(); ++k) {
            // Progress is posted at most every 100 ms, so a folder of many small files does not
            // flood the window with messages.
            if (std::chrono::steady_clock::now() - said > std::chrono::milliseconds(100)) {
                said = std::chrono::steady_clock::now();
                const QString progress = QStringLiteral("Finding %1: %2 (%3 of %4)...")
                                             .arg(name, FileNameOf(parts[k].Path))
                                             .arg(k + 1)
                                             .arg(parts.size());
                run.Post([this, progress] { Say(progress); });
            }
            std::string error;
            // The stop flag goes along so that a cancel can take effect within a file, not only
            // between files.
            const std::optional<qins::dataset::FoundCharacter> found =
                qins::dataset::FindCodeInFile(*store, parts[k].Path, qins::QINS, code, direction,
                                              parts[k].Pages, &run.Stop(), error);
            if (found) {
                run.Post([this, path = parts[k].Path, found = *found] {
                    // Set before Found, because showing the file would otherwise look like a
                    // change of file during a search and cancel it.
                    Done = true;
                    Found(path, found);
                });
                return;
            }
        }
        // A cancelled search has not seen every part, so it must not report that the code is
        // nowhere else.
        if (run.Stop())
            return;
        run.Post([this, direction, from, page] {
            Done = true;
            FinishOnPageShown(direction, from, page);
        });
    });
}

void CodeFind::FinishOnPageShown(FindDirection direction, std::optional<CharRef> from,
                                 std::int32_t page) {
    const qins::PageStore& store = View.Page();
    // Round to where it began: the page shown was looked through from the selection on only,
    // so what it holds of the code now lies before the selection (or is the selection).
    if (from && store.PageCounter == page) {
        // With no start place the page is searched whole. If the code stands at characters 2 and 9
        // of a line and 9 was selected, a forward search comes round to 2 here.
        if (const std::optional<CharRef> first =
                qins::dataset::FindCodeOnPage(store, *Code, direction, std::nullopt)) {
            Found(View.ShownFile(), {page, *first});
            return;
        }
    }
    Say(QStringLiteral("%1 is nowhere else in the folder").arg(CodeName(*Code)));
    emit finished(false);
}

void CodeFind::Found(const std::string& path, const qins::dataset::FoundCharacter& found) {
    // Finding and showing can be far apart in time, so showing may fail; the search then counts as
    // ended without a result.
    if (!View.ShowCharacter(path, found.PagePosition, found.Where)) {
        Say(QStringLiteral("%1 was found in %2, which cannot be shown now")
                .arg(CodeName(*Code), FileNameOf(path)));
        emit finished(false);
        return;
    }
    Say(QStringLiteral("%1: %2, page %3, line %4, character %5")
            .arg(CodeName(*Code), FileNameOf(path))
            .arg(found.PagePosition)
            .arg(found.Where.Line)
            .arg(found.Where.Char));
    emit finished(true);
}

void CodeFind::Say(const QString& text) {
    // The main window puts a status tip in its status bar, and an empty one clears it, so no
    // pointer to the bar is needed. sendEvent returns only after delivery, so the event can live
    // on the stack.
    QStatusTipEvent tip(text);
    QApplication::sendEvent(View.Widget().window(), &tip);
}
