#pragma once

#include "app/window/BackgroundTask.h"
#include "dataset/codes/FindCode.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class PageView;

// Dataset > Find (Ctrl+F), Find next (F3) and Find previous (Shift+F3): the next character of
// a code in reading order from the selected one (or the page's start), through the page shown,
// the file's other pages and the other files of the folder's list, round to where it began.
// The page shown is looked through at once; the rest in a thread of its own with a store of
// its own, cancelled when another file is shown or another search starts, its progress in the
// status bar. The page found opens with the character selected.
class CodeFind : public QObject {
    Q_OBJECT

public:
    explicit CodeFind(PageView& view);
    ~CodeFind() override;

    // Asks for a character or four hex digits, then finds forward.
    void OnFind();
    void OnFindNext();
    void OnFindPrevious();
    // Finds the code that typed names from the place shown; false when it names none.
    bool Find(const QString& typed, qins::dataset::FindDirection direction);
    bool Searching() const { return !Done; }
    void Cancel();

signals:
    // A search ended, with the character found and shown or with none.
    void finished(bool found);

private:
    // One part of the folder to look through: a file of the list and its pages.
    struct Part {
        std::string Path;
        qins::dataset::PageSpan Pages;
    };
    void Search(qins::dataset::FindDirection direction);
    std::vector<Part> PartsAfterPage(qins::dataset::FindDirection direction) const;
    void SearchInBackground(std::vector<Part> parts, qins::dataset::FindDirection direction,
                            std::optional<qins::CharRef> from);
    // The last resort, back on the page shown: the part of it before the place (after it,
    // finding backward).
    void FinishOnPageShown(qins::dataset::FindDirection direction,
                           std::optional<qins::CharRef> from, std::int32_t page);
    void Found(const std::string& path, const qins::dataset::FoundCharacter& found);
    void Say(const QString& text);

    PageView& View;
    std::optional<std::uint16_t> Code;
    BackgroundTask Task;
    bool Done = true;
};
