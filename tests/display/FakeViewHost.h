/*
 * Stands in for a window in tests: calls are noted in public vectors, in the order they came, or
 * counted, and the test reads them afterwards.
 */
#pragma once

#include "platform/ViewHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qins::testing {

// A window that only notes what the core asked of it.
class FakeViewHost final : public ViewHost {
public:
    struct Size {
        std::int32_t Width, Height;
        bool operator==(const Size&) const = default;
    };

    void SetTitle(const std::string& title) override { Titles.push_back(title); }
    void Repaint() override { ++Repaints; }
    // Only the text is kept; the second argument is dropped.
    void ShowMessage(std::string_view text, const std::string&) override {
        Messages.emplace_back(text);
    }
    void SetScrollSizes(std::int32_t width, std::int32_t height) override {
        ScrollSizes.push_back({width, height});
    }
    // Returns no path at once, so a test never waits for a dialog.
    std::optional<std::string> RunOpenDialog() override { return std::nullopt; }
    void ShowPageStatus(const std::string&) override {}

    int Repaints = 0;
    std::vector<std::string> Titles;
    std::vector<std::string> Messages;
    std::vector<Size> ScrollSizes;
};

} // namespace qins::testing
