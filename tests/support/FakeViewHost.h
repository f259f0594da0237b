/*
 * Records the calls made on a view host in lists and counters that a test reads afterwards, so an
 * order or a repeat of calls can be checked as well as the last one. The open dialog works the
 * other way: the test queues the answers first, and each run takes the next one from the front.
 */
#pragma once

#include "platform/ViewHost.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qins::testkit {

// A window stand-in: records what the core asks of it and answers the open dialog from a
// script.
class FakeViewHost final : public ViewHost {
public:
    struct Message {
        std::string Text;
        std::string Detail;
    };
    struct Size {
        std::int32_t Width, Height;
        bool operator==(const Size&) const = default;
    };

    void SetTitle(const std::string& title) override { Titles.push_back(title); }
    void Repaint() override { ++Repaints; }
    void ShowMessage(std::string_view text, const std::string& detail) override {
        Messages.push_back({std::string(text), detail});
    }
    void SetScrollSizes(std::int32_t width, std::int32_t height) override {
        ScrollSizes.push_back({width, height});
    }
    std::optional<std::string> RunOpenDialog() override {
        ++DialogRuns;
        std::optional<std::string> answer;
        // With the queue used up the answer stays empty, which the caller sees as a Cancel just as
        // with a queued nothing; DialogRuns counts both.
        if (!DialogAnswers.empty()) {
            answer = DialogAnswers.front();
            DialogAnswers.pop_front();
        }
        return answer;
    }
    void ShowPageStatus(const std::string& text) override { Statuses.push_back(text); }

    // The title last set; empty before any.
    std::string Title() const { return Titles.empty() ? std::string() : Titles.back(); }

    std::vector<std::string> Titles;
    int Repaints = 0;
    std::vector<Message> Messages;
    std::vector<Size> ScrollSizes;
    std::vector<std::string> Statuses;
    std::deque<std::optional<std::string>> DialogAnswers; // nothing: Cancel
    int DialogRuns = 0;
};

} // namespace qins::testkit
