#pragma once

#include <cstdint>
#include <optional>

// What the frame shows of the view: the scale, the page shown (0 while none is), the file's
// page count once the count in the background has it, and whether Copy has a page to copy.
struct ViewState {
    double Scale = 1.5;
    std::int32_t Page = 0;
    std::optional<std::int32_t> Pages;
    bool CanCopy = false;

    friend bool operator==(const ViewState&, const ViewState&) = default;
};
