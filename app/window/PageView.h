#pragma once

#include "display/CharacterIndex.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PageInspector;
class QAbstractScrollArea;
class QObject;

namespace qins {
struct PageStore;
}

// The view as the features (the Dataset commands, Find, the review) reach it: the page shown,
// read only, the file it comes from and the folder's list it belongs to, showing a character,
// and the inspector whose selection and overlay they use. The view implements it; the features
// never see its store or its class.
class PageView {
public:
    PageView() = default;
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    // The file shown, as its path's bytes; empty while none is.
    virtual const std::string& ShownFile() const = 0;
    // The files of the folder's list the file shown belongs to, as their paths' bytes, in the
    // list's order; empty while no file is shown.
    virtual std::vector<std::string> ListedFiles() const = 0;
    // The page shown as the view draws it (its scale, origin and spacing with it).
    virtual const qins::PageStore& Page() const = 0;
    // Shows page `page` (its position in the file) of the file at path with the character
    // selected and scrolled into view, opening the file when it is not the one shown. False
    // when the file cannot be opened or has no such character now.
    virtual bool ShowCharacter(const std::string& path, std::int32_t page,
                               qins::CharRef character) = 0;
    // Reads the file shown again, at the same page.
    virtual void OnReload() = 0;
    // The inspector over the page: the selection, the clicks on strokes, the overlay drawn.
    virtual ::PageInspector& Inspector() = 0;
    // The widget, for the focus, the viewport and its scrolling, the font and event filters.
    virtual QAbstractScrollArea& Widget() = 0;
    // Calls call, while context lives, each time another file (or none) is shown.
    virtual void OnFileShown(QObject& context, std::function<void()> call) = 0;
    // Calls call, while context lives, each time the scale, the page or the page count changes.
    virtual void OnViewStateChanged(QObject& context, std::function<void()> call) = 0;

protected:
    ~PageView() = default;
    PageView(PageView&&) = default;
    PageView& operator=(PageView&&) = default;
};
