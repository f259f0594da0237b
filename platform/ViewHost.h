#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qins {

// What the browsing core asks of the window that shows the page.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    // Sets the document title (file names are bytes; a name that is not UTF-8 is shown with
    // replacement characters). The frame's caption follows it.
    virtual void SetTitle(const std::string& title) = 0;
    // Invalidates the whole view and redraws it before returning.
    virtual void Repaint() = 0;
    // A modal message box with a fixed text, an optional detail line and an OK button.
    virtual void ShowMessage(std::string_view text, const std::string& detail) = 0;
    // The total size the view scrolls over, in device pixels.
    virtual void SetScrollSizes(std::int32_t width, std::int32_t height) = 0;
    // Runs the open dialog; the chosen path, or nothing when it was cancelled.
    virtual std::optional<std::string> RunOpenDialog() = 0;
    // Says what is wrong with the page shown (empty when it is whole), in the status bar.
    virtual void ShowPageStatus(const std::string& text) = 0;
};

} // namespace qins
